// The two embedded faces, Liberation Sans Regular ("ui") and Bold ("uib"), cut
// to the printable ASCII range. The arrays are generated at build time by
// display/fonts/make_font_data.py and read in place by the drawing context.
#ifndef TARNVU_FONT_DATA_HPP
#define TARNVU_FONT_DATA_HPP

namespace tarnvu {
namespace display {

extern const unsigned char kFontRegular[];
extern const unsigned int kFontRegularSize;
extern const unsigned char kFontBold[];
extern const unsigned int kFontBoldSize;

} // namespace display
} // namespace tarnvu

#endif
