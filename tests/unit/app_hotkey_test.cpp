/*
 * Checks ParseHotkey with one parameterised test over accepted, empty and rejected texts, then
 * FormatHotkey's canonical order and round trip, the default hotkey, and the length and content of
 * the balloon messages. Each HotkeyCase holds a text, the kind it must parse to and, for chords
 * only, the expected modifiers and virtual key.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Hotkey.h"

namespace {

// F-key virtual-key codes are written as offsets from kF1, so F9 is kF1 + 8 and F13 is kF1 + 12.
constexpr uint32_t kF1 = 0x70;
constexpr uint32_t kF24 = 0x87;

struct HotkeyCase {
    std::string text;
    HotkeyTextKind kind;
    HotkeyChord chord;  // for kChord
};

// Printing a case as its quoted text lets a failing parameter be named by the text it parsed.
std::ostream& operator<<(std::ostream& out, const HotkeyCase& c)
{
    return out << '"' << c.text << '"';
}

class HotkeyTextTest : public testing::TestWithParam<HotkeyCase> {};

TEST_P(HotkeyTextTest, ReadsAsTheSyntaxSays)
{
    // The chord is compared only for kChord; the kNone and kInvalid cases carry an empty chord
    // that is never read.
    const HotkeyText parsed = ParseHotkey(GetParam().text);
    ASSERT_EQ(parsed.kind, GetParam().kind);
    if (parsed.kind == HotkeyTextKind::kChord) {
        EXPECT_EQ(parsed.chord.modifiers, GetParam().chord.modifiers);
        EXPECT_EQ(parsed.chord.virtualKey, GetParam().chord.virtualKey);
    }
}

constexpr HotkeyTextKind kChord = HotkeyTextKind::kChord;
constexpr HotkeyTextKind kNone = HotkeyTextKind::kNone;
constexpr HotkeyTextKind kInvalid = HotkeyTextKind::kInvalid;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Good, HotkeyTextTest, testing::Values(
    HotkeyCase{"Ctrl+Alt+Shift+K", kChord, {kHotkeyCtrl | kHotkeyAlt | kHotkeyShift, 'K'}},
    HotkeyCase{"Win+Shift+K", kChord, {kHotkeyWin | kHotkeyShift, 'K'}},
    HotkeyCase{"Ctrl+Alt+F9", kChord, {kHotkeyCtrl | kHotkeyAlt, kF1 + 8}},
    HotkeyCase{"ctrl+ALT+k", kChord, {kHotkeyCtrl | kHotkeyAlt, 'K'}},      // any letter case
    HotkeyCase{" Shift + Win + 7 ", kChord, {kHotkeyShift | kHotkeyWin, '7'}},  // blanks, any order
    HotkeyCase{"Alt+0", kChord, {kHotkeyAlt, '0'}},
    HotkeyCase{"Ctrl+Z", kChord, {kHotkeyCtrl, 'Z'}},
    HotkeyCase{"Shift+F1", kChord, {kHotkeyShift, kF1}},                     // Shift is enough for F keys
    HotkeyCase{"Win+F24", kChord, {kHotkeyWin, kF24}},
    HotkeyCase{"Ctrl+f11", kChord, {kHotkeyCtrl, kF1 + 10}},
    HotkeyCase{"Ctrl+F13", kChord, {kHotkeyCtrl, kF1 + 12}},
    HotkeyCase{std::string("Ctrl+\0K\r\n", 9), kChord, {kHotkeyCtrl, 'K'}},  // control characters are blanks
    HotkeyCase{"Ctrl+Alt+Shift+Win+A", kChord, {kHotkeyCtrl | kHotkeyAlt | kHotkeyShift | kHotkeyWin, 'A'}}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Empty, HotkeyTextTest, testing::Values(
    HotkeyCase{"", kNone, {}},
    HotkeyCase{"   ", kNone, {}},
    HotkeyCase{"\t", kNone, {}}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bad, HotkeyTextTest, testing::Values(
    HotkeyCase{"K", kInvalid, {}},                  // no modifier
    HotkeyCase{"F9", kInvalid, {}},
    HotkeyCase{"Shift+K", kInvalid, {}},            // would take the capital K from every program
    HotkeyCase{"Shift+5", kInvalid, {}},
    HotkeyCase{"Ctrl+Alt", kInvalid, {}},           // no key
    HotkeyCase{"Ctrl+", kInvalid, {}},
    HotkeyCase{"+K", kInvalid, {}},
    HotkeyCase{"Ctrl++K", kInvalid, {}},
    HotkeyCase{"Ctrl+Ctrl+K", kInvalid, {}},        // a modifier twice
    HotkeyCase{"Ctrl+K+Alt", kInvalid, {}},         // the key is last
    HotkeyCase{"Ctrl+K+L", kInvalid, {}},           // one key only
    HotkeyCase{"Control+K", kInvalid, {}},          // the names are Ctrl, Alt, Shift, Win
    HotkeyCase{"Ctrl-Alt-K", kInvalid, {}},
    HotkeyCase{"Ctrl Alt K", kInvalid, {}},
    HotkeyCase{"Ctrl+Space", kInvalid, {}},         // letters, digits and F keys only
    HotkeyCase{"Ctrl+Ä", kInvalid, {}},
    HotkeyCase{"Ctrl+F0", kInvalid, {}},
    HotkeyCase{"Ctrl+F01", kInvalid, {}},
    HotkeyCase{"Ctrl+F25", kInvalid, {}},
    HotkeyCase{"Ctrl+F100", kInvalid, {}},
    HotkeyCase{"Ctrl+F1x", kInvalid, {}},
    HotkeyCase{"Ctrl+F12", kInvalid, {}},           // the system keeps F12 for debuggers
    HotkeyCase{"Ctrl+Alt+Shift+K;", kInvalid, {}},
    HotkeyCase{"Ctrl+\xC4", kInvalid, {}}));
// clang-format on

TEST(HotkeyFormat, EveryGoodTextComesBackInCanonicalOrder)
{
    // Each case pairs an accepted text with the text FormatHotkey must give back: Ctrl, Alt,
    // Shift, Win in that order, then the key in capitals, so "win+shift+k" becomes "Shift+Win+K".
    const struct {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"Ctrl+Alt+Shift+K", "Ctrl+Alt+Shift+K"}, {"win+shift+k", "Shift+Win+K"},
        {"Alt+Ctrl+F9", "Ctrl+Alt+F9"},           {"Win+F24", "Win+F24"},
        {"Shift+Ctrl+3", "Ctrl+Shift+3"},         {"Ctrl+f10", "Ctrl+F10"},
    };
    for (const auto& c : cases) {
        const HotkeyText parsed = ParseHotkey(c.text);
        ASSERT_EQ(parsed.kind, HotkeyTextKind::kChord) << c.text;
        EXPECT_EQ(FormatHotkey(parsed.chord), c.canonical) << c.text;
        // Parsing the formatted text must give back the same chord, so the canonical form is
        // itself accepted.
        EXPECT_TRUE(ParseHotkey(FormatHotkey(parsed.chord)).chord == parsed.chord) << c.text;
    }
}

TEST(HotkeyDefault, IsAChordWithoutTheWindowsKey)
{
    const HotkeyText parsed = ParseHotkey(kDefaultHotkey);
    ASSERT_EQ(parsed.kind, HotkeyTextKind::kChord);
    // The default must have no Win bit and already be canonical, since formatting its parsed chord
    // must reproduce the default text exactly.
    EXPECT_EQ(parsed.chord.modifiers & kHotkeyWin, 0u);
    EXPECT_EQ(FormatHotkey(parsed.chord), kDefaultHotkey);
}

// The balloon's text field holds 255 characters: whatever the user wrote,
// the message fits, names the text and keeps to one paragraph.
TEST(HotkeyMessages, NameTheTextAndFitABalloon)
{
    // "Ctrl+Q+K" is rejected for having two keys yet is short, so the message must quote it whole.
    const std::string shortText = "Ctrl+Q+K";
    const std::string invalid = HotkeyInvalidMessage(shortText);
    EXPECT_NE(invalid.find("\"Ctrl+Q+K\""), std::string::npos) << invalid;
    EXPECT_LE(invalid.size(), 255u);

    // A 2047-character text must still give a message of at most 255 characters that quotes its
    // first 40 characters followed by "...".
    const std::string longText(2047, 'x');
    const std::string cut = HotkeyInvalidMessage(longText);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_NE(cut.find("\"" + std::string(40, 'x') + "...\""), std::string::npos) << cut;

    // A CR LF inside the user's text must not reach the message, which stays one paragraph.
    const std::string broken = HotkeyInvalidMessage("Ctrl+\r\nK");
    EXPECT_EQ(broken.find_first_of("\r\n"), std::string::npos) << broken;

    // All four modifiers with F24 give the longest chord name there is; it must still appear whole
    // within 255 characters.
    const std::string refused = HotkeyRefusedMessage(
        HotkeyChord{kHotkeyCtrl | kHotkeyAlt | kHotkeyShift | kHotkeyWin, kF24});
    EXPECT_NE(refused.find("Ctrl+Alt+Shift+Win+F24"), std::string::npos) << refused;
    EXPECT_LE(refused.size(), 255u);
}

}  // namespace
