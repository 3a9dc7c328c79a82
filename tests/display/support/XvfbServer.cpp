/*
 * Starts a private Xvfb server as a child process and learns its display number through -displayfd
 * over a pipe, then sets DISPLAY so that a later XOpenDisplay(nullptr) connects to it. If the
 * pipe, fork or read fails, DISPLAY is left as it was. The destructor terminates the child and
 * reaps it.
 */
#include "XvfbServer.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbServer::XvfbServer()
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;

    fPid = fork();
    if (fPid == 0)
    {
        // In the child, the read end is closed and Xvfb's output goes to /dev/null; it is told the
        // write end's descriptor number.
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
        {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        const std::string fd = std::to_string(pipeFds[1]);
        // Large enough for the biggest window the tests open, placed at 0,0.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Exit code 127 when exec fails; the parent's read then reaches end of file and the
        // display number stays empty.
        _exit(127);
    }
    // The parent closes its copy of the write end so that read ends when Xvfb exits without
    // writing.
    close(pipeFds[1]);
    if (fPid < 0)
    {
        close(pipeFds[0]);
        return;
    }

    // Xvfb writes the display number once it accepts connections.
    std::string number;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    close(pipeFds[0]);
    if (number.empty())
        return;
    fDisplay = ":" + number;
    setenv("DISPLAY", fDisplay.c_str(), 1);
}

XvfbServer::~XvfbServer()
{
    if (fPid <= 0)
        return;
    kill(fPid, SIGTERM);
    int status = 0;
    waitpid(fPid, &status, 0);
}
