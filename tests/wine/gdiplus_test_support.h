// GDI+ for the whole test program, started and shut down as the main
// window does. Register it once per program:
//   const testing::Environment* const kGdiplus =
//       testing::AddGlobalTestEnvironment(new GdiplusEnvironment);
#pragma once

#include <windows.h>

#include "win32/Gdiplus_win.h"

#include <gtest/gtest.h>

class GdiplusEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

private:
    ULONG_PTR token_ = 0;
};
