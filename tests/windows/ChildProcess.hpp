// Runs a program to its end and keeps what it printed, for tests that drive the
// Windows builds through objdump and wine.
#ifndef TARNVU_TESTS_CHILD_PROCESS_HPP
#define TARNVU_TESTS_CHILD_PROCESS_HPP

#include <string>
#include <vector>

namespace tarnvu::testing {

struct ChildResult {
    // The exit status, or 128 + signal number when a signal ended the program,
    // or -1 when it could not be started.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// argv[0] is looked up on PATH. Standard input is /dev/null.
ChildResult runChild(const std::vector<std::string>& argv);

std::string readWholeFile(const std::string& path);

} // namespace tarnvu::testing

#endif
