/*
 * Counts checks and prints only the failed ones, each with its expectation and the value seen.
 * Every typed variant renders both sides as text and goes through expect, and finish turns the two
 * counts into the summary line and the exit code.
 */
#include "CheckReport.hpp"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

std::string formatNumber(const double value)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot. Precision 9 counts significant digits, so
    // 2/6 prints as 0.333333333.
    out.imbue(std::locale::classic());
    out.precision(9);
    out << value;
    return out.str();
}

bool CheckReport::expect(const bool condition, const std::string& what, const std::string& expected,
                         const std::string& actual)
{
    if (condition)
    {
        ++fPassed;
        return true;
    }
    ++fFailed;
    std::printf("FAILED: %s\n  expected: %s\n  actual:   %s\n", what.c_str(), expected.c_str(), actual.c_str());
    // Flushed at once, so each failure is out before whatever the check runs next.
    std::fflush(stdout);
    return false;
}

bool CheckReport::expectText(const std::string& what, const std::string& expected, const std::string& actual)
{
    return expect(expected == actual, what, "\"" + expected + "\"", "\"" + actual + "\"");
}

bool CheckReport::expectInt(const std::string& what, const long long expected, const long long actual)
{
    return expect(expected == actual, what, std::to_string(expected), std::to_string(actual));
}

bool CheckReport::expectNear(const std::string& what, const double expected, const double tolerance,
                             const double actual)
{
    // Written so that a NaN never passes.
    const bool near = std::fabs(actual - expected) <= tolerance;
    return expect(near, what, formatNumber(expected) + " +/- " + formatNumber(tolerance), formatNumber(actual));
}

bool CheckReport::expectFinite(const std::string& what, const double actual)
{
    return expect(std::isfinite(actual), what, "a finite value", formatNumber(actual));
}

void CheckReport::fail(const std::string& what, const std::string& reason)
{
    // Counted as one failure like any other, with the reason shown in place of the actual value.
    expect(false, what, "success", reason);
}

int CheckReport::finish() const
{
    std::printf("%d passed, %d failed\n", fPassed, fFailed);
    std::fflush(stdout);
    return fFailed == 0 ? 0 : 1;
}
