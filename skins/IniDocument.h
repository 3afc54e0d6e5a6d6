// A read-only INI file, parsed once, answering lookups as the system's
// profile reader (GetPrivateProfileStringA, in Wine's implementation) does:
//
// - Lines end at CR or LF. Blanks (tab, LF, VT, FF, CR, ^Z and space) around
//   a line, a section name, a key name and a value are trimmed.
// - "[name]" starts a section; the name runs to the last "]" of the line. A
//   line starting with "[" that has no "]" is an ordinary line.
// - Other lines are keys: the name up to the first "=", the value after it.
//   A line without "=" is a key without a value (it reads as missing).
//   Comment lines need no rule of their own: ";x=1" is the key ";x".
// - Section and key names compare without regard to ASCII letter case; the
//   first section of a name is the only one searched, and in it the first
//   key of a name wins.
// - A value enclosed in one pair of double or single quotes loses them.
//   Values are cut to 2047 characters; a NUL byte ends a name or a value.
// - A file may start with a UTF-8 byte order mark, or a UTF-16 one (little
//   or big endian); such text is turned into 8-bit text by a function the
//   caller gives (the system code page in the program) before it is parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class IniEncoding { kAnsi, kUtf8, kUtf16Le, kUtf16Be };

// Turns the text of a Unicode file (without its byte order mark) into 8-bit
// text.
using IniTextNarrower = std::function<std::string(IniEncoding encoding, std::string_view body)>;

// The portable stand-in for the system code page: UTF-8 and UTF-16 text
// become ISO 8859-1, every other character "?".
std::string NarrowToLatin1(IniEncoding encoding, std::string_view body);

// The encoding a file's first bytes announce, and the length of its byte
// order mark.
IniEncoding DetectIniEncoding(std::string_view bytes, size_t* markLength);

// The parsed form is the file's text and two tables into it: one entry per
// section header and one per key line, each holding a 32-bit hash of the
// folded name and the line's offset, sorted by hash and then by name. Names
// that share a hash are told apart by comparing them, so parsing takes time
// in proportion to the text times the logarithm of its number of lines
// whatever the names hash to, and memory of at most about five times the
// text (a file of nothing but two-byte key lines or four-byte headers).
class IniDocument {
public:
    static constexpr size_t kMaxValueLength = 2047;

    // Parses 8-bit text as it stands (no byte order mark is looked for).
    explicit IniDocument(std::string_view text);

    // Parses a file's bytes: detects the encoding and, for a Unicode file,
    // narrows its text first.
    static IniDocument FromFileBytes(std::string_view bytes,
                                     const IniTextNarrower& narrow = NarrowToLatin1);

    // The value of a key, or nothing when the section or the key is missing
    // or the key has no "=".
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // The value of a key, or fallback when Find gives nothing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    // Section names in file order, duplicates included (for diagnostics and
    // tests); the unnamed section before the first header comes first.
    std::vector<std::string> SectionNames() const;

    // Key names of the section a lookup of section would search, in file
    // order, duplicates included.
    std::vector<std::string> KeyNames(std::string_view section) const;

private:
    // One section: the hash of its folded name, where its header line starts
    // (kNoHeader for the unnamed section) and its range in keys_.
    struct Section {
        uint32_t hash = 0;
        uint32_t header = 0;
        uint32_t firstKey = 0;
        uint32_t endKey = 0;
    };
    static constexpr uint32_t kNoHeader = UINT32_MAX;

    struct OwnText {};
    IniDocument(OwnText, std::string text);
    void Parse();
    const Section* FindSection(std::string_view name) const;
    std::string_view SectionNameAt(uint32_t header) const;

    std::string text_;
    Section unnamed_{0, kNoHeader, 0, 0};
    // Named sections, the first of each name only, sorted by hash and name.
    std::vector<Section> sections_;
    // Key lines, each the hash of the folded name (high half) and the offset
    // of the line's first character (low half); each section's range holds
    // the first key of each name only, sorted by hash and name.
    std::vector<uint64_t> keys_;
};
