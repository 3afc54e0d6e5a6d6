#include "app/AboutBox_win.h"

#include "win32/MessageBoundary_win.h"

#include <shellapi.h>

#include <exception>
#include <utility>

namespace {

using AboutLayout::Kind;

// "ＭＳ Ｐゴシック", the form's font, held as UTF-16 so that the name does not
// depend on the system code page.
constexpr wchar_t kFormFace[] = L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
constexpr wchar_t kArial[] = L"Arial";
constexpr int kFormFontHeight = 12;
constexpr int kTitleFontHeight = 35;
constexpr int kVersionFontHeight = 17;
constexpr int kLinkFontHeight = 12;
// What a glyph may draw past the width DrawText measures (the tip of a
// slash, say): a label that grows for its text takes this much more.
constexpr int kGlyphOverhang = 3;

// A font whose character height (not cell height) is height pixels.
win32::UniqueFont MakeFont(const wchar_t* face, int height, LONG weight, BYTE charset)
{
    LOGFONTW font{};
    font.lfHeight = -height;
    font.lfWeight = weight;
    font.lfCharSet = charset;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return win32::UniqueFont(CreateFontIndirectW(&font));
}

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

bool FaceInstalled(const wchar_t* face, BYTE charset)
{
    LOGFONTW query{};
    query.lfCharSet = charset;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    win32::ClientDC screen(nullptr);
    bool found = false;
    EnumFontFamiliesExW(screen.Get(), &query, &NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The form's font where the system has it. Without it the font mapper's
// pick for the Shift-JIS character set can be any face at all, often one
// without Latin letters; the system's own message font reads well instead.
win32::UniqueFont MakeFormFont()
{
    if (FaceInstalled(kFormFace, SHIFTJIS_CHARSET))
        return MakeFont(kFormFace, kFormFontHeight, FW_NORMAL, SHIFTJIS_CHARSET);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        lstrcpynW(metrics.lfMessageFont.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
    return MakeFont(metrics.lfMessageFont.lfFaceName, kFormFontHeight, FW_NORMAL, DEFAULT_CHARSET);
}

// The window procedure of the STATIC class, which the links extend.
WNDPROC StaticProcedure(HWND hwnd)
{
    return reinterpret_cast<WNDPROC>(GetClassLongPtrA(hwnd, GCLP_WNDPROC));
}

}  // namespace

void AboutBox::OpenWithShell(const std::string& target)
{
    ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

AboutBox::AboutBox(ShellOpen shellOpen)
    : shellOpen_(std::move(shellOpen)),
      titleMidColour_(GetSysColor(COLOR_BTNFACE))
{
}

AboutBox::~AboutBox()
{
    // Normally the controls went with the form. If the form outlives this
    // object, take them down now: the links call back into it.
    for (HWND control : controls_) {
        if (control)
            DestroyWindow(control);
    }
}

bool AboutBox::Create(HWND form)
{
    form_ = form;
    if (!CreateFonts())
        return false;
    FitLabelsToTheirText();
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    icon_.Reset(static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(1), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR)));

    for (const AboutLayout::ControlEntry& entry : AboutLayout::Controls()) {
        // Labels, links and the image are drawn by the box itself (they are
        // transparent and overlap); the group box and the button are the
        // system's own.
        const char* className = "STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        switch (entry.kind) {
        case Kind::kLabel:
        case Kind::kImage:
            style |= SS_OWNERDRAW;
            break;
        case Kind::kLink:
            style |= SS_OWNERDRAW | SS_NOTIFY;  // clicks come back as STN_CLICKED
            break;
        case Kind::kGroupBox:
            className = "BUTTON";
            style |= BS_GROUPBOX | WS_GROUP;
            break;
        case Kind::kButton:
            className = "BUTTON";
            style |= BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;
            break;
        }
        // Created in table order, so the z-order (and with it the tab order)
        // is the form's.
        const AboutLayout::Rect& at = layout_[Index(entry.control)];
        const HWND control =
            CreateWindowExA(0, className, AboutLayout::Text(entry.control).c_str(), style, at.left,
                            at.top, at.width, at.height, form,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(entry.control))),
                            instance, nullptr);
        if (!control)
            return false;
        controls_[Index(entry.control)] = control;
        // Owner-drawn controls get their font too, so that anyone who asks a
        // control for its font (a screen reader, say) hears the truth.
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(entry.font)), FALSE);
        if (entry.kind == Kind::kLink) {
            SetWindowLongPtrA(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LinkProcedure));
        }
    }
    return true;
}

bool AboutBox::CreateFonts()
{
    formFont_ = MakeFormFont();
    titleFont_ = MakeFont(kArial, kTitleFontHeight, FW_BOLD, DEFAULT_CHARSET);
    versionFont_ = MakeFont(kArial, kVersionFontHeight, FW_NORMAL, DEFAULT_CHARSET);
    linkFont_ = MakeFont(kArial, kLinkFontHeight, FW_NORMAL, DEFAULT_CHARSET);
    return formFont_ && titleFont_ && versionFont_ && linkFont_;
}

void AboutBox::FitLabelsToTheirText()
{
    // Measured on the screen: a monochrome memory DC would measure the text
    // without smoothing, and smoothed text can come out a pixel wider.
    win32::ClientDC dc(nullptr);
    if (!dc.Get())
        return;
    for (const AboutLayout::ControlEntry& entry : AboutLayout::Controls()) {
        if (!AboutLayout::ShowsText(entry.control))
            continue;
        win32::ScopedSelect font(dc.Get(), FontFor(entry.font));
        const std::string text = AboutLayout::Text(entry.control);
        RECT extent{0, 0, 0, 0};
        DrawTextA(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent,
                  DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
        AboutLayout::Rect& at = layout_[Index(entry.control)];
        int width = extent.right - extent.left;
        if (width > at.width)
            width += kGlyphOverhang;
        at = AboutLayout::FitText(at, entry.align, width, extent.bottom - extent.top);
    }
}

HFONT AboutBox::FontFor(AboutLayout::Font font) const
{
    switch (font) {
    case AboutLayout::Font::kTitle:
        return titleFont_.Get();
    case AboutLayout::Font::kVersion:
        return versionFont_.Get();
    case AboutLayout::Font::kLink:
        return linkFont_.Get();
    case AboutLayout::Font::kForm:
        break;
    }
    return formFont_.Get();
}

void AboutBox::SetTitleMidColour(COLORREF colour)
{
    titleMidColour_ = colour;
    if (HWND label = Control(AboutControl::lblAboutMid))
        InvalidateRect(label, nullptr, FALSE);
}

COLORREF AboutBox::FontColour(AboutControl control) const
{
    switch (AboutLayout::Entry(control).colour) {
    case AboutLayout::Colour::kWhite:
        return AboutLayout::kWhiteColour;
    case AboutLayout::Colour::kTitleMid:
        return titleMidColour_;
    case AboutLayout::Colour::kLink:
        return linkColours_[LinkIndex(control)];
    case AboutLayout::Colour::kWindowText:
        break;
    }
    return GetSysColor(COLOR_WINDOWTEXT);
}

bool AboutBox::FromControlId(UINT_PTR id, AboutControl& control)
{
    if (id < kFirstControlId || id >= static_cast<UINT_PTR>(kFirstControlId + kAboutControlCount))
        return false;
    control = static_cast<AboutControl>(id - kFirstControlId);
    return true;
}

bool AboutBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (!form_)
        return false;
    AboutControl control{};
    switch (message) {
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType != ODT_STATIC || !FromControlId(item->CtlID, control))
            return false;
        Paint(control, item->hDC, item->rcItem);
        result = TRUE;
        return true;
    }
    case WM_COMMAND: {
        // Notifications of our own controls only; menus send no handle.
        if (!FromControlId(LOWORD(wParam), control) ||
            reinterpret_cast<HWND>(lParam) != Control(control))
            return false;
        const WORD code = HIWORD(wParam);
        if (control == AboutControl::btnOK && code == BN_CLICKED)
            btnOKClick();
        else if (control == AboutControl::hlblMail && code == STN_CLICKED)
            hlblMailClick();
        else if (control == AboutControl::hlblURL && code == STN_CLICKED)
            hlblURLClick();
        else
            return false;
        result = 0;
        return true;
    }
    case WM_SETFOCUS:
        // As in a dialog, the keyboard goes to the first control that takes
        // it: OK, so that the space bar closes the box.
        if (HWND ok = Control(AboutControl::btnOK)) {
            SetFocus(ok);
            result = 0;
            return true;
        }
        return false;
    case WM_NCDESTROY:
        // The controls have gone with the form.
        for (HWND& each : controls_)
            each = nullptr;
        form_ = nullptr;
        return false;
    default:
        return false;
    }
}

void AboutBox::Paint(AboutControl control, HDC dc, const RECT& itemRect)
{
    const int width = itemRect.right - itemRect.left;
    const int height = itemRect.bottom - itemRect.top;
    if (width <= 0 || height <= 0)
        return;
    // Composed off screen, so that a link changing colour does not flicker.
    win32::UniqueMemoryDC memory(CreateCompatibleDC(dc));
    win32::UniqueBitmap bitmap(CreateCompatibleBitmap(dc, width, height));
    if (!memory || !bitmap)
        return;
    win32::ScopedSelect selected(memory.Get(), bitmap.Get());
    const RECT all{0, 0, width, height};
    FillRect(memory.Get(), &all, GetSysColorBrush(COLOR_BTNFACE));

    // Every layer that crosses this control, in drawing order: whichever of
    // the overlapping title labels repaints, the stack comes out the same.
    const AboutLayout::Rect& origin = layout_[Index(control)];
    for (AboutControl layer : AboutLayout::LayersOver(control, layout_)) {
        const AboutLayout::Rect& at = layout_[Index(layer)];
        const RECT rect{at.left - origin.left, at.top - origin.top, at.Right() - origin.left,
                        at.Bottom() - origin.top};
        PaintLayer(layer, memory.Get(), rect);
    }
    BitBlt(dc, itemRect.left, itemRect.top, width, height, memory.Get(), 0, 0, SRCCOPY);
}

void AboutBox::PaintLayer(AboutControl layer, HDC dc, const RECT& rect)
{
    const AboutLayout::ControlEntry& entry = AboutLayout::Entry(layer);
    if (entry.kind == Kind::kImage) {
        if (icon_)
            DrawIconEx(dc, rect.left, rect.top, icon_.Get(), rect.right - rect.left,
                       rect.bottom - rect.top, 0, nullptr, DI_NORMAL);
        return;
    }
    UINT format = DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_TOP;
    switch (entry.align) {
    case AboutLayout::Align::kCentre:
        format |= DT_CENTER;
        break;
    case AboutLayout::Align::kRight:
        format |= DT_RIGHT;
        break;
    case AboutLayout::Align::kLeft:
        format |= DT_LEFT;
        break;
    }
    win32::ScopedSelect font(dc, FontFor(entry.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, FontColour(layer));
    RECT textRect = rect;
    const std::string text = AboutLayout::Text(layer);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format);
}

void AboutBox::btnOKClick()
{
    ShowWindow(form_, SW_HIDE);
}

void AboutBox::hlblMailClick()
{
    shellOpen_(AboutLayout::LinkTarget(AboutControl::hlblMail));
}

void AboutBox::hlblURLClick()
{
    shellOpen_(AboutLayout::LinkTarget(AboutControl::hlblURL));
}

void AboutBox::hlblMouseEnter(AboutControl link)
{
    linkHovered_[LinkIndex(link)] = true;
    SetLinkColour(link, AboutLayout::kLinkHoverColour);
}

void AboutBox::hlblMouseLeave(AboutControl link)
{
    linkHovered_[LinkIndex(link)] = false;
    SetLinkColour(link, AboutLayout::kLinkColour);
}

void AboutBox::SetLinkColour(AboutControl link, COLORREF colour)
{
    linkColours_[LinkIndex(link)] = colour;
    if (HWND control = Control(link))
        InvalidateRect(control, nullptr, FALSE);
}

LRESULT CALLBACK AboutBox::LinkProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<AboutBox*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    AboutControl link{};
    if (self && FromControlId(static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), link)) {
        // A window procedure of its own: the same boundary as win32::Window.
        try {
            return self->LinkMessage(hwnd, link, message, wParam, lParam);
        } catch (const std::exception& error) {
            win32::ReportHandlerError(error.what());
        } catch (...) {
            win32::ReportHandlerError("unknown error");
        }
        return win32::AnswerAfterHandlerError(hwnd, message);
    }
    return CallWindowProcA(StaticProcedure(hwnd), hwnd, message, wParam, lParam);
}

LRESULT AboutBox::LinkMessage(HWND hwnd, AboutControl link, UINT message, WPARAM wParam,
                              LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
    case WM_MOUSEMOVE:
        if (!linkHovered_[LinkIndex(link)]) {
            // The system tells the link when the pointer has left it.
            TRACKMOUSEEVENT track{};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = hwnd;
            TrackMouseEvent(&track);
            hlblMouseEnter(link);
        }
        break;
    case WM_MOUSELEAVE:
        if (linkHovered_[LinkIndex(link)])
            hlblMouseLeave(link);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        controls_[Index(link)] = nullptr;
        break;
    default:
        break;
    }
    return CallWindowProcA(StaticProcedure(hwnd), hwnd, message, wParam, lParam);
}
