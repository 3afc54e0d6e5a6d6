// The mouse watcher's events and check, and the effect launcher: the
// operations that turn a button event into a running effect window.
#include "launch/ClickLauncher_win.h"

#include "effect/BombWindow_win.h"
#include "effect/Monitor_win.h"
#include "launch/LaunchPlan.h"

#include "win32/Dpi_win.h"

#include <array>

namespace {

// The logical button's state now. GetAsyncKeyState reads the physical
// buttons, so swapped buttons are swapped back here. Off the active desktop
// (the secure desktop of Ctrl+Alt+Del or Win+L) both read as up.
bool IsButtonDown(int side)
{
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    const int physical = (side == kLeftButton) != swapped ? VK_LBUTTON : VK_RBUTTON;
    return (GetAsyncKeyState(physical) & 0x8000) != 0;
}

// Games and windows that effects must not disturb while they are in front.
bool ExcludedWindowInForeground()
{
    HWND foreground = GetForegroundWindow();
    if (!foreground)
        return false;
    char title[128] = {};
    char className[128] = {};
    GetWindowTextA(foreground, title, sizeof title);
    GetClassNameA(foreground, className, sizeof className);
    return IsExcludedForeground(title, className);
}

}  // namespace

void TClickLauncher::Attach(HWND mainWindow)
{
    mainWindow_ = mainWindow;
    MouseCheckTimer.Attach(mainWindow);
}

void TClickLauncher::SetWatching(bool watching)
{
    watcher_.SetWatching(watching);
    if (watching) {
        hook_.Start(mainWindow_, kButtonEventMessage);
    } else {
        hook_.Stop();
    }
    UpdateCheckTimer();
}

void TClickLauncher::Stop()
{
    hook_.Stop();
    MouseCheckTimer.SetEnabled(false);
}

void TClickLauncher::ForgetButtons()
{
    watcher_.ForgetButtons();
    UpdateCheckTimer();
}

void TClickLauncher::ResetPatternSequence()
{
    ClickState& state = watcher_.state;
    state.RestartSequences();
    state.iSeqPtnShared = 0;
    const EffectRecords effects = host_.InstalledEffects();
    const SkinEffect* left = effects[kLeftButton][kPress];
    const SkinEffect* right = effects[kRightButton][kPress];
    if (left && right && left->iPtnSelectType == 1 && right->iPtnSelectType == 1 &&
        left->iSeqPtnShareType == 2 && right->iSeqPtnShareType == 2)
        state.iSeqPtnShared = 1;
}

void TClickLauncher::RestartPatternSequences()
{
    watcher_.state.RestartSequences();
}

bool TClickLauncher::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kButtonEventMessage) {
        const int side = MouseHookThread::EventSide(wParam);
        lastEventTaken_[side] = MouseHookThread::EventNumber(wParam);
        OnButtonEvent(side, MouseHookThread::EventIsDown(wParam), static_cast<uint32_t>(lParam));
        return true;
    }
    if (message == WM_TIMER && wParam == MouseCheckTimer.Id()) {
        OnMouseCheckTimer();
        return true;
    }
    return false;
}

void TClickLauncher::OnButtonEvent(int side, bool isDown, uint32_t time)
{
    watcher_.OnButtonEvent(host_.InstalledEffects(), static_cast<SkinSide>(side), isDown, time,
                           host_.WatcherPaused(), host_.Random(),
                           [this](SkinSide s, SkinPhase p) { LaunchEffect(s, p); });
    UpdateCheckTimer();
}

void TClickLauncher::OnMouseCheckTimer()
{
    const std::array<bool, 2> down = {IsButtonDown(kLeftButton), IsButtonDown(kRightButton)};
    const std::array<bool, 2> pending = {lastEventTaken_[0] != hook_.Posted(0),
                                         lastEventTaken_[1] != hook_.Posted(1)};
    const bool missed = watcher_.Check(host_.InstalledEffects(), down, pending, GetTickCount(),
                                       host_.WatcherPaused(), host_.Random(),
                                       [this](SkinSide s, SkinPhase p) { LaunchEffect(s, p); });
    // A release the hook never saw: the system may have removed the hook
    // (or the release happened where no hook sees it); either way a fresh
    // hook costs nothing.
    if (missed)
        hook_.Reinstall();
    UpdateCheckTimer();
}

void TClickLauncher::UpdateCheckTimer()
{
    // Idle means idle: the check runs only while a button is believed held
    // or has not been seen yet.
    const bool needed = watcher_.NeedsCheck();
    if (MouseCheckTimer.Enabled() != needed)
        MouseCheckTimer.SetEnabled(needed);
}

void TClickLauncher::LaunchEffect(int side, int phase)
{
    // In the program's own awareness, not the about box's: the cursor in
    // physical pixels, and effect windows that the system never stretches.
    const win32::ScopedThreadDpiAwareness awareness(win32::ScopedThreadDpiAwareness::Program());
    POINT cursor{};
    GetCursorPos(&cursor);
    ClickState& state = watcher_.state;
    const EffectRecords effects = host_.InstalledEffects();
    const auto button = static_cast<SkinSide>(side);
    const auto event = static_cast<SkinPhase>(phase);

    if (IsLaunchable(effects, button, event) && !ExcludedWindowInForeground() &&
        !host_.ForegroundQuiet()) {
        const ScreenPoint at{cursor.x, cursor.y};
        // The monitor the effect starts on: it wraps there, at its density.
        const MonitorArea monitor = MonitorAt(StartPoint(state, effects, button, event, at));
        const LaunchContext context{at,
                                    host_.ImageSize(),
                                    host_.DwmComposition(),
                                    host_.EffectSoundFrq(side, phase),
                                    monitor.rect,
                                    monitor.dpi,
                                    EffectWindowBound(GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                                      GetSystemMetrics(SM_CYVIRTUALSCREEN))};
        const std::optional<LaunchPlan> plan =
            PlanLaunch(state, effects, button, event, context, host_.Random());
        TBombWindow* window = nullptr;
        if (plan) {
            // Made hidden, already in its place, size and display mode: once
            // the fields are in, showing it is all that is left.
            TBombWindow::Placement placement;
            placement.left = plan->topLeft.x;
            placement.top = plan->topLeft.y;
            placement.clientWidth = plan->clientWidth;
            placement.clientHeight = plan->clientHeight;
            placement.glass = plan->window.iAeroMode != 0;
            placement.key = plan->colour;
            placement.alpha = static_cast<BYTE>(plan->alphaBlendValue);
            window = TBombWindow::Create(host_, mainWindow_, placement);
        }
        if (window) {
            const SkinEffect& effect = *effects[side][phase];
            window->SetPlan(plan->window);
            window->timerMain.SetInterval(static_cast<UINT>(plan->interval));
            host_.AddActiveEffects(+1);
            if (phase == kPress) {
                RecordPressLaunch(state, button, *plan);
                hDownWindow[side] = window->Handle();
            }
            // The pattern's first image, whatever step 0 names.
            window->ShowFirstFrame();
            window->timerMain.SetEnabled(true);
            if (plan->chaseCursor)
                window->timerChase.SetEnabled(true);
            // The sound starts once the window shows: the library waits for
            // each buffer it starts, and the click is answered first.
            const PlingSound sound = host_.EffectSound(side, phase);
            Pling_SetFrq(sound, plan->frequency);
            if (effect.iPlay != 0) {
                const int index = PlayEffectSound(side, phase, effect.iLoop);
                if (phase == kPress)
                    state.iDownSoundIdx[side] = index;
            }
        }
    }

    // A release always ends the held press window and its looping sound,
    // whether or not a release effect could start.
    const ReleaseHandling release = PlanReleaseHandling(effects, button, event);
    if (release.hidePressWindow && IsWindow(hDownWindow[side]))
        ShowWindow(hDownWindow[side], SW_HIDE);
    const PlingSound pressSound = host_.EffectSound(side, kPress);
    if (release.stopPressSound && pressSound != 0)
        Pling_StopWaveIdx(pressSound, static_cast<uint32_t>(state.iDownSoundIdx[side]));
}

int TClickLauncher::PlayEffectSound(int side, int phase, int loop)
{
    if (host_.SoundDisabled())
        return -1;
    const PlingSound sound = host_.EffectSound(side, phase);
    if (sound == 0)
        return -1;
    return Pling_PlayWave(sound, 0, loop);
}
