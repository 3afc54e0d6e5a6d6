// The message boundary: a C++ exception must never unwind into the system
// code that called a window procedure (nothing there can be unwound, and
// the process would end). Window procedures stop every exception here,
// report it, and let the window bring itself back to a known state.
#pragma once

#include <windows.h>

namespace win32 {

// Receives the description of an exception a message handler let out.
using HandlerErrorReporter = void (*)(const char* what);

// The default reporter writes the error to the debugger output and shows it
// in an error box; while that box is open, further errors only go to the
// debugger output, so a handler that throws at every tick cannot stack
// boxes. Returns the reporter it replaces (tests record instead).
HandlerErrorReporter SetHandlerErrorReporter(HandlerErrorReporter reporter);

// Passes one error to the current reporter. Never throws.
void ReportHandlerError(const char* what) noexcept;

// What a window procedure answers for a message whose handler threw: the
// answer that refuses creation for WM_NCCREATE and WM_CREATE, 0 otherwise.
// A WM_PAINT is validated so that it does not come straight back.
LRESULT AnswerAfterHandlerError(HWND hwnd, UINT message) noexcept;

}  // namespace win32
