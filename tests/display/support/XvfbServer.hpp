// A private X server for one test program: Xvfb picks a free display number
// itself (-displayfd), so test programs can run side by side.
#ifndef TARNVU_TESTS_XVFB_SERVER_HPP
#define TARNVU_TESTS_XVFB_SERVER_HPP

#include <string>
#include <sys/types.h>

class XvfbServer
{
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return fPid > 0 && !fDisplay.empty(); }
    // ":N", also exported as DISPLAY while the server runs.
    const std::string& display() const { return fDisplay; }

private:
    pid_t fPid = -1;
    std::string fDisplay;
};

#endif
