/*
 * Works out every choice of an effect launch from the side's skin records, the click state, the
 * context and a pseudo-random generator, without touching a window. PlanLaunch checks the records,
 * then draws the size factor, the pattern and the movement gains in that fixed order, so one
 * generator state always yields one plan. It then scales the image to screen pixels, fits it
 * within the bound and centres it. ChoosePatternOffset advances the pattern memory in ClickState,
 * while RecordPressLaunch writes the press bookkeeping that a later release launch of the side
 * reads when it inherits size, pattern or position.
 */
#include "launch/LaunchPlan.h"

#include <algorithm>
#include <limits>

#include "effect/IntMath.h"

namespace {

// Percent that leaves a size unchanged: with iImageScale and iImageSize also 100, ScaleToScreen
// returns the value itself; also the default gain.
constexpr int32_t kAsDrawn = 100;
constexpr int32_t kRandomSelection = 0;
// Only this iInitialPos of the release record sets iReportCentre; any value of 1 or more already
// makes the release start at the press centre.
constexpr int32_t kStartAtPressCentre = 2;
constexpr uint32_t kBlack = 0x000000;

// A factor below 1 becomes 100, so every later division by the factor has a positive divisor.
int32_t UsableFactor(int32_t sizeRate)
{
    return sizeRate >= 1 ? sizeRate : kAsDrawn;
}

// A monitor that reports no density is taken at the standard one.
int32_t UsableDpi(int32_t dpi)
{
    return dpi >= 1 ? dpi : kStandardDpi;
}

int32_t PatternCount(const SkinEffect& effect)
{
    return std::max(effect.iPattern, 1);
}

// Truncates: 10 images in 3 patterns gives 3 each, leaving the tenth unused; a negative image
// count gives 0.
int32_t ImagesPerPattern(const SkinEffect& effect)
{
    return std::max(effect.iImageNum, 0) / PatternCount(effect);
}

// The press launch's offset is an offset into the press record's images.
// The release record may group its images differently, so the offset is
// carried over as a pattern index; a pattern the release record does not
// have starts at its first image.
int32_t InheritedPatternOffset(int32_t downPtnOffset, const SkinEffect& press,
                               const SkinEffect& release)
{
    const int32_t pressGroup = ImagesPerPattern(press);
    if (pressGroup < 1 || downPtnOffset < 0)
        return 0;
    // Example: press has 12 images in 3 patterns (4 each), offset 8 gives pattern 2; a release
    // with 3 patterns of 2 images starts at 4, one with only 2 patterns starts at 0.
    const int32_t pattern = downPtnOffset / pressGroup;
    return pattern < PatternCount(release) ? pattern * ImagesPerPattern(release) : 0;
}

const SkinImage* ImageAt(const SkinEffect& effect, int32_t index)
{
    // A negative index becomes a huge size_t, fails the check and yields nullptr.
    const auto i = static_cast<size_t>(index);
    return i < effect.Images.size() ? effect.Images[i].get() : nullptr;
}

const AeroImage* AeroImageAt(const SkinEffect& effect, int32_t index)
{
    const auto i = static_cast<size_t>(index);
    return i < effect.AeroImages.size() ? effect.AeroImages[i].get() : nullptr;
}

// Result lies in 0..modulus-1; every caller passes a modulus of at least 1.
int32_t Draw(PseudoRandom& random, int64_t modulus)
{
    return static_cast<int32_t>(random.Next() % modulus);
}

bool IsOdd(int32_t value)
{
    return (value & 1) != 0;
}

}  // namespace

bool IsLaunchable(const EffectRecords& effects, SkinSide side, SkinPhase phase)
{
    // Both press and release records are required even for a press launch, because planning reads
    // both.
    const SkinEffect* e = effects[side][phase];
    if (e == nullptr || effects[side][kPress] == nullptr || effects[side][kRelease] == nullptr ||
        e->iEnable == 0)
        return false;
    // An enabled record that the loader filled always passes; anything else
    // would have the window read past its images or frames.
    return e->iFrameNum >= 1 && !e->Frames.empty() && e->iImageNum >= 1 &&
           e->Images.size() >= static_cast<size_t>(e->iImageNum);
}

bool IsExcludedForeground(std::string_view title, std::string_view className)
{
    // The title must match exactly; the class only has to contain the name here, and the last
    // class is excluded whatever the title.
    if (title == "Diablo II" && className.find("Diablo II") != std::string_view::npos)
        return true;
    if (title == "Diablo III" && className == "D3 Main Window Class")
        return true;
    return className == "gdkWindowToplevel";
}

// The rates are read as cumulative: with 50, 80, 100, 100 a draw of 65 falls in range 1; n above
// the fourth rate yields -1.
int32_t FindSizeRange(const SkinEffect& effect, int32_t n)
{
    for (int32_t i = 0; i < 4; ++i) {
        if (n <= effect.iRangeRate[i])
            return i;
    }
    return -1;
}

int32_t DrawSizeFactor(const SkinEffect& effect, PseudoRandom& random)
{
    // n runs from 1 to 100.
    const int32_t n = Draw(random, 100) + 1;
    const int32_t range = FindSizeRange(effect, n);
    if (range < 0)
        return kAsDrawn;
    const int32_t width = std::max(effect.iRangeWidth[range], 1);
    // Factor is iRangeSize plus 0..width-1; size 80, width 41 gives 80 to 120. A width below 1
    // fixes the factor at iRangeSize.
    return UsableFactor(SaturateInt32(int64_t{Draw(random, width)} + effect.iRangeSize[range]));
}

int32_t ChooseSizeFactor(const ClickState& state, const EffectRecords& effects, SkinSide side,
                         SkinPhase phase, PseudoRandom& random)
{
    const SkinEffect& e = *effects[side][phase];
    const SkinEffect& d = *effects[side][kPress];
    // Inheriting skips the draw, so the pattern and gain draws that follow take earlier generator
    // values.
    if (phase == kRelease && d.iEnable != 0 && e.iInheritSize != 0)
        return UsableFactor(state.iDownSizeRate[side]);
    return DrawSizeFactor(e, random);
}

int32_t NextSequencePattern(int32_t& counter, int32_t patternCount, int32_t loopIndex)
{
    patternCount = std::max(patternCount, 1);
    const int32_t loopTo = std::clamp(loopIndex, 0, patternCount - 1);
    // Negative counters still map into 0..patternCount-1.
    int32_t pattern = counter % patternCount;
    if (pattern < 0)
        pattern += patternCount;
    // Example with 4 patterns and loopIndex 1: results 0,1,2,3,1,2,3,1… A counter already beyond
    // patternCount never hits the reset but keeps the result in range by the modulo, and it wraps
    // to loopTo instead of overflowing.
    counter = counter == std::numeric_limits<int32_t>::max() ? loopTo : counter + 1;
    if (counter == patternCount)
        counter = loopTo;
    return pattern;
}

int32_t ChoosePatternOffset(ClickState& state, const EffectRecords& effects, SkinSide side,
                            SkinPhase phase, PseudoRandom& random)
{
    const SkinEffect& e = *effects[side][phase];
    const SkinEffect& d = *effects[side][kPress];
    if (phase == kRelease && d.iEnable != 0 && e.iInheritPattern != 0)
        return InheritedPatternOffset(state.iDownPtnOffset[side], d, e);

    const int32_t patterns = PatternCount(e);
    if (patterns == 1)
        return 0;
    if (e.iPtnSelectType == kRandomSelection) {
        // Adding 1 .. P-1 never lands on the pattern chosen last.
        int32_t& last = state.iLastRandomPtn[phase];
        const int32_t previous = std::max(last, 0) % patterns;
        // Example with 4 patterns, previous 2: the draw 0..2 plus 1 gives 3, 0 or 1. A negative
        // stored value counts as 0.
        last = (previous + Draw(random, patterns - 1) + 1) % patterns;
        return ImagesPerPattern(e) * last;
    }
    int32_t& counter =
        state.iSeqPtnShared != 0 ? state.iSeqPtnSharedCounter : state.iSeqPtnCounter[side];
    return ImagesPerPattern(e) * NextSequencePattern(counter, patterns, e.iSeqPtnLoopIndex);
}

int32_t DrawGain(int32_t gainVal, int32_t gainMin, PseudoRandom& random)
{
    if (gainVal == 0)
        return kAsDrawn;
    // Widened so that negating the most negative int32 cannot overflow.
    const int64_t value = gainVal;
    const int64_t magnitude = value < 0 ? -value : value;
    // A minimum above the magnitude is clamped to it, which makes the gain fixed.
    const int64_t minimum = std::clamp<int64_t>(gainMin, 0, magnitude);

    if (magnitude == minimum) {
        if (value > 0)
            return gainVal;
        return SaturateInt32(IsOdd(random.Next()) ? value : -value);
    }
    // Example: value -150, minimum 50 draws 50..150, then a second draw picks the sign from its
    // lowest bit.
    const int64_t drawn = Draw(random, magnitude - minimum + 1) + minimum;
    if (value > 0)
        return SaturateInt32(drawn);
    // A negative value lets the launch choose the direction.
    return SaturateInt32(IsOdd(random.Next()) ? drawn : -drawn);
}

MovementGains DrawGains(const SkinEffect& effect, PseudoRandom& random)
{
    MovementGains gains;
    if (effect.iXGain != 0)
        gains.x = DrawGain(effect.iXGainVal, effect.iXGainMin, random);
    if (effect.iYGain != 0) {
        gains.y =
            effect.iYGainVal == 0 ? gains.x : DrawGain(effect.iYGainVal, effect.iYGainMin, random);
    }
    return gains;
}

int32_t ScaleToScreen(int32_t value, int32_t imageScale, int32_t imageSize, int32_t sizeRate,
                      int32_t dpi)
{
    // Example: value 40, scale 100, size 150, factor 120, 144 dpi: 600000, then 900000, /120 =
    // 7500, /100 = 75.
    int64_t product = SaturatingMultiply(int64_t{value} * imageScale, imageSize);
    // Truncating by 96 first gives what truncating once by the whole
    // divisor would: nested truncating divisions compose.
    if (UsableDpi(dpi) != kStandardDpi)
        product = SaturatingMultiply(product, UsableDpi(dpi)) / kStandardDpi;
    return SaturateInt32(product / UsableFactor(sizeRate) / 100);
}

int32_t ScaleGainForDpi(int32_t gain, int32_t dpi)
{
    // Example: gain 150 at 120 dpi gives 187, truncated from 187.5.
    return SaturateInt32(int64_t{gain} * UsableDpi(dpi) / kStandardDpi);
}

int32_t EffectWindowBound(int32_t virtualWidth, int32_t virtualHeight)
{
    const int32_t larger = std::max(virtualWidth, virtualHeight);
    return larger > 0 ? larger : kDefaultWindowBound;
}

WindowSize FitWithinBound(WindowSize size, int32_t bound)
{
    bound = std::max(bound, 1);
    const int64_t width = std::max(size.width, 0);
    const int64_t height = std::max(size.height, 0);
    const int64_t larger = std::max(width, height);
    if (larger <= bound)
        return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
    const auto shrink = [&](int64_t side) {
        // Example: 6000×3000 within 4096 gives 4096×2048; a side that truncates to 0 is kept at 1,
        // but a side of 0 stays 0.
        return side == 0 ? 0 : static_cast<int32_t>(std::max<int64_t>(side * bound / larger, 1));
    };
    return {shrink(width), shrink(height)};
}

int32_t PlaybackFrequency(const SkinEffect& effect, int32_t soundFrq, int32_t sizeRate)
{
    if (effect.iChangeFrequency == 0)
        return soundFrq;
    // Example: 44100 Hz at factor 120 plays at 52920.
    return SaturateInt32(int64_t{UsableFactor(sizeRate)} * soundFrq / 100);
}

ScreenPoint StartPoint(const ClickState& state, const EffectRecords& effects, SkinSide side,
                       SkinPhase phase, ScreenPoint cursor)
{
    const SkinEffect& e = *effects[side][phase];
    const SkinEffect& d = *effects[side][kPress];
    if (phase == kRelease && d.iEnable != 0 && e.iInitialPos >= 1)
        return state.ptDownCentre[side];
    return cursor;
}

std::optional<LaunchPlan> PlanLaunch(ClickState& state, const EffectRecords& effects, SkinSide side,
                                     SkinPhase phase, const LaunchContext& context,
                                     PseudoRandom& random)
{
    // Passing this guarantees non-null records and a non-empty Frames, which the dereferences and
    // Frames[0] below rely on.
    if (!IsLaunchable(effects, side, phase))
        return std::nullopt;
    const SkinEffect& e = *effects[side][phase];
    const SkinEffect& u = *effects[side][kRelease];

    LaunchPlan plan;
    BombWindowState& w = plan.window;

    // Drawn first: the size factor.
    const int32_t sizeRate = ChooseSizeFactor(state, effects, side, phase, random);

    // Display mode, and the chase starts from the cursor.
    w.iAeroMode = e.iAero != 0 && context.iDwmComposition != 0 ? 1 : 0;
    w.iChaseX = context.cursor.x;
    w.iChaseY = context.cursor.y;

    // Drawn second: the pattern.
    w.iPtnOffset = ChoosePatternOffset(state, effects, side, phase, random);

    const ScreenPoint start = StartPoint(state, effects, side, phase, context.cursor);

    w.pEffect = &e;
    w.iReportCentre = u.iInitialPos == kStartAtPressCentre ? 1 : 0;
    w.iSide = side;
    w.iPhase = phase;
    w.iStepNum =
        static_cast<int32_t>(std::min<int64_t>(e.iFrameNum, static_cast<int64_t>(e.Frames.size())));
    w.iStep = 0;
    w.iSizeRate = sizeRate;

    // Size and colours come from the pattern's first image. Glass mode needs
    // the alpha image and the drawing surface; without them the effect is
    // drawn from its ordinary images.
    int32_t width = 0;
    int32_t height = 0;
    const AeroImage* aeroImage = AeroImageAt(e, w.iPtnOffset);
    if (w.iAeroMode != 0 && aeroImage != nullptr && e.AeroDrawing != nullptr) {
        width = aeroImage->Width();
        height = aeroImage->Height();
        plan.colour = kBlack;
    } else {
        // Cleared so the opacity below and the window treat the launch as layered.
        w.iAeroMode = 0;
        const SkinImage* image = ImageAt(e, w.iPtnOffset);
        if (image == nullptr)
            return std::nullopt;
        width = image->Width();
        height = image->Height();
        plan.colour = image->KeyColour();
    }
    const WindowSize client = FitWithinBound(
        {ScaleToScreen(width, e.iImageScale, context.iImageSize, sizeRate, context.dpi),
         ScaleToScreen(height, e.iImageScale, context.iImageSize, sizeRate, context.dpi)},
        context.windowBound);
    plan.clientWidth = client.width;
    plan.clientHeight = client.height;

    // Layered mode shows step 0 at its opacity; glass mode applies it
    // while drawing.
    plan.alphaBlendValue = w.iAeroMode == 0 ? e.Frames[0].Alpha : 255;

    // Drawn last: the movement gains.
    const MovementGains gains = DrawGains(e, random);
    w.iGainX = ScaleGainForDpi(gains.x, context.dpi);
    w.iGainY = ScaleGainForDpi(gains.y, context.dpi);
    w.rcWrapArea = context.monitor;

    plan.frequency = PlaybackFrequency(e, context.soundFrq, sizeRate);
    plan.interval = StepInterval(e, e.Frames[0], sizeRate);

    // The skin's offset scales with the drawn size.
    plan.centre = {
        SaturateInt32(int64_t{start.x} + ScaleToScreen(e.iAdjustX, e.iImageScale,
                                                       context.iImageSize, sizeRate, context.dpi)),
        SaturateInt32(int64_t{start.y} + ScaleToScreen(e.iAdjustY, e.iImageScale,
                                                       context.iImageSize, sizeRate, context.dpi))};

    // Centred on the start point.
    plan.topLeft = {SaturateInt32(int64_t{plan.centre.x} - plan.clientWidth / 2),
                    SaturateInt32(int64_t{plan.centre.y} - plan.clientHeight / 2)};

    plan.chaseCursor = e.iChaseCursor != 0;
    return plan;
}

void RecordPressLaunch(ClickState& state, SkinSide side, const LaunchPlan& plan)
{
    // Must follow a press launch before its release: inheriting pattern, size or start point reads
    // exactly these three values.
    state.iDownPtnOffset[side] = plan.window.iPtnOffset;
    state.iDownSizeRate[side] = plan.window.iSizeRate;
    state.ptDownCentre[side] = plan.centre;
}

ReleaseHandling PlanReleaseHandling(const EffectRecords& effects, SkinSide side, SkinPhase phase)
{
    ReleaseHandling handling;
    const SkinEffect* d = effects[side][kPress];
    // A press launch, or a missing or disabled press record, leaves both flags false.
    if (phase != kRelease || d == nullptr || d->iEnable == 0)
        return handling;
    // The press window hides when its end action is kEndActionLoop or above, or it asks to hide on
    // release; the sound stops when it loops or asks to stop.
    handling.hidePressWindow = d->iEndAction >= kEndActionLoop || d->iHideWhenUp != 0;
    handling.stopPressSound = d->iLoop != 0 || d->iStopWhenUp != 0;
    return handling;
}
