#include "effect/BombWindow_win.h"

#include "effect/FrameDrawing_win.h"
#include "effect/Glass_win.h"
#include "skins/SkinImages_win.h"
#include "win32/Handles_win.h"

#include "win32/Gdiplus_win.h"

namespace {

// Form properties of an effect window before the launcher sets it up.
constexpr int kFormClientWidth = 178;
constexpr int kFormClientHeight = 141;
// WS_EX_TRANSPARENT so that mouse clicks fall through to the windows below;
// WS_EX_TOOLWINDOW so that no taskbar button appears.
constexpr LONG kClickThroughToolWindow = WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW;

// One memory DC for the whole program: each draw selects its image into it
// and puts the previous bitmap back, so an image costs one GDI object.
HDC SharedImageDC()
{
    static const win32::UniqueMemoryDC dc = win32::CreateMemoryDC();
    return dc.Get();
}

ScreenPoint CursorPosition()
{
    POINT cursor{};
    GetCursorPos(&cursor);
    return ScreenPoint{cursor.x, cursor.y};
}

}  // namespace

TBombWindow* TBombWindow::CreateNative(EffectHost& host, HWND owner, int left, int top, int width,
                                       int height)
{
    // The class is registered once; each effect after the first only
    // makes its window.
    static const bool registered = RegisterWindowClass(kClassName, 0, nullptr, nullptr, nullptr);
    if (!registered)
        return nullptr;
    auto* window = new TBombWindow(host);
    // The form's styles all at once: topmost, layered, click-through, no
    // taskbar button.
    if (!window->Window::Create(kClassName, "BombWindow", WS_POPUP,
                                WS_EX_TOPMOST | WS_EX_LAYERED | kClickThroughToolWindow, left, top,
                                width, height, owner)) {
        delete window;
        return nullptr;
    }
    window->timerMain.Attach(window->Handle());
    window->timerChase.Attach(window->Handle());
    return window;
}

TBombWindow* TBombWindow::Create(EffectHost& host, HWND owner)
{
    TBombWindow* window = CreateNative(host, owner, 0, 0, kFormClientWidth, kFormClientHeight);
    if (window)
        window->FormCreate();
    return window;
}

TBombWindow* TBombWindow::Create(EffectHost& host, HWND owner, const Placement& placement)
{
    // A borderless popup's window is its client area.
    RECT rc{0, 0, placement.clientWidth, placement.clientHeight};
    AdjustWindowRectEx(&rc, WS_POPUP, FALSE,
                       WS_EX_TOPMOST | WS_EX_LAYERED | kClickThroughToolWindow);
    TBombWindow* window =
        CreateNative(host, owner, placement.left + rc.left, placement.top + rc.top,
                     rc.right - rc.left, rc.bottom - rc.top);
    if (!window)
        return nullptr;
    if (placement.glass)
        window->EnableGlass();
    else
        window->SetLayeredColourKey(placement.key, placement.alpha);
    return window;
}

void TBombWindow::ShowFirstFrame()
{
    // Shown without ever becoming the active window; the first frame is
    // drawn right after, so nothing is painted twice.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                     SWP_SHOWWINDOW | SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
    DrawFrame(0);
}

void TBombWindow::SetPlan(const BombWindowState& plan)
{
    BombWindowState& fields = *this;
    fields = plan;
}

void TBombWindow::FormCreate()
{
    // AlphaBlend and TransparentColor of the form: black is keyed out until
    // the launcher gives the image's own key colour.
    SetLayeredColourKey(RGB(0, 0, 0), 255);
}

void TBombWindow::SetLayeredColourKey(COLORREF key, BYTE alpha)
{
    keyColour_ = key;
    alpha_ = alpha;
    SetLayeredWindowAttributes(Handle(), keyColour_, alpha_, LWA_COLORKEY | LWA_ALPHA);
}

void TBombWindow::SetAlphaBlendValue(BYTE alpha)
{
    if (glass_ || alpha == alpha_)
        return;
    SetLayeredColourKey(keyColour_, alpha);
}

void TBombWindow::EnableGlass()
{
    glass_ = true;
    keyColour_ = RGB(0, 0, 0);
    alpha_ = 255;
    SetLayeredWindowAttributes(Handle(), 0, 255, LWA_ALPHA);
    ExtendGlassIntoClientArea(Handle());
}

void TBombWindow::DrawFrame(int32_t index)
{
    win32::ClientDC dc(Handle());
    DrawFrame(index, dc.Get());
}

void TBombWindow::DrawFrame(int32_t index, HDC target)
{
    if (!pEffect)
        return;
    const SIZE client = ClientSize();
    if (iAeroMode != 0) {
        const auto i = FrameImageIndex(index, iPtnOffset, pEffect->AeroImages.size());
        const FrameStep* step = CurrentStep(*this);
        if (!i || !pEffect->AeroDrawing || !step)
            return;
        const GdiAeroSurface& surface = AsGdiSurface(*pEffect->AeroDrawing);
        const GdiplusAeroImage& image = AsGdiplusImage(*pEffect->AeroImages[*i]);
        // The surface has the size of alpha image 0.
        const AeroImage& first = *pEffect->AeroImages[0];
        DrawAeroFrame(surface, image, step->Alpha);
        CopyFrame(surface.hAeroDC(), first.Width(), first.Height(), image.Width(), image.Height(),
                  target, client.cx, client.cy);
        return;
    }
    const auto i = FrameImageIndex(index, iPtnOffset, pEffect->Images.size());
    if (!i)
        return;
    const SkinImage& image = *pEffect->Images[*i];
    ImageSelection selection(SharedImageDC(), image);
    if (!selection.Source())
        return;
    CopyFrame(selection.Source(), image.Width(), image.Height(), image.Width(), image.Height(),
              target, client.cx, client.cy);
}

LRESULT TBombWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == kMainTimerId)
            timerMainTimer();  // may free this window: nothing after it
        else if (wParam == kChaseTimerId)
            timerChaseTimer();
        return 0;
    case WM_PAINT:
        FormPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // every frame covers the whole client area
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_CLOSE:
        // Closed by another program: end as at the script's end, so the
        // window is uncounted like any other.
        EndEffect();
        return 0;
    default:
        return DefaultHandling(message, wParam, lParam);
    }
}

void TBombWindow::FormPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    if (const FrameStep* step = CurrentStep(*this))
        DrawFrame(step->Image, dc);
    EndPaint(Handle(), &paint);
}

void TBombWindow::timerMainTimer()
{
    const bool finished = AdvanceStep(*this);
    if (ShouldEndWindow(*this, finished, host_.IsStopping() != 0, IsWindowVisible(Handle()))) {
        EndEffect();
        return;
    }
    const FrameStep& step = *CurrentStep(*this);
    DrawFrame(step.Image);
    if (iAeroMode == 0)
        SetAlphaBlendValue(static_cast<BYTE>(step.Alpha));
    timerMain.SetInterval(static_cast<UINT>(StepInterval(*pEffect, step, iSizeRate)));

    if (step.MoveX == 0 && step.MoveY == 0)
        return;
    const RECT rc = WindowRect();
    const SIZE client = ClientSize();
    const bool wrap = pEffect->iWrapImage != 0;
    const ScreenRect area =
        WrapArea(*this, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    int32_t left = rc.left;
    int32_t top = rc.top;
    if (step.MoveX != 0) {
        const AxisMove move =
            MoveAlongAxis(left, step.MoveX, iGainX, client.cx, area.left, area.right, wrap);
        if (ReportsCentre(*this))
            host_.DownCentre(iSide).x = move.centre;
        left = move.position;
    }
    if (step.MoveY != 0) {
        const AxisMove move =
            MoveAlongAxis(top, step.MoveY, iGainY, client.cy, area.top, area.bottom, wrap);
        if (ReportsCentre(*this))
            host_.DownCentre(iSide).y = move.centre;
        top = move.position;
    }
    MoveTo(left, top);
}

void TBombWindow::timerChaseTimer()
{
    const RECT rc = WindowRect();
    const ScreenPoint topLeft = ChaseCursor(*this, ScreenPoint{rc.left, rc.top}, CursorPosition());
    if (topLeft == ScreenPoint{rc.left, rc.top})
        return;
    MoveTo(topLeft.x, topLeft.y);
    // Dragged along by the cursor is moved too: the side's release effect
    // starts where this window is now, not where its script last put it.
    if (ReportsCentre(*this)) {
        const SIZE client = ClientSize();
        host_.DownCentre(iSide) = WindowCentre(topLeft, client.cx, client.cy);
    }
}

void TBombWindow::OnHandlerError(UINT)
{
    // Whatever failed, the effect ends: a known state, and its count goes.
    EndEffect();
}

void TBombWindow::EndEffect()
{
    if (ended_)
        return;  // uncounted once, whichever way it ends
    ended_ = true;
    Hide();
    timerMain.SetEnabled(false);
    timerChase.SetEnabled(false);
    host_.AddActiveEffects(-1);
    DestroyWindow(Handle());  // frees this object on its way out
}

void TBombWindow::OnNativeWindowDestroyed()
{
    delete this;
}
