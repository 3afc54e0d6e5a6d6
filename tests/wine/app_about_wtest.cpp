// The about box's controls in a form of their own: where they lie, in which
// order they stack, their fonts, how the embossed title and the links
// paint, and what the links and the OK button do. Pictures are taken with
// WM_PRINTCLIENT into a 32-bit DIB, so nothing depends on the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AboutBox_win.h"
#include "app/AboutInfo.h"
#include "dib_canvas.h"
#include "win32/Window_win.h"

namespace {

using C = AboutControl;

constexpr COLORREF kViolet = RGB(192, 32, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A form like the main window: dialog frame, 405 x 299 client area, every
// message offered to the about box first.
class AboutForm : public win32::Window {
public:
    explicit AboutForm(AboutBox::ShellOpen shellOpen) : box(std::move(shellOpen)) {}

    bool Create()
    {
        if (!RegisterWindowClass("KablamAboutTestForm", 0, nullptr, nullptr,
                                 GetSysColorBrush(COLOR_BTNFACE)))
            return false;
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        RECT rc{0, 0, 405, 299};
        AdjustWindowRectEx(&rc, style, FALSE, WS_EX_DLGMODALFRAME);
        return Window::Create("KablamAboutTestForm", "About Kablam", style, WS_EX_DLGMODALFRAME, 40,
                              40, rc.right - rc.left, rc.bottom - rc.top, nullptr) &&
               box.Create(Handle());
    }

    AboutBox box;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (box.HandleMessage(message, wParam, lParam, result))
            return result;
        return DefaultHandling(message, wParam, lParam);
    }
};

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<AboutForm>(
            [this](const std::string& target) { opened_.push_back(target); });
        ASSERT_TRUE(form_->Create());
    }

    HWND Form() const { return form_->Handle(); }
    HWND Control(AboutControl control) const { return form_->box.Control(control); }

    // The control's rectangle in the form's client area.
    RECT Bounds(AboutControl control) const
    {
        RECT rc{};
        GetWindowRect(Control(control), &rc);
        MapWindowPoints(HWND_DESKTOP, Form(), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }

    std::unique_ptr<AboutForm> form_;
    std::vector<std::string> opened_;
};

// What the control paints, as the system asks it to paint.
std::unique_ptr<DibCanvas> Picture(HWND control)
{
    RECT rc{};
    GetClientRect(control, &rc);
    auto canvas = std::make_unique<DibCanvas>(rc.right, rc.bottom, 0);
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->Dc()), PRF_CLIENT);
    GdiFlush();
    return canvas;
}

std::string ClassOf(HWND hwnd)
{
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND hwnd)
{
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

LOGFONTW FontOf(HWND hwnd)
{
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

// Where the control's text puts ink when drawn at (0, 0) in the control's
// own font: its measured size, and the extent of the pixels it colours.
struct TextInk {
    int width = 0;  // as DrawText measures it
    int height = 0;
    int left = 0;  // ink columns left .. right - 1, rows up to bottom - 1
    int right = 0;
    int bottom = 0;
};

TextInk InkOf(HWND control)
{
    const std::string text = TextOf(control);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    DibCanvas canvas(600, 80, 0);
    const RECT all{0, 0, 600, 80};
    FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const HGDIOBJ old = SelectObject(canvas.Dc(), font);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    TextInk ink;
    RECT extent{0, 0, 0, 0};
    const UINT format = DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE;
    DrawTextA(canvas.Dc(), text.c_str(), static_cast<int>(text.size()), &extent,
              format | DT_CALCRECT);
    ink.width = extent.right;
    ink.height = extent.bottom;
    RECT at{20, 0, 600, 80};  // room for ink left of the pen
    DrawTextA(canvas.Dc(), text.c_str(), static_cast<int>(text.size()), &at, format);
    SelectObject(canvas.Dc(), old);
    GdiFlush();
    ink.left = 600;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (canvas.ColourAt(x, y) == RGB(255, 255, 255))
                continue;
            ink.left = std::min(ink.left, x - 20);
            ink.right = std::max(ink.right, x - 20 + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

void DeliverPendingMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

TEST_F(AboutBoxTest, ControlsLieWhereTheFormPutsThem)
{
    struct Case {
        AboutControl control;
        const char* className;
        std::string text;
        RECT bounds;  // left, top, right, bottom in the form's client area
    };
    const std::string title = "Kablam";
    const Case cases[] = {
        {C::lblAboutBtm, "Static", title, {2, 31, 2 + 404, 31 + 41}},
        {C::lblAboutTop, "Static", title, {0, 29, 404, 29 + 41}},
        {C::lblAboutMid, "Static", title, {1, 30, 1 + 404, 30 + 41}},
        {C::lblVersion,
         "Static",
         std::string(49, ' ') + "Version " KABLAM_VERSION_SHORT,
         {-1, 76, -1 + 406, 76 + 27}},
        {C::imgIcon, "Static", "", {69, 34, 69 + 32, 34 + 32}},
        // The notice lines, between the version and the group box.
        {C::lblCopyright, "Static", AboutInfo::kCopyright, {0, 118, 405, 118 + 15}},
        {C::lblFreeSoftware, "Static", AboutInfo::kFreeSoftware, {0, 137, 405, 137 + 15}},
        {C::gbContact, "Button", " Contact ", {61, 173, 61 + 283, 173 + 71}},
        // The group's controls lie at their places relative to it.
        {C::lblMail, "Static", "Mail :", {61 + 15, 173 + 20, 61 + 15 + 27, 173 + 20 + 12}},
        {C::lblURL, "Static", "URL :", {61 + 14, 173 + 42, 61 + 14 + 28, 173 + 42 + 12}},
        {C::hlblMail,
         "Static",
         AboutInfo::kMailAddress,
         {61 + 48, 173 + 20, 61 + 48 + 136, 173 + 20 + 15}},
        {C::hlblURL,
         "Static",
         AboutInfo::kWebPage,
         {61 + 50, 173 + 42, 61 + 50 + 128, 173 + 42 + 15}},
        {C::btnOK, "Button", "OK", {165, 260, 165 + 75, 260 + 25}},
    };
    for (const Case& c : cases) {
        const char* name = AboutLayout::Entry(c.control).name;
        const HWND control = Control(c.control);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(GetParent(control), Form());
        EXPECT_STRCASEEQ(ClassOf(control).c_str(), c.className) << name;
        EXPECT_EQ(TextOf(control), c.text) << name;
        const RECT at = Bounds(c.control);
        const int width = at.right - at.left;
        const int height = at.bottom - at.top;
        const int tableWidth = c.bounds.right - c.bounds.left;
        const int tableHeight = c.bounds.bottom - c.bounds.top;
        if (!AboutLayout::ShowsText(c.control)) {
            EXPECT_EQ(at.left, c.bounds.left) << name;
            EXPECT_EQ(at.top, c.bounds.top) << name;
            EXPECT_EQ(width, tableWidth) << name;
            EXPECT_EQ(height, tableHeight) << name;
            continue;
        }
        // A label whose text this system draws larger than the form's
        // fonts did grows away from its aligned edge; none of the text's ink
        // is cut off.
        const TextInk ink = InkOf(control);
        const AboutLayout::Align align = AboutLayout::Entry(c.control).align;
        EXPECT_EQ(at.top, c.bounds.top) << name;
        EXPECT_GE(width, tableWidth) << name;
        EXPECT_GE(height, tableHeight) << name;
        if (ink.width <= tableWidth && ink.height <= tableHeight) {
            EXPECT_EQ(width, tableWidth) << name;
            EXPECT_EQ(height, tableHeight) << name;
        }
        int pen = 0;  // where DrawText starts the text in the label
        if (align == AboutLayout::Align::kLeft) {
            EXPECT_EQ(at.left, c.bounds.left) << name;
        } else if (align == AboutLayout::Align::kRight) {
            EXPECT_EQ(at.right, c.bounds.right) << name;
            pen = width - ink.width;
        } else {
            EXPECT_LE(std::abs((at.left + at.right) - (c.bounds.left + c.bounds.right)), 1) << name;
            pen = (width - ink.width) / 2;
        }
        EXPECT_GE(pen + ink.left, 0) << name;
        EXPECT_LE(pen + ink.right, width) << name;
        EXPECT_LE(ink.bottom, height) << name;
    }
}

TEST_F(AboutBoxTest, ControlsStackInCreationOrderAndOnlyOkTakesTheKeyboard)
{
    std::vector<HWND> expected;
    for (const auto& entry : AboutLayout::Controls())
        expected.push_back(Control(entry.control));
    std::vector<HWND> stacked;
    for (HWND child = GetWindow(Form(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        stacked.push_back(child);
    EXPECT_EQ(stacked, expected);

    for (const auto& entry : AboutLayout::Controls()) {
        const LONG style = GetWindowLongA(Control(entry.control), GWL_STYLE);
        EXPECT_EQ((style & WS_TABSTOP) != 0, entry.control == C::btnOK) << entry.name;
    }

    // Focus given to the form goes on to OK, so the space bar presses it.
    ShowWindow(Form(), SW_SHOW);
    SetFocus(Form());
    EXPECT_EQ(GetFocus(), Control(C::btnOK));
}

TEST_F(AboutBoxTest, FontsOfTheTitleVersionLinksAndForm)
{
    struct Case {
        AboutControl control;
        const wchar_t* face;  // null: the form's font
        LONG height;
        bool bold;
    };
    const Case cases[] = {
        {C::lblAboutBtm, L"Arial", -35, true},  {C::lblAboutTop, L"Arial", -35, true},
        {C::lblAboutMid, L"Arial", -35, true},  {C::lblVersion, L"Arial", -17, false},
        {C::hlblMail, L"Arial", -12, false},    {C::hlblURL, L"Arial", -12, false},
        {C::lblMail, nullptr, -12, false},      {C::lblURL, nullptr, -12, false},
        {C::gbContact, nullptr, -12, false},    {C::btnOK, nullptr, -12, false},
        {C::lblCopyright, nullptr, -12, false},
    };
    const LOGFONTW formFont = FontOf(Control(C::btnOK));
    // "ＭＳ Ｐゴシック" with its Shift-JIS character set, or, where the system
    // lacks it, a face of the system's choice with the default set.
    const std::wstring japaneseFace = L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
    if (formFont.lfFaceName == japaneseFace)
        EXPECT_EQ(formFont.lfCharSet, SHIFTJIS_CHARSET);
    else
        EXPECT_EQ(formFont.lfCharSet, DEFAULT_CHARSET);
    EXPECT_NE(formFont.lfFaceName[0], L'\0');

    for (const Case& c : cases) {
        const LOGFONTW font = FontOf(Control(c.control));
        const std::wstring face = c.face ? c.face : formFont.lfFaceName;
        EXPECT_EQ(std::wstring(font.lfFaceName), face) << AboutLayout::Entry(c.control).name;
        EXPECT_EQ(font.lfHeight, c.height) << AboutLayout::Entry(c.control).name;
        EXPECT_EQ(font.lfWeight >= FW_BOLD, c.bold) << AboutLayout::Entry(c.control).name;
    }
}

TEST_F(AboutBoxTest, TitleIsEmbossedWhicheverLabelRepaints)
{
    const COLORREF mid = RGB(10, 120, 200);
    form_->box.SetTitleMidColour(mid);
    const COLORREF dark = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF white = RGB(255, 255, 255);

    const AboutControl labels[] = {C::lblAboutBtm, C::lblAboutTop, C::lblAboutMid};
    std::unique_ptr<DibCanvas> pictures[3];
    for (int i = 0; i < 3; ++i)
        pictures[i] = Picture(Control(labels[i]));

    // The face-coloured copy lies on top: it shows the most; the white and
    // dark copies show as one-pixel edges around it.
    const DibCanvas& middle = *pictures[2];
    const int midPixels = middle.Count(mid);
    EXPECT_GT(middle.Count(white), 0);
    EXPECT_GT(middle.Count(dark), 0);
    EXPECT_GT(midPixels, middle.Count(white));
    EXPECT_GT(midPixels, middle.Count(dark));
    EXPECT_GT(middle.Count(GetSysColor(COLOR_BTNFACE)), midPixels);  // the face shows through

    // Where the three labels overlap, each paints the same stack.
    RECT rects[3];
    for (int i = 0; i < 3; ++i)
        rects[i] = Bounds(labels[i]);
    RECT common = rects[0];
    IntersectRect(&common, &common, &rects[1]);
    IntersectRect(&common, &common, &rects[2]);
    ASSERT_FALSE(IsRectEmpty(&common));
    int differences = 0;
    for (int y = common.top; y < common.bottom; ++y) {
        for (int x = common.left; x < common.right; ++x) {
            const COLORREF reference = pictures[2]->ColourAt(x - rects[2].left, y - rects[2].top);
            for (int i = 0; i < 2; ++i)
                differences +=
                    pictures[i]->ColourAt(x - rects[i].left, y - rects[i].top) != reference;
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(AboutBoxTest, LinksTurnVioletUnderThePointerAndBlueWhenItLeaves)
{
    for (AboutControl link : {C::hlblMail, C::hlblURL}) {
        const AboutControl other = link == C::hlblMail ? C::hlblURL : C::hlblMail;
        const HWND hwnd = Control(link);
        SCOPED_TRACE(AboutLayout::Entry(link).name);

        auto before = Picture(hwnd);
        EXPECT_GT(before->Count(kBlue), 0);
        EXPECT_EQ(before->Count(kViolet), 0);

        // Twice, so that a link that has been left can light up again.
        for (int round = 0; round < 2; ++round) {
            SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
            EXPECT_EQ(form_->box.FontColour(link), kViolet);
            EXPECT_EQ(form_->box.FontColour(other), kBlue);
            auto hovered = Picture(hwnd);
            EXPECT_GT(hovered->Count(kViolet), 0);
            EXPECT_EQ(hovered->Count(kBlue), 0);

            // The pointer is not really there: the system may already have
            // posted the leave. Either way, the leave makes it blue.
            DeliverPendingMessages();
            SendMessageA(hwnd, WM_MOUSELEAVE, 0, 0);
            EXPECT_EQ(form_->box.FontColour(link), kBlue);
            auto left = Picture(hwnd);
            EXPECT_GT(left->Count(kBlue), 0);
            EXPECT_EQ(left->Count(kViolet), 0);
        }
    }
}

TEST_F(AboutBoxTest, OnlyTheLinksShowTheHandCursor)
{
    const HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    for (AboutControl control : {C::hlblMail, C::hlblURL, C::lblMail, C::lblAboutMid}) {
        const HWND hwnd = Control(control);
        SetCursor(nullptr);
        SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        const bool isLink = AboutLayout::Entry(control).kind == AboutLayout::Kind::kLink;
        EXPECT_EQ(GetCursor() == hand, isLink) << AboutLayout::Entry(control).name;
    }
}

TEST_F(AboutBoxTest, LinkClicksHandTheirTargetsToTheShell)
{
    struct Case {
        AboutControl clicked;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {C::hlblMail, {std::string("mailto:") + AboutInfo::kMailAddress}},
        {C::hlblURL, {AboutInfo::kWebPage}},
        {C::lblMail, {}},  // a plain label does nothing
        {C::lblAboutMid, {}},
    };
    for (const Case& c : cases) {
        opened_.clear();
        const HWND hwnd = Control(c.clicked);
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        EXPECT_EQ(opened_, c.opened) << AboutLayout::Entry(c.clicked).name;
    }
}

TEST_F(AboutBoxTest, OkHidesTheFormAndOpensNothing)
{
    ShowWindow(Form(), SW_SHOW);
    ASSERT_TRUE(IsWindowVisible(Form()));
    SendMessageA(Control(C::btnOK), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(Form()));
    EXPECT_TRUE(IsWindow(Form()));
    EXPECT_TRUE(opened_.empty());
}

TEST(AboutBoxLifetime, ControlsOutlivingTheBoxAreTakenDown)
{
    // A form that outlives its about box must not keep links that call
    // into the dead object.
    win32::Window::RegisterWindowClass("KablamAboutTestHost");
    win32::Window host;
    ASSERT_TRUE(host.Create("KablamAboutTestHost", "", WS_POPUP, 0, 0, 0, 405, 299, nullptr));
    HWND link = nullptr;
    {
        AboutBox box([](const std::string&) {});
        ASSERT_TRUE(box.Create(host.Handle()));
        link = box.Control(C::hlblMail);
        ASSERT_TRUE(IsWindow(link));
    }
    EXPECT_FALSE(IsWindow(link));
    EXPECT_EQ(GetWindow(host.Handle(), GW_CHILD), nullptr);
}

}  // namespace
