/*
 * Turns the Hotkey text from Kablam.ini into a chord of modifier bits and a virtual-key code,
 * writes a chord back as text, and builds the balloon messages for a text that is no hotkey or a
 * hotkey that was refused. ParseHotkey splits the text on '+', takes every part but the last as a
 * modifier named once, and the last as a key. A letter or digit needs Ctrl, Alt or Win, and a
 * function key needs any modifier. FormatHotkey writes modifiers in kModifiers order, so parsing
 * and formatting normalise case, spacing and order.
 */
#include "app/Hotkey.h"

#include <vector>

namespace {

constexpr uint32_t kVirtualKeyF1 = 0x70;
// F1 to F24 are accepted, except F12.
constexpr int kFunctionKeys = 24;
constexpr int kDebuggerKey = 12;  // F12
// How much of a text that is no hotkey the balloon quotes.
constexpr size_t kQuotedTextMax = 40;

bool IsBlank(char c)
{
    // Space and every control character count as blank; the unsigned cast keeps bytes from 0x80 up
    // non-blank.
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char Upper(char c)
{
    // ASCII letters only; other bytes pass unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    }
    return true;
}

struct ModifierName {
    const char* name;
    uint32_t bit;
};

// In the order FormatHotkey writes them.
constexpr ModifierName kModifiers[] = {
    {"Ctrl", kHotkeyCtrl}, {"Alt", kHotkeyAlt}, {"Shift", kHotkeyShift}, {"Win", kHotkeyWin}};

uint32_t ModifierBit(std::string_view part)
{
    // Case-insensitive, so "ctrl" and "CTRL" both name Ctrl; 0 means no modifier.
    for (const ModifierName& modifier : kModifiers) {
        if (SameName(part, modifier.name))
            return modifier.bit;
    }
    return 0;
}

// The virtual-key code of a key name; 0 when it names no key that may be
// a hotkey.
uint32_t KeyCode(std::string_view part)
{
    if (part.size() == 1) {
        const char c = Upper(part[0]);
        // For letters and digits the virtual-key code equals the upper-case ASCII code, so 'k'
        // gives 0x4B.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return static_cast<uint32_t>(c);
        return 0;
    }
    if (part.size() > 3 || Upper(part[0]) != 'F' || part[1] < '1' || part[1] > '9')
        return 0;  // no leading zero: "F01" is no key
    int number = part[1] - '0';
    if (part.size() == 3) {
        if (part[2] < '0' || part[2] > '9')
            return 0;
        // "F10" gives 1, then 10, and so 0x70 + 9 = 0x79; "F25" fails the range check below, and
        // "F0" fails the check above.
        number = number * 10 + (part[2] - '0');
    }
    if (number > kFunctionKeys || number == kDebuggerKey)
        return 0;
    return kVirtualKeyF1 + static_cast<uint32_t>(number - 1);
}

bool IsFunctionKey(uint32_t virtualKey)
{
    // Letter and digit codes lie below 0x70, so this tells the two key ranges apart.
    return virtualKey >= kVirtualKeyF1;
}

}  // namespace

HotkeyText ParseHotkey(std::string_view text)
{
    HotkeyText result;
    text = Trim(text);
    if (text.empty())
        return result;

    // From here every early return reports the text as invalid.
    result.kind = HotkeyTextKind::kInvalid;
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t plus = text.find('+', start);
        // "Ctrl + Alt + K" splits into "Ctrl", "Alt" and "K"; an empty part between two '+' names
        // no modifier and so fails.
        parts.push_back(
            Trim(text.substr(start, plus == std::string_view::npos ? plus : plus - start)));
        if (plus == std::string_view::npos)
            break;
        start = plus + 1;
    }

    uint32_t modifiers = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const uint32_t bit = ModifierBit(parts[i]);
        if (bit == 0 || (modifiers & bit) != 0)
            return result;  // no modifier, or one named twice
        modifiers |= bit;
    }
    const uint32_t key = KeyCode(parts.back());
    if (key == 0)
        return result;
    // Shift alone is enough for a function key but not for a letter or digit: "Shift+F5" parses,
    // "Shift+A" does not.
    const uint32_t needed = IsFunctionKey(key)
                                ? (kHotkeyCtrl | kHotkeyAlt | kHotkeyShift | kHotkeyWin)
                                : (kHotkeyCtrl | kHotkeyAlt | kHotkeyWin);
    if ((modifiers & needed) == 0)
        return result;

    result.kind = HotkeyTextKind::kChord;
    result.chord = HotkeyChord{modifiers, key};
    return result;
}

std::string FormatHotkey(const HotkeyChord& chord)
{
    std::string text;
    for (const ModifierName& modifier : kModifiers) {
        if ((chord.modifiers & modifier.bit) != 0) {
            text += modifier.name;
            text += '+';
        }
    }
    if (IsFunctionKey(chord.virtualKey))
        text += "F" + std::to_string(chord.virtualKey - kVirtualKeyF1 + 1);
    else
        text += static_cast<char>(chord.virtualKey);
    return text;
}

std::string HotkeyInvalidMessage(std::string_view text)
{
    // At most 40 characters are quoted, with "..." appended when the text was longer.
    std::string quoted(text.substr(0, kQuotedTextMax));
    for (char& c : quoted) {
        if (IsBlank(c))
            c = ' ';  // a line break in the text would break the balloon's lines
    }
    if (text.size() > kQuotedTextMax)
        quoted += "...";
    return "The hotkey \"" + quoted +
           "\" in Kablam.ini is not one Kablam understands, so Disable has no hotkey. "
           "Write it like \"" +
           kDefaultHotkey + "\", or leave it empty for none.";
}

std::string HotkeyRefusedMessage(const HotkeyChord& chord)
{
    return "The hotkey " + FormatHotkey(chord) +
           " is taken by another program, so Disable has no hotkey. "
           "Choose another in Kablam.ini (key Hotkey in section DATA).";
}
