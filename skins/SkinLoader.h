// Reading one phase of a skin's config.ini into a SkinEffect: every key,
// range, clamp and phase rule, the images, and the first problem reported
// through the skin error box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "skins/IniDocument.h"
#include "skins/SkinEffect.h"
#include "skins/SkinErrors.h"

// What the loader needs of the platform. Paths are UTF-8 text with
// backslashes; the text inside config.ini is 8-bit text in the system code
// page, as the profile functions read it, and a file name taken from it
// goes through FileNameFromText before it joins the skin folder.
class SkinLoaderHost : public SkinErrorReporter {
public:
    // True when path names a file; a folder does not count.
    virtual bool FileExists(const std::string& path) = 0;

    // The whole content of a file, or false when it cannot be read.
    virtual bool ReadFileBytes(const std::string& path, std::string& bytes) = 0;

    // The text of a Unicode config.ini (without its byte order mark) as
    // 8-bit text in the system code page.
    virtual std::string NarrowUnicodeText(IniEncoding encoding, std::string_view body) = 0;

    // A file name read from config.ini (system code page) as UTF-8.
    virtual std::string FileNameFromText(std::string_view text) = 0;

    // Decodes a colour-keyed image; null when the file cannot be decoded.
    virtual std::unique_ptr<SkinImage> LoadKeyedImage(const std::string& path) = 0;

    // Decodes an image of the alpha set; null when it cannot be decoded.
    virtual std::unique_ptr<AeroImage> LoadAeroImage(const std::string& path) = 0;

    // The record's alpha drawing surface, the size of alpha image 0; null
    // when it cannot be made.
    virtual std::unique_ptr<AeroSurface> MakeAeroSurface(const AeroImage& firstImage) = 0;

    // The Windows major version (the alpha set needs 6 or more).
    virtual int32_t WindowsMajorVersion() = 0;
};

// programFolder + "skin\" + skinName + "\config.ini" (all UTF-8).
std::string SkinConfigPath(std::string_view programFolder, std::string_view skinName);

// Fills effect with one phase of the skin skinName under programFolder (which
// ends with a backslash). Returns true on success; on failure the problem
// has been shown through host.ShowSkinError and effect may be partly filled
// (the caller destroys it). A null effect or a phase other than press and
// release fails at once with no message.
bool LoadSkinEffect(SkinLoaderHost& host, std::string_view programFolder, std::string_view skinName,
                    SkinPhase phase, SkinEffect* effect);
