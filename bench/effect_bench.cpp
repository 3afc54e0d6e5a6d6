// effect_bench: what the effect windows cost, measured under the real code.
//
//   1. One launch: TKablamWindow::LaunchEffect for a press and for the
//      release that ends it, with sounds disabled so that the sound
//      library's 10 ms settle wait is not in the figure (and once with the
//      sound, for comparison). The main window finds its skins and settings
//      beside the program, so this part runs in a copy of the bench staged
//      beside a skin of its own.
//   2. One animation step (one timerMain tick) of one window, at 100 % and
//      at 200 % of the image size.
//   3. Step timing of 50 windows running at once against one window alone.
//   4. Processor time of the idle program (Kablam.exe with the same skin)
//      against a bare loop that reads the two buttons on a 25 ms timer
//      (effect_idle_floor.exe), both running side by side.
//
// Goals, each a ratio of two figures of the same run: idle time at most 1.5
// times the floor's; a step well under 1 ms; 50 windows keep their step
// times within 10 % of one window's.
//
//   tools/wine-run build/<dir>/bin/effect_bench.exe [--idle-seconds N] [--only launch|step|timing|idle]
#include <windows.h>

#include "app/KablamWindow_win.h"
#include "effect/BombWindow_win.h"
#include "skins/SkinImages_win.h"
#include "tests/wine/test_files_win.h"
#include "win32/Gdiplus_win.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// --- Clock and figures

double NowMs()
{
    static const double frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

struct Figures {
    size_t count = 0;
    double mean = 0;
    double median = 0;
    double p95 = 0;
    double max = 0;
};

Figures Summarise(std::vector<double> samples)
{
    Figures figures;
    if (samples.empty())
        return figures;
    std::sort(samples.begin(), samples.end());
    figures.count = samples.size();
    double sum = 0;
    for (const double sample : samples)
        sum += sample;
    figures.mean = sum / static_cast<double>(samples.size());
    figures.median = samples[samples.size() / 2];
    figures.p95 = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
    figures.max = samples.back();
    return figures;
}

void PrintMicroseconds(const char* what, const Figures& f)
{
    std::printf("  %-46s mean %8.1f us  median %8.1f us  p95 %8.1f us  (n=%zu)\n", what,
                f.mean * 1000.0, f.median * 1000.0, f.p95 * 1000.0, f.count);
}

void PrintMilliseconds(const char* what, const Figures& f)
{
    std::printf("  %-46s mean %6.2f ms  median %6.2f ms  p95 %6.2f ms  max %6.2f ms  (n=%zu)\n",
                what, f.mean, f.median, f.p95, f.max, f.count);
}

// Delivers what is waiting, without waiting for more; returns how many
// WM_PAINT messages were among them.
int DrainMessages()
{
    int paints = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        paints += msg.message == WM_PAINT ? 1 : 0;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return paints;
}

// Delivers messages until done() or the time limit; done() is asked after
// every message, since a busy thread may always have a timer message due.
bool PumpUntil(const std::function<bool()>& done, double limitMs)
{
    const double end = NowMs() + limitMs;
    while (!done()) {
        const double left = end - NowMs();
        if (left <= 0)
            return false;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
        }
    }
    return true;
}

// --- Files of the staged folder

using test_files::Put16;
using test_files::Put32;
using test_files::WriteFileBytes;

// A 24-bit bottom-up Windows bitmap.
std::string Bitmap24(int width, int height, const std::function<COLORREF(int, int)>& pixel)
{
    return test_files::EncodeBmp24(width, height, pixel);
}

// A 16-bit mono 22050 Hz tone that dies away.
std::string ToneWave(double seconds, double frequency)
{
    constexpr uint32_t kRate = 22050;
    const auto count = static_cast<uint32_t>(kRate * seconds);
    std::string bytes = "RIFF";
    Put32(bytes, 36 + count * 2);
    bytes += "WAVEfmt ";
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, 1);
    Put32(bytes, kRate);
    Put32(bytes, kRate * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    bytes += "data";
    Put32(bytes, count * 2);
    for (uint32_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double value =
            0.5 * std::exp(-6.0 * t) * std::sin(2.0 * 3.14159265358979 * frequency * t);
        Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(value * 32767)));
    }
    return bytes;
}

constexpr int kImageSize = 128;
constexpr COLORREF kKeyColour = RGB(255, 0, 255);
constexpr int kStepTime = 30;

// Ring i of the bench skin: a ring on the key colour, wider for each i.
COLORREF Ring(int i, int x, int y)
{
    const int dx = x - kImageSize / 2;
    const int dy = y - kImageSize / 2;
    const int distance = static_cast<int>(std::sqrt(double(dx * dx + dy * dy)));
    const int inner = 10 + 12 * i;
    if (distance < inner || distance > inner + 14)
        return kKeyColour;
    return RGB(255, 160 + 20 * i, 40 * i);
}

const char kBenchSkin[] =
    "[DATA]\r\nName=Bench\r\nForL=1\r\nForR=1\r\nEnable_Down=1\r\nEnable_Up=1\r\n"
    "[IMAGE_DOWN]\r\nNum=4\r\n0=ring0.bmp\r\n1=ring1.bmp\r\n2=ring2.bmp\r\n3=ring3.bmp\r\n"
    "[SOUND_DOWN]\r\nPlay=1\r\nWavFile=ring.wav\r\n"
    "[FRAME_DOWN]\r\nNum=8\r\n"
    "0=0,255,30,0,-2\r\n1=1,240,30,0,-2\r\n2=2,220,30,0,-2\r\n3=3,200,30,0,-2\r\n"
    "4=0,180,30,0,-2\r\n5=1,160,30,0,-2\r\n6=2,140,30,0,-2\r\n7=3,120,30,0,-2\r\n"
    "EndAction=1\r\n"
    "[IMAGE_UP]\r\nNum=4\r\n0=ring0.bmp\r\n1=ring1.bmp\r\n2=ring2.bmp\r\n3=ring3.bmp\r\n"
    "[SOUND_UP]\r\nPlay=0\r\n"
    "[FRAME_UP]\r\nNum=4\r\n0=3,255,30,0,0\r\n1=2,200,30,0,0\r\n2=1,150,30,0,0\r\n3=0,100,30,0,0\r\n";

std::string OwnFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// A temporary folder holding copies of the bench, the program, the floor
// program and the sound library, and the skin "Bench". Removed at the end.
class StagedFolder {
public:
    bool Create()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "kablam-bench-" + std::to_string(GetCurrentProcessId()) + "\\";
        if (!MakeFolder(path_) || !MakeFolder(path_ + "skin\\") ||
            !MakeFolder(path_ + "skin\\Bench\\"))
            return false;
        const std::string source = OwnFolder();
        // The floor twice, under two names, so that each copy's processes
        // can be found by name.
        const std::pair<const char*, const char*> copies[] = {
            {"effect_bench.exe", "effect_bench.exe"},
            {"Kablam.exe", "Kablam.exe"},
            {"Pling.dll", "Pling.dll"},
            {"effect_idle_floor.exe", "effect_idle_floor.exe"},
            {"effect_idle_floor.exe", "effect_idle_floor_sound.exe"},
        };
        for (const auto& [from, to] : copies) {
            if (!CopyFileA((source + from).c_str(), Track(path_ + to).c_str(), FALSE)) {
                std::printf("cannot copy %s%s\n", source.c_str(), from);
                return false;
            }
        }
        for (int i = 0; i < 4; ++i) {
            const std::string name = "skin\\Bench\\ring" + std::to_string(i) + ".bmp";
            if (!Write(name, Bitmap24(kImageSize, kImageSize,
                                      [i](int x, int y) { return Ring(i, x, y); })))
                return false;
        }
        // Sounds disabled for the launch figures; the volume is the default.
        const std::string benchSettings =
            "[DATA]\r\nSkinL=Bench\r\nSkinR=Bench\r\nDisable=1\r\nDisableSound=1\r\n";
        return Write("skin\\Bench\\ring.wav", ToneWave(0.3, 660.0)) &&
               Write("skin\\Bench\\config.ini", kBenchSkin) &&
               Write("effect_bench.ini", benchSettings) &&
               Write("Kablam.ini", "[DATA]\r\nSkinL=Bench\r\nSkinR=Bench\r\n");
    }

    ~StagedFolder()
    {
        for (auto file = files_.rbegin(); file != files_.rend(); ++file)
            DeleteFileA(file->c_str());
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
            RemoveDirectoryA(folder->c_str());
    }

    const std::string& Path() const { return path_; }

private:
    bool MakeFolder(const std::string& folder)
    {
        if (!CreateDirectoryA(folder.c_str(), nullptr))
            return false;
        folders_.push_back(folder);
        return true;
    }
    const std::string& Track(const std::string& file)
    {
        files_.push_back(file);
        return files_.back();
    }
    bool Write(const std::string& name, const std::string& bytes)
    {
        return WriteFileBytes(Track(path_ + name), bytes);
    }

    std::string path_;
    std::vector<std::string> files_;
    std::vector<std::string> folders_;
};

// --- 1. Launch, in the staged copy

// One launch of each kind per pair; the windows of a batch end before the
// next batch starts.
int RunLaunchFigures()
{
    TKablamWindow window;
    if (!window.Create()) {
        std::printf("  the main window could not be made\n");
        return 1;
    }
    constexpr int kBatches = 12;
    constexpr int kBatchSize = 25;
    const auto allEnded = [&window] { return window.GetActiveEffects() == 0; };

    std::vector<double> press;
    std::vector<double> release;
    for (int batch = 0; batch <= kBatches; ++batch) {
        for (int i = 0; i < kBatchSize; ++i) {
            const double start = NowMs();
            window.LaunchEffect(kLeftButton, kPress);
            const double pressed = NowMs();
            window.LaunchEffect(kLeftButton, kRelease);
            const double released = NowMs();
            if (batch > 0) {  // the first batch warms up
                press.push_back(pressed - start);
                release.push_back(released - pressed);
            }
        }
        PumpUntil(allEnded, 10000);
    }

    // The same press with its sound: the library waits 10 ms to start it.
    window.miDisableSound.SetChecked(false);
    std::vector<double> withSound;
    for (int i = 0; i < kBatchSize; ++i) {
        const double start = NowMs();
        window.LaunchEffect(kLeftButton, kPress);
        withSound.push_back(NowMs() - start);
        window.LaunchEffect(kLeftButton, kRelease);
    }
    PumpUntil(allEnded, 10000);

    std::printf("1. One launch (TKablamWindow::LaunchEffect), image %dx%d at 100 %%\n", kImageSize,
                kImageSize);
    PrintMicroseconds("press launch, sound disabled", Summarise(press));
    PrintMicroseconds("release launch (hides the held press window)", Summarise(release));
    PrintMicroseconds("press launch with its sound (10 ms wait)", Summarise(withSound));
    std::fflush(stdout);

    window.iExiting = 1;
    window.StopAllEffects();
    SendMessageA(window.Handle(), WM_CLOSE, 0, 0);
    return 0;
}

bool RunStagedLaunchFigures(const StagedFolder& stage)
{
    std::string command = "\"" + stage.Path() + "effect_bench.exe\" --launch";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::fflush(stdout);
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                        stage.Path().c_str(), &startup, &process)) {
        std::printf("1. One launch: the staged copy did not start\n");
        return false;
    }
    // A skin error would wait in a message box: give up after a minute.
    const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    DWORD exitCode = 1;
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!ended || exitCode != 0)
        std::printf("1. One launch: the staged copy failed (exit code %lu)\n",
                    static_cast<unsigned long>(exitCode));
    return ended && exitCode == 0;
}

// --- Effect windows without a main window

// The main window as the effect windows see it; records when each tick of
// its window asks for the stop request.
class TimedHost final : public EffectHost {
public:
    explicit TimedHost(int& activeEffects) : activeEffects_(activeEffects) {}
    virtual ~TimedHost() = default;

    int IsStopping() override
    {
        ticks.push_back(NowMs());
        return stopping;
    }
    void AddActiveEffects(int delta) override { activeEffects_ += delta; }
    ScreenPoint& DownCentre(int side) override { return downCentre_[side]; }

    int stopping = 0;
    std::vector<double> ticks;

private:
    int& activeEffects_;
    ScreenPoint downCentre_[2] = {};
};

// How the steps of the bench's looping effect change the window.
enum class StepKind {
    kFadeAndMove,  // new opacity and a move on every step, as in a typical skin
    kDrawOnly,     // the same opacity and place: the draw alone
};

// A looping two-step effect over one ring image.
std::unique_ptr<SkinEffect> LoopingEffect(const StagedFolder& stage, StepKind kind)
{
    auto effect = std::make_unique<SkinEffect>();
    effect->Images.push_back(GdiSkinImage::LoadFromFile(stage.Path() + "skin\\Bench\\ring2.bmp"));
    if (!effect->Images.back())
        return nullptr;
    effect->iEnable = 1;
    effect->iImageNum = 1;
    if (kind == StepKind::kFadeAndMove)
        effect->Frames = {FrameStep{0, 255, kStepTime, 2, -1}, FrameStep{0, 200, kStepTime, -2, 1}};
    else
        effect->Frames = {FrameStep{0, 255, kStepTime, 0, 0}, FrameStep{0, 255, kStepTime, 0, 0}};
    effect->iFrameNum = 2;
    effect->iEndAction = 2;
    effect->iLoopIndex = 0;
    return effect;
}

// Sets a window up the way the launcher does and shows it at (left, top).
TBombWindow* StartWindow(EffectHost& host, const SkinEffect& effect, int sizePercent, int left,
                         int top)
{
    TBombWindow* window = TBombWindow::Create(host, nullptr);
    if (!window)
        return nullptr;
    window->MoveTo(-100000, -100000);
    window->pEffect = &effect;
    window->iStepNum = effect.iFrameNum;
    window->iGainX = 100;
    window->iGainY = 100;
    window->iSizeRate = 100;
    const int side = kImageSize * sizePercent / 100;
    window->SetClientSize(side, side);
    window->SetLayeredColourKey(kKeyColour, 255);
    window->timerMain.SetInterval(kStepTime);
    SetWindowPos(window->Handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                     SWP_SHOWWINDOW | SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    window->MoveTo(left, top);
    window->DrawFrame(0);
    return window;
}

// --- 2. One animation step

void RunStepFigures(const SkinEffect& effect)
{
    std::printf("2. One animation step (timerMain tick: draw, opacity, move) of one window\n");
    constexpr int kWarmUp = 100;
    constexpr int kSteps = 2000;
    for (const int sizePercent : {100, 200}) {
        int active = 1;
        TimedHost host(active);
        TBombWindow* window = StartWindow(host, effect, sizePercent, 200, 150);
        if (!window) {
            std::printf("  no window\n");
            return;
        }
        const HWND hwnd = window->Handle();
        std::vector<double> ticks;
        double loopStart = 0;
        int paints = 0;
        for (int i = 0; i < kWarmUp + kSteps; ++i) {
            if (i == kWarmUp) {
                loopStart = NowMs();
                paints = 0;
            }
            const double start = NowMs();
            SendMessageA(hwnd, WM_TIMER, 1, 0);
            if (i >= kWarmUp)
                ticks.push_back(NowMs() - start);
            paints += DrainMessages();  // what the message loop does between ticks
        }
        const double perStep = (NowMs() - loopStart) / kSteps;
        // The tick's parts, one at a time: the draw, the opacity change and
        // the move (the last two are the window system's own work).
        const auto timeEach = [](const std::function<void(int)>& part) {
            std::vector<double> samples;
            for (int i = 0; i < kSteps; ++i) {
                const double start = NowMs();
                part(i);
                samples.push_back(NowMs() - start);
                DrainMessages();
            }
            return Summarise(samples);
        };
        const Figures draws = timeEach([window](int) { window->DrawFrame(0); });
        const Figures fades =
            timeEach([window](int i) { window->SetAlphaBlendValue(i % 2 ? 200 : 255); });
        const Figures moves = timeEach([window](int i) { window->MoveTo(200 + i % 2, 150); });
        char what[96];
        std::snprintf(what, sizeof what, "at %d %% (%dx%d): the tick", sizePercent,
                      kImageSize * sizePercent / 100, kImageSize * sizePercent / 100);
        PrintMicroseconds(what, Summarise(ticks));
        std::printf("  %-46s %8.1f us per step (%.2f repaints per step)\n",
                    "  with the message loop between ticks", perStep * 1000.0,
                    static_cast<double>(paints) / kSteps);
        PrintMicroseconds("  the draw (DrawFrame) alone", draws);
        PrintMicroseconds("  the opacity change alone", fades);
        PrintMicroseconds("  the move alone", moves);
        DestroyWindow(hwnd);
    }
}

// --- 3. Step timing of many windows at once

// Processor time of a process so far (kernel and user), in milliseconds.
double ProcessorMs(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    const auto hundredNs = [](FILETIME t) {
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(hundredNs(kernel) + hundredNs(user)) / 10000.0;
}

struct StepTiming {
    std::vector<double> intervals;  // between consecutive ticks of each window
    double busy = 0;                // processor time / wall time
};

StepTiming RunWindows(const SkinEffect& effect, int windowCount, double seconds)
{
    int active = 0;
    std::vector<std::unique_ptr<TimedHost>> hosts;
    for (int i = 0; i < windowCount; ++i) {
        hosts.push_back(std::make_unique<TimedHost>(active));
        const int left = 40 + (i % 10) * 90;
        const int top = 40 + (i / 10) * 120;
        TBombWindow* window = StartWindow(*hosts.back(), effect, 100, left, top);
        if (!window)
            break;
        ++active;
        window->timerMain.SetEnabled(true);
    }
    const double cpuStart = ProcessorMs(GetCurrentProcess());
    const double start = NowMs();
    const double end = start + seconds * 1000.0;
    PumpUntil([end] { return NowMs() >= end; }, seconds * 1000.0 + 1000.0);
    StepTiming timing;
    timing.busy = (ProcessorMs(GetCurrentProcess()) - cpuStart) / (NowMs() - start);
    for (auto& host : hosts)
        host->stopping = 1;
    PumpUntil([&active] { return active == 0; }, 5000);

    for (const auto& host : hosts) {
        // The last tick is the one that ended the window.
        for (size_t i = 1; i + 1 < host->ticks.size(); ++i)
            timing.intervals.push_back(host->ticks[i] - host->ticks[i - 1]);
    }
    return timing;
}

void RunConcurrencyFigures(const SkinEffect& effect, const char* kind)
{
    std::printf("3. Step timing, looping steps of %d ms that %s\n", kStepTime, kind);
    const StepTiming one = RunWindows(effect, 1, 4.0);
    const StepTiming many = RunWindows(effect, 50, 4.0);
    const Figures alone = Summarise(one.intervals);
    const Figures fifty = Summarise(many.intervals);
    PrintMilliseconds("one window alone", alone);
    PrintMilliseconds("each of 50 windows at once", fifty);
    std::printf("  %-46s %5.1f %% and %5.1f %% of one core\n",
                "processor time, one window / 50 windows", 100.0 * one.busy, 100.0 * many.busy);
    if (alone.mean > 0 && alone.p95 > 0) {
        const double ratio = fifty.mean / alone.mean;
        std::printf("  mean step time, 50 windows / one window: %.3f (goal: within 10 %%: %s)\n",
                    ratio, std::fabs(ratio - 1.0) <= 0.10 ? "met" : "NOT met");
        std::printf("  p95 step time, 50 windows / one window:  %.3f\n", fifty.p95 / alone.p95);
    }
}

// --- 4. Idle processor time

bool RunningUnderWine()
{
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::string ReadSmallFile(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string text(4096, '\0');
    DWORD read = 0;
    ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    return text;
}

bool ContainsNoCase(std::string text, std::string part)
{
    for (auto* s : {&text, &part})
        std::transform(s->begin(), s->end(), s->begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    return text.find(part) != std::string::npos;
}

// Under Wine, GetProcessTimes answers for another process only once it has
// ended, so the processor time of a running Wine process is read where the
// host system keeps it: the run time of each of its threads, in /proc.
class ProcessorTime {
public:
    ProcessorTime(HANDLE process, const std::string& imagePath) : process_(process)
    {
        if (!RunningUnderWine())
            return;
        WIN32_FIND_DATAA entry;
        const HANDLE search = FindFirstFileA("Z:\\proc\\*", &entry);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::string name = entry.cFileName;
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::string commandLine = ReadSmallFile("Z:\\proc\\" + name + "\\cmdline");
            std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
            if (ContainsNoCase(commandLine, imagePath)) {
                procFolder_ = "Z:\\proc\\" + name + "\\";
                break;
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }

    bool Found() const { return !RunningUnderWine() || !procFolder_.empty(); }

    // Milliseconds of processor time so far, by thread name (threads of
    // one name added up); "" holds the whole process where threads cannot
    // be told apart.
    std::map<std::string, double> ByThread() const
    {
        std::map<std::string, double> times;
        if (procFolder_.empty()) {
            times[""] = ProcessorMs(process_);
            return times;
        }
        WIN32_FIND_DATAA entry;
        const HANDLE search = FindFirstFileA((procFolder_ + "task\\*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            return times;
        do {
            if (entry.cFileName[0] == '.')
                continue;
            const std::string task = procFolder_ + "task\\" + entry.cFileName + "\\";
            std::string name = ReadSmallFile(task + "comm");
            name.erase(name.find_last_not_of("\r\n") + 1);
            times[name] += std::strtod(ReadSmallFile(task + "schedstat").c_str(), nullptr) / 1e6;
        } while (FindNextFileA(search, &entry));
        FindClose(search);
        return times;
    }

    static double Total(const std::map<std::string, double>& times)
    {
        double total = 0;
        for (const auto& entry : times)
            total += entry.second;
        return total;
    }

private:
    HANDLE process_;
    std::string procFolder_;
};

struct StartedProcess {
    PROCESS_INFORMATION info{};
    bool started = false;

    StartedProcess(const std::string& path, const std::string& arguments, const std::string& folder)
    {
        std::string command = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                 folder.c_str(), &startup, &info) != FALSE;
    }
    ~StartedProcess()
    {
        if (!started)
            return;
        TerminateProcess(info.hProcess, 0);
        WaitForSingleObject(info.hProcess, 5000);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;
};

struct WindowSearch {
    DWORD processId;
    const char* className;
    bool found;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == search->processId && std::strcmp(name, search->className) == 0) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

bool WaitForWindow(DWORD processId, const char* className, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    do {
        WindowSearch search{processId, className, false};
        EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return true;
        Sleep(100);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

// One program of the idle comparison: started, found, and its processor
// time by thread over the measured span.
struct IdleProgram {
    const char* label;
    std::string path;
    const char* arguments;
    const char* windowClass;
    std::unique_ptr<StartedProcess> process;
    std::unique_ptr<ProcessorTime> time;
    std::map<std::string, double> before;
    std::map<std::string, double> used;  // by thread, over the span

    double Total() const { return ProcessorTime::Total(used); }
};

void RunIdleFigures(const StagedFolder& stage, int seconds)
{
    std::printf("4. Idle processor time over %d s, side by side\n", seconds);
    std::fflush(stdout);
    IdleProgram programs[] = {
        {"Kablam.exe (skin Bench on both buttons)",
         stage.Path() + "Kablam.exe",
         "",
         "TKablamWindow",
         {},
         {},
         {},
         {}},
        {"bare 25 ms loop reading the buttons",
         stage.Path() + "effect_idle_floor.exe",
         "",
         "KablamIdleFloor",
         {},
         {},
         {},
         {}},
        {"the same loop with the sound library started",
         stage.Path() + "effect_idle_floor_sound.exe",
         "--sound-device",
         "KablamIdleFloor",
         {},
         {},
         {},
         {}},
    };
    for (IdleProgram& program : programs) {
        program.process =
            std::make_unique<StartedProcess>(program.path, program.arguments, stage.Path());
        if (!program.process->started ||
            !WaitForWindow(program.process->info.dwProcessId, program.windowClass, 60000)) {
            std::printf("  %s did not come up\n", program.path.c_str());
            return;
        }
    }
    Sleep(3000);  // start-up is over
    for (IdleProgram& program : programs) {
        program.time =
            std::make_unique<ProcessorTime>(program.process->info.hProcess, program.path);
        if (!program.time->Found()) {
            std::printf("  the processor time of %s cannot be read\n", program.path.c_str());
            return;
        }
        program.before = program.time->ByThread();
    }
    const double start = NowMs();
    Sleep(static_cast<DWORD>(seconds) * 1000);
    const double wall = NowMs() - start;
    for (IdleProgram& program : programs) {
        for (const auto& [name, after] : program.time->ByThread()) {
            const auto before = program.before.find(name);
            program.used[name] = after - (before != program.before.end() ? before->second : 0.0);
        }
    }

    for (const IdleProgram& program : programs) {
        std::printf("  %-46s %8.1f ms = %.3f %% of one core\n", program.label, program.Total(),
                    100.0 * program.Total() / wall);
        for (const auto& [name, used] : program.used) {
            if (!name.empty() && used >= 0.05)
                std::printf("    thread %-39s %8.1f ms\n", name.c_str(), used);
        }
    }
    const IdleProgram& kablam = programs[0];
    const double floor = programs[1].Total();
    const double soundFloor = programs[2].Total();
    if (floor > 0 && soundFloor > 0) {
        const double ratio = kablam.Total() / floor;
        std::printf("  Kablam / bare loop: %.2f (goal: at most 1.5: %s)\n", ratio,
                    ratio <= 1.5 ? "met" : "NOT met");
        std::printf("  Kablam / loop with the sound library: %.2f\n", kablam.Total() / soundFloor);
        const auto own = kablam.used.find("Kablam.exe");
        if (own != kablam.used.end())
            std::printf("  Kablam's own thread / bare loop: %.2f\n", own->second / floor);
    }
    std::printf("  (the wine server's own work for them is not in these figures)\n");
}

}  // namespace

int main(int argc, char** argv)
{
    int idleSeconds = 30;
    std::string only;  // one part: launch, step, timing or idle
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--launch") == 0)
            return RunLaunchFigures();
        if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc)
            idleSeconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
    }
    const auto runs = [&only](const char* part) { return only.empty() || only == part; };

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    {
        StagedFolder stage;
        if (!stage.Create()) {
            std::printf("the bench folder could not be staged\n");
            return 1;
        }
        std::printf("effect_bench: staged in %s\n", stage.Path().c_str());
        if (runs("launch"))
            RunStagedLaunchFigures(stage);
        std::unique_ptr<SkinEffect> typical = LoopingEffect(stage, StepKind::kFadeAndMove);
        std::unique_ptr<SkinEffect> drawOnly = LoopingEffect(stage, StepKind::kDrawOnly);
        if (typical && drawOnly) {
            if (runs("step"))
                RunStepFigures(*typical);
            if (runs("timing")) {
                RunConcurrencyFigures(*typical, "fade and move");
                RunConcurrencyFigures(*drawOnly, "only draw");
            }
        }
        typical.reset();
        drawOnly.reset();
        if (runs("idle"))
            RunIdleFigures(stage, idleSeconds);
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
