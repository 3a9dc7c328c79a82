// Reading a saved component state: the kit writes NUL-separated text in which
// each value follows its key (the program after "__dpf_program__", each input
// parameter's value after its symbol).
#ifndef TARNVU_VST3HOST_SAVED_STATE_HPP
#define TARNVU_VST3HOST_SAVED_STATE_HPP

#include <cstdint>
#include <string>
#include <vector>

// The number that follows `key`; false when the key or a number is missing.
// Read the same way whatever the process locale.
bool savedValue(const std::vector<uint8_t>& state, const std::string& key, double& value);

#endif
