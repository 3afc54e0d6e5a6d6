// What the user keeps effects away from, beyond the fixed exclusions: the
// programs of Kablam.ini's `Exclude` list while one of their windows is in
// front, and exclusive full-screen Direct3D programs.
#pragma once

#include <string>
#include <vector>

class ForegroundFilter {
public:
    // The `Exclude` value as read from Kablam.ini (UTF-8).
    void SetExcludedPrograms(const std::string& listText);

    // Whether no effect may start now. Asks the system each time: it runs
    // once per button event, never on a timer.
    bool Quiet() const;

private:
    bool ExcludedProgramInForeground() const;

    std::vector<std::wstring> programs_;  // case folded as the system folds it
};
