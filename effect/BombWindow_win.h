// TBombWindow: one running effect. A borderless, topmost, click-through
// tool window that steps through its effect's script on its own timer and,
// at its end, hides, closes and frees itself. Nobody else frees it.
#pragma once

#include "effect/EffectEngine.h"
#include "win32/Window_win.h"

#include <windows.h>

// What an effect window needs of the main window.
class EffectHost {
public:
    virtual int IsStopping() = 0;
    virtual void AddActiveEffects(int delta) = 0;
    // Where the side's release effect starts when it starts at the moving
    // press window (ptDownCentre of the side).
    virtual ScreenPoint& DownCentre(int side) = 0;

protected:
    ~EffectHost() = default;
};

class TBombWindow : public win32::Window, public BombWindowState {
public:
    static constexpr const char* kClassName = "TBombWindow";

    // Creates the native window, hidden and owned by owner, with the form's
    // styles: borderless, topmost, layered, click-through, no taskbar button.
    static TBombWindow* Create(EffectHost& host, HWND owner);

    // Where a launched effect window goes and how it looks: the top-left
    // corner and size of its client area, and its display mode (glass, or
    // layered with a key colour and one opacity).
    struct Placement {
        int left = 0;
        int top = 0;
        int clientWidth = 0;
        int clientHeight = 0;
        bool glass = false;
        COLORREF key = RGB(0, 0, 0);
        BYTE alpha = 255;
    };
    // The launcher's way: the window is made, still hidden, already in its
    // place, size and display mode, so that showing it is one call and the
    // click is answered that much sooner.
    static TBombWindow* Create(EffectHost& host, HWND owner, const Placement& placement);

    // Shows the window where it is, without activating it, and puts the
    // pattern's first image in it at once.
    void ShowFirstFrame();

    // The launcher's plan of this effect: record, step count, size factor,
    // gains, pattern, display mode, side and phase.
    void SetPlan(const BombWindowState& plan);

    // Puts image (index + iPtnOffset) of the effect into the client area,
    // stretched to the client size.
    void DrawFrame(int32_t index);
    void DrawFrame(int32_t index, HDC target);

    // Layered mode: one opacity for the window and the key colour.
    void SetLayeredColourKey(COLORREF key, BYTE alpha);
    void SetAlphaBlendValue(BYTE alpha);
    // Glass mode: a sheet of glass on black, opacity in the frames.
    void EnableGlass();

    win32::WindowTimer timerMain{kMainTimerId, 50, false};
    win32::WindowTimer timerChase{kChaseTimerId, 50, false};

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnNativeWindowDestroyed() override;
    void OnHandlerError(UINT message) override;

private:
    explicit TBombWindow(EffectHost& host) : host_(host) {}

    static TBombWindow* CreateNative(EffectHost& host, HWND owner, int left, int top, int width,
                                     int height);
    void FormCreate();
    void FormPaint();
    void timerMainTimer();
    void timerChaseTimer();
    void EndEffect();

    static constexpr UINT_PTR kMainTimerId = 1;
    static constexpr UINT_PTR kChaseTimerId = 2;

    EffectHost& host_;
    COLORREF keyColour_ = RGB(0, 0, 0);
    BYTE alpha_ = 255;
    bool glass_ = false;
    bool ended_ = false;
};
