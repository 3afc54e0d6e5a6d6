// What kablam_probe_menu.dll hands back to kablam_probe: a popup menu's items,
// read inside the process that owns the menu.
//
// Wine keeps a menu's items in the memory of the process that made it, so
// GetMenuItemInfoA from another process fails (ERROR_MENU_ITEM_NOT_FOUND).
// The probe therefore hooks the thread of the menu window with the hook in
// this DLL and sends that window kMenuReaderMessage: the hook runs in the
// owner's thread, reads the whole menu tree and copies it into the named
// file mapping that the probe created.
#pragma once

#include <windows.h>

namespace menu_reader {

// The registered message that asks the hook to read the menu in wParam; the
// probe's process id in lParam names the mapping to write to.
constexpr char kMessageName[] = "KablamProbeReadMenu";
constexpr char kMappingPrefix[] = "KablamProbeMenu_";
// Exported undecorated (--kill-at) so that the probe finds it by this name.
constexpr char kHookName[] = "MenuReaderHook";
constexpr char kDllName[] = "kablam_probe_menu.dll";

constexpr int kMaxDepth = 4;
constexpr int kMaxItems = 256;
constexpr int kCaptionSize = 128;

struct Item {
    int path[kMaxDepth];  // position in each menu level, top level first
    int depth;            // number of valid entries in path
    UINT type;            // MENUITEMINFOA::fType
    UINT state;           // MENUITEMINFOA::fState
    UINT id;
    int hasSubmenu;
    char caption[kCaptionSize];
};

struct Result {
    LONG done;      // set last, once every item is written
    LONG complete;  // 0 when the tree did not fit (too deep or too many)
    LONG count;
    Item items[kMaxItems];
};

}  // namespace menu_reader
