// The about box: the controls that the hidden main window shows when the
// user asks for About. The main window creates them once, right after its
// native window exists, and passes every message to HandleMessage first.
#pragma once

#include "app/AboutLayout.h"
#include "win32/Handles_win.h"

#include <windows.h>

#include <functional>
#include <string>

class AboutBox {
public:
    // Hands a link's target ("mailto:..." or a web address) to the system.
    using ShellOpen = std::function<void(const std::string& target)>;

    // ShellExecuteA with no owner, the verb "open" and SW_SHOWNORMAL; the
    // result is not looked at (the shell reports its own failures).
    static void OpenWithShell(const std::string& target);

    explicit AboutBox(ShellOpen shellOpen = &AboutBox::OpenWithShell);
    ~AboutBox();
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    // Creates the controls in form, whose client area is the box. Returns
    // false when a control or font could not be made.
    bool Create(HWND form);

    // The middle title label's font colour (the form's own default is the
    // button face colour).
    void SetTitleMidColour(COLORREF colour);

    // Handles the messages of the form that concern the box. Returns true
    // with result set when the message needs no further handling.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND Control(AboutControl control) const { return controls_[Index(control)]; }
    // A label's or link's font colour as it paints now.
    COLORREF FontColour(AboutControl control) const;

    // Event handlers, named as the form binds them.
    void btnOKClick();
    void hlblMailClick();
    void hlblURLClick();
    void hlblMouseEnter(AboutControl link);
    void hlblMouseLeave(AboutControl link);

private:
    static constexpr int kFirstControlId = 1000;

    static size_t Index(AboutControl control) { return static_cast<size_t>(control); }
    static int ControlId(AboutControl control)
    {
        return kFirstControlId + static_cast<int>(control);
    }
    static bool FromControlId(UINT_PTR id, AboutControl& control);

    static LRESULT CALLBACK LinkProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT LinkMessage(HWND hwnd, AboutControl link, UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateFonts();
    HFONT FontFor(AboutLayout::Font font) const;
    void FitLabelsToTheirText();
    void Paint(AboutControl control, HDC dc, const RECT& itemRect);
    void PaintLayer(AboutControl layer, HDC dc, const RECT& rect);
    void SetLinkColour(AboutControl link, COLORREF colour);
    int LinkIndex(AboutControl link) const { return link == AboutControl::hlblMail ? 0 : 1; }

    ShellOpen shellOpen_;
    HWND form_ = nullptr;
    HWND controls_[kAboutControlCount] = {};
    AboutLayout::Layout layout_ = AboutLayout::FormLayout();
    win32::UniqueFont formFont_;
    win32::UniqueFont titleFont_;
    win32::UniqueFont versionFont_;
    win32::UniqueFont linkFont_;
    win32::UniqueIcon icon_;
    COLORREF titleMidColour_;
    COLORREF linkColours_[2] = {AboutLayout::kLinkColour, AboutLayout::kLinkColour};
    bool linkHovered_[2] = {false, false};
};
