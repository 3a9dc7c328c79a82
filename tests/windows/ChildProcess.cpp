/*
 * Runs a program found on PATH with stdin from /dev/null and its stdout and stderr sent to two
 * files in a fresh temporary directory. It waits for the program to end, then returns the exit
 * code and both outputs read back from those files. CaptureFiles owns that directory for one
 * runChild call and removes it with its contents once the outputs have been read.
 */
#include "ChildProcess.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// The child gets this process's environment through posix_spawnp.
extern char** environ;

namespace tarnvu::testing {

namespace {

// Output goes to files rather than pipes: nothing can block however much the
// child prints to either stream.
class CaptureFiles {
public:
    CaptureFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnvu-child-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place. On failure fDirectory stays empty and valid()
        // returns false.
        if (mkdtemp(pattern.data()) != nullptr)
            fDirectory = pattern;
    }
    ~CaptureFiles()
    {
        if (!fDirectory.empty()) {
            // The error_code overload is used, so a failed removal is ignored instead of thrown.
            std::error_code ignored;
            std::filesystem::remove_all(fDirectory, ignored);
        }
    }
    CaptureFiles(const CaptureFiles&) = delete;
    CaptureFiles& operator=(const CaptureFiles&) = delete;

    bool valid() const { return !fDirectory.empty(); }
    std::string outPath() const { return fDirectory + "/out"; }
    std::string errPath() const { return fDirectory + "/err"; }

private:
    std::string fDirectory;
};

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ChildResult runChild(const std::vector<std::string>& argv)
{
    ChildResult result;
    CaptureFiles files;
    // An empty argv or a missing capture directory returns exitCode -1 with empty outputs.
    if (argv.empty() || !files.valid())
        return result;

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, files.outPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, files.errPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    pid_t pid = 0;
    const int spawnError = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        // A start failure sets only err, and exitCode stays -1.
        result.err = "cannot start " + argv[0];
        return result;
    }

    int status = 0;
    // waitpid is retried when a signal interrupts it. Any other failure returns exitCode -1 with
    // no output read.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return result;
    }
    result.exitCode = exitCodeOf(status);
    // The files are read only after the child has ended, so they hold everything it printed.
    result.out = readWholeFile(files.outPath());
    result.err = readWholeFile(files.errPath());
    return result;
}

} // namespace tarnvu::testing
