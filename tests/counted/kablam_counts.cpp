// kablam_counts: prints, as one JSON object, what the running counted
// Kablam holds: the objects it made and freed by kind (from the block that
// Kablam_counted shares), its top-level windows, its memory, and what the
// system's own GDI and USER counters answer for it.
//
//   kablam_counts [--desktop NAME] [--reset-peak]
//
// The windows are counted on the named desktop (a Wine virtual desktop),
// else on the default one. --reset-peak starts a new peak of GDI objects
// from what is held now, after printing. Exit code 0, or 1 when no counted
// Kablam runs.
#include "tests/counted/ObjectCounts_win.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstring>

namespace {

using namespace object_counts;

struct WindowCount {
    DWORD processId;
    int visible;
    int all;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM param)
{
    auto* count = reinterpret_cast<WindowCount*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == count->processId) {
        ++count->all;
        if (IsWindowVisible(window))
            ++count->visible;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    bool resetPeak = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reset-peak") == 0) {
            resetPeak = true;
        } else if (std::strcmp(argv[i], "--desktop") == 0 && i + 1 < argc) {
            const char* name = argv[++i];
            const HDESK desktop = OpenDesktopA(name, 0, FALSE, GENERIC_ALL);
            if (!desktop || !SetThreadDesktop(desktop)) {
                std::printf("{\"error\": \"no desktop %s\"}\n", name);
                return 1;
            }
        }
    }
    const HANDLE mapping =
        OpenFileMappingA(resetPeak ? FILE_MAP_WRITE : FILE_MAP_READ, FALSE, kSharedName);
    if (!mapping) {
        std::printf("{\"error\": \"no counted Kablam is running\"}\n");
        return 1;
    }
    const auto* shared = static_cast<const SharedCounts*>(MapViewOfFile(
        mapping, resetPeak ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, sizeof(SharedCounts)));
    if (!shared || shared->layoutVersion != kLayoutVersion) {
        std::printf("{\"error\": \"unknown layout\"}\n");
        return 1;
    }
    // One consistent copy: the program keeps counting while we print.
    const SharedCounts counts = *shared;

    std::printf("{\"pid\": %lu", static_cast<unsigned long>(counts.processId));
    for (int kind = 0; kind < kKindCount; ++kind) {
        std::printf(", \"%s\": {\"created\": %ld, \"deleted\": %ld, \"live\": %ld}",
                    kKindNames[kind], static_cast<long>(counts.created[kind]),
                    static_cast<long>(counts.deleted[kind]),
                    static_cast<long>(counts.created[kind] - counts.deleted[kind]));
    }

    WindowCount windows{counts.processId, 0, 0};
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&windows));
    std::printf(", \"gdi_live\": %ld, \"gdi_peak\": %ld", static_cast<long>(counts.gdiLive),
                static_cast<long>(counts.gdiPeak));
    std::printf(", \"top_level_windows\": %d, \"visible_windows\": %d", windows.all,
                windows.visible);

    const HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, counts.processId);
    if (process) {
        PROCESS_MEMORY_COUNTERS_EX memory{};
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                                 sizeof memory)) {
            std::printf(", \"working_set\": %lu, \"peak_working_set\": %lu, \"private_bytes\": %lu",
                        static_cast<unsigned long>(memory.WorkingSetSize),
                        static_cast<unsigned long>(memory.PeakWorkingSetSize),
                        static_cast<unsigned long>(memory.PrivateUsage));
        }
        std::printf(", \"gui_resources_gdi\": %lu, \"gui_resources_user\": %lu",
                    static_cast<unsigned long>(GetGuiResources(process, GR_GDIOBJECTS)),
                    static_cast<unsigned long>(GetGuiResources(process, GR_USEROBJECTS)));
        DWORD handles = 0;
        if (GetProcessHandleCount(process, &handles))
            std::printf(", \"kernel_handles\": %lu", static_cast<unsigned long>(handles));
        CloseHandle(process);
    }
    std::printf("}\n");
    if (resetPeak) {
        auto* writable = const_cast<SharedCounts*>(shared);
        InterlockedExchange(&writable->gdiPeak, writable->gdiLive);
    }
    return 0;
}
