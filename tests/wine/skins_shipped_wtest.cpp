// Every skin that ships in skin\ beside this program, loaded the way Kablam
// loads it: the real loader over the real Windows host, both phases, the
// pairing rule, and the menu's view of the skin. A skin added to the
// generator is covered here without a change.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "pling/ByteStream.h"
#include "pling/WaveReader.h"
#include "skins/IniDocument.h"
#include "skins/NumberSyntax.h"
#include "skins/PhasePairing.h"
#include "skins/SkinHost_win.h"
#include "skins/SkinImages_win.h"

#include "gdiplus_test_support.h"

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

const testing::Environment* const kGdiplus =
    testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// The largest image side that still makes sense for an effect drawn at the
// cursor of a small screen, before the user's image size applies.
constexpr int kMaxShownSide = 512;

struct Report {
    SkinErrorKind kind;
    std::string detail;
};

// The Windows host with its error box replaced by a recorder. Version 6:
// the alpha image set is read, as on every system Kablam supports.
class RecordingHost : public WindowsSkinHost {
public:
    RecordingHost() : WindowsSkinHost(nullptr, 6) {}
    void ShowSkinError(SkinErrorKind kind, const std::string& detail) override
    {
        reports.push_back(Report{kind, detail});
    }
    std::string Reports() const
    {
        std::string text;
        for (const Report& report : reports)
            text += "kind " + std::to_string(static_cast<int>(report.kind)) + ": " + report.detail +
                    "\n";
        return text;
    }
    std::vector<Report> reports;
};

// The folder of this test program, with its trailing backslash: the skins
// lie in its skin\ folder, as they do beside Kablam.exe.
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, length);
    return full.substr(0, full.find_last_of('\\') + 1);
}

// The folder names under skin\, sorted.
std::vector<std::string> ShippedSkins()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry{};
    const HANDLE search = FindFirstFileA((ProgramFolder() + "skin\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

bool IsFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class ShippedSkin : public testing::TestWithParam<std::string> {
protected:
    // Loads one phase; true when it loaded without a report.
    bool Load(SkinPhase phase, SkinEffect& effect)
    {
        return LoadSkinEffect(host_, ProgramFolder(), GetParam(), phase, &effect) &&
               host_.reports.empty();
    }

    IniDocument Config()
    {
        std::string bytes;
        const std::string path = SkinConfigPath(ProgramFolder(), GetParam());
        EXPECT_TRUE(host_.ReadFileBytes(path, bytes)) << path;
        return IniDocument::FromFileBytes(bytes, NarrowToSystemCodePage);
    }

    RecordingHost host_;
};

TEST(ShippedSkins, TheDefaultSkinIsAmongThem)
{
    const std::vector<std::string> names = ShippedSkins();
    EXPECT_NE(std::find(names.begin(), names.end(), "Bomb"), names.end())
        << "no skin\\Bomb beside " << ProgramFolder();
}

TEST_P(ShippedSkin, IsOfferedInTheMenuUnderAName)
{
    const IniDocument config = Config();
    EXPECT_FALSE(config.ReadString("DATA", "Name", "").empty()) << "an empty Name hides the skin";
    const int forLeft = ParseNumberOr(config.ReadString("DATA", "ForL", ""), 0);
    const int forRight = ParseNumberOr(config.ReadString("DATA", "ForR", ""), 0);
    EXPECT_TRUE(forLeft != 0 || forRight != 0) << "offered for neither button";
}

TEST_P(ShippedSkin, BothPhasesLoadWithEveryImageAndSound)
{
    SkinEffect phases[2];
    for (const SkinPhase phase : {kPress, kRelease}) {
        SCOPED_TRACE(phase == kPress ? "press" : "release");
        SkinEffect& effect = phases[phase];
        ASSERT_TRUE(Load(phase, effect)) << host_.Reports();
        if (effect.iEnable == 0)
            continue;

        ASSERT_GE(effect.iImageNum, 1);
        ASSERT_EQ(effect.Images.size(), static_cast<size_t>(effect.iImageNum));
        for (size_t i = 0; i < effect.Images.size(); ++i) {
            ASSERT_NE(effect.Images[i], nullptr) << "image " << i;
            const GdiSkinImage& image = AsGdiImage(*effect.Images[i]);
            EXPECT_EQ(GetObjectType(image.Bitmap()), static_cast<DWORD>(OBJ_BITMAP))
                << "image " << i;
            EXPECT_GE(image.Width(), 1) << "image " << i;
            EXPECT_GE(image.Height(), 1) << "image " << i;
            EXPECT_LE(image.Width() * effect.iImageScale / 100, kMaxShownSide) << "image " << i;
            EXPECT_LE(image.Height() * effect.iImageScale / 100, kMaxShownSide) << "image " << i;
        }

        if (effect.iAero != 0) {
            ASSERT_EQ(effect.AeroImages.size(), effect.Images.size());
            EXPECT_NE(effect.AeroDrawing, nullptr);
            for (size_t i = 0; i < effect.AeroImages.size(); ++i) {
                ASSERT_NE(effect.AeroImages[i], nullptr) << "alpha image " << i;
                const GdiplusAeroImage& image = AsGdiplusImage(*effect.AeroImages[i]);
                EXPECT_NE(image.Bitmap(), nullptr) << "alpha image " << i;
                // Both sets show the same picture: the glass window is sized
                // like the keyed one.
                EXPECT_EQ(image.Width(), effect.Images[i]->Width()) << "alpha image " << i;
                EXPECT_EQ(image.Height(), effect.Images[i]->Height()) << "alpha image " << i;
            }
        }

        ASSERT_GE(effect.iFrameNum, 1);
        ASSERT_EQ(effect.Frames.size(), static_cast<size_t>(effect.iFrameNum));

        if (effect.iPlay != 0) {
            ASSERT_TRUE(IsFile(effect.WavPath)) << effect.WavPath;
            // The sound library's own reader takes the wave as it is.
            std::string bytes;
            ASSERT_TRUE(host_.ReadFileBytes(effect.WavPath, bytes)) << effect.WavPath;
            pling::CWaveReader reader;
            ASSERT_EQ(
                reader.Open(std::make_unique<pling::MemoryStream>(bytes.data(), bytes.size())),
                pling::kOk)
                << effect.WavPath;
            ASSERT_NE(reader.Format(), nullptr);
            EXPECT_EQ(reader.Format()->Tag(), pling::kFormatTagPcm) << effect.WavPath;
            EXPECT_GT(reader.DataSize(), 0u) << effect.WavPath;
        }
    }
    EXPECT_TRUE(phases[kPress].iEnable != 0 || phases[kRelease].iEnable != 0)
        << "a skin that does nothing";

    EXPECT_TRUE(ApplyPhasePairing(host_, &phases[kPress], &phases[kRelease])) << host_.Reports();
    EXPECT_TRUE(host_.reports.empty()) << host_.Reports();
}

// Test names allow letters, digits and underscores only.
std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (const char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(SkinFolder, ShippedSkin, testing::ValuesIn(ShippedSkins()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedSkin);

}  // namespace
