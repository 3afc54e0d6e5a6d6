// The message boundary: an exception that a message handler lets out stops
// at the window procedure, is reported once, and the window answers the
// next message; the window's own recovery runs; creation that throws fails
// cleanly; a paint that throws does not come straight back.
#include <gtest/gtest.h>

#include "win32/MessageBoundary_win.h"
#include "win32/Window_win.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each report that reaches RecordError lands here; SetUp empties it, so each test counts only its
// own reports.
std::vector<std::string> reported;

void RecordError(const char* what)
{
    reported.push_back(what);
}

// kThrowStd throws a std::exception, kThrowOther throws an int so the reporter gets "unknown
// error", and kAnswer returns 1234 to show the window still answers.
constexpr UINT kThrowStd = WM_APP + 1;
constexpr UINT kThrowOther = WM_APP + 2;
constexpr UINT kAnswer = WM_APP + 3;
constexpr UINT_PTR kTimerId = 7;

class ThrowingWindow : public win32::Window {
public:
    static constexpr const char* kClassName = "KablamBoundaryTest";

    // The flag is stored before the window exists because WM_CREATE arrives inside Window::Create
    // itself.
    bool Create(bool throwOnCreate = false)
    {
        throwOnCreate_ = throwOnCreate;
        if (!RegisterWindowClass(kClassName))
            return false;
        return Window::Create(kClassName, "boundary", WS_POPUP, 0, 0, 0, 50, 50, nullptr);
    }

    // Filled by OnHandlerError with each message whose handler threw, in order.
    std::vector<UINT> recovered;
    int ticks = 0;
    int paints = 0;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE:
            if (throwOnCreate_)
                throw std::runtime_error("no window today");
            break;
        case kThrowStd:
            throw std::runtime_error("the handler failed");
        case kThrowOther:
            throw 42;
        case kAnswer:
            return 1234;
        case WM_TIMER:
            if (wParam == kTimerId) {
                ++ticks;
                // The tick is counted before the throw, so the test can compare the tick count
                // with the number of reports.
                throw std::bad_alloc();
            }
            break;
        case WM_PAINT:
            ++paints;
            // Counted before throwing: if the failed paint left the window invalid, WM_PAINT would
            // come back and paints would pass 1.
            throw std::runtime_error("cannot paint");
        default:
            break;
        }
        return DefaultHandling(message, wParam, lParam);
    }
    void OnHandlerError(UINT message) override { recovered.push_back(message); }

private:
    bool throwOnCreate_ = false;
};

class MessageBoundaryTest : public testing::Test {
protected:
    void SetUp() override
    {
        reported.clear();
        // The previous reporter is kept so TearDown can put it back for later tests in the same
        // program.
        previous_ = win32::SetHandlerErrorReporter(&RecordError);
    }
    void TearDown() override { win32::SetHandlerErrorReporter(previous_); }

    // Dispatches every waiting message, sleeping 5 ms between rounds, until ms milliseconds have
    // passed; the unsigned subtraction stays right when GetTickCount wraps around.
    static void PumpFor(DWORD ms)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            Sleep(5);
        }
    }

    win32::HandlerErrorReporter previous_ = nullptr;
};

TEST_F(MessageBoundaryTest, AThrowingHandlerIsReportedRecoveredAndTheWindowAnswersOn)
{
    ThrowingWindow window;
    ASSERT_TRUE(window.Create());
    struct Case {
        UINT message;
        const char* reportedText;
    };
    const Case cases[] = {{kThrowStd, "the handler failed"}, {kThrowOther, "unknown error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportedText);
        reported.clear();
        window.recovered.clear();
        // The boundary answers a message it does not list with 0 after a throw.
        EXPECT_EQ(SendMessageA(window.Handle(), c.message, 0, 0), 0);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], c.reportedText);
        EXPECT_EQ(window.recovered, std::vector<UINT>{c.message});
        EXPECT_EQ(SendMessageA(window.Handle(), kAnswer, 0, 0), 1234) << "still answering";
    }
}

TEST_F(MessageBoundaryTest, AThrowingTimerTickIsReportedAtEachTickAndTheTimerRunsOn)
{
    ThrowingWindow window;
    ASSERT_TRUE(window.Create());
    win32::WindowTimer timer(kTimerId, 10, true);
    timer.Attach(window.Handle());
    const DWORD start = GetTickCount();
    // Waits for three ticks but gives up after 10 seconds, so a timer that stopped fails the
    // assertion instead of hanging the run.
    while (window.ticks < 3 && GetTickCount() - start < 10000)
        PumpFor(20);
    timer.SetEnabled(false);
    ASSERT_GE(window.ticks, 3) << "ticks went on after the first one threw";
    EXPECT_EQ(reported.size(), static_cast<size_t>(window.ticks));
    // The reporter receives the exception's own what() text.
    EXPECT_EQ(reported[0], std::bad_alloc().what());
    EXPECT_EQ(window.recovered.size(), reported.size());
}

TEST_F(MessageBoundaryTest, CreationThatThrowsFailsAndAPaintThatThrowsIsNotRepeated)
{
    {
        ThrowingWindow window;
        // WM_CREATE throws, the boundary answers -1, so creation fails and no handle is kept.
        EXPECT_FALSE(window.Create(true));
        EXPECT_EQ(window.Handle(), nullptr);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], "no window today");
    }
    reported.clear();
    ThrowingWindow window;
    ASSERT_TRUE(window.Create());
    ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
    // UpdateWindow sends the first WM_PAINT directly; PumpFor then gives any repeated WM_PAINT 200
    // ms to arrive.
    InvalidateRect(window.Handle(), nullptr, FALSE);
    UpdateWindow(window.Handle());
    PumpFor(200);
    EXPECT_EQ(window.paints, 1) << "the failed paint validated the window";
    // False means no update region remains: the throwing paint was validated.
    EXPECT_FALSE(GetUpdateRect(window.Handle(), nullptr, FALSE));
    EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
