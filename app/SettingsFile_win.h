// The settings file beside the program: one profile (INI) file, section
// "DATA", opened for each single read or write through the system's
// wide-character profile functions; nothing is cached, so a read sees the
// last write.
//
// The file keeps the encoding it has: an 8-bit file (the usual one, and the
// one a first write makes) stays 8-bit text in the system code page. Only a
// value that the system code page cannot spell, such as a skin folder named
// in another script, turns the file into UTF-16 with its byte order mark
// first; the profile functions of every Windows read and keep such a file.
#pragma once

#include <windows.h>

#include <string>

class SettingsFile {
public:
    // path: the settings file's full path, UTF-8.
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // The key's value read with the number syntax of the skin files; the
    // default when the file or key is missing or the text is no number.
    int ReadInt(const char* key, int defaultValue) const;
    // The key's value as UTF-8 (at most 2047 UTF-16 units); the default when
    // missing.
    std::string ReadStr(const char* key, const std::string& defaultValue) const;

    // Replaces or adds just this key; other keys and sections stay. Returns
    // false when the system refused the write (lastError then holds why).
    bool WriteInt(const char* key, int value, DWORD* lastError = nullptr) const;
    // value: UTF-8.
    bool WriteStr(const char* key, const std::string& value, DWORD* lastError = nullptr) const;

private:
    std::string path_;
};
