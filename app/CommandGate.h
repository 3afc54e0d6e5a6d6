// One menu command at a time. A command may wait inside a nested message
// loop (the stop of all effects, an error box); a command chosen meanwhile
// must not run inside it. Exit is kept and runs once the running command
// has returned; any other command is refused.
#pragma once

class CommandGate {
public:
    enum class Admission {
        kRun,      // nothing was running: run it now, then call Finish
        kQueued,   // an Exit while another command runs: Finish says when
        kRefused,  // another command runs: drop this one
    };

    Admission Admit(bool isExit);

    // Ends the running command. True when an Exit was queued meanwhile: the
    // caller runs it next (admitted already, so it calls Finish again).
    bool Finish();

    bool Running() const { return running_; }

private:
    bool running_ = false;
    bool exitQueued_ = false;
};
