#include "app/CommandGate.h"

#include <gtest/gtest.h>

namespace {

using Admission = CommandGate::Admission;

TEST(CommandGate, OneCommandAtATimeAndAnExitWaitsForTheRunningOne)
{
    CommandGate gate;
    EXPECT_FALSE(gate.Running());
    ASSERT_EQ(gate.Admit(false), Admission::kRun);  // a skin switch starts waiting
    EXPECT_TRUE(gate.Running());

    // Chosen while it waits: other commands are dropped, Exit is kept, once.
    EXPECT_EQ(gate.Admit(false), Admission::kRefused);
    EXPECT_EQ(gate.Admit(true), Admission::kQueued);
    EXPECT_EQ(gate.Admit(true), Admission::kQueued);
    EXPECT_EQ(gate.Admit(false), Admission::kRefused);

    // The switch returns: the Exit runs next, still holding the gate.
    EXPECT_TRUE(gate.Finish());
    EXPECT_TRUE(gate.Running());
    EXPECT_EQ(gate.Admit(false), Admission::kRefused) << "nothing runs inside the Exit either";
    EXPECT_FALSE(gate.Finish());
    EXPECT_FALSE(gate.Running());

    EXPECT_EQ(gate.Admit(false), Admission::kRun) << "free again";
    EXPECT_FALSE(gate.Finish());
}

TEST(CommandGate, WithNothingQueuedFinishFreesTheGate)
{
    CommandGate gate;
    for (bool isExit : {false, true}) {
        SCOPED_TRACE(isExit);
        ASSERT_EQ(gate.Admit(isExit), Admission::kRun);
        EXPECT_FALSE(gate.Finish());
        EXPECT_FALSE(gate.Running());
    }
}

}  // namespace
