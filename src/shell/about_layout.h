// Where the about box draws its logo so that no text covers it: arithmetic on the measured
// positions of the texts, apart from the dialog.
#pragma once

namespace shell {

struct AboutLayout {
  int logo_top = 0;
  int shift = 0;  // how far the texts, the button and the box's bottom below the logo move down
};

// The logo goes at y = 60, or lower when the texts above reach further down; the texts below
// move down when the logo would reach them. Positions in client pixels.
AboutLayout LayOutAbout(int upper_texts_bottom, int lower_texts_top, int logo_height);

}  // namespace shell
