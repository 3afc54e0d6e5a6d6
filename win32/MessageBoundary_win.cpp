/*
 * Reports exceptions that escape message handlers and chooses what the window procedure answers
 * afterwards. ReportHandlerError hands the text to the current reporter (by default a debug line
 * plus a message box) and swallows anything the reporter throws. AnswerAfterHandlerError then
 * picks the return value for the failed message.
 */
#include "win32/MessageBoundary_win.h"

#include <cstdio>

namespace win32 {

namespace {

void ShowHandlerError(const char* what)
{
    // Formatted in a fixed buffer: the error may be that memory ran out.
    char text[600];
    std::snprintf(text, sizeof text, "Kablam: a message handler failed: %s\n", what);
    OutputDebugStringA(text);

    // MessageBoxA runs its own message loop in which another handler may fail, so a second box is
    // not opened while one shows; the debug line is still written.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    std::snprintf(text, sizeof text,
                  "An unexpected error stopped the last action:\n%s\n\nKablam goes on running.",
                  what);
    MessageBoxA(nullptr, text, "Kablam", MB_OK | MB_ICONERROR);
    showing = false;
}

HandlerErrorReporter currentReporter = &ShowHandlerError;

}  // namespace

HandlerErrorReporter SetHandlerErrorReporter(HandlerErrorReporter reporter)
{
    const HandlerErrorReporter previous = currentReporter;
    // Passing null puts the default reporter back.
    currentReporter = reporter ? reporter : &ShowHandlerError;
    return previous;
}

void ReportHandlerError(const char* what) noexcept
{
    try {
        currentReporter(what && *what ? what : "unknown error");
    } catch (...) {
        OutputDebugStringA("Kablam: reporting a handler error failed\n");
    }
}

LRESULT AnswerAfterHandlerError(HWND hwnd, UINT message) noexcept
{
    switch (message) {
    // FALSE from WM_NCCREATE and -1 from WM_CREATE make window creation fail; validating after a
    // failed paint stops Windows from sending WM_PAINT again at once.
    case WM_NCCREATE:
        return FALSE;
    case WM_CREATE:
        return -1;
    case WM_PAINT:
        ValidateRect(hwnd, nullptr);
        return 0;
    default:
        return 0;
    }
}

}  // namespace win32
