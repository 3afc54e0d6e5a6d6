// DrawFrame on the Windows side: colour-keyed frames copied into a 32 bpp
// DIB pixel for pixel or stretched without smoothing, and glass frames
// composed with the step's alpha into the effect's off-screen surface.
#include <gtest/gtest.h>

#include "effect_test_support.h"

#include "effect/FrameDrawing_win.h"
#include "skins/SkinImages_win.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

using namespace effect_test;

const testing::Environment* const kGdiplus =
    testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 12;

// Every pixel differs from its neighbours in every channel, so a stretch
// that blends neighbours makes colours the image does not hold.
COLORREF Pattern(int x, int y)
{
    return RGB(x * 15 + 10, y * 20 + 10, ((x + y) % 2) * 200 + 20);
}

// One solid colour per image of a record, told apart by the draw.
COLORREF Solid(int image)
{
    return RGB(40 * image + 30, 250 - 40 * image, 90);
}

// A TBombWindow that is destroyed with the test unless it ended itself.
class BombWindowHolder {
public:
    explicit BombWindowHolder(EffectHost& host) : window_(TBombWindow::Create(host, nullptr))
    {
        hwnd_ = window_ ? window_->Handle() : nullptr;
    }
    ~BombWindowHolder()
    {
        if (hwnd_ && IsWindow(hwnd_))
            DestroyWindow(hwnd_);
    }
    BombWindowHolder(const BombWindowHolder&) = delete;
    BombWindowHolder& operator=(const BombWindowHolder&) = delete;

    TBombWindow* operator->() const { return window_; }
    TBombWindow& operator*() const { return *window_; }
    explicit operator bool() const { return window_ != nullptr; }

private:
    TBombWindow* window_;
    HWND hwnd_ = nullptr;
};

class DrawFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window_);
        // Image 0 is the pattern; 1 to 4 are solid, for the pattern offset.
        const std::string patternPath = folder_.File("pattern.bmp");
        ASSERT_TRUE(WriteBmp24(patternPath, kImageWidth, kImageHeight, Pattern));
        AddImage(patternPath);
        for (int i = 1; i <= 4; ++i) {
            const std::string path = folder_.File("solid" + std::to_string(i) + ".bmp");
            ASSERT_TRUE(
                WriteBmp24(path, kImageWidth, kImageHeight, [i](int, int) { return Solid(i); }));
            AddImage(path);
        }
        effect_.iEnable = 1;
        effect_.iImageNum = static_cast<int32_t>(effect_.Images.size());
        effect_.Frames.assign(1, FrameStep{});
        effect_.iFrameNum = 1;
        window_->pEffect = &effect_;
        window_->iStepNum = 1;
    }

    void AddImage(const std::string& path)
    {
        auto image = GdiSkinImage::LoadFromFile(path);
        ASSERT_TRUE(image) << path;
        effect_.Images.push_back(std::move(image));
    }

    TempFolder folder_;
    FakeEffectHost host_;
    BombWindowHolder window_{host_};
    SkinEffect effect_;
};

TEST_F(DrawFrameTest, EqualSizeCopiesEveryPixel)
{
    window_->SetClientSize(kImageWidth, kImageHeight);
    DibCanvas canvas(kImageWidth, kImageHeight);
    ASSERT_TRUE(canvas.Valid());

    window_->DrawFrame(0, canvas.Dc());

    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x)
            ASSERT_EQ(ColourOf(canvas.At(x, y)), Pattern(x, y)) << x << "," << y;
    }
}

TEST_F(DrawFrameTest, DoubleSizeRepeatsEachPixelWithoutSmoothing)
{
    window_->SetClientSize(2 * kImageWidth, 2 * kImageHeight);
    DibCanvas canvas(2 * kImageWidth, 2 * kImageHeight);
    ASSERT_TRUE(canvas.Valid());

    window_->DrawFrame(0, canvas.Dc());

    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x)
            ASSERT_EQ(ColourOf(canvas.At(x, y)), Pattern(x / 2, y / 2)) << x << "," << y;
    }
}

// Sizes that are not a whole multiple: every drawn pixel is one of the
// image's own pixels, taken from the part of the image that the drawn pixel
// covers (one pixel of rounding either way), never a blend of neighbours.
TEST_F(DrawFrameTest, AnyOtherSizeDropsOrRepeatsPixelsOnly)
{
    // The source pixels [first, last] that target pixel t of extent n covers.
    const auto covered = [](int t, int sourceExtent, int n) {
        const int first = std::max(t * sourceExtent / n - 1, 0);
        const int last = std::min(((t + 1) * sourceExtent + n - 1) / n, sourceExtent - 1);
        return std::make_pair(first, last);
    };
    const SIZE sizes[] = {{24, 18}, {8, 6}, {kImageWidth, 30}, {5, 5}};
    for (const SIZE size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        window_->SetClientSize(size.cx, size.cy);
        DibCanvas canvas(size.cx, size.cy);
        ASSERT_TRUE(canvas.Valid());

        window_->DrawFrame(0, canvas.Dc());

        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const COLORREF drawn = ColourOf(canvas.At(x, y));
                const auto [left, right] = covered(x, kImageWidth, size.cx);
                const auto [top, bottom] = covered(y, kImageHeight, size.cy);
                bool found = false;
                for (int sy = top; sy <= bottom && !found; ++sy) {
                    for (int sx = left; sx <= right && !found; ++sx)
                        found = Pattern(sx, sy) == drawn;
                }
                ASSERT_TRUE(found) << "pixel " << x << "," << y << " = " << std::hex << drawn;
            }
        }
    }
}

TEST_F(DrawFrameTest, DrawsTheStepImagePlusThePatternOffset)
{
    window_->SetClientSize(kImageWidth, kImageHeight);
    struct Case {
        int32_t offset;
        int32_t index;
        int expectedImage;
    };
    const Case cases[] = {{0, 1, 1}, {2, 1, 3}, {2, 2, 4}, {3, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " index " << c.index);
        window_->iPtnOffset = c.offset;
        DibCanvas canvas(kImageWidth, kImageHeight);
        window_->DrawFrame(c.index, canvas.Dc());
        EXPECT_EQ(ColourOf(canvas.At(0, 0)), Solid(c.expectedImage));
        EXPECT_EQ(ColourOf(canvas.At(kImageWidth - 1, kImageHeight - 1)), Solid(c.expectedImage));
    }
}

// An index past the record's images (a skin whose script names more
// images than a pattern holds) draws nothing instead of reading past them.
TEST_F(DrawFrameTest, ImageOutsideTheRecordLeavesTheTargetAlone)
{
    window_->SetClientSize(kImageWidth, kImageHeight);
    const Argb untouched = MakeArgb(0x11, 0x22, 0x33, 0x44);
    const std::pair<int32_t, int32_t> cases[] = {{3, 2}, {0, 5}, {0, -1}, {-2, 1}};
    for (const auto& [offset, index] : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << offset << " index " << index);
        window_->iPtnOffset = offset;
        DibCanvas canvas(kImageWidth, kImageHeight, untouched);
        window_->DrawFrame(index, canvas.Dc());
        EXPECT_EQ(canvas.At(0, 0), untouched);
        EXPECT_EQ(canvas.At(kImageWidth / 2, kImageHeight / 2), untouched);
    }
}

// --- Glass

// The alpha image: opaque orange, the same at half its own opacity, a fully
// transparent pixel and an opaque blue.
constexpr int kAeroWidth = 4;
constexpr int kAeroHeight = 2;
const Argb kAeroPixels[kAeroWidth] = {
    MakeArgb(255, 255, 128, 0),
    MakeArgb(128, 255, 128, 0),
    MakeArgb(0, 0, 0, 0),
    MakeArgb(255, 10, 20, 200),
};

// What the surface holds after a draw with the step's alpha: premultiplied
// ARGB, the pixel's own alpha scaled by alpha / 255.
Argb ExpectedGlassPixel(Argb source, int32_t alpha)
{
    const uint32_t a = AlphaOf(source) * static_cast<uint32_t>(alpha) / 255;
    return MakeArgb(a, RedOf(source) * a / 255, GreenOf(source) * a / 255,
                    BlueOf(source) * a / 255);
}

// Rounding differs between GDI+ builds by a step or two per channel.
testing::AssertionResult NearArgb(Argb actual, Argb expected)
{
    const auto within = [](uint32_t a, uint32_t b) { return std::abs(int(a) - int(b)) <= 2; };
    if (within(AlphaOf(actual), AlphaOf(expected)) && within(RedOf(actual), RedOf(expected)) &&
        within(GreenOf(actual), GreenOf(expected)) && within(BlueOf(actual), BlueOf(expected)))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << std::hex << "0x" << actual << " is not near 0x" << expected;
}

class GlassTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = folder_.File("alpha.png");
        ASSERT_TRUE(
            WritePng32(path, kAeroWidth, kAeroHeight, [](int x, int) { return kAeroPixels[x]; }));
        image_ = GdiplusAeroImage::LoadFromFile(path);
        ASSERT_TRUE(image_);
        surface_ = GdiAeroSurface::Create(nullptr, kAeroWidth, kAeroHeight);
        ASSERT_TRUE(surface_);
    }

    Argb Surface(int x, int y) const { return DibPixel(surface_->hAeroDib(), x, y); }

    TempFolder folder_;
    std::unique_ptr<GdiplusAeroImage> image_;
    std::unique_ptr<GdiAeroSurface> surface_;
};

TEST_F(GlassTest, StepAlphaScalesEachPixelsOwnAlpha)
{
    for (const int32_t alpha : {255, 128, 0}) {
        SCOPED_TRACE(testing::Message() << "step alpha " << alpha);
        DrawAeroFrame(*surface_, *image_, alpha);
        for (int y = 0; y < kAeroHeight; ++y) {
            for (int x = 0; x < kAeroWidth; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                EXPECT_TRUE(NearArgb(Surface(x, y), ExpectedGlassPixel(kAeroPixels[x], alpha)));
            }
        }
    }
}

TEST_F(GlassTest, KnownValuesAtFullHalfAndZero)
{
    // Opaque (255, 128, 0) and the same at 50 %, as premultiplied ARGB.
    DrawAeroFrame(*surface_, *image_, 255);
    EXPECT_TRUE(NearArgb(Surface(0, 0), 0xFFFF8000));
    EXPECT_TRUE(NearArgb(Surface(1, 0), 0x7F7F4000));
    DrawAeroFrame(*surface_, *image_, 128);
    EXPECT_TRUE(NearArgb(Surface(0, 0), 0x80804000));
    EXPECT_TRUE(NearArgb(Surface(1, 0), 0x3F3F2000));
    DrawAeroFrame(*surface_, *image_, 0);
    EXPECT_EQ(Surface(0, 0), 0u);
    EXPECT_EQ(Surface(1, 0), 0u);
}

// Each draw starts from transparent black: what an earlier step (or another
// window sharing the surface) left there never shows through.
TEST_F(GlassTest, EveryDrawClearsTheSurfaceFirst)
{
    GdiFlush();
    DIBSECTION section{};
    ASSERT_EQ(GetObjectA(surface_->hAeroDib(), sizeof section, &section), int(sizeof section));
    auto* bits = static_cast<Argb*>(section.dsBm.bmBits);
    for (int i = 0; i < kAeroWidth * kAeroHeight; ++i)
        bits[i] = 0xFFABCDEF;

    DrawAeroFrame(*surface_, *image_, 0);
    for (int x = 0; x < kAeroWidth; ++x)
        EXPECT_EQ(Surface(x, 0), 0u) << x;

    DrawAeroFrame(*surface_, *image_, 255);
    EXPECT_EQ(Surface(2, 0), 0u) << "the transparent pixel";
}

// DrawFrame in glass mode: the step's alpha, composed on the record's
// surface, then copied (here at twice the size) into the target.
TEST_F(GlassTest, DrawFrameComposesTheStepAndStretchesTheSurface)
{
    SkinEffect effect;
    effect.iEnable = 1;
    effect.iAero = 1;
    effect.iImageNum = 1;
    effect.AeroImages.push_back(std::move(image_));
    effect.AeroDrawing = std::move(surface_);
    effect.Frames = {FrameStep{0, 255, 50, 0, 0}, FrameStep{0, 128, 50, 0, 0}};
    effect.iFrameNum = 2;

    FakeEffectHost host;
    BombWindowHolder window(host);
    ASSERT_TRUE(window);
    window->pEffect = &effect;
    window->iStepNum = 2;
    window->iAeroMode = 1;
    window->iStep = 1;
    window->SetClientSize(2 * kAeroWidth, 2 * kAeroHeight);
    DibCanvas canvas(2 * kAeroWidth, 2 * kAeroHeight);

    window->DrawFrame(0, canvas.Dc());

    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const Argb expected = ExpectedGlassPixel(kAeroPixels[x / 2], 128);
            // The copy carries the colour; the alpha byte is the DWM's concern.
            EXPECT_TRUE(NearArgb(canvas.At(x, y) & 0xFFFFFF, expected & 0xFFFFFF));
        }
    }
}

}  // namespace
