// One loaded effect of a skin: one mouse button, one phase (press or
// release), its images and its frame script.
//
// Fields read from config.ini bear the key's name with an 'i' in front. The
// record is portable: the decoded images are the platform layer's objects,
// held and owned through the small interfaces below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One step of the animation script.
struct FrameStep {
    int32_t Image = 0;    // index within the chosen pattern group
    int32_t Alpha = 255;  // window opacity, 0..255
    int32_t Time = 50;    // step duration in ms, 2..5000
    int32_t MoveX = 0;    // pixels before the gain
    int32_t MoveY = 0;
};

// A colour-keyed image: a decoded bitmap; the colour of its top-left pixel
// is the transparent key of the effect window.
class SkinImage {
public:
    virtual ~SkinImage() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual uint32_t KeyColour() const = 0;  // COLORREF layout: 0x00BBGGRR
};

// An image of the alpha set: 32 bits per pixel ARGB, non-premultiplied.
class AeroImage {
public:
    virtual ~AeroImage() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
};

// The per-record off-screen drawing surface of the alpha set (memory DC,
// top-down DIB and graphics object), made while alpha image 0 loads.
class AeroSurface {
public:
    virtual ~AeroSurface() = default;
};

enum SkinSide : int32_t { kLeftButton = 0, kRightButton = 1 };
enum SkinPhase : int32_t { kPress = 0, kRelease = 1 };

struct SkinEffect {
    int32_t iEnable = 0;
    int32_t iAero = 0;
    int32_t iImageNum = 0;
    std::vector<std::unique_ptr<SkinImage>> Images;
    std::vector<std::unique_ptr<AeroImage>> AeroImages;  // empty unless iAero
    std::unique_ptr<AeroSurface> AeroDrawing;            // none unless iAero
    int32_t iImageScale = 100;
    int32_t iInitialPos = 0;
    int32_t iEndAction = 0;
    int32_t iLoopIndex = 0;
    int32_t iHideWhenUp = 0;
    int32_t iPlay = 0;
    int32_t iLoop = 0;
    int32_t iStopWhenUp = 0;
    std::string WavPath;  // UTF-8, like every path
    int32_t iFrameNum = 0;
    std::vector<FrameStep> Frames;
    int32_t iAdjustX = 0;
    int32_t iAdjustY = 0;
    int32_t iXGain = 0;
    int32_t iXGainVal = 100;
    int32_t iXGainMin = 0;
    int32_t iYGain = 0;
    int32_t iYGainVal = 100;
    int32_t iYGainMin = 0;
    int32_t iInheritPattern = 0;
    int32_t iPattern = 1;
    int32_t iWrapImage = 0;
    int32_t iInheritSize = 0;
    int32_t iChangeSize = 0;
    int32_t iChangeSpeed = 0;
    int32_t iChangeFrequency = 0;
    int32_t iRangeRate[4] = {100, 0, 0, 0};
    int32_t iRangeSize[4] = {100, 0, 0, 0};
    int32_t iRangeWidth[4] = {1, 0, 0, 0};
    int32_t iChaseCursor = 0;
    int32_t iProbability = 10000;
    int32_t iPtnSelectType = 0;
    int32_t iSeqPtnShareType = 0;
    int32_t iSeqPtnClearTimer = 10000;
    int32_t iSeqPtnLoopIndex = 0;

    SkinEffect() = default;
    SkinEffect(const SkinEffect&) = delete;
    SkinEffect& operator=(const SkinEffect&) = delete;
    ~SkinEffect();  // ReleaseSkinEffect, then the rest
};

// Frees every image, drawing object and the frame script, and leaves the
// record reusable: the drawing surface first (it may reference the images'
// device), then the images, then the frames. Calling it again does nothing.
void ReleaseSkinEffect(SkinEffect& effect);

// ReleaseSkinEffect, then every field back to the default of a new record,
// so that a record loaded again holds nothing of its previous skin.
void ResetSkinEffect(SkinEffect& effect);
