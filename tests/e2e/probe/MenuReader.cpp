// kablam_probe_menu.dll: the hook that reads a popup menu from inside the
// process owning it (see MenuReader.h). It is loaded into the program under
// test only while the probe's `menu` command runs.
#include "tests/e2e/probe/MenuReader.h"
#include "win32/Handles_win.h"

#include <cstring>
#include <string>

namespace {

// The probe's shared result block; the view goes before the mapping.
class Mapping {
public:
    // The mapping is opened by name, not created. If the probe made none, handle_ and view_ stay
    // null and Get returns null, so nothing is written.
    explicit Mapping(const std::string& name)
        : handle_(OpenFileMappingA(FILE_MAP_WRITE, FALSE, name.c_str())),
          view_(handle_ ? MapViewOfFile(handle_.Get(), FILE_MAP_WRITE, 0, 0,
                                        sizeof(menu_reader::Result))
                        : nullptr)
    {
    }
    menu_reader::Result* Get() const { return static_cast<menu_reader::Result*>(view_.Get()); }

private:
    win32::UniqueKernelHandle handle_;
    win32::UniqueMappedView view_;
};

// Appends menu's items (and their submenus', depth first) to result.
bool ReadMenu(HMENU menu, int* path, int depth, menu_reader::Result& result)
{
    // A count of -1 means the menu handle was not usable.
    const int count = GetMenuItemCount(menu);
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        // The check comes before writing, so a full result is not overrun; it is left marked
        // incomplete instead.
        if (result.count >= menu_reader::kMaxItems)
            return false;
        menu_reader::Item& item = result.items[result.count];
        std::memset(&item, 0, sizeof item);
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        // The caption is read straight into the item, up to its whole size.
        info.dwTypeData = item.caption;
        info.cch = sizeof item.caption;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info))
            return false;
        // Terminated in case the caption filled the buffer.
        item.caption[sizeof item.caption - 1] = '\0';
        // path is shared by every level and rewritten in place. The third item of the submenu
        // under top-level item 1 gets path {1, 2} and depth 2.
        path[depth] = i;
        std::memcpy(item.path, path, sizeof(int) * static_cast<size_t>(depth + 1));
        item.depth = depth + 1;
        item.type = info.fType;
        item.state = info.fState;
        item.id = info.wID;
        item.hasSubmenu = info.hSubMenu != nullptr ? 1 : 0;
        ++result.count;
        if (info.hSubMenu != nullptr) {
            // With kMaxDepth 4, a fourth-level item that has a submenu ends the read as
            // incomplete.
            if (depth + 1 >= menu_reader::kMaxDepth)
                return false;
            if (!ReadMenu(info.hSubMenu, path, depth + 1, result))
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    MenuReaderHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Registered once per process, on the first call of the hook.
    static const UINT message = RegisterWindowMessageA(menu_reader::kMessageName);
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Every other message passes through untouched.
    if (code == HC_ACTION && sent != nullptr && message != 0 && sent->message == message) {
        Mapping mapping(menu_reader::kMappingPrefix +
                        std::to_string(static_cast<unsigned long>(sent->lParam)));
        if (menu_reader::Result* result = mapping.Get()) {
            int path[menu_reader::kMaxDepth] = {};
            // count is reset first, so items left by an earlier read in the same mapping are not
            // reported.
            result->count = 0;
            result->complete =
                ReadMenu(reinterpret_cast<HMENU>(sent->wParam), path, 0, *result) ? 1 : 0;
            // Written last with a full barrier, so the probe sees every item once it sees done
            // set.
            InterlockedExchange(&result->done, 1);
        }
    }
    // Called for every message, handled or not, so other hooks still run.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // The DLL needs no per-thread notifications.
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    return TRUE;
}
