// The mouse watcher's tick and the effect launcher: the main window's
// operations that turn a button event into a running effect window.
#include "app/KablamWindow_win.h"

#include "effect/BombWindow_win.h"
#include "effect/Monitor_win.h"
#include "launch/LaunchPlan.h"
#include "launch/MouseWatcher.h"

#include "win32/Dpi_win.h"

#include <array>

namespace {

bool IsButtonDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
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

void TKablamWindow::OnMouseCheckTimer()
{
    if (iBusy != 0 || iExiting != 0)
        return;
    const uint32_t now = GetTickCount();
    const std::array<bool, 2> down = {IsButtonDown(VK_LBUTTON), IsButtonDown(VK_RBUTTON)};
    WatchMouseButtons(*this, ViewEffectRecords(SkinEffects), down, now, Random(),
                      [this](SkinSide side, SkinPhase phase) { LaunchEffect(side, phase); });
}

void TKablamWindow::LaunchEffect(int side, int phase)
{
    // In the program's own awareness, not the about box's: the cursor in
    // physical pixels, and effect windows that the system never stretches.
    const win32::ScopedThreadDpiAwareness awareness(win32::ScopedThreadDpiAwareness::Program());
    POINT cursor{};
    GetCursorPos(&cursor);
    const EffectRecords effects = ViewEffectRecords(SkinEffects);
    const auto button = static_cast<SkinSide>(side);
    const auto event = static_cast<SkinPhase>(phase);

    if (IsLaunchable(effects, button, event) && !ExcludedWindowInForeground() &&
        !foregroundFilter_.Quiet()) {
        const ScreenPoint at{cursor.x, cursor.y};
        // The monitor the effect starts on: it wraps there, at its density.
        const MonitorArea monitor = MonitorAt(StartPoint(*this, effects, button, event, at));
        const LaunchContext context{
            at, iImageSize, iDwmComposition, SkinSoundFrq[side][phase], monitor.rect, monitor.dpi,
            EffectWindowBound(GetSystemMetrics(SM_CXVIRTUALSCREEN),
                              GetSystemMetrics(SM_CYVIRTUALSCREEN))};
        const std::optional<LaunchPlan> plan =
            PlanLaunch(*this, effects, button, event, context, Random());
        TBombWindow* window = plan ? TBombWindow::Create(*this, Handle()) : nullptr;
        if (window) {
            const SkinEffect& effect = *SkinEffects[side][phase];
            // Nothing shows while the window is set up off screen.
            window->MoveTo(-100000, -100000);
            static_cast<BombWindowState&>(*window) = plan->window;
            window->SetClientSize(plan->clientWidth, plan->clientHeight);
            if (window->iAeroMode != 0)
                window->EnableGlass();
            else
                window->SetLayeredColourKey(plan->colour, static_cast<BYTE>(plan->alphaBlendValue));

            Pling_SetFrq(SkinSounds[side][phase], plan->frequency);
            if (effect.iPlay != 0) {
                const int index = PlayEffectSound(side, phase, effect.iLoop);
                if (phase == kPress)
                    iDownSoundIdx[side] = index;
            }
            window->timerMain.SetInterval(static_cast<UINT>(plan->interval));
            AddActiveEffects(+1);
            if (phase == kPress) {
                RecordPressLaunch(*this, button, *plan);
                hDownWindow[side] = window->Handle();
            }
            // Shown without ever becoming the active window.
            SetWindowPos(window->Handle(), HWND_TOP, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                             SWP_SHOWWINDOW | SWP_NOCOPYBITS | SWP_NOOWNERZORDER |
                             SWP_NOSENDCHANGING);
            window->MoveTo(plan->topLeft.x, plan->topLeft.y);
            // The pattern's first image, whatever step 0 names.
            window->DrawFrame(0);
            window->timerMain.SetEnabled(true);
            if (plan->chaseCursor)
                window->timerChase.SetEnabled(true);
        }
    }

    // A release always ends the held press window and its looping sound,
    // whether or not a release effect could start.
    const ReleaseHandling release = PlanReleaseHandling(effects, button, event);
    if (release.hidePressWindow && IsWindow(hDownWindow[side]))
        ShowWindow(hDownWindow[side], SW_HIDE);
    if (release.stopPressSound && SkinSounds[side][kPress] != 0)
        Pling_StopWaveIdx(SkinSounds[side][kPress], static_cast<uint32_t>(iDownSoundIdx[side]));
}

int TKablamWindow::PlayEffectSound(int side, int phase, int loop)
{
    if (miDisableSound.Checked())
        return -1;
    const PlingSound sound = SkinSounds[side][phase];
    if (sound == 0)
        return -1;
    return Pling_PlayWave(sound, 0, loop);
}
