/*
 * Points file descriptors 1 and 2 at a temporary file that deletes itself once closed, and reads
 * back what landed there. The constructor opens the file. begin() keeps duplicates of both
 * descriptors and redirects them to the file. end() flushes and puts them back. text() rewinds and
 * reads everything written so far. Each platform supplies the same small set of descriptor
 * wrappers, so the class code is shared. describeCapturedText reduces the result to a one-line
 * summary.
 */
#include "OutputCapture.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
# include <fcntl.h>
# include <io.h>
# include <sys/stat.h>
# include <windows.h>
#else
# include <unistd.h>
#endif

namespace {

#ifdef _WIN32
int duplicate(const int fd) { return _dup(fd); }
int duplicateTo(const int fd, const int target) { return _dup2(fd, target); }
void closeFile(const int fd) { _close(fd); }
long long seekTo(const int fd, const long long offset, const int whence) { return _lseeki64(fd, offset, whence); }
int readFrom(const int fd, char* const buffer, const unsigned size) { return _read(fd, buffer, size); }

// A file in the user's temporary folder that goes when its last descriptor closes.
int openTemporaryFile(std::string& error)
{
    char folder[MAX_PATH + 1];
    char path[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof(folder), folder);
    // GetTempPathA returns the length it would need when the buffer is too small, so a result
    // above MAX_PATH counts as failure just like zero. With a unique number of 0, GetTempFileNameA
    // creates the file, which reserves the name.
    if (length == 0 || length > MAX_PATH || GetTempFileNameA(folder, "tvu", 0, path) == 0)
    {
        error = "no temporary file name (Windows error " + std::to_string(GetLastError()) + ")";
        return -1;
    }
    // With _O_TEMPORARY the file goes when the last descriptor closes, and that includes the
    // duplicates on 1 and 2. _O_BINARY keeps the bytes unchanged for text().
    const int fd = _open(path, _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        error = std::string("cannot open the temporary file ") + path;
    return fd;
}
#else
int duplicate(const int fd) { return dup(fd); }
int duplicateTo(const int fd, const int target) { return dup2(fd, target); }
void closeFile(const int fd) { close(fd); }
long long seekTo(const int fd, const long long offset, const int whence) { return lseek(fd, offset, whence); }
int readFrom(const int fd, char* const buffer, const unsigned size) { return static_cast<int>(read(fd, buffer, size)); }

// An unnamed file: unlinked at once, it goes when its last descriptor closes.
int openTemporaryFile(std::string& error)
{
    const char* const folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp")
                     + "/tarnvu-vst3-host-output.XXXXXX";
    // mkstemp replaces the six X characters in place and creates the file exclusively, so the path
    // must be a writable buffer.
    const int fd = mkstemp(&path[0]);
    if (fd < 0)
    {
        error = "cannot make a temporary file like " + path + ": " + std::strerror(errno);
        return -1;
    }
    // Once unlinked, the open descriptor alone keeps the file alive, so nothing is left on disk
    // after it closes.
    unlink(path.c_str());
    return fd;
}
#endif

// The standard descriptor numbers of output and error.
constexpr int kOutput = 1;
constexpr int kError = 2;

} // namespace

OutputCapture::OutputCapture()
{
    // On failure fFile stays negative and fError says why, so ok() is false and begin() does
    // nothing.
    fFile = openTemporaryFile(fError);
}

OutputCapture::~OutputCapture()
{
    // Puts descriptors 1 and 2 back first if begin() had no matching end(), so they do not keep
    // writing into the file after the object is gone.
    end();
    if (fFile >= 0)
        closeFile(fFile);
}

void OutputCapture::begin()
{
    // A second begin() before end() returns here; otherwise the saved duplicates would be
    // overwritten and the real destinations lost.
    if (!ok() || fSavedOutput >= 0)
        return;
    // What the host printed so far goes where it was meant to.
    std::fflush(stdout);
    std::fflush(stderr);
    // The duplicates keep the original destinations open so that end() can restore them. If any
    // step fails, end() restores whichever save succeeded.
    fSavedOutput = duplicate(kOutput);
    fSavedError = duplicate(kError);
    if (fSavedOutput < 0 || fSavedError < 0 || duplicateTo(fFile, kOutput) < 0 || duplicateTo(fFile, kError) < 0)
    {
        // The error is set after end(), so ok() turns false and every later begin() returns at
        // once.
        end();
        fError = "cannot redirect standard output and error";
    }
}

void OutputCapture::end()
{
    // Repeated calls, as from the destructor after an explicit end(), do nothing here.
    if (fSavedOutput < 0 && fSavedError < 0)
        return;
    // The module's writes still in the C library's buffers belong to the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    if (fSavedOutput >= 0)
    {
        duplicateTo(fSavedOutput, kOutput);
        closeFile(fSavedOutput);
    }
    if (fSavedError >= 0)
    {
        duplicateTo(fSavedError, kError);
        closeFile(fSavedError);
    }
    // Clearing both marks the redirection as over, so begin() may redirect again and the file
    // keeps accumulating.
    fSavedOutput = fSavedError = -1;
}

std::string OutputCapture::text() const
{
    std::string text;
    // The file shares its offset with descriptors 1 and 2, and their writes left it at the end, so
    // reading must start with a seek. A failed seek gives an empty result.
    if (fFile < 0 || seekTo(fFile, 0, SEEK_SET) < 0)
        return text;
    char buffer[4096];
    // read returns 0 at end of file and a negative value on error; either ends the loop and keeps
    // what was appended.
    for (int count; (count = readFrom(fFile, buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(count));
    // Reading leaves the shared position at the end, where later writes go.
    return text;
}

std::string describeCapturedText(const std::string& text)
{
    if (text.empty())
        return "nothing";

    // Counts newline characters, plus one for a last line without its own newline: "a\nb" gives 2
    // and "a\n" gives 1.
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    if (text.back() != '\n')
        ++lines;

    std::string first;
    // With no newline, find returns npos and substr takes the whole text. Carriage returns are
    // dropped so CRLF endings add nothing. Other bytes below 0x20, and 0x7f, become "\xNN"; an
    // escape byte, for example, shows as "\x1b".
    for (const char c : text.substr(0, text.find('\n')))
    {
        const unsigned char code = static_cast<unsigned char>(c);
        if (code == '\r')
            continue;
        if (code < 0x20 || code == 0x7f)
        {
            char escaped[8];
            // Eight bytes hold the four characters written plus the terminator.
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", code);
            first += escaped;
        }
        else
            first += c;
    }
    return std::to_string(text.size()) + " bytes in " + std::to_string(lines) + " lines, the first: \"" + first
         + "\"";
}
