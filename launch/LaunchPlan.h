// The effect launcher's choices: everything LaunchEffect decides before it
// touches a window. PlanLaunch makes them all, drawing from the program's
// generator in the order of the launch steps (size factor, pattern, gains),
// and the Win32 launcher applies the plan to a new TBombWindow.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "effect/EffectEngine.h"
#include "effect/ScreenPoint.h"
#include "launch/ClickState.h"
#include "launch/PseudoRandom.h"
#include "skins/SkinEffect.h"

// The dots per inch at which a skin's pixels are shown one to one.
constexpr int32_t kStandardDpi = 96;

// The bound on an effect window's sides when the screen's size is not known.
constexpr int32_t kDefaultWindowBound = 4096;

// The most pixels either side of an effect window may have: the larger side
// of the virtual screen (all monitors), or kDefaultWindowBound when neither
// side is known. A larger window could never be seen whole.
int32_t EffectWindowBound(int32_t virtualWidth, int32_t virtualHeight);

// What the main window contributes to a launch besides ClickState.
struct LaunchContext {
    ScreenPoint cursor;        // the cursor when the event came
    int32_t iImageSize = 100;  // the user's image size, percent
    int32_t iDwmComposition = 0;
    int32_t soundFrq = 0;  // SkinSoundFrq[side][phase]
    // The monitor under the effect's start point: its rectangle, where a
    // wrapping window stays (empty: the primary screen), and its dots per
    // inch, which scale sizes, offsets and moves so that an effect keeps
    // its physical size on every monitor.
    ScreenRect monitor;
    int32_t dpi = kStandardDpi;
    int32_t windowBound = kDefaultWindowBound;  // EffectWindowBound of the screen
};

struct WindowSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const WindowSize& other) const
    {
        return width == other.width && height == other.height;
    }
};

// A window size with neither side above bound: a larger one shrinks, both
// sides by the same factor (truncating, never below 1 pixel), so the image
// keeps its shape. Negative sides count as 0.
WindowSize FitWithinBound(WindowSize size, int32_t bound);

// Everything LaunchEffect applies to the new window, in screen pixels. The
// client size never has a side above the context's window bound.
struct LaunchPlan {
    BombWindowState window;         // the new TBombWindow's engine fields
    int32_t alphaBlendValue = 255;  // layered mode: step 0's Alpha
    uint32_t colour = 0;            // Color (and, layered, the key colour), 0x00BBGGRR
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t frequency = 0;     // for Pling_SetFrq, set whether or not a sound plays
    int32_t interval = 0;      // timerMain's first interval, ms
    ScreenPoint centre;        // start point plus the skin's offset
    ScreenPoint topLeft;       // Left and Top that centre the window there
    bool chaseCursor = false;  // enable timerChase
};

// What the release handling does for the side's press effect.
struct ReleaseHandling {
    bool hidePressWindow = false;  // hide hDownWindow when it is still a window
    bool stopPressSound = false;   // Pling_StopWaveIdx with iDownSoundIdx
};

// Whether the event may launch at all: the side has both records, this
// phase's record is enabled and holds the images and frames it needs.
bool IsLaunchable(const EffectRecords& effects, SkinSide side, SkinPhase phase);

// A foreground window of a program that effects must not disturb; the
// launcher starts nothing while one is in front.
bool IsExcludedForeground(std::string_view title, std::string_view className);

// The range of the effect's variation table that takes the number n
// (1..100): the first whose cumulative rate is at least n; -1 when none does.
int32_t FindSizeRange(const SkinEffect& effect, int32_t n);

// Draws a size factor from the effect's ranges: n, then the factor within
// the range that takes n. 100 when no range takes n.
int32_t DrawSizeFactor(const SkinEffect& effect, PseudoRandom& random);

// The size factor of a launch: the press launch's, for a release that
// inherits it, else one drawn from the ranges. Never below 1.
int32_t ChooseSizeFactor(const ClickState& state, const EffectRecords& effects, SkinSide side,
                         SkinPhase phase, PseudoRandom& random);

// The image offset of the launch's pattern: inherited from the press launch,
// or picked at random (never the one picked last for the phase), or the next
// in sequence. Advances iLastRandomPtn or a sequence counter. The result
// always leaves a whole pattern within the record's images.
int32_t ChoosePatternOffset(ClickState& state, const EffectRecords& effects, SkinSide side,
                            SkinPhase phase, PseudoRandom& random);

// The next pattern index of a sequence of patternCount patterns, advancing
// counter; after the last it goes on from loopIndex (clamped into range).
int32_t NextSequencePattern(int32_t& counter, int32_t patternCount, int32_t loopIndex);

// One movement gain in percent from a gain value and its minimum: fixed
// when they are equal, else drawn between them; a negative value also draws
// the direction.
int32_t DrawGain(int32_t gainVal, int32_t gainMin, PseudoRandom& random);

struct MovementGains {
    int32_t x = 100;
    int32_t y = 100;
};

// Both movement gains, horizontal first; 100 where the effect asks for
// none, and a vertical value of 0 copies the horizontal gain.
MovementGains DrawGains(const SkinEffect& effect, PseudoRandom& random);

// A length in image pixels as drawn on the screen (window size, offset):
// value × iImageScale × iImageSize / F / 100, products first, truncating;
// on a monitor of other than 96 dots per inch, × dpi / 96 as well.
int32_t ScaleToScreen(int32_t value, int32_t imageScale, int32_t imageSize, int32_t sizeRate,
                      int32_t dpi = kStandardDpi);

// A movement gain (percent of a step's move in skin pixels) as screen
// pixels on a monitor of dpi dots per inch: unchanged at 96.
int32_t ScaleGainForDpi(int32_t gain, int32_t dpi);

// The sound's playback frequency for the factor.
int32_t PlaybackFrequency(const SkinEffect& effect, int32_t soundFrq, int32_t sizeRate);

// Where the effect starts before the skin's offset: the cursor, or, for a
// release that asks for it, the side's ptDownCentre.
ScreenPoint StartPoint(const ClickState& state, const EffectRecords& effects, SkinSide side,
                       SkinPhase phase, ScreenPoint cursor);

// Every choice of a launch, for an event that may launch and no excluded
// window in front: the whole plan, or nothing when the side cannot launch.
// Draws the size factor, then the pattern, then the gains. Changes the
// pattern memory of state, not the press bookkeeping.
std::optional<LaunchPlan> PlanLaunch(ClickState& state, const EffectRecords& effects, SkinSide side,
                                     SkinPhase phase, const LaunchContext& context,
                                     PseudoRandom& random);

// After a press launch: what a later release of the side inherits.
// (hDownWindow and iDownSoundIdx are the Win32 layer's to record.)
void RecordPressLaunch(ClickState& state, SkinSide side, const LaunchPlan& plan);

// What a release does to the side's press effect, on every way out of
// LaunchEffect, whether or not a release effect started.
ReleaseHandling PlanReleaseHandling(const EffectRecords& effects, SkinSide side, SkinPhase phase);
