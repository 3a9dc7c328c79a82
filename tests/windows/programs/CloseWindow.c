/* Closes a top-level window the way Windows does when its user closes it:
 * posts WM_CLOSE to the window with the given title.
 *   close-window.exe TITLE
 * Exits 0 when the message was posted, 1 when no such window exists. */
#include <windows.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: close-window.exe TITLE\n");
        return 2;
    }
    HWND window = FindWindowA(NULL, argv[1]);
    if (window == NULL) {
        fprintf(stderr, "close-window: no window titled \"%s\"\n", argv[1]);
        return 1;
    }
    return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
}
