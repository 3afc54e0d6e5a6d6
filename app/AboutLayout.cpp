/*
 * A fixed table describes every about box control in creation order, and the functions here answer
 * questions from it. Entry indexes the table by the enum's value, so row i must hold control i.
 * FormLayout gives every control's rectangle in form coordinates by shifting group box members by
 * the group's origin, and FitText may later grow those rectangles. LayersOver uses the resulting
 * layout to pick, in table order, the drawable controls that share pixels with one control, so
 * that repainting any of them stacks them the same way. TitleMidColour and LinkTarget derive a
 * colour and a shell target.
 */
#include "app/AboutLayout.h"

#include "app/AboutInfo.h"

namespace AboutLayout {

namespace {

using C = AboutControl;

// Title labels: three copies of the name, one pixel apart: dark below
// right, white above left, the shaded face between them, drawn last.
// clang-format off
const std::array<ControlEntry, kAboutControlCount> kControls = {{
    {C::lblAboutBtm, "lblAboutBtm", Kind::kLabel, {2, 31, 404, 41}, false, Font::kTitle,
     Align::kCentre, Colour::kWindowText},
    {C::lblAboutTop, "lblAboutTop", Kind::kLabel, {0, 29, 404, 41}, false, Font::kTitle,
     Align::kCentre, Colour::kWhite},
    {C::lblAboutMid, "lblAboutMid", Kind::kLabel, {1, 30, 404, 41}, false, Font::kTitle,
     Align::kCentre, Colour::kTitleMid},
    {C::lblVersion, "lblVersion", Kind::kLabel, {-1, 76, 406, 27}, false, Font::kVersion,
     Align::kCentre, Colour::kWindowText},
    {C::imgIcon, "imgIcon", Kind::kImage, {69, 34, 32, 32}, false, Font::kForm, Align::kLeft,
     Colour::kWindowText},
    {C::lblCopyright, "lblCopyright", Kind::kLabel, {0, 118, 405, 15}, false, Font::kForm,
     Align::kCentre, Colour::kWindowText},
    {C::lblFreeSoftware, "lblFreeSoftware", Kind::kLabel, {0, 137, 405, 15}, false, Font::kForm,
     Align::kCentre, Colour::kWindowText},
    {C::gbContact, "gbContact", Kind::kGroupBox, {61, 173, 283, 71}, false, Font::kForm,
     Align::kLeft, Colour::kWindowText},
    {C::lblMail, "lblMail", Kind::kLabel, {15, 20, 27, 12}, true, Font::kForm, Align::kRight,
     Colour::kWindowText},
    {C::lblURL, "lblURL", Kind::kLabel, {14, 42, 28, 12}, true, Font::kForm, Align::kRight,
     Colour::kWindowText},
    {C::hlblMail, "hlblMail", Kind::kLink, {48, 20, 136, 15}, true, Font::kLink, Align::kLeft,
     Colour::kLink},
    {C::hlblURL, "hlblURL", Kind::kLink, {50, 42, 128, 15}, true, Font::kLink, Align::kLeft,
     Colour::kLink},
    {C::btnOK, "btnOK", Kind::kButton, {165, 260, 75, 25}, false, Font::kForm, Align::kCentre,
     Colour::kWindowText},
}};
// clang-format on

bool IsLayer(Kind kind)
{
    // Group boxes and buttons paint themselves, so they never join a stack of layers.
    return kind == Kind::kLabel || kind == Kind::kLink || kind == Kind::kImage;
}

// Strict comparisons: rectangles that only touch do not cross; {0,0,10,10} and {10,0,5,5} meet at
// x = 10 but share no pixel.
bool Cross(const Rect& a, const Rect& b)
{
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

// One 8-bit channel of a 0x00BBGGRR colour: shift 0 is red, 8 green, 16 blue.
uint32_t Channel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFFu;
}

}  // namespace

const std::array<ControlEntry, kAboutControlCount>& Controls()
{
    return kControls;
}

const ControlEntry& Entry(AboutControl control)
{
    // Relies on kControls listing the controls in enum order.
    return kControls[static_cast<size_t>(control)];
}

std::string Text(AboutControl control)
{
    switch (control) {
    case C::lblAboutBtm:
    case C::lblAboutTop:
    case C::lblAboutMid:
        return "Kablam";
    case C::lblVersion:
        // The leading spaces put the version right of the centre line.
        return std::string(49, ' ') + AboutInfo::kVersion;
    case C::lblCopyright:
        return AboutInfo::kCopyright;
    case C::lblFreeSoftware:
        return AboutInfo::kFreeSoftware;
    case C::gbContact:
        return " Contact ";
    case C::lblMail:
        return "Mail :";
    case C::lblURL:
        return "URL :";
    case C::hlblMail:
        return AboutInfo::kMailAddress;
    case C::hlblURL:
        return AboutInfo::kWebPage;
    case C::btnOK:
        return "OK";
    case C::imgIcon:
        break;
    }
    // The image, and any control without a case above, shows an empty text.
    return std::string();
}

Rect FormBounds(AboutControl control)
{
    // Bounds of controls inside gbContact are relative to it; lblMail {15,20} in the group at
    // {61,173} lies at {76,193} in the form.
    Rect bounds = Entry(control).bounds;
    if (Entry(control).inContactGroup) {
        const Rect& group = Entry(C::gbContact).bounds;
        bounds.left += group.left;
        bounds.top += group.top;
    }
    return bounds;
}

Layout FormLayout()
{
    Layout layout{};
    for (const ControlEntry& entry : kControls)
        layout[static_cast<size_t>(entry.control)] = FormBounds(entry.control);
    return layout;
}

Rect FitText(const Rect& bounds, Align align, int textWidth, int textHeight)
{
    Rect fitted = bounds;
    // Only a wider text changes the width. A centred label of width 404 with text 410 wide has
    // extra 6 and moves left by 3, keeping its centre; an odd extra of 7 moves it left by only 3.
    // A left-aligned label keeps its left edge.
    if (textWidth > bounds.width) {
        const int extra = textWidth - bounds.width;
        if (align == Align::kRight)
            fitted.left -= extra;
        else if (align == Align::kCentre)
            fitted.left -= extra / 2;
        fitted.width = textWidth;
    }
    if (textHeight > bounds.height)
        fitted.height = textHeight;
    return fitted;
}

bool ShowsText(AboutControl control)
{
    const Kind kind = Entry(control).kind;
    return kind == Kind::kLabel || kind == Kind::kLink;
}

std::vector<AboutControl> LayersOver(AboutControl control, const Layout& layout)
{
    std::vector<AboutControl> layers;
    // Group boxes and buttons get an empty list.
    if (!IsLayer(Entry(control).kind))
        return layers;
    const Rect& target = layout[static_cast<size_t>(control)];
    for (const ControlEntry& entry : kControls) {
        // The control itself is included, since a non-empty rectangle crosses itself. With the
        // form's layout, lblAboutMid yields lblAboutBtm, lblAboutTop, lblAboutMid and imgIcon, in
        // that order.
        if (IsLayer(entry.kind) && Cross(layout[static_cast<size_t>(entry.control)], target))
            layers.push_back(entry.control);
    }
    return layers;
}

uint32_t TitleMidColour(uint32_t faceColour)
{
    // x * 9 / 10 truncates exactly as x * 0.9 does for every channel value.
    const auto shade = [&](int shift) { return Channel(faceColour, shift) * 9 / 10; };
    // A face of 240 in each channel gives 240 * 9 / 10 = 216 in each; the product stays far inside
    // uint32_t.
    return Rgb(shade(0), shade(8), shade(16));
}

std::string LinkTarget(AboutControl link)
{
    if (link == C::hlblMail)
        return std::string("mailto:") + AboutInfo::kMailAddress;
    if (link == C::hlblURL)
        return AboutInfo::kWebPage;
    return std::string();
}

}  // namespace AboutLayout
