// The rules of one running effect window, free of any window: what a tick of
// timerMain does to the step, when the window ends, how long a step lasts,
// how the window moves and wraps, and how timerChase follows the cursor.
// The window class applies the answers with the window system's calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "effect/ScreenPoint.h"
#include "skins/SkinEffect.h"

// The engine's fields of TBombWindow, which inherits them; the launcher
// fills them in before the window starts.
struct BombWindowState {
    const SkinEffect* pEffect = nullptr;  // not owned; the main window keeps it alive
    int32_t iGainX = 0;                   // percent of each step's MoveX
    int32_t iGainY = 0;                   // percent of each step's MoveY
    int32_t iPtnOffset = 0;               // first image of the chosen pattern
    int32_t iStep = 0;
    int32_t iStepNum = 0;
    int32_t iSizeRate = 100;  // size / speed / pitch factor, percent
    int32_t iAeroMode = 0;    // 1 = glass drawing, 0 = layered colour key
    int32_t iChaseX = 0;      // cursor position seen last by timerChase
    int32_t iChaseY = 0;
    int32_t iSide = kLeftButton;
    int32_t iPhase = kPress;
    int32_t iReportCentre = 0;  // 1 = publish the centre while moving
    // The monitor the effect started on: a wrapping window comes back
    // within it. Empty: the primary screen.
    ScreenRect rcWrapArea;
};

// End actions of a press effect after its last step.
constexpr int32_t kEndActionHold = 1;
constexpr int32_t kEndActionLoop = 2;

// Screen wrap: how far (pixels) a window may leave its monitor before it
// comes back at the monitor's opposite edge.
constexpr int32_t kWrapMargin = 20;

// The start of a tick of timerMain: go to the next step and, after the
// last, apply a press effect's end action (hold or loop). Returns true when
// the window has finished. A loop step outside the script is clamped into
// it, so the window never reads past its frames.
bool AdvanceStep(BombWindowState& window);

// Whether the window ends at this tick; the reasons are tested in
// the order no effect, finished, stop request, no longer visible.
bool ShouldEndWindow(const BombWindowState& window, bool finished, bool stopRequested,
                     bool visible);

// The step the window shows now, or null when it has no effect or its step
// lies outside the script (before the launcher has set it up).
const FrameStep* CurrentStep(const BombWindowState& window);

// The interval of timerMain for a step: its Time, divided by the size factor
// when the effect changes speed. Never below 1 ms.
int32_t StepInterval(const SkinEffect& effect, const FrameStep& step, int32_t sizeRate);

// One axis of a step's scripted move.
struct AxisMove {
    int32_t position;  // the new Left (or Top), after any wrap
    int32_t centre;    // the new Left + ClientWidth / 2, taken before the wrap
};

// position + move × gain / 100, then, when wrap is set, back at the opposite
// edge once the window is more than kWrapMargin pixels outside the span
// [areaStart, areaEnd) of its monitor on this axis: past the far edge it
// comes back just before areaStart, past the near edge at areaEnd.
AxisMove MoveAlongAxis(int32_t position, int32_t move, int32_t gain, int32_t clientExtent,
                       int32_t areaStart, int32_t areaEnd, bool wrap);

// The area a window wraps within: the monitor it started on, or the primary
// screen (0, 0, primaryWidth, primaryHeight) when it has none.
ScreenRect WrapArea(const BombWindowState& window, int32_t primaryWidth, int32_t primaryHeight);

// Whether a move of this window publishes its centre as the side's
// ptDownCentre: a press window whose side's release effect starts there.
bool ReportsCentre(const BombWindowState& window);

// One tick of timerChase: the window's new top-left corner, moved by the
// cursor's movement since the last tick; remembers the cursor.
ScreenPoint ChaseCursor(BombWindowState& window, ScreenPoint windowTopLeft, ScreenPoint cursor);

// The centre of a window at topLeft with the given client size, as a
// reporting press window publishes it.
ScreenPoint WindowCentre(ScreenPoint topLeft, int32_t clientWidth, int32_t clientHeight);

// The index into the effect's image set of a step's image, or nothing when
// it lies outside the set (never index past the images).
std::optional<size_t> FrameImageIndex(int32_t image, int32_t ptnOffset, size_t imageCount);

// Glass drawing: the factor applied to each pixel's own alpha for a step.
float GlassAlphaScale(int32_t alpha);

// The 5 × 5 colour matrix of glass drawing, laid out like GDI+'s ColorMatrix:
// the identity, with the alpha factor at [3][3].
struct ColourMatrix {
    float m[5][5];
};
ColourMatrix GlassColourMatrix(int32_t alpha);

// A frame of exactly the client size is copied pixel for pixel; any other
// is stretched.
bool IsUnscaledCopy(int32_t imageWidth, int32_t imageHeight, int32_t clientWidth,
                    int32_t clientHeight);
