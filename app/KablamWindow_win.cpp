#include "app/KablamWindow_win.h"

#include "app/ProgramPaths.h"
#include "app/SkinSettings.h"
#include "app/SettingRanges.h"
#include "app/VolumeFade.h"
#include "skins/PhasePairing.h"
#include "skins/SkinHost_win.h"
#include "skins/SkinLoader.h"

#include "win32/Dpi_win.h"
#include "win32/Gdiplus_win.h"
#include "win32/WideText_win.h"

#include <vector>

namespace {

// Client area of the about box, at 96 pixels per inch.
constexpr int kAboutClientWidth = 405;
constexpr int kAboutClientHeight = 299;

// The program's own path, UTF-8: the wide function, because the 8-bit one
// gives "?" for every character outside the system code page.
std::string ModuleFileName()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size())
            return win32::Utf8FromWide(std::wstring_view(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

TKablamWindow::TKablamWindow() : programPath_(ModuleFileName())
{
    // The object's fields start at their declared values; what remains of
    // the construction is the system's state.
    osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&osVersion));
    aboutBox_.SetTitleMidColour(static_cast<COLORREF>(
        AboutLayout::TitleMidColour(GetSysColor(COLOR_BTNFACE))));  // the embossed title
    iDwmComposition = CheckDwmComposition();
    random_.Seed(GetTickCount());
    BuildMenu();
}

TKablamWindow::~TKablamWindow() = default;

bool TKablamWindow::Create()
{
    if (!RegisterWindowClass(kClassName, 0,
                             LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)), nullptr,
                             GetSysColorBrush(COLOR_BTNFACE)))
        return false;
    // A fixed dialog frame without minimise or maximise box; never shown
    // until the user asks for the about box.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    // The about box is laid out in pixels: created unaware, the system
    // stretches it on high-DPI screens (win32/Dpi_win.h).
    win32::ScopedThreadDpiAwareness::Program();
    {
        const win32::ScopedThreadDpiAwareness unaware(win32::ScopedThreadDpiAwareness::Unaware());
        RECT rc{0, 0, kAboutClientWidth, kAboutClientHeight};
        AdjustWindowRectEx(&rc, style, FALSE, exStyle);
        if (!Window::Create(kClassName, "About Kablam", style, exStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, rc.right - rc.left, rc.bottom - rc.top, nullptr))
            return false;
        aboutBox_.Create(Handle());  // the program runs on without it
    }
    launcher_.Attach(Handle());
    FormCreate();
    return true;
}

void TKablamWindow::FormCreate()
{
    Pling_Initialize(Handle());

    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);

    iVolume = SettingRanges::ClampVolume(ReadSettingInt("Volume", -3000));
    iImageSize = SettingRanges::ClampImageSize(ReadSettingInt("ImageSize", 100));
    miDisable.SetChecked(ReadSettingInt("Disable", 0) != 0);
    miDisableSound.SetChecked(ReadSettingInt("DisableSound", 0) != 0);
    foregroundFilter_.SetExcludedPrograms(ReadSettingStr("Exclude", ""));

    // A stored value that no item carries leaves the form's default checked.
    for (win32::MenuItem* item : miVolume.Items()) {
        if (item->Tag == iVolume)
            item->SetChecked(true);
    }
    for (win32::MenuItem* item : miImageSize.Items()) {
        if (item->Tag == iImageSize)
            item->SetChecked(true);
    }

    iBusy = 1;
    for (int side = 0; side < 2; ++side) {
        const std::string skin =
            ReadSettingStr(SkinSettings::KeyFor(side), SkinSettings::kDefaultSkin);
        if (skin.empty())
            continue;  // no skin for this button: both records stay empty
        // A skin that fails has shown its error box; the program ends before
        // it ever had a tray icon.
        if (!LoadSide(side, skin) || !CheckPhasePair(side))
            ExitProcess(0);
    }
    ResetPatternSequence();
    iBusy = 0;
    // The watcher starts unless the user chose Disable.
    launcher_.SetWatching(!miDisable.Checked());

    SetAllVolumes(iVolume);
    taskbarCreatedMessage_ = RegisterWindowMessageA("TaskbarCreated");
    RegisterToggleHotkey();
    NotifyTrayIcon(kTrayAdd);
}

bool TKablamWindow::LoadSide(int side, const std::string& skin)
{
    WindowsSkinHost host(Handle(), osVersion.dwMajorVersion);
    const std::string programFolder = ProgramPaths::FolderOf(programPath_);
    for (int phase = 0; phase < 2; ++phase) {
        auto record = std::make_unique<SkinEffect>();
        if (!LoadSkinEffect(host, programFolder, skin, static_cast<SkinPhase>(phase), record.get()))
            return false;
        if (!InstallSkinEffect(side, phase, record))
            return false;
    }
    return true;
}

bool TKablamWindow::CheckPhasePair(int side)
{
    WindowsSkinHost host(Handle(), osVersion.dwMajorVersion);
    return ApplyPhasePairing(host, SkinEffects[side][0].get(), SkinEffects[side][1].get());
}

int TKablamWindow::InstallSkinEffect(int side, int phase, std::unique_ptr<SkinEffect>& record)
{
    if (!record)
        return 0;
    if (record->iPlay != 0) {
        // The path is converted whole, whatever its length: nothing is cut.
        const std::string& path = record->WavPath;
        const std::wstring widePath = win32::WideFromUtf8(path);
        if (!Pling_ReloadWave(widePath.c_str(), 8, &SkinSounds[side][phase])) {
            ShowSkinError(SkinErrorKind::kFailedToLoad, path);
            return 0;
        }
        SkinSoundFrq[side][phase] = Pling_GetFrq(SkinSounds[side][phase]);
    }
    SkinEffects[side][phase] = std::move(record);  // destroys the record it replaces
    return 1;
}

void TKablamWindow::ResetPatternSequence()
{
    launcher_.ResetPatternSequence();
}

int TKablamWindow::IsStopping()
{
    auto lock = csEffects.Lock();
    return iStopping;
}

int TKablamWindow::GetActiveEffects()
{
    auto lock = csEffects.Lock();
    return iActiveEffects;
}

void TKablamWindow::AddActiveEffects(int delta)
{
    auto lock = csEffects.Lock();
    iActiveEffects += delta;
}

void TKablamWindow::StopAllEffects()
{
    {
        auto lock = csEffects.Lock();
        iStopping = 1;
    }
    const int saved = iVolume;
    FadeVolume(-10000, 1);

    // Every effect window sees the stop request at its next tick and ends;
    // let those ticks through until none is left.
    win32::PumpMessagesWhile([this] { return GetActiveEffects() > 0; });

    launcher_.ForgetButtons();  // both buttons "not yet seen"; iLastRandomPtn back to 0
    for (auto& sides : SkinSounds) {
        for (PlingSound sound : sides)
            Pling_StopWaveAll(sound);
    }
    FadeVolume(saved, 1);
    {
        auto lock = csEffects.Lock();
        iStopping = 0;
    }
}

void TKablamWindow::FadeVolume(int target, int fast)
{
    // Both ends within the range: the fade then ends in a bounded number of
    // steps.
    target = SettingRanges::ClampVolume(target);
    iVolume = SettingRanges::ClampVolume(iVolume);
    if (target == iVolume)
        return;
    while (iVolume != target) {
        iVolume = VolumeFade::NextVolume(iVolume, target, fast != 0);
        SetAllVolumes(iVolume);
        Sleep(VolumeFade::StepDelayMs(fast != 0));
    }
    iVolume = target;
    SetAllVolumes(iVolume);
}

void TKablamWindow::SetAllVolumes(int volume)
{
    // Left press, left release, right press, right release; empty slots
    // are ignored by the sound library.
    for (auto& sides : SkinSounds) {
        for (PlingSound sound : sides)
            Pling_SetVolAll(sound, volume);
    }
}

void TKablamWindow::miExitClick()
{
    iExiting = 1;
    Hide();
    StopAllEffects();
    SendMessageA(Handle(), WM_CLOSE, 0, 0);
}

bool TKablamWindow::FormCloseQuery()
{
    // The close box and Alt+F4 only hide the about box.
    Hide();
    return iExiting != 0;
}

void TKablamWindow::FormDestroy()
{
    launcher_.Stop();
    toggleHotkey_.Unregister();
    // The records hold GDI+ images: free them while GDI+ still runs. Every
    // effect window has ended (the exit path stopped them all).
    for (auto& side : SkinEffects) {
        for (auto& record : side)
            record.reset();
    }
    if (gdiplusToken != 0) {
        Gdiplus::GdiplusShutdown(gdiplusToken);
        gdiplusToken = 0;
    }
    Pling_Cleanup();
    NotifyTrayIcon(kTrayDelete);
}

LRESULT TKablamWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT aboutResult = 0;
    if (aboutBox_.HandleMessage(message, wParam, lParam, aboutResult))
        return aboutResult;

    // The hook's button events and the watcher's check.
    if (launcher_.HandleMessage(message, wParam, lParam))
        return 0;

    if (taskbarCreatedMessage_ != 0 && message == taskbarCreatedMessage_)
        NotifyTrayIcon(kTrayAdd);  // the shell started again: our icon is gone

    switch (message) {
    case kTrayMessage:
        if (wParam == kTrayIconId) {
            if (lParam == WM_RBUTTONUP) {
                // The shell sends this callback, and it can arrive while
                // this thread waits inside the system, e.g. for the mouse
                // hook to take an event of one of our windows. A menu loop
                // run from there gets no mouse input under Wine: the menu
                // opens from the main loop instead.
                PostMessage(Handle(), kTrayMenuMessage, 0, 0);
            } else if (lParam == WM_MBUTTONDOWN) {
                launcher_.RestartPatternSequences();
            }
        }
        break;
    case kTrayMenuMessage: {
        POINT cursor{};
        GetCursorPos(&cursor);
        pmMainWindow.Popup(Handle(), cursor.x, cursor.y);
        return 0;
    }
    case WM_HOTKEY:
        if (wParam == ToggleHotkey::kId) {
            OnToggleHotkey();
            return 0;
        }
        break;
    case WM_DWMCOMPOSITIONCHANGED:
        iDwmComposition = CheckDwmComposition();
        break;
    case WM_QUERYENDSESSION:
        return WMQueryEndSession();
    case WM_ENDSESSION:
        WMEndSession(wParam != FALSE);
        return 0;
    case WM_CLOSE:
        if (FormCloseQuery())
            DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        FormDestroy();
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        // Enter and Esc in the about box.
        if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            Hide();
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            Hide();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

LRESULT TKablamWindow::WMQueryEndSession()
{
    // Log-off or shut-down: let Windows proceed; the process end reclaims
    // everything. Another program may still cancel it: WM_ENDSESSION says.
    if (iExiting == 0) {
        iExiting = 1;
        exitingForSessionEnd_ = true;
    }
    return TRUE;
}

void TKablamWindow::WMEndSession(bool ending)
{
    // A cancelled log-off takes back only what its query set: an Exit
    // already under way stays under way.
    if (!ending && exitingForSessionEnd_) {
        iExiting = 0;
        exitingForSessionEnd_ = false;
    }
}

void TKablamWindow::OnHandlerError(UINT)
{
    // The error has been reported. A stop cut short is over; a skin switch
    // cut short may have left its side half replaced, so it ends the way a
    // failed switch ends: through Exit.
    {
        auto lock = csEffects.Lock();
        iStopping = 0;
    }
    if (iBusy != 0 && iExiting == 0 && Handle())
        RunCommand(true, [this] { miExitClick(); });
}
