#include "app/CommandGate.h"

CommandGate::Admission CommandGate::Admit(bool isExit)
{
    if (!running_) {
        running_ = true;
        return Admission::kRun;
    }
    if (!isExit)
        return Admission::kRefused;
    exitQueued_ = true;  // a second Exit adds nothing
    return Admission::kQueued;
}

bool CommandGate::Finish()
{
    if (exitQueued_) {
        exitQueued_ = false;
        return true;  // still running: the queued Exit takes the turn
    }
    running_ = false;
    return false;
}
