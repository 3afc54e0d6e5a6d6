// Skins loaded through the real Windows host: bitmaps written here byte by
// byte, PNGs written by GDI+ itself, and what the loader makes of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "skins/SkinHost_win.h"
#include "skins/SkinImages_win.h"
#include "gdiplus_test_support.h"
#include "test_files_win.h"

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// Hands GdiplusEnvironment to googletest, which owns it and runs its SetUp before the first test
// and its TearDown after the last; binding the result to a constant makes the registration happen
// during static initialisation.
const testing::Environment* const kGdiplus =
    testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// One call to ShowSkinError: the kind and the detail text exactly as passed.
struct Report {
    SkinErrorKind kind;
    std::string detail;
};

// The Windows host with its error box replaced by a recorder.
class RecordingHost : public WindowsSkinHost {
public:
    // The major version is what the host reports to the loader; the default of 6 lets alpha images
    // be read, and a test passes 5 to see them skipped.
    explicit RecordingHost(DWORD majorVersion = 6) : WindowsSkinHost(nullptr, majorVersion) {}
    void ShowSkinError(SkinErrorKind kind, const std::string& detail) override
    {
        // Nothing is shown; reports are kept in call order so a test can check both their count
        // and their text.
        reports.push_back(Report{kind, detail});
    }
    std::vector<Report> reports;
};

// Converts through the ANSI code page; the buffer starts at the byte count and is cut to the
// length the call returns, so a failed conversion or an empty input gives an empty string.
std::wstring Wide(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           &wide[0], static_cast<int>(wide.size()));
    wide.resize(static_cast<size_t>(length));
    return wide;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // An ASSERT inside a void helper only leaves this helper, not the calling test; the failure is
    // still recorded with the path.
    ASSERT_TRUE(test_files::WriteFileBytes(path, bytes)) << path;
}

// A 24-bit Windows bitmap file; its rows are stored bottom-up, so the
// top-left pixel is not the first one in the file.
std::string Bmp24(int width, int height, const std::function<COLORREF(int, int)>& pixel)
{
    return test_files::EncodeBmp24(width, height, pixel);
}

// A 32-bit PNG with alpha, encoded by GDI+.
void WritePngTo(const std::wstring& path, int width, int height,
                const std::function<ARGB(int, int)>& pixel)
{
    // A null scan0 with stride 0 makes GDI+ allocate the pixel memory itself, which is then filled
    // one pixel at a time.
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap),
              Ok);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            GdipBitmapSetPixel(bitmap, x, y, pixel(x, y));
    }
    // The encoder class ID passed to GdipSaveImageToFile, with no encoder parameters.
    const CLSID pngEncoder = {
        0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    const GpStatus saved = GdipSaveImageToFile(bitmap, path.c_str(), &pngEncoder, nullptr);
    // The bitmap is disposed before the assert, so it is freed even when saving failed and the
    // ASSERT returns at once.
    GdipDisposeImage(bitmap);
    ASSERT_EQ(saved, Ok);
}

void WritePng(const std::string& path, int width, int height,
              const std::function<ARGB(int, int)>& pixel)
{
    WritePngTo(Wide(path), width, height, pixel);
}

// Wide-path counterpart of WriteBytes, for names the ANSI code page cannot spell; the handle is
// closed before the size check so a short write does not leave it open.
void WriteBytesTo(const std::wstring& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// Packs the channels into a GDI+ ARGB value with alpha in the top byte; for example Argb(255, 16,
// 32, 48) is 0xFF102030, the value the surface test reads back.
ARGB Argb(BYTE a, BYTE r, BYTE g, BYTE b)
{
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) |
           (static_cast<ARGB>(g) << 8) | b;
}

// A program folder with a skin "Test" in it; each test writes its files.
class SkinImagesTest : public testing::Test {
protected:
    // The folder is unique per process and per fixture, for example kablam-skins-img-1234-1\, so
    // no test sees another's files; "skin" is created before "skin\Test" because CreateDirectoryA
    // does not create parents.
    SkinImagesTest()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        static int serial = 0;
        programFolder_ = std::string(temp) + "kablam-skins-img-" +
                         std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) +
                         "\\";
        CreateDirectoryA(programFolder_.c_str(), nullptr);
        CreateDirectoryA((programFolder_ + "skin").c_str(), nullptr);
        skinFolder_ = programFolder_ + "skin\\Test\\";
        CreateDirectoryA(skinFolder_.c_str(), nullptr);
    }

    // The whole program folder goes after every test, whatever the test wrote into it.
    ~SkinImagesTest() override { RemoveTree(programFolder_); }

    // Walks depth first: files are deleted and subfolders emptied before RemoveDirectoryA, which
    // only removes empty folders; folder must end in a backslash, and "." and ".." are skipped so
    // the walk does not recurse into itself or its parent.
    static void RemoveTree(const std::string& folder)
    {
        WIN32_FIND_DATAA entry;
        const HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = entry.cFileName;
                if (name == "." || name == "..")
                    continue;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(folder + name + "\\");
                } else {
                    DeleteFileA((folder + name).c_str());
                }
            } while (FindNextFileA(search, &entry));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    // config.ini in skin\Test\, where LoadSkinEffect looks for it, as the missing-skin case shows.
    void WriteConfig(const std::string& text) { WriteBytes(skinFolder_ + "config.ini", text); }

    // A press phase of the given image keys and one step.
    void WriteSkin(const std::string& imageKeys, int count, const std::string& data = "")
    {
        // For example, WriteSkin("0=a.bmp\r\n", 1) yields [DATA] with Enable_Down=1, [IMAGE_DOWN]
        // with Num=1 and 0=a.bmp, and one frame; every image key line must end in CRLF, and data
        // is spliced into [DATA].
        WriteConfig("[DATA]\r\nEnable_Down=1\r\n" + data +
                    "[IMAGE_DOWN]\r\nNum=" + std::to_string(count) + "\r\n" + imageKeys +
                    "[FRAME_DOWN]\r\nNum=1\r\n0=0,255,50,0,0\r\n");
    }

    // kPress reads the _DOWN sections that WriteSkin writes; kRelease reads the _UP sections.
    bool Load(RecordingHost& host, SkinEffect& effect, SkinPhase phase = kPress)
    {
        return LoadSkinEffect(host, programFolder_, "Test", phase, &effect);
    }

    std::string programFolder_;
    std::string skinFolder_;
};

// The key colour sits in the top-left pixel; the tests expect the loader to take each image's key
// from there.
const COLORREF kKey = RGB(10, 20, 30);

COLORREF KeyedPixel(int x, int y)
{
    // x * 40 stays within a byte for widths up to 7; for example (3, 2) gives RGB(200, 120, 80).
    return x == 0 && y == 0 ? kKey : RGB(200, static_cast<BYTE>(x * 40), static_cast<BYTE>(y * 40));
}

// The third image is a single colour in a subfolder, so its key must be that colour, and its path
// shows that image names may hold a folder.
TEST_F(SkinImagesTest, ColourKeyedImagesKeepTheirSizeAndTopLeftKey)
{
    WriteBytes(skinFolder_ + "up.bmp", Bmp24(5, 3, KeyedPixel));
    WriteBytes(skinFolder_ + "down.bmp", Bmp24(7, 4, KeyedPixel));
    CreateDirectoryA((skinFolder_ + "sub").c_str(), nullptr);
    WriteBytes(skinFolder_ + "sub\\x.bmp", Bmp24(2, 2, [](int, int) { return RGB(1, 2, 3); }));
    WriteSkin("0=up.bmp\r\n1=down.bmp\r\n2=sub\\x.bmp\r\n", 3);

    RecordingHost host;
    SkinEffect effect;
    ASSERT_TRUE(Load(host, effect));
    ASSERT_EQ(effect.Images.size(), 3u);
    EXPECT_EQ(effect.Images[0]->Width(), 5);
    EXPECT_EQ(effect.Images[0]->Height(), 3);
    EXPECT_EQ(effect.Images[0]->KeyColour(), kKey);
    EXPECT_EQ(effect.Images[1]->Width(), 7);
    EXPECT_EQ(effect.Images[1]->Height(), 4);
    EXPECT_EQ(effect.Images[1]->KeyColour(), kKey);
    EXPECT_EQ(effect.Images[2]->KeyColour(), RGB(1, 2, 3));
    // GetObjectType confirms that the handle behind image 0 is a live GDI bitmap.
    EXPECT_EQ(GetObjectType(AsGdiImage(*effect.Images[0]).Bitmap()),
              static_cast<DWORD>(OBJ_BITMAP));
}

TEST_F(SkinImagesTest, AnImageCanBeBlittedFromOneMemoryDCAfterAnother)
{
    WriteBytes(skinFolder_ + "a.bmp", Bmp24(4, 4, KeyedPixel));
    WriteSkin("0=a.bmp\r\n", 1);
    RecordingHost host;
    SkinEffect effect;
    ASSERT_TRUE(Load(host, effect));

    // The target DC holds a 4x4 canvas; the bitmap it replaces is kept so it can be put back
    // before the canvas is deleted, since a bitmap still selected into a DC cannot be deleted.
    const HDC screen = GetDC(nullptr);
    const win32::UniqueMemoryDC target = win32::CreateMemoryDC(screen);
    const HBITMAP canvas = CreateCompatibleBitmap(screen, 4, 4);
    const HGDIOBJ previous = SelectObject(target.Get(), canvas);
    // A bitmap can be selected into only one DC at a time, so the second round can select the
    // image only if the first ImageSelection released it when it went out of scope.
    for (int round = 0; round < 2; ++round) {
        const win32::UniqueMemoryDC source =
            win32::CreateMemoryDC(screen);  // a new DC each round: the image must be free again
        const ImageSelection selection(source.Get(), *effect.Images[0]);
        ASSERT_NE(selection.Source(), nullptr) << round;
        ASSERT_TRUE(BitBlt(target.Get(), 0, 0, 4, 4, selection.Source(), 0, 0, SRCCOPY));
        EXPECT_EQ(GetPixel(target.Get(), 0, 0), kKey);
        // A pixel away from the corner checks that rows are not flipped.
        EXPECT_EQ(GetPixel(target.Get(), 3, 2), KeyedPixel(3, 2));
    }
    // Put back the DC's original bitmap before deleting the canvas; the target DC itself goes with
    // its owner at scope end.
    SelectObject(target.Get(), previous);
    DeleteObject(canvas);
    ReleaseDC(nullptr, screen);
}

TEST_F(SkinImagesTest, AlphaImagesHoldTheFilePixelsAndTheSurfaceIsTheSizeOfTheFirst)
{
    // Opaque, half transparent, fully clear and opaque again; (x + y) % 4 spreads all four over
    // every row.
    const std::array<ARGB, 4> pixels = {Argb(255, 255, 0, 0), Argb(128, 255, 128, 0),
                                        Argb(0, 0, 0, 0), Argb(255, 1, 2, 3)};
    // The alpha images differ in size (4x2 and 16x8), so the surface size shows which one it
    // follows; a.bmp serves both colour-keyed steps.
    WriteBytes(skinFolder_ + "a.bmp", Bmp24(4, 2, KeyedPixel));
    WritePng(skinFolder_ + "g0.png", 4, 2,
             [&](int x, int y) { return pixels[static_cast<size_t>((x + y) % 4)]; });
    WritePng(skinFolder_ + "g1.png", 16, 8, [](int, int) { return Argb(255, 0, 0, 255); });
    // Aero=1 in [DATA] turns the alpha set on, and AeroN names the alpha image of step N.
    WriteSkin("0=a.bmp\r\nAero0=g0.png\r\n1=a.bmp\r\nAero1=g1.png\r\n", 2, "Aero=1\r\n");

    RecordingHost host;
    SkinEffect effect;
    // The first report's detail is streamed so a failed load says why.
    ASSERT_TRUE(Load(host, effect)) << (host.reports.empty() ? "" : host.reports[0].detail);
    ASSERT_EQ(effect.iAero, 1);
    ASSERT_EQ(effect.AeroImages.size(), 2u);

    const GdiplusAeroImage& first = AsGdiplusImage(*effect.AeroImages[0]);
    EXPECT_EQ(first.Width(), 4);
    EXPECT_EQ(first.Height(), 2);
    PixelFormat format = 0;
    GdipGetImagePixelFormat(first.Bitmap(), &format);
    EXPECT_EQ(format, static_cast<PixelFormat>(PixelFormat32bppARGB));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            ARGB pixel = 0;
            GdipBitmapGetPixel(first.Bitmap(), x, y, &pixel);
            const ARGB expected = pixels[static_cast<size_t>((x + y) % 4)];
            // The half-transparent pixel must come back unchanged, not premultiplied; for example
            // (1, 0) maps to pixels[1], Argb(128, 255, 128, 0).
            if ((expected >> 24) == 0) {
                EXPECT_EQ(pixel >> 24, 0u) << x << "," << y;  // colour of a clear pixel is free
            } else {
                EXPECT_EQ(pixel, expected) << x << "," << y;
            }
        }
    }
    // Only the surface follows image 0; image 1 keeps its own size.
    EXPECT_EQ(effect.AeroImages[1]->Width(), 16);
    EXPECT_EQ(effect.AeroImages[1]->Height(), 8);

    // The surface: a top-down 32-bit DIB of alpha image 0, in its DC, with
    // the graphics object drawing on it.
    ASSERT_NE(effect.AeroDrawing, nullptr);
    const GdiAeroSurface& surface = AsGdiSurface(*effect.AeroDrawing);
    DIBSECTION dib{};
    // GetObjectA returns the full DIBSECTION size only for a DIB section, so this also checks the
    // kind of bitmap.
    ASSERT_EQ(GetObjectA(surface.hAeroDib(), sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmWidth, 4);
    EXPECT_EQ(dib.dsBm.bmHeight, 2);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(GetCurrentObject(surface.hAeroDC(), OBJ_BITMAP), surface.hAeroDib());
    // The synchronous flush makes GDI+ write the clear through to the DIB memory before it is
    // read; bits[7] is the last pixel of the 4x2 surface (row 1, column 3).
    ASSERT_EQ(GdipGraphicsClear(surface.AeroGraphics(), Argb(255, 16, 32, 48)), Ok);
    GdipFlush(surface.AeroGraphics(), FlushIntentionSync);
    const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0xFF102030u);
    EXPECT_EQ(bits[7], 0xFF102030u);
    // Rows run top-down: the top-left pixel is the first in memory.
    SetPixelV(surface.hAeroDC(), 0, 0, RGB(1, 2, 3));
    // GDI may batch calls, so GdiFlush is needed before reading memory; the DIB stores blue,
    // green, red, so RGB(1, 2, 3) reads as 0x010203 once the alpha byte is masked off, and
    // bits[4], the first pixel of row 1, is untouched.
    GdiFlush();
    EXPECT_EQ(bits[0] & 0xFFFFFFu, 0x010203u);
    EXPECT_EQ(bits[4], 0xFF102030u);

    ReleaseSkinEffect(effect);
    EXPECT_EQ(GetObjectType(surface.hAeroDib()), 0u);  // gone with its record
}

// Under a reported version 5 the alpha keys are not read at all, so a missing Aero0 file causes no
// failure.
TEST_F(SkinImagesTest, AlphaSetIsNotReadBeforeWindowsVista)
{
    WriteBytes(skinFolder_ + "a.bmp", Bmp24(2, 2, KeyedPixel));
    WriteSkin("0=a.bmp\r\nAero0=missing.png\r\n", 1, "Aero=1\r\n");
    RecordingHost host(5);
    SkinEffect effect;
    ASSERT_TRUE(Load(host, effect));
    EXPECT_EQ(effect.iAero, 0);
    EXPECT_TRUE(effect.AeroImages.empty());
    EXPECT_EQ(effect.AeroDrawing, nullptr);
}

TEST_F(SkinImagesTest, FilesThatAreMissingOrCannotBeDecodedAreReportedWithTheirPath)
{
    WriteBytes(skinFolder_ + "a.bmp", Bmp24(2, 2, KeyedPixel));
    WriteBytes(skinFolder_ + "bad.bmp", "BM this is not a bitmap");
    WriteBytes(skinFolder_ + "bad.png", "\x89PNG\r\n\x1A\n truncated");
    // A folder named like an image counts as not found, not as a file that failed to open.
    CreateDirectoryA((skinFolder_ + "folder.bmp").c_str(), nullptr);

    struct Case {
        std::string keys;
        SkinErrorKind kind;
        std::string detail;
    };
    // Not-found details are the path, a newline, the section and the step number; decode failures
    // give the path alone, and an empty value gives the skin folder with nothing after it.
    const Case cases[] = {
        {"0=none.bmp\r\n", SkinErrorKind::kFileNotFound, skinFolder_ + "none.bmp\n[IMAGE_DOWN] 0"},
        {"0=folder.bmp\r\n", SkinErrorKind::kFileNotFound,
         skinFolder_ + "folder.bmp\n[IMAGE_DOWN] 0"},
        {"0=\r\n", SkinErrorKind::kFileNotFound, skinFolder_ + "\n[IMAGE_DOWN] 0"},
        {"0=bad.bmp\r\n", SkinErrorKind::kFailedToOpen, skinFolder_ + "bad.bmp"},
        {"0=a.bmp\r\nAero0=bad.png\r\n", SkinErrorKind::kFailedToOpen, skinFolder_ + "bad.png"},
        {"0=a.bmp\r\nAero0=bad.bmp\r\n", SkinErrorKind::kFailedToOpen, skinFolder_ + "bad.bmp"},
    };
    for (const Case& c : cases) {
        // Every case has Aero=1 and a version-6 host, so the alpha keys are read once image 0 has
        // loaded.
        WriteSkin(c.keys, 1, "Aero=1\r\n");
        RecordingHost host;
        SkinEffect effect;
        EXPECT_FALSE(Load(host, effect)) << c.keys;
        ASSERT_EQ(host.reports.size(), 1u) << c.keys;
        EXPECT_EQ(host.reports[0].kind, c.kind) << c.keys;
        EXPECT_EQ(host.reports[0].detail, c.detail) << c.keys;
    }

    RecordingHost host;
    SkinEffect effect;
    // A missing skin is reported with the config.ini path the loader tried.
    EXPECT_FALSE(LoadSkinEffect(host, programFolder_, "NoSuchSkin", kPress, &effect));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].detail, programFolder_ + "skin\\NoSuchSkin\\config.ini");
}

// UTF-16 little-endian: a byte order mark of 0xFF 0xFE, then each ASCII byte followed by a zero
// byte; the frame line uses spaces as separators, and a Time of 9 shows the text was decoded and
// split.
TEST_F(SkinImagesTest, ConfigInUtf16IsReadThroughTheCodePage)
{
    WriteBytes(skinFolder_ + "a.bmp", Bmp24(2, 2, KeyedPixel));
    const std::string text =
        "[DATA]\r\nEnable_Up=1\r\n[IMAGE_UP]\r\nNum=1\r\n0=a.bmp\r\n[FRAME_UP]\r\nNum=1\r\n0=0 9 9 0 0\r\n";
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    WriteConfig(bytes);
    RecordingHost host;
    SkinEffect effect;
    ASSERT_TRUE(Load(host, effect, kRelease));
    EXPECT_EQ(effect.Frames[0].Time, 9);
}

// A skin folder named in Cyrillic and Japanese (no 8-bit code page spells
// it), its file names in config.ini in the system code page, as ever.
TEST_F(SkinImagesTest, ASkinFolderNamedInAnotherScriptLoadsItsCodePageFileNames)
{
    // The test needs a code page with a single 8-bit e acute: WC_NO_BEST_FIT_CHARS makes a missing
    // character set lost instead of being replaced by a look-alike, and UTF-8 is excluded because
    // it has no 8-bit spelling.
    BOOL lost = FALSE;
    char spelled[8] = {};
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"\u00E9", -1, spelled, sizeof spelled,
                        nullptr, &lost);
    if (lost || GetACP() == CP_UTF8)
        GTEST_SKIP() << "the system code page has no 8-bit e acute";
    // The skin name as handed to LoadSkinEffect; the loader must reach the folder created from the
    // wide spelling below.
    const std::string name = "\xD0\x98\xD1\x81\xD0\xBA\xD1\x80\xD1\x8B \xE7\x81\xAB\xE8\x8A\xB1";
    const std::wstring folder =
        Wide(programFolder_) + L"skin\\\u0418\u0441\u043A\u0440\u044B \u706B\u82B1\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // Written with wide calls, since no ANSI path can name this folder.
    const std::wstring files[] = {folder + L"caf\u00E9.bmp", folder + L"caf\u00E9.png",
                                  folder + L"config.ini"};
    WriteBytesTo(files[0], Bmp24(4, 2, KeyedPixel));
    WritePngTo(files[1], 6, 3, [](int, int) { return Argb(255, 0, 0, 255); });
    // The file names are in the code page's spelling, so the loader must convert them to reach the
    // wide paths.
    WriteBytesTo(files[2],
                 std::string("[DATA]\r\nEnable_Down=1\r\nAero=1\r\n[IMAGE_DOWN]\r\nNum=1\r\n"
                             "0=caf") +
                     spelled + ".bmp\r\nAero0=caf" + spelled +
                     ".png\r\n[FRAME_DOWN]\r\nNum=1\r\n0=0,255,50,0,0\r\n");

    RecordingHost host;
    SkinEffect effect;
    EXPECT_TRUE(LoadSkinEffect(host, programFolder_, name, kPress, &effect))
        << (host.reports.empty() ? "" : host.reports[0].detail);
    ASSERT_EQ(effect.Images.size(), 1u);
    ASSERT_NE(effect.Images[0], nullptr);
    EXPECT_EQ(effect.Images[0]->Width(), 4);
    ASSERT_EQ(effect.AeroImages.size(), 1u);
    ASSERT_NE(effect.AeroImages[0], nullptr);
    EXPECT_EQ(effect.AeroImages[0]->Width(), 6);
    ReleaseSkinEffect(effect);

    // A missing image is reported with its path in UTF-8, whole.
    DeleteFileW(files[0].c_str());
    // The host is reused; its report list is still empty because the load above succeeded, so
    // exactly one report is expected, with the e acute as its two UTF-8 bytes.
    EXPECT_FALSE(LoadSkinEffect(host, programFolder_, name, kPress, &effect));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].detail,
              programFolder_ + "skin\\" + name + "\\caf\xC3\xA9.bmp\n[IMAGE_DOWN] 0");

    // Removed here with wide calls; RemoveTree walks the tree with ANSI names.
    for (const std::wstring& file : files)
        DeleteFileW(file.c_str());
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

// A process may hold 10,000 GDI objects. With one object per image, a skin
// of 2048 images chosen for both buttons (four records) loads, and freeing
// the records gives every object back, round after round.
TEST_F(SkinImagesTest, FourRecordsOf2048ImagesLoadAndFreeAgain)
{
    // One 1x1 bitmap is named by all 2048 steps of each phase.
    WriteBytes(skinFolder_ + "dot.bmp", Bmp24(1, 1, [](int, int) { return RGB(9, 9, 9); }));
    std::string text = "[DATA]\r\nEnable_Down=1\r\nEnable_Up=1\r\n";
    for (const char* suffix : {"_DOWN", "_UP"}) {
        text += std::string("[IMAGE") + suffix + "]\r\nNum=2048\r\n";
        for (int i = 0; i < 2048; ++i)
            text += std::to_string(i) + "=dot.bmp\r\n";
        text += std::string("[FRAME") + suffix + "]\r\nNum=1\r\n0=0,255,50,0,0\r\n";
    }
    WriteConfig(text);

    RecordingHost host;
    // Four records of 2048 images hold 8192 bitmaps at once; were a round to leak them, the next
    // round would need 16384 and pass the 10,000 limit.
    for (int round = 0; round < 3; ++round) {
        std::array<SkinEffect, 4> records;
        for (size_t r = 0; r < records.size(); ++r) {
            // Even records load the press phase (_DOWN), odd records the release phase (_UP).
            ASSERT_TRUE(Load(host, records[r], r % 2 == 0 ? kPress : kRelease))
                << "round " << round << " record " << r;
            ASSERT_EQ(records[r].Images.size(), 2048u);
        }
        // The handles are gathered before the release, so they can be checked after it.
        std::vector<HBITMAP> bitmaps;
        for (const SkinEffect& record : records) {
            for (const auto& image : record.Images)
                bitmaps.push_back(AsGdiImage(*image).Bitmap());
        }
        for (SkinEffect& record : records)
            ReleaseSkinEffect(record);
        size_t alive = 0;
        // GetObjectType returns 0 for a deleted handle.
        for (const HBITMAP bitmap : bitmaps)
            alive += GetObjectType(bitmap) != 0 ? 1 : 0;
        EXPECT_EQ(alive, 0u) << "round " << round;
    }
    EXPECT_TRUE(host.reports.empty());
}

// The real error box, closed by a helper thread once its text is read.
TEST(SkinErrorBox, ShowsThePrefixAndTheDetailUnderTheProgramCaption)
{
    // ShowSkinError is expected to block until its box closes, so a second thread polls up to 200
    // times, 25 ms apart, for a dialog captioned Kablam, reads its text and posts IDOK.
    std::string seenText;
    std::thread closer([&] {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const HWND box = FindWindowA("#32770", "Kablam");
            if (box != nullptr) {
                char text[512] = {};
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                seenText = text;
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(25);
        }
    });
    // The free function shows the real box; RecordingHost is not used here.
    ShowSkinError(SkinErrorKind::kFileNotFound, "C:\\Kablam\\skin\\Bomb\\x.bmp\n[IMAGE_DOWN] 3");
    closer.join();
    EXPECT_EQ(seenText, "File not found\nC:\\Kablam\\skin\\Bomb\\x.bmp\n[IMAGE_DOWN] 3");
}

// A path in another script (UTF-8 inside the program) shows whole in the box.
TEST(SkinErrorBox, ShowsAPathInAnotherScriptWhole)
{
    // Wide calls throughout, so the text is not narrowed through the code page.
    std::wstring seenText;
    std::thread closer([&] {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const HWND box = FindWindowW(L"#32770", L"Kablam");
            if (box != nullptr) {
                wchar_t text[512] = {};
                GetDlgItemTextW(box, 0xFFFF, text, 512);
                seenText = text;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(25);
        }
    });
    // The detail goes in as UTF-8 bytes, and the box must show it as the same characters in
    // UTF-16.
    ShowSkinError(SkinErrorKind::kFailedToOpen,
                  "C:\\\xD0\x9A\xD0\xB0\xD0\xB1 \xE7\x88\x86\\skin\\Bomb\\config.ini");
    closer.join();
    EXPECT_EQ(seenText, L"Failed to open\nC:\\\u041A\u0430\u0431 \u7206\\skin\\Bomb\\config.ini");
}

}  // namespace
