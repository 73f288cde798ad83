// Where the progress bar and its text go inside a status bar, apart from the painting.
#pragma once

#include <string>

namespace shell {

struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct ProgressLayout {
  Box whole;   // the bar's rectangle
  Box filled;  // A: bar colour
  Box rest;    // B: light grey
  int text_x = 0;
  int text_y = 0;
  std::string text;  // "%3u%%"
};

// The number as the bar shows it, padded to three places.
std::string ProgressText(int percent);

// From the status bar's client size and the measured size of the text: the bar takes half
// the width in the drop zone (a quarter in the explorer), 3 pixels off the top, 1 off the
// bottom, and starts at x = 1.
ProgressLayout LayoutProgress(int client_width, int client_height, bool explorer, int percent,
                              int text_width, int text_height);

// The right edges of the drop zone's three status parts, from the client width, the width of
// "0" and the width of a 20-character text.
struct StatusParts {
  int first = 0;
  int second = 0;
  int third = 0;
};
StatusParts LayoutStatusParts(int client_width, int zero_width, int text20_width);

}  // namespace shell
