#include "app/AboutLayout.h"

#include "app/AboutInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using AboutLayout::Rgb;
using C = AboutControl;

TEST(AboutTitleMidColour, EachChannelAtNinetyPercentTruncated)
{
    struct Case {
        uint32_t face;
        uint32_t expected;
    };
    const Case cases[] = {
        {Rgb(240, 240, 240), Rgb(216, 216, 216)},  // the usual face colour
        {Rgb(212, 208, 200), Rgb(190, 187, 180)},  // the classic one: 187.2 and 190.8 truncate
        {Rgb(255, 255, 255), Rgb(229, 229, 229)},  // 229.5 truncates
        {Rgb(0, 0, 0), Rgb(0, 0, 0)},
        {Rgb(1, 9, 10), Rgb(0, 8, 9)},
        // Channels stay apart: nothing carries into a neighbour.
        {Rgb(255, 0, 0), Rgb(229, 0, 0)},
        {Rgb(0, 255, 0), Rgb(0, 229, 0)},
        {Rgb(0, 0, 255), Rgb(0, 0, 229)},
        // The unused top byte does not leak into the colour.
        {0xFF000000u | Rgb(100, 100, 100), Rgb(90, 90, 90)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AboutLayout::TitleMidColour(c.face), c.expected) << std::hex << c.face;
}

TEST(AboutTitleMidColour, MatchesTruncatedFloatingPointForEveryChannelValue)
{
    for (uint32_t value = 0; value <= 255; ++value) {
        const auto expected = static_cast<uint32_t>(value * 0.9);
        EXPECT_EQ(AboutLayout::TitleMidColour(Rgb(value, value, value)),
                  Rgb(expected, expected, expected))
            << value;
    }
}

TEST(AboutLayout, ControlsAreListedInCreationOrder)
{
    const auto& controls = AboutLayout::Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(controls[i].control), i) << controls[i].name;
        EXPECT_EQ(&AboutLayout::Entry(controls[i].control), &controls[i]);
    }
}

TEST(AboutLayout, ContactControlsArePlacedInsideTheGroupBox)
{
    struct Case {
        AboutControl control;
        int left, top, width, height;
    };
    // The group box lies at 61, 173; its four controls are given relative
    // to it.
    const Case cases[] = {
        {C::gbContact, 61, 173, 283, 71}, {C::lblMail, 76, 193, 27, 12},
        {C::lblURL, 75, 215, 28, 12},     {C::hlblMail, 109, 193, 136, 15},
        {C::hlblURL, 111, 215, 128, 15},  {C::btnOK, 165, 260, 75, 25},
        {C::lblVersion, -1, 76, 406, 27},
    };
    for (const Case& c : cases) {
        const AboutLayout::Rect r = AboutLayout::FormBounds(c.control);
        EXPECT_EQ(r.left, c.left) << AboutLayout::Entry(c.control).name;
        EXPECT_EQ(r.top, c.top) << AboutLayout::Entry(c.control).name;
        EXPECT_EQ(r.width, c.width) << AboutLayout::Entry(c.control).name;
        EXPECT_EQ(r.height, c.height) << AboutLayout::Entry(c.control).name;
    }
}

TEST(AboutLayout, OverlappingPicturesAreDrawnTogetherInCreationOrder)
{
    // The three title labels and the icon cover one another; each of them
    // must repaint the whole stack, bottom label first, icon last.
    const std::vector<AboutControl> titleStack = {C::lblAboutBtm, C::lblAboutTop, C::lblAboutMid,
                                                  C::imgIcon};
    const AboutLayout::Layout layout = AboutLayout::FormLayout();
    for (AboutControl member : titleStack)
        EXPECT_EQ(AboutLayout::LayersOver(member, layout), titleStack)
            << AboutLayout::Entry(member).name;

    // Labels that touch nothing paint only themselves.
    for (AboutControl alone : {C::lblVersion, C::lblCopyright, C::lblFreeSoftware, C::lblMail,
                               C::lblURL, C::hlblMail, C::hlblURL})
        EXPECT_EQ(AboutLayout::LayersOver(alone, layout), std::vector<AboutControl>{alone})
            << AboutLayout::Entry(alone).name;

    // The system draws the group box and the button itself.
    EXPECT_TRUE(AboutLayout::LayersOver(C::gbContact, layout).empty());
    EXPECT_TRUE(AboutLayout::LayersOver(C::btnOK, layout).empty());

    // Layers follow the rectangles they are given: a label grown to fit its
    // text into a neighbour's rectangle is painted with it.
    AboutLayout::Layout grown = layout;
    grown[static_cast<size_t>(C::lblMail)].width += 10;  // reaches into hlblMail
    EXPECT_EQ(AboutLayout::LayersOver(C::hlblMail, grown),
              (std::vector<AboutControl>{C::lblMail, C::hlblMail}));
    // Rectangles that only touch do not share a pixel.
    grown = layout;
    grown[static_cast<size_t>(C::lblMail)].width = 33;  // right edge at hlblMail's left
    EXPECT_EQ(AboutLayout::LayersOver(C::hlblMail, grown), std::vector<AboutControl>{C::hlblMail});
}

TEST(AboutLayout, LabelsGrowToFitTheirTextAwayFromTheirAlignedEdge)
{
    using AboutLayout::Align;
    using AboutLayout::Rect;
    struct Case {
        const char* what;
        Rect bounds;
        Align align;
        int textWidth, textHeight;
        Rect expected;
    };
    const Case cases[] = {
        {"fits: unchanged", {15, 20, 27, 12}, Align::kRight, 27, 12, {15, 20, 27, 12}},
        {"smaller text: never shrinks", {15, 20, 27, 12}, Align::kLeft, 5, 3, {15, 20, 27, 12}},
        {"right-aligned keeps its right edge",
         {15, 20, 27, 12},
         Align::kRight,
         31,
         12,
         {11, 20, 31, 12}},
        {"left-aligned keeps its left edge",
         {50, 42, 128, 15},
         Align::kLeft,
         170,
         15,
         {50, 42, 170, 15}},
        {"centred keeps its centre",
         {0, 118, 405, 15},
         Align::kCentre,
         411,
         15,
         {-3, 118, 411, 15}},
        {"odd growth of a centred label", {10, 0, 20, 10}, Align::kCentre, 23, 10, {9, 0, 23, 10}},
        {"taller text grows downwards", {15, 20, 27, 12}, Align::kRight, 20, 15, {15, 20, 27, 15}},
    };
    for (const Case& c : cases) {
        const Rect r = AboutLayout::FitText(c.bounds, c.align, c.textWidth, c.textHeight);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.width, c.expected.width) << c.what;
        EXPECT_EQ(r.height, c.expected.height) << c.what;
    }
}

TEST(AboutLayout, EveryLineFitsBetweenItsNeighbours)
{
    // The notice lines go between the version and the group box and must
    // not cover either: a covered label would be painted over.
    const AboutLayout::Rect version = AboutLayout::FormBounds(C::lblVersion);
    const AboutLayout::Rect notice = AboutLayout::FormBounds(C::lblCopyright);
    const AboutLayout::Rect freeLine = AboutLayout::FormBounds(C::lblFreeSoftware);
    const AboutLayout::Rect group = AboutLayout::FormBounds(C::gbContact);
    EXPECT_LE(version.Bottom(), notice.top);
    EXPECT_LE(notice.Bottom(), freeLine.top);
    EXPECT_LE(freeLine.Bottom(), group.top);
    for (const auto& entry : AboutLayout::Controls()) {
        const AboutLayout::Rect r = AboutLayout::FormBounds(entry.control);
        // The version and bottom title labels reach one pixel past the
        // form's edges, as the form has them; their text is centred well
        // inside.
        EXPECT_GE(r.left, -1) << entry.name;
        EXPECT_LE(r.Right(), AboutLayout::kClientWidth + 1) << entry.name;
        EXPECT_GE(r.top, 0) << entry.name;
        EXPECT_LE(r.Bottom(), AboutLayout::kClientHeight) << entry.name;
    }
}

TEST(AboutLayout, TextsAndLinkTargets)
{
    const std::string version = AboutLayout::Text(C::lblVersion);
    EXPECT_EQ(version.find_first_not_of(' '), 49u);
    EXPECT_EQ(version.substr(49), "Version " KABLAM_VERSION_SHORT);

    EXPECT_EQ(AboutLayout::LinkTarget(C::hlblMail), "mailto:" + AboutLayout::Text(C::hlblMail));
    EXPECT_EQ(AboutLayout::LinkTarget(C::hlblURL), AboutLayout::Text(C::hlblURL));
    EXPECT_EQ(AboutLayout::LinkTarget(C::lblMail), "");
    EXPECT_EQ(AboutLayout::Text(C::imgIcon), "");
}

}  // namespace
