// The toggle hotkey of Kablam.ini ("Ctrl+Alt+Shift+K"): its text syntax and
// the modifier bits and virtual-key code it stands for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The modifier bits, equal to RegisterHotKey's MOD_ALT, MOD_CONTROL,
// MOD_SHIFT and MOD_WIN.
enum HotkeyModifier : uint32_t {
    kHotkeyAlt = 0x1,
    kHotkeyCtrl = 0x2,
    kHotkeyShift = 0x4,
    kHotkeyWin = 0x8,
};

// The hotkey when Kablam.ini has no `Hotkey` key. Every chord with the
// Windows key belongs to the system, Ctrl+Alt alone is AltGr on many
// keyboards, and Ctrl+Alt with a function key is taken on many desktops.
constexpr const char* kDefaultHotkey = "Ctrl+Alt+Shift+K";

struct HotkeyChord {
    uint32_t modifiers = 0;   // HotkeyModifier bits
    uint32_t virtualKey = 0;  // 'A'-'Z', '0'-'9' or VK_F1 (0x70) to VK_F24 (0x87)

    friend bool operator==(const HotkeyChord& a, const HotkeyChord& b)
    {
        return a.modifiers == b.modifiers && a.virtualKey == b.virtualKey;
    }
};

enum class HotkeyTextKind {
    kNone,     // the empty text (or blanks only): no hotkey
    kChord,    // a hotkey to register
    kInvalid,  // text that is no hotkey: none is registered, and the user is told
};

struct HotkeyText {
    HotkeyTextKind kind = HotkeyTextKind::kNone;
    HotkeyChord chord;
};

// Reads a hotkey text: modifiers and one key joined by "+", the key last,
// for example "Win+Shift+K" or "Ctrl+Alt+F9". The names Ctrl, Alt, Shift
// and Win are matched without regard to letter case, each at most once, in
// any order; blanks around each part are skipped. The key is a letter, a
// digit or F1 to F24 except F12 (the system keeps F12 for debuggers). A
// letter or digit needs Ctrl, Alt or Win, so that no typed character is
// taken from other programs; a function key needs any modifier.
HotkeyText ParseHotkey(std::string_view text);

// The chord as the canonical text: modifiers in the order Ctrl, Alt,
// Shift, Win, then the key ("Ctrl+Alt+Shift+K").
std::string FormatHotkey(const HotkeyChord& chord);

// What the tray balloon says when the text is no hotkey, or when the system
// refused the chord because another program holds it. The text is named
// in quotes; a long one is cut, so the message fits a balloon (at most 255
// characters).
std::string HotkeyInvalidMessage(std::string_view text);
std::string HotkeyRefusedMessage(const HotkeyChord& chord);
