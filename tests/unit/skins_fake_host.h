// An in-memory loader host for the skin tests and the fuzzer: files are a
// map of path to content, images decode from a tiny text ("image 32x16"),
// and every error report is recorded instead of shown.
#pragma once

#include <cstdio>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fake_images.h"
#include "skins/SkinLoader.h"

namespace skintest {

using fakes::FakeAeroImage;
using fakes::FakeImage;

// Counts its own live instances through a shared counter: the constructor adds one and the
// destructor takes one away, so after a load a test can see whether every surface made was
// destroyed.
class FakeAeroSurface final : public AeroSurface {
public:
    FakeAeroSurface(int32_t surfaceWidth, int32_t surfaceHeight, int* alive)
        : width(surfaceWidth),
          height(surfaceHeight),
          alive_(alive)
    {
        // The counter must be non-null and outlive the surface; MakeAeroSurface passes the host's
        // surfacesAlive.
        ++*alive_;
    }
    ~FakeAeroSurface() override { --*alive_; }

    const int32_t width;
    const int32_t height;

private:
    int* alive_;
};

// The content of a fake image file of the given size.
inline std::string ImageFile(int width, int height)
{
    // For example ImageFile(32, 16) gives "image 32x16", which Decode reads back as a 32 by 16
    // image.
    return "image " + std::to_string(width) + "x" + std::to_string(height);
}

// One recorded ShowSkinError call; the equality operator lets a test compare a whole vector of
// reports with EXPECT_EQ.
struct Report {
    SkinErrorKind kind;
    std::string detail;

    bool operator==(const Report& other) const
    {
        return kind == other.kind && detail == other.detail;
    }
};

// Lets gtest print a report when a comparison fails; the kind is shown as its integer value.
inline std::ostream& operator<<(std::ostream& out, const Report& report)
{
    return out << "kind " << static_cast<int>(report.kind) << " \"" << report.detail << '"';
}

// A test sets the public fields before loading, then reads reports, keyedLoads, aeroLoads and
// surfacesAlive to see what the loader asked for and what it left alive.
class FakeSkinHost : public SkinLoaderHost {
public:
    // Every path names an existing image file (the fuzzer's world).
    bool everyFileExists = false;
    std::map<std::string, std::string> files;
    // Only paths that are also in files matter here: such a path still passes FileExists, but
    // ReadFileBytes fails on it.
    std::set<std::string> unreadable;  // exist, but reading them fails
    int32_t majorVersion = 6;
    // When set, MakeAeroSurface returns null, to drive the loader's surface failure path.
    bool surfaceFails = false;
    std::vector<Report> reports;
    // Paths in call order, including those whose decode failed, since the path is pushed before
    // decoding.
    std::vector<std::string> keyedLoads;
    std::vector<std::string> aeroLoads;
    int surfacesAlive = 0;

    bool FileExists(const std::string& path) override
    {
        // In this mode any non-empty path that does not end in a backslash exists, so
        // "skin\\a.bmp" exists but "skin\\" does not; ReadFileBytes still reads only from files.
        if (everyFileExists)
            return !path.empty() && path.back() != '\\';
        return files.count(path) != 0;
    }

    bool ReadFileBytes(const std::string& path, std::string& bytes) override
    {
        const auto found = files.find(path);
        // A path missing from files fails the same way as an unreadable one.
        if (found == files.end() || unreadable.count(path) != 0)
            return false;
        bytes = found->second;
        return true;
    }

    std::string NarrowUnicodeText(IniEncoding encoding, std::string_view body) override
    {
        return NarrowToLatin1(encoding, body);
    }

    // The fake system code page is Latin-1: each byte is its own code point.
    std::string FileNameFromText(std::string_view text) override
    {
        // Widens each byte to UTF-8 as if it were a Latin-1 code point; for example byte 0xE9
        // becomes 0xC3 0xA9, and ASCII bytes are copied unchanged.
        std::string utf8;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                utf8 += c;
            } else {
                utf8 += static_cast<char>(0xC0 | (byte >> 6));
                utf8 += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
        return utf8;
    }

    std::unique_ptr<SkinImage> LoadKeyedImage(const std::string& path) override
    {
        keyedLoads.push_back(path);
        int width = 0;
        int height = 0;
        if (!Decode(path, width, height))
            return nullptr;
        return std::make_unique<FakeImage>(width, height);
    }

    std::unique_ptr<AeroImage> LoadAeroImage(const std::string& path) override
    {
        aeroLoads.push_back(path);
        int width = 0;
        int height = 0;
        if (!Decode(path, width, height))
            return nullptr;
        return std::make_unique<FakeAeroImage>(width, height);
    }

    std::unique_ptr<AeroSurface> MakeAeroSurface(const AeroImage& firstImage) override
    {
        if (surfaceFails)
            return nullptr;
        // The surface takes the size of the first image it is made from.
        return std::make_unique<FakeAeroSurface>(firstImage.Width(), firstImage.Height(),
                                                 &surfacesAlive);
    }

    int32_t WindowsMajorVersion() override { return majorVersion; }

    void ShowSkinError(SkinErrorKind kind, const std::string& detail) override
    {
        reports.push_back(Report{kind, detail});
    }

private:
    // In everyFileExists mode every image is 4 by 4, whatever the file holds. Otherwise sscanf
    // must return exactly 2: "image 32x16" passes, but "image 32x16 " also fills tail and returns
    // 3, so trailing text is rejected, as are zero or negative sizes.
    bool Decode(const std::string& path, int& width, int& height) const
    {
        if (everyFileExists) {
            width = 4;
            height = 4;
            return true;
        }
        const auto found = files.find(path);
        if (found == files.end())
            return false;
        char tail = 0;
        return std::sscanf(found->second.c_str(), "image %dx%d%c", &width, &height, &tail) == 2 &&
               width > 0 && height > 0;
    }
};

// A config.ini made of sections and keys in order; setting a key again
// replaces its value in place, so a test states only what it changes.
class SkinConfig {
public:
    // Replaces an existing key's value where it stands, so the written order does not change;
    // otherwise appends the key, creating the section at the end if needed.
    SkinConfig& Set(const std::string& section, const std::string& key, const std::string& value)
    {
        for (auto& entry : Section(section)) {
            if (entry.first == key) {
                entry.second = value;
                return *this;
            }
        }
        Section(section).emplace_back(key, value);
        return *this;
    }

    // Erases only the first entry with that key. Looking up a missing section creates it empty, so
    // Text then writes its header with no keys.
    SkinConfig& Remove(const std::string& section, const std::string& key)
    {
        auto& entries = Section(section);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->first == key) {
                entries.erase(it);
                break;
            }
        }
        return *this;
    }

    // Sections are written in the order they were first used, and every line ends in "\r\n".
    std::string Text() const
    {
        std::string text;
        for (const auto& section : sections_) {
            text += "[" + section.first + "]\r\n";
            for (const auto& entry : section.second)
                text += entry.first + "=" + entry.second + "\r\n";
        }
        return text;
    }

private:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // A linear search that appends the section if it is absent; the returned reference is only
    // good until another section is added.
    Entries& Section(const std::string& name)
    {
        for (auto& section : sections_) {
            if (section.first == name)
                return section.second;
        }
        sections_.emplace_back(name, Entries{});
        return sections_.back().second;
    }

    std::vector<std::pair<std::string, Entries>> sections_;
};

}  // namespace skintest
