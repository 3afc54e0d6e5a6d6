// The settings file beside the program: one profile (INI) file, section
// "DATA", opened for each single read or write through the system's
// profile functions; nothing is cached, so a read sees the last write.
#pragma once

#include <windows.h>

#include <string>

class SettingsFile {
public:
    // path: the settings file's full path, 8-bit text in the system code page.
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // The key's value read with the number syntax of the skin files; the
    // default when the file or key is missing or the text is no number.
    int ReadInt(const char* key, int defaultValue) const;
    // The key's value (at most 2047 characters); the default when missing.
    std::string ReadStr(const char* key, const std::string& defaultValue) const;

    // Replaces or adds just this key; other keys and sections stay. Returns
    // false when the system refused the write (lastError then holds why).
    bool WriteInt(const char* key, int value, DWORD* lastError = nullptr) const;
    bool WriteStr(const char* key, const std::string& value, DWORD* lastError = nullptr) const;

private:
    std::string path_;
};
