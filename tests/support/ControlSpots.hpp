// Where a user points at each control, in window pixels at the start size of
// 1000 x 640 (one pixel per design unit). Shared by the handler tests and the
// end-to-end window tests so both aim at the same places.
#ifndef TARNVU_TESTS_CONTROL_SPOTS_HPP
#define TARNVU_TESTS_CONTROL_SPOTS_HPP

namespace tarnvu_test {

struct Spot {
    double x;
    double y;
};

constexpr Spot kInputKnob = { 664, 556 };
constexpr Spot kOutputKnob = { 830, 556 };
constexpr Spot kResponseKnob = { 336, 556 };
constexpr Spot kCalButton = { 151, 556 };
constexpr Spot kPeakLed = { 498, 556 };
constexpr Spot kModeButton = { 132, 416 };
constexpr Spot kPreviousChevron = { 404, 60 };
constexpr Spot kNextChevron = { 596, 60 };
// A place on the meter face where no control sits.
constexpr Spot kNowhere = { 500, 300 };

} // namespace tarnvu_test

#endif
