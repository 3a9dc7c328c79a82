/* A JACK client library without a server behind it. The standalone looks up
 * its entry points by name after loading "libjack64.dll"; this one answers the
 * client-open call, says so on stdout, and refuses the client the way the real
 * library does when no server runs, so the program goes on to its native
 * audio. */
#include <stdio.h>

enum
{
    kJackFailure = 0x01,
    kJackServerFailed = 0x10
};

__declspec(dllexport) void* jack_client_open(const char* clientName, int options, int* status, ...)
{
    printf("fake JACK library: client open \"%s\" options %d\n", clientName, options);
    fflush(stdout);
    if (status != NULL)
        *status = kJackFailure | kJackServerFailed;
    return NULL;
}
