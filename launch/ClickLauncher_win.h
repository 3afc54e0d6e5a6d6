// TClickLauncher: the mouse watcher and the effect launcher on the main
// window's thread. It owns the click state, learns of every press and
// release from a low-level mouse hook running on a thread of its own, and
// starts effect windows. It reaches the main window only through LaunchHost.
#pragma once

#include "effect/BombWindow_win.h"
#include "launch/MouseHook_win.h"
#include "launch/MouseWatcher.h"
#include "pling/Pling.h"
#include "win32/Window_win.h"

#include <windows.h>

// What the watcher and the launcher need of the main window.
class LaunchHost : public EffectHost {
public:
    // iBusy or iExiting: events and checks do nothing.
    virtual bool WatcherPaused() = 0;
    virtual EffectRecords InstalledEffects() = 0;
    virtual PlingSound EffectSound(int side, int phase) = 0;
    virtual int EffectSoundFrq(int side, int phase) = 0;
    virtual int ImageSize() = 0;
    virtual int DwmComposition() = 0;
    // The check mark of "Disable sound".
    virtual bool SoundDisabled() = 0;
    // A program named in Exclude, or an exclusive full-screen game, is in
    // front: no effect starts.
    virtual bool ForegroundQuiet() = 0;
    virtual PseudoRandom& Random() = 0;

protected:
    ~LaunchHost() = default;
};

class TClickLauncher {
public:
    // The message the hook thread posts to the main window for each press
    // and release: wParam side and state, lParam the event's time.
    static constexpr UINT kButtonEventMessage = WM_APP + 201;

    explicit TClickLauncher(LaunchHost& host) : host_(host) {}
    ~TClickLauncher() { Stop(); }
    TClickLauncher(const TClickLauncher&) = delete;
    TClickLauncher& operator=(const TClickLauncher&) = delete;

    // The main window: owner of the effect windows, receiver of the hook's
    // events and of MouseCheckTimer.
    void Attach(HWND mainWindow);

    // Disable off (watching) or on. Watching installs the hook and looks
    // at the buttons once; not watching removes it, so nothing runs.
    void SetWatching(bool watching);
    bool Watching() const { return watcher_.Watching(); }
    // Before the main window goes: the hook and the check end.
    void Stop();

    // StopAllEffects: both buttons become "not yet seen", and a check
    // looks at them again once the main window is no longer busy.
    void ForgetButtons();

    // The pattern sequences: reset after a skin switch (and the shared
    // flag recomputed), restarted by the tray icon's middle button.
    void ResetPatternSequence();
    void RestartPatternSequences();

    // The hook's events and MouseCheckTimer. Returns true when the message
    // was the launcher's.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // One press or release from the hook, with the system's time of it.
    void OnButtonEvent(int side, bool isDown, uint32_t time);
    // The slow check of the real button state (see ClickWatcher::Check).
    void OnMouseCheckTimer();
    // Effects, one per accepted button event.
    void LaunchEffect(int side, int phase);
    int PlayEffectSound(int side, int phase, int loop);

    ClickState& State() { return watcher_.state; }
    const MouseHookThread& Hook() const { return hook_; }

    // While a button is believed held, the real state is read this often.
    static constexpr UINT kCheckIntervalMs = 100;

private:
    void UpdateCheckTimer();

    LaunchHost& host_;
    HWND mainWindow_ = nullptr;
    ClickWatcher watcher_;
    MouseHookThread hook_;
    // The number of each side's last event taken from the queue: when the
    // hook has posted a later one, that one is still on its way.
    uint32_t lastEventTaken_[2] = {0, 0};
    // Per side: the native window of the last press effect.
    HWND hDownWindow[2] = {nullptr, nullptr};

    static constexpr UINT_PTR kMouseCheckTimerId = 1;
    win32::WindowTimer MouseCheckTimer{kMouseCheckTimerId, kCheckIntervalMs, false};
};
