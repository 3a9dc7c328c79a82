// What the loaded module writes to the process's standard output and error
// while the host processes: both descriptors are pointed at a temporary file
// between begin() and end() only, so the host's own report is never caught.
// Works at the descriptor level, so it sees the module's C library writes as
// well as its C++ streams (on Windows the module and the host share msvcrt).
#ifndef TARNVU_VST3HOST_OUTPUT_CAPTURE_HPP
#define TARNVU_VST3HOST_OUTPUT_CAPTURE_HPP

#include <string>

class OutputCapture
{
public:
    OutputCapture();
    ~OutputCapture();

    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // False when the temporary file or a redirection could not be made;
    // error() says why.
    bool ok() const { return fError.empty(); }
    const std::string& error() const { return fError; }

    // Redirects standard output and error to the file; end() puts them back.
    // Pairs may repeat: the file keeps everything caught by all of them.
    void begin();
    void end();

    // Everything caught so far.
    std::string text() const;

private:
    int fFile = -1;
    int fSavedOutput = -1;
    int fSavedError = -1;
    std::string fError;
};

// The caught text as a report line: its size, line count and first line,
// with control characters (the kit colours its messages) spelled out.
std::string describeCapturedText(const std::string& text);

#endif
