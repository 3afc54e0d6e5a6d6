// TBombWindow as a native window: its styles and layered attributes, what
// each timerMain tick does to the window (position, opacity, next
// interval), how it ends and frees itself, and how timerChase follows the
// cursor.
#include <gtest/gtest.h>

#include "effect_test_support.h"

#include "skins/SkinImages_win.h"
#include "win32/MessageBoundary_win.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace effect_test;

const testing::Environment* const kGdiplus =
    testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

constexpr UINT_PTR kMainTimer = 1;
constexpr UINT_PTR kChaseTimer = 2;
constexpr int kImageSize = 20;

// A window created for one test and set up as the launcher would: pointed
// at the effect, shown without activation at (left, top). The native
// window is destroyed at the end unless it ended itself.
class RunningWindow {
public:
    RunningWindow(FakeEffectHost& host, const SkinEffect& effect, int left, int top,
                  HWND owner = nullptr)
        : window_(TBombWindow::Create(host, owner))
    {
        if (!window_)
            return;
        hwnd_ = window_->Handle();
        window_->pEffect = &effect;
        window_->iStepNum = effect.iFrameNum;
        window_->iGainX = 100;
        window_->iGainY = 100;
        window_->SetClientSize(kImageSize, kImageSize);
        window_->timerMain.SetInterval(static_cast<UINT>(effect.Frames[0].Time));
        host.AddActiveEffects(+1);
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        window_->MoveTo(left, top);
    }
    ~RunningWindow()
    {
        if (hwnd_ && IsWindow(hwnd_))
            DestroyWindow(hwnd_);
    }
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;

    // Valid only while the native window lives.
    TBombWindow* operator->() const { return window_; }
    HWND Hwnd() const { return hwnd_; }
    bool Alive() const { return IsWindow(hwnd_) != FALSE; }

    void Tick() const { SendMessageA(hwnd_, WM_TIMER, kMainTimer, 0); }
    void Chase() const { SendMessageA(hwnd_, WM_TIMER, kChaseTimer, 0); }
    POINT TopLeft() const
    {
        RECT rc{};
        GetWindowRect(hwnd_, &rc);
        return POINT{rc.left, rc.top};
    }
    BYTE Alpha() const
    {
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        GetLayeredWindowAttributes(hwnd_, &key, &alpha, &flags);
        return alpha;
    }

private:
    TBombWindow* window_;
    HWND hwnd_ = nullptr;
};

// An effect of the given steps, each with an image it can draw.
class EffectFixture : public testing::Test {
protected:
    void MakeEffect(std::vector<FrameStep> steps)
    {
        const std::string path = folder_.File("frame.bmp");
        ASSERT_TRUE(WriteBmp24(path, kImageSize, kImageSize,
                               [](int x, int y) { return RGB(x * 10, y * 10, 128); }));
        effect_.Images.push_back(GdiSkinImage::LoadFromFile(path));
        ASSERT_TRUE(effect_.Images.back());
        effect_.iEnable = 1;
        effect_.iImageNum = 1;
        effect_.Frames = std::move(steps);
        effect_.iFrameNum = static_cast<int32_t>(effect_.Frames.size());
    }

    TempFolder folder_;
    FakeEffectHost host_;
    SkinEffect effect_;
};

using BombWindowFormTest = EffectFixture;

TEST_F(BombWindowFormTest, IsABorderlessTopmostClickThroughToolWindow)
{
    MakeEffect({FrameStep{}});
    const HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    {
        TBombWindow* window = TBombWindow::Create(host_, owner);
        ASSERT_TRUE(window);
        const HWND hwnd = window->Handle();

        char text[64] = {};
        GetClassNameA(hwnd, text, sizeof text);
        EXPECT_STREQ(text, "TBombWindow");
        GetWindowTextA(hwnd, text, sizeof text);
        EXPECT_STREQ(text, "BombWindow");
        const auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
        EXPECT_TRUE(style & WS_POPUP);
        EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
        EXPECT_FALSE(style & WS_VISIBLE) << "created hidden";
        const auto exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
        const DWORD wanted = WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW;
        EXPECT_EQ(exStyle & wanted, wanted) << std::hex << exStyle;
        EXPECT_EQ(GetWindow(hwnd, GW_OWNER), owner);

        // The form's colour key (black) and full opacity until the launcher
        // gives the image's own.
        COLORREF key = 1;
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags));
        EXPECT_EQ(key, RGB(0, 0, 0));
        EXPECT_EQ(alpha, 255);
        EXPECT_EQ(flags, DWORD(LWA_COLORKEY | LWA_ALPHA));

        // Layered mode: the key colour and the step's opacity together.
        window->SetLayeredColourKey(RGB(1, 2, 3), 77);
        window->SetAlphaBlendValue(200);
        ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags));
        EXPECT_EQ(key, RGB(1, 2, 3));
        EXPECT_EQ(alpha, 200);
        EXPECT_EQ(flags, DWORD(LWA_COLORKEY | LWA_ALPHA));

        // Glass mode: full opacity, no key; step opacities stay in the frames.
        window->EnableGlass();
        window->SetAlphaBlendValue(10);
        ASSERT_TRUE(GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags));
        EXPECT_EQ(alpha, 255);
        EXPECT_EQ(flags, DWORD(LWA_ALPHA));

        DestroyWindow(hwnd);
    }
    DestroyWindow(owner);
}

using BombWindowTickTest = EffectFixture;

// Each tick shows the next step: its opacity, its duration as the next
// interval and its move times the gain; the tick after the last step ends
// the window, which tells the host and frees itself.
TEST_F(BombWindowTickTest, StepsThroughTheScriptAndEndsAfterTheLastStep)
{
    MakeEffect({
        FrameStep{0, 255, 40, 9, 9},  // step 0's move is not applied by a tick
        FrameStep{0, 200, 30, 10, 0},
        FrameStep{0, 100, 70, -3, 4},
        FrameStep{0, 50, 20, 0, -8},
    });
    RunningWindow window(host_, effect_, 100, 200);
    ASSERT_TRUE(window.Alive());
    window->iGainX = 50;
    window->iGainY = 200;
    ASSERT_EQ(host_.activeEffects, 1);

    struct Expected {
        POINT topLeft;
        BYTE alpha;
        UINT interval;
    };
    const Expected after[] = {
        {{105, 200}, 200, 30},  // 10 × 50 / 100 = 5
        {{104, 208}, 100, 70},  // -3 × 50 / 100 = -1 (toward zero), 4 × 200 / 100 = 8
        {{104, 192}, 50, 20},
    };
    for (size_t i = 0; i < std::size(after); ++i) {
        SCOPED_TRACE(testing::Message() << "tick " << i + 1);
        window.Tick();
        ASSERT_TRUE(window.Alive());
        EXPECT_EQ(window->iStep, int32_t(i + 1));
        EXPECT_EQ(window.TopLeft().x, after[i].topLeft.x);
        EXPECT_EQ(window.TopLeft().y, after[i].topLeft.y);
        EXPECT_EQ(window.Alpha(), after[i].alpha);
        EXPECT_EQ(window->timerMain.Interval(), after[i].interval);
    }

    window.Tick();
    EXPECT_FALSE(window.Alive());
    EXPECT_EQ(host_.activeEffects, 0);
}

TEST_F(BombWindowTickTest, ChangeSpeedDividesEachStepBySizeFactor)
{
    MakeEffect(
        {FrameStep{0, 255, 40, 0, 0}, FrameStep{0, 255, 2, 0, 0}, FrameStep{0, 255, 90, 0, 0}});
    effect_.iChangeSpeed = 1;
    const std::pair<int32_t, std::vector<UINT>> cases[] = {
        {200, {1, 45}},
        {10, {20, 900}},
        {100, {2, 90}},
    };
    for (const auto& [sizeRate, intervals] : cases) {
        SCOPED_TRACE(testing::Message() << "size factor " << sizeRate);
        RunningWindow window(host_, effect_, 0, 0);
        window->iSizeRate = sizeRate;
        for (const UINT interval : intervals) {
            window.Tick();
            EXPECT_EQ(window->timerMain.Interval(), interval);
        }
    }
}

// The reasons a window ends at its next tick, whatever its script says.
TEST_F(BombWindowTickTest, EndsAtTheNextTickWhenHiddenOrStopped)
{
    MakeEffect({FrameStep{0, 255, 40, 0, 0}, FrameStep{0, 128, 40, 0, 0}});
    effect_.iEndAction = 2;  // a looping press effect would run forever
    struct Case {
        const char* name;
        void (*interrupt)(RunningWindow&, FakeEffectHost&);
    };
    const Case cases[] = {
        {"hidden", [](RunningWindow& w, FakeEffectHost&) { ShowWindow(w.Hwnd(), SW_HIDE); }},
        {"stop request", [](RunningWindow&, FakeEffectHost& h) { h.stopping = 1; }},
        {"no effect", [](RunningWindow& w, FakeEffectHost&) { w->pEffect = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_ = FakeEffectHost{};
        RunningWindow window(host_, effect_, 0, 0);
        for (int i = 0; i < 5; ++i)
            window.Tick();
        ASSERT_TRUE(window.Alive()) << "a loop keeps running";
        c.interrupt(window, host_);
        window.Tick();
        EXPECT_FALSE(window.Alive());
        EXPECT_EQ(host_.activeEffects, 0);
    }
}

// Another program may close an effect window: it is uncounted exactly
// once, so a stop that waits for the count to reach 0 still ends.
TEST_F(BombWindowTickTest, ClosedFromOutsideIsUncountedOnce)
{
    MakeEffect({FrameStep{0, 255, 40, 0, 0}});
    effect_.iEndAction = 2;
    RunningWindow window(host_, effect_, 0, 0);
    window.Tick();
    ASSERT_EQ(host_.activeEffects, 1);
    PostMessageA(window.Hwnd(), WM_CLOSE, 0, 0);
    PostMessageA(window.Hwnd(), WM_CLOSE, 0, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_FALSE(window.Alive());
    EXPECT_EQ(host_.activeEffects, 0);
}

// A tick that throws is stopped at the window's message boundary: the
// effect ends and is uncounted, and the error is reported once.
TEST_F(BombWindowTickTest, ATickThatThrowsEndsTheEffect)
{
    struct ThrowingHost : FakeEffectHost {
        int IsStopping() override { throw std::runtime_error("host failed"); }
    } host;
    static std::vector<std::string> reported;
    reported.clear();
    const auto previous =
        win32::SetHandlerErrorReporter([](const char* what) { reported.push_back(what); });
    MakeEffect({FrameStep{0, 255, 40, 0, 0}});
    effect_.iEndAction = 2;
    {
        RunningWindow window(host, effect_, 0, 0);
        ASSERT_EQ(host.activeEffects, 1);
        window.Tick();
        EXPECT_FALSE(window.Alive());
        EXPECT_EQ(host.activeEffects, 0);
    }
    win32::SetHandlerErrorReporter(previous);
    EXPECT_EQ(reported, std::vector<std::string>{"host failed"});
}

TEST_F(BombWindowTickTest, HeldPressWindowRepeatsItsLastStepUntilHidden)
{
    MakeEffect({FrameStep{0, 255, 40, 0, 0}, FrameStep{0, 90, 60, 2, 0}});
    effect_.iEndAction = 1;
    RunningWindow window(host_, effect_, 10, 10);
    for (int i = 1; i <= 4; ++i) {
        window.Tick();
        ASSERT_TRUE(window.Alive());
        EXPECT_EQ(window->iStep, 1);
        EXPECT_EQ(window.Alpha(), 90);
        EXPECT_EQ(window.TopLeft().x, 10 + 2 * i) << "the held step's move applies every tick";
    }
    // A release window with the same script ends after it.
    RunningWindow release(host_, effect_, 10, 10);
    release->iPhase = kRelease;
    release.Tick();
    release.Tick();
    EXPECT_FALSE(release.Alive());
}

TEST_F(BombWindowTickTest, WrapsAtTheScreenEdges)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    MakeEffect({FrameStep{0, 255, 40, 0, 0}, FrameStep{0, 255, 40, 30, 0},
                FrameStep{0, 255, 40, -30, -30}});
    effect_.iWrapImage = 1;
    effect_.iEndAction = 2;
    effect_.iLoopIndex = 1;

    // Right: once Left passes the screen width + 20 it comes back with its
    // right edge on the left screen edge.
    RunningWindow right(host_, effect_, screenWidth - 5, 50);
    right.Tick();
    EXPECT_EQ(right.TopLeft().x, -kImageSize);

    // Left and up: once more than 20 pixels beyond, back at the far edge.
    RunningWindow left(host_, effect_, -kImageSize - 10, -kImageSize - 10);
    left.Tick();  // step 1: 30 to the right
    left.Tick();  // step 2: 30 left and up
    EXPECT_EQ(left.TopLeft().x, -kImageSize - 10);
    EXPECT_EQ(left.TopLeft().y, screenHeight);

    // Without wrap the window leaves the screen and goes on.
    effect_.iWrapImage = 0;
    RunningWindow away(host_, effect_, screenWidth - 5, 50);
    away.Tick();
    EXPECT_EQ(away.TopLeft().x, screenWidth + 25);
}

// A press window whose side's release effect starts at its centre writes
// that centre on each move, for the moved axis only.
TEST_F(BombWindowTickTest, ReportsItsCentreOnlyWhenAskedAndOnlyForMovedAxes)
{
    MakeEffect({FrameStep{0, 255, 40, 0, 0}, FrameStep{0, 255, 40, 6, 0},
                FrameStep{0, 255, 40, 0, -4}, FrameStep{0, 255, 40, 0, 0}});
    host_.downCentre[kRightButton] = ScreenPoint{-1, -1};
    RunningWindow window(host_, effect_, 100, 100);
    window->iSide = kRightButton;
    window->iReportCentre = 1;

    window.Tick();
    EXPECT_EQ(host_.downCentre[kRightButton], (ScreenPoint{106 + kImageSize / 2, -1}));
    window.Tick();
    EXPECT_EQ(host_.downCentre[kRightButton],
              (ScreenPoint{106 + kImageSize / 2, 96 + kImageSize / 2}));
    window.Tick();
    EXPECT_EQ(host_.downCentre[kRightButton],
              (ScreenPoint{106 + kImageSize / 2, 96 + kImageSize / 2}));
    EXPECT_EQ(host_.downCentre[kLeftButton], (ScreenPoint{0, 0}));

    // A release window never reports.
    RunningWindow release(host_, effect_, 300, 300);
    release->iPhase = kRelease;
    release->iReportCentre = 1;
    release->iSide = kLeftButton;
    release.Tick();
    EXPECT_EQ(host_.downCentre[kLeftButton], (ScreenPoint{0, 0}));
}

TEST_F(BombWindowTickTest, ChaseFollowsTheCursorSinceTheLastTick)
{
    MakeEffect({FrameStep{}});
    ASSERT_TRUE(SetCursorPos(300, 300));
    POINT cursor{};
    GetCursorPos(&cursor);
    if (cursor.x != 300 || cursor.y != 300)
        GTEST_SKIP() << "the display does not let the cursor move";

    RunningWindow window(host_, effect_, 400, 250);
    window->iChaseX = 300;
    window->iChaseY = 300;
    SetCursorPos(312, 291);
    window.Chase();
    EXPECT_EQ(window.TopLeft().x, 412);
    EXPECT_EQ(window.TopLeft().y, 241);
    EXPECT_EQ(window->iChaseX, 312);
    EXPECT_EQ(window->iChaseY, 291);
    // No movement since the last tick: no move.
    window.Chase();
    EXPECT_EQ(window.TopLeft().x, 412);
    EXPECT_EQ(window.TopLeft().y, 241);
}

// On its own timer: each step stays up for its own time and the window ends
// by itself after the last one.
TEST_F(BombWindowTickTest, RunsOnItsOwnTimerAndEndsByItself)
{
    MakeEffect({FrameStep{0, 255, 40, 0, 0}, FrameStep{0, 255, 60, 0, 0},
                FrameStep{0, 255, 30, 0, 0}, FrameStep{0, 255, 50, 0, 0}});
    const DWORD scriptTime = 40 + 60 + 30 + 50;
    RunningWindow window(host_, effect_, 0, 0);
    const DWORD start = GetTickCount();
    window->timerMain.SetEnabled(true);

    // Generous: the point is that it ends, not how punctually.
    while (host_.activeEffects > 0 && GetTickCount() - start < 20 * scriptTime) {
        MSG msg;
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            break;
        DispatchMessageA(&msg);
    }
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_EQ(host_.activeEffects, 0);
    EXPECT_FALSE(window.Alive());
    EXPECT_EQ(host_.ticksSeen, 4) << "one tick per step after the first, then the end";
    // A timer never fires early; allow one tick-count granule.
    EXPECT_GE(elapsed + 16, scriptTime);
}

}  // namespace
