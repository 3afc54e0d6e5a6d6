// Who makes Kablam and where to reach them, as the about box shows it.
// Kept in this one place: the addresses may change, the layout does not.
#pragma once

#include "KablamVersion.h"

namespace AboutInfo {

constexpr char kVersion[] = "Version " KABLAM_VERSION_SHORT;
constexpr char kCopyright[] = "Copyright (C) 2026 The Kablam developers";
constexpr char kFreeSoftware[] = "Kablam is free software.";
constexpr char kMailAddress[] = "kablam@example.org";
constexpr char kWebPage[] = "https://example.org/kablam/";

}  // namespace AboutInfo
