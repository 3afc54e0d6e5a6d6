/*
 * Holds the step logic of an effect window, free of Win32 calls. On each timer tick the window
 * calls AdvanceStep to move its BombWindowState through the effect's frames, where a press window
 * holds or loops. ShouldEndWindow then decides whether to end, CurrentStep and StepInterval give
 * the frame to show and for how long, and MoveAlongAxis, WrapArea, ChaseCursor and WindowCentre
 * turn a frame's move or the cursor into a window position. Sums that can pass 32 bits are done in
 * 64 bits and saturated back.
 */
#include "effect/EffectEngine.h"

#include <algorithm>

#include "effect/IntMath.h"

namespace {

// The number of steps the window can play: iStepNum, never more than the
// frames the effect holds.
int32_t PlayableSteps(const BombWindowState& window)
{
    if (window.pEffect == nullptr)
        return 0;
    const auto frames = static_cast<int64_t>(window.pEffect->Frames.size());
    // A negative iStepNum counts as zero steps.
    return static_cast<int32_t>(std::clamp<int64_t>(window.iStepNum, 0, frames));
}

}  // namespace

bool AdvanceStep(BombWindowState& window)
{
    const int32_t steps = PlayableSteps(window);
    // The clamp bounds how far a stray iStep can go. With 5 steps, iStep 4 becomes 5 and the
    // effect is finished, while -7 becomes 0.
    window.iStep = std::clamp(window.iStep, -1, steps) + 1;
    bool finished = window.iStep >= steps;

    // Only a press window holds or loops; a release window always ends.
    if (finished && window.iPhase == kPress && steps > 0) {
        const SkinEffect& effect = *window.pEffect;
        // Hold stays on the last step. Loop jumps to iLoopIndex clamped into range, so with 5
        // steps a loop index of 9 goes to step 4.
        if (effect.iEndAction == kEndActionHold) {
            window.iStep = steps - 1;
            finished = false;
        } else if (effect.iEndAction == kEndActionLoop) {
            window.iStep = std::clamp(effect.iLoopIndex, 0, steps - 1);
            finished = false;
        }
    }
    return finished;
}

bool ShouldEndWindow(const BombWindowState& window, bool finished, bool stopRequested, bool visible)
{
    return window.pEffect == nullptr || finished || stopRequested || !visible;
}

const FrameStep* CurrentStep(const BombWindowState& window)
{
    // Null before the first advance (iStep -1) and past the last playable step.
    if (window.iStep < 0 || window.iStep >= PlayableSteps(window))
        return nullptr;
    return &window.pEffect->Frames[static_cast<size_t>(window.iStep)];
}

int32_t StepInterval(const SkinEffect& effect, const FrameStep& step, int32_t sizeRate)
{
    int64_t interval = step.Time;
    // With iChangeSpeed set, the interval scales inversely with the size rate: a Time of 50 at a
    // rate of 200 gives 25. A rate below 1 leaves the interval unchanged.
    if (effect.iChangeSpeed != 0 && sizeRate >= 1)
        interval = interval * 100 / sizeRate;
    // A zero interval would make the window timer fire as fast as it can.
    return std::max(SaturateInt32(interval), 1);
}

AxisMove MoveAlongAxis(int32_t position, int32_t move, int32_t gain, int32_t clientExtent,
                       int32_t areaStart, int32_t areaEnd, bool wrap)
{
    AxisMove result{};
    // gain is a percentage, so a move of 10 at gain 150 shifts 15 pixels.
    result.position = SaturateInt32(int64_t{position} + int64_t{move} * gain / 100);
    // The centre is taken before any wrap, so it reports the unwrapped position.
    result.centre = SaturateInt32(int64_t{result.position} + clientExtent / 2);
    if (wrap) {
        // Passing areaEnd by more than kWrapMargin puts the window just off the start edge.
        // Passing the start edge by the same margin puts it at areaEnd.
        if (result.position > int64_t{areaEnd} + kWrapMargin)
            result.position = SaturateInt32(int64_t{areaStart} - clientExtent);
        else if (result.position < int64_t{areaStart} - clientExtent - kWrapMargin)
            result.position = areaEnd;
    }
    return result;
}

ScreenRect WrapArea(const BombWindowState& window, int32_t primaryWidth, int32_t primaryHeight)
{
    // An empty wrap area falls back to the primary screen.
    if (!window.rcWrapArea.IsEmpty())
        return window.rcWrapArea;
    return ScreenRect{0, 0, primaryWidth, primaryHeight};
}

bool ReportsCentre(const BombWindowState& window)
{
    return window.iPhase == kPress && window.iReportCentre == 1;
}

ScreenPoint ChaseCursor(BombWindowState& window, ScreenPoint windowTopLeft, ScreenPoint cursor)
{
    // Moves the window by the cursor's change since the last call, which is recorded in iChaseX
    // and iChaseY.
    const ScreenPoint moved{SaturateInt32(int64_t{windowTopLeft.x} + cursor.x - window.iChaseX),
                            SaturateInt32(int64_t{windowTopLeft.y} + cursor.y - window.iChaseY)};
    window.iChaseX = cursor.x;
    window.iChaseY = cursor.y;
    return moved;
}

ScreenPoint WindowCentre(ScreenPoint topLeft, int32_t clientWidth, int32_t clientHeight)
{
    return ScreenPoint{SaturateInt32(int64_t{topLeft.x} + clientWidth / 2),
                       SaturateInt32(int64_t{topLeft.y} + clientHeight / 2)};
}

std::optional<size_t> FrameImageIndex(int32_t image, int32_t ptnOffset, size_t imageCount)
{
    const int64_t index = int64_t{image} + ptnOffset;
    // The sum is made in 64 bits, so no offset can overflow. A negative result, or one at or past
    // imageCount, gives no image.
    if (index < 0 || static_cast<uint64_t>(index) >= imageCount)
        return std::nullopt;
    return static_cast<size_t>(index);
}

float GlassAlphaScale(int32_t alpha)
{
    return static_cast<float>(alpha) * (1.0f / 255.0f);
}

ColourMatrix GlassColourMatrix(int32_t alpha)
{
    // An identity 5x5 matrix with only the alpha term scaled; for example, alpha 128 gives about
    // 0.502.
    ColourMatrix matrix{};
    for (int i = 0; i < 5; ++i)
        matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = GlassAlphaScale(alpha);
    return matrix;
}

bool IsUnscaledCopy(int32_t imageWidth, int32_t imageHeight, int32_t clientWidth,
                    int32_t clientHeight)
{
    return imageWidth == clientWidth && imageHeight == clientHeight;
}
