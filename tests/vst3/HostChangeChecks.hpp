// Part of `check`: the changes a host delivers to the processor, in each way
// VST3 allows: at the first frame of a block of audio, later in one, and in a
// block of no frames (a parameter flush) before or between blocks of audio.
// The gains and the program are changed so; each change must reach the audio,
// the readings and the saved state, and processing must print nothing.
#ifndef TARNVU_VST3HOST_HOST_CHANGE_CHECKS_HPP
#define TARNVU_VST3HOST_HOST_CHANGE_CHECKS_HPP

#include "CheckReport.hpp"
#include "HostModule.hpp"

void checkHostChanges(const HostModule& module, CheckReport& report);

#endif
