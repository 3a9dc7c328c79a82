// The host's pass/fail bookkeeping: every failed check is printed with what was
// expected and what came, and the run ends with "<n> passed, <m> failed".
#ifndef TARNVU_VST3HOST_CHECK_REPORT_HPP
#define TARNVU_VST3HOST_CHECK_REPORT_HPP

#include <string>

class CheckReport
{
public:
    bool expect(bool condition, const std::string& what, const std::string& expected, const std::string& actual);
    bool expectText(const std::string& what, const std::string& expected, const std::string& actual);
    bool expectInt(const std::string& what, long long expected, long long actual);
    bool expectNear(const std::string& what, double expected, double tolerance, double actual);
    bool expectFinite(const std::string& what, double actual);

    // A failure that ends the run early (the module would not load, say).
    void fail(const std::string& what, const std::string& reason);

    int failedCount() const { return fFailed; }

    // Prints the summary line; the process exit code: 0 only when nothing failed.
    int finish() const;

private:
    int fPassed = 0;
    int fFailed = 0;
};

// Numbers as the report and the state commands print them, independent of the
// process locale (which the plug-in may be running under).
std::string formatNumber(double value);

#endif
