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
