// Where the explorer window puts its status parts and its destination button, and what of a
// long destination the button shows: arithmetic on measured widths, apart from the drawing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace explorer {

// Right edges of status parts 0 and 1 (part 2 ends at the window's edge). Parts 1 and 2 are
// as wide as the widest of their texts and a margin; part 0 takes the rest, never less than
// nothing.
struct StatusEdges {
  int first = 0;
  int second = 0;
};
StatusEdges LayOutStatusParts(int client_width, int total_text_width, int directory_text_width);

// The destination button: after the toolbar's last shown button, at most 170 pixels wide and
// inside the window. A window too narrow for a useful button puts it at its right edge, over
// the toolbar's last buttons, which the window cuts there anyway.
struct ButtonBox {
  int left = 0;
  int width = 0;
};
ButtonBox PlaceDestinationButton(int buttons_right, int client_width);

// The text a box `width` pixels wide shows of `path`: the whole path when it fits, else "..."
// and as much of its end (the folder's own name) as fits.
std::string PathEndThatFits(const std::string& path, int width,
                            const std::function<int(std::string_view)>& text_width);

}  // namespace explorer
