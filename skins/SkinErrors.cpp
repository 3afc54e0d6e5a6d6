/*
 * Maps each error kind to the first line of the error box and joins it with the detail.
 */
#include "skins/SkinErrors.h"

std::string_view SkinErrorPrefix(SkinErrorKind kind)
{
    switch (kind) {
    case SkinErrorKind::kFailedToOpen:
        return "Failed to open\n";
    case SkinErrorKind::kInvalidConfig:
        return "Invalid config parameter\n";
    case SkinErrorKind::kFileNotFound:
        return "File not found\n";
    case SkinErrorKind::kFailedToLoad:
        return "Failed to load\n";
    }
    // A value outside the four kinds gets an empty prefix, so the text is the detail alone.
    return {};
}

std::string SkinErrorText(SkinErrorKind kind, std::string_view detail)
{
    std::string text(SkinErrorPrefix(kind));
    text += detail;
    return text;
}
