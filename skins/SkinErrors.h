// The skin error box: its four kinds, their texts, and the interface through
// which the loader and the pairing rules report (a message box in the
// program, a recorder in tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class SkinErrorKind : int32_t {
    kFailedToOpen = 0,   // a file that exists could not be opened or decoded
    kInvalidConfig = 1,  // a value of config.ini is out of its range
    kFileNotFound = 2,   // a file named by config.ini does not exist
    kFailedToLoad = 3,   // the sound library refused a wave file
};

// "Failed to open\n", "Invalid config parameter\n", "File not found\n" or
// "Failed to load\n".
std::string_view SkinErrorPrefix(SkinErrorKind kind);

// The box's text: the kind's prefix followed directly by the detail.
std::string SkinErrorText(SkinErrorKind kind, std::string_view detail);

class SkinErrorReporter {
public:
    virtual ~SkinErrorReporter() = default;

    // Shows the error and returns when the user has seen it.
    virtual void ShowSkinError(SkinErrorKind kind, const std::string& detail) = 0;
};
