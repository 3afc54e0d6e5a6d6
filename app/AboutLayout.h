// The about box's controls: what each one is, where it lies, what it shows
// and how it is drawn. Positions are pixels at 96 dots per inch in the
// client area of the form, or of the group box for the controls inside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The controls in creation order: a later one is drawn over an earlier one.
enum class AboutControl {
    lblAboutBtm,
    lblAboutTop,
    lblAboutMid,
    lblVersion,
    imgIcon,
    lblCopyright,
    lblFreeSoftware,
    gbContact,
    lblMail,
    lblURL,
    hlblMail,
    hlblURL,
    btnOK,
};
constexpr int kAboutControlCount = 13;

namespace AboutLayout {

// Colours in the system's 0x00BBGGRR layout.
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | (green << 8) | (blue << 16);
}
constexpr uint32_t kWhiteColour = Rgb(255, 255, 255);
constexpr uint32_t kLinkColour = Rgb(0, 0, 255);
constexpr uint32_t kLinkHoverColour = Rgb(192, 32, 255);

constexpr int kClientWidth = 405;
constexpr int kClientHeight = 299;

enum class Kind { kLabel, kLink, kImage, kGroupBox, kButton };
enum class Font { kForm, kTitle, kVersion, kLink };
enum class Align { kLeft, kCentre, kRight };
// A label's font colour: a system colour read when it paints, white, the
// shaded face colour of the middle title label, or the link's own colour.
enum class Colour { kWindowText, kWhite, kTitleMid, kLink };

struct Rect {
    int left;
    int top;
    int width;
    int height;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

struct ControlEntry {
    AboutControl control;
    const char* name;
    Kind kind;
    Rect bounds;          // in the client area of its container
    bool inContactGroup;  // placed inside gbContact
    Font font;
    Align align;
    Colour colour;
};

// Every control, in creation order.
const std::array<ControlEntry, kAboutControlCount>& Controls();
const ControlEntry& Entry(AboutControl control);

// The text a control shows; the image shows none.
std::string Text(AboutControl control);

// The control's rectangle in the form's client area, as the form has it.
Rect FormBounds(AboutControl control);

// Every control's rectangle in the form's client area, by control.
using Layout = std::array<Rect, kAboutControlCount>;
Layout FormLayout();

// Labels and links are sized for the form's fonts. Where the system draws
// a text larger (another font, a longer address), the label grows so that
// none of it is cut off: away from its aligned edge (a right-aligned label
// keeps its right edge, a centred one its centre) and downwards. It never
// shrinks.
Rect FitText(const Rect& bounds, Align align, int textWidth, int textHeight);

// Whether the control shows a text that FitText applies to.
bool ShowsText(AboutControl control);

// Labels, links and the image have no background of their own: the form's
// face shows through, and where they overlap, the later one is drawn over
// the earlier. These are the controls whose pictures share a pixel with
// control's rectangle in layout (control itself included), in drawing
// order.
std::vector<AboutControl> LayersOver(AboutControl control, const Layout& layout);

// The middle title label's colour: each channel of the button face colour
// at 90 %, truncated.
uint32_t TitleMidColour(uint32_t faceColour);

// What the shell opens when the link is clicked; empty for other controls.
std::string LinkTarget(AboutControl link);

}  // namespace AboutLayout
