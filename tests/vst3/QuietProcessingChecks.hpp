// Part of `check`: processing for a host that passes no list for output
// changes (VST3 makes it optional), and what the module prints while it
// processes, which must be nothing: a write to the console from the audio
// thread can block it.
#ifndef TARNVU_VST3HOST_QUIET_PROCESSING_CHECKS_HPP
#define TARNVU_VST3HOST_QUIET_PROCESSING_CHECKS_HPP

#include "CheckReport.hpp"
#include "HostModule.hpp"

// Blocks without an output list, beside the same blocks with one: the same
// audio and state, readings back once a list comes, and nothing printed.
void checkProcessingWithoutOutputList(const HostModule& module, CheckReport& report);

// Every kind of block a host sends, with and without an output list: plain
// audio, edits of each parameter, empty blocks with and without edits, a tone
// loud enough to light the peak LED. Nothing may be printed.
void checkQuietProcessing(const HostModule& module, CheckReport& report);

#endif
