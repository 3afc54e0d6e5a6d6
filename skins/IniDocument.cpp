#include "skins/IniDocument.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// The profile reader's blanks: tab, LF, VT, FF, CR, ^Z (an old DOS end of
// file) and space.
bool IsIniBlank(char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' ';
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && IsIniBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && IsIniBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text)
{
    return TrimRight(TrimLeft(text));
}

// Names and values are NUL-terminated strings in the system's reader.
std::string_view CutAtNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// Names compare without regard to ASCII letter case only, as the system's
// reader does.
std::string Fold(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

std::string LookupName(std::string_view name)
{
    return Fold(Trim(CutAtNul(name)));
}

void AppendLatin1(std::string& out, uint32_t codePoint)
{
    out += codePoint <= 0xFF ? static_cast<char>(codePoint) : '?';
}

void NarrowUtf8(std::string_view body, std::string& out)
{
    size_t at = 0;
    while (at < body.size()) {
        const auto lead = static_cast<unsigned char>(body[at]);
        size_t length = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        }
        bool valid = length != 0 && at + length <= body.size();
        for (size_t i = 1; valid && i < length; ++i) {
            const auto next = static_cast<unsigned char>(body[at + i]);
            valid = (next & 0xC0u) == 0x80u;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (valid) {
            AppendLatin1(out, codePoint);
            at += length;
        } else {
            out += '?';  // one mark per byte that starts no valid sequence
            at += 1;
        }
    }
}

void NarrowUtf16(std::string_view body, bool bigEndian, std::string& out)
{
    for (size_t at = 0; at + 1 < body.size(); at += 2) {
        const auto first = static_cast<unsigned char>(body[at]);
        const auto second = static_cast<unsigned char>(body[at + 1]);
        const uint32_t unit = bigEndian ? (first << 8) | second : (second << 8) | first;
        const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        if (highSurrogate && at + 3 < body.size()) {
            const auto third = static_cast<unsigned char>(body[at + 2]);
            const auto fourth = static_cast<unsigned char>(body[at + 3]);
            const uint32_t low = bigEndian ? (third << 8) | fourth : (fourth << 8) | third;
            if (low >= 0xDC00 && low <= 0xDFFF)
                at += 2;  // one character outside Latin-1
        }
        AppendLatin1(out, unit);
    }
}

}  // namespace

std::string NarrowToLatin1(IniEncoding encoding, std::string_view body)
{
    std::string out;
    out.reserve(body.size());
    switch (encoding) {
    case IniEncoding::kAnsi:
        out.assign(body);
        break;
    case IniEncoding::kUtf8:
        NarrowUtf8(body, out);
        break;
    case IniEncoding::kUtf16Le:
        NarrowUtf16(body, false, out);
        break;
    case IniEncoding::kUtf16Be:
        NarrowUtf16(body, true, out);
        break;
    }
    return out;
}

IniEncoding DetectIniEncoding(std::string_view bytes, size_t* markLength)
{
    IniEncoding encoding = IniEncoding::kAnsi;
    size_t length = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = IniEncoding::kUtf8;
        length = 3;
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        encoding = IniEncoding::kUtf16Le;
        length = 2;
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        encoding = IniEncoding::kUtf16Be;
        length = 2;
    }
    if (markLength != nullptr)
        *markLength = length;
    return encoding;
}

IniDocument IniDocument::FromFileBytes(std::string_view bytes, const IniTextNarrower& narrow)
{
    size_t markLength = 0;
    const IniEncoding encoding = DetectIniEncoding(bytes, &markLength);
    if (encoding == IniEncoding::kAnsi)
        return IniDocument(bytes);

    std::string_view body = bytes.substr(markLength);
    if (encoding != IniEncoding::kUtf8 && body.size() % 2 != 0) {
        body.remove_suffix(1);  // half a UTF-16 unit at the end is no character
    }
    return IniDocument(OwnText{}, narrow(encoding, body));
}

namespace {

// Folded comparison of two names: ASCII letters without regard to case.
int CompareFolded(std::string_view a, std::string_view b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const auto x =
            static_cast<unsigned char>(a[i] >= 'A' && a[i] <= 'Z' ? a[i] - 'A' + 'a' : a[i]);
        const auto y =
            static_cast<unsigned char>(b[i] >= 'A' && b[i] <= 'Z' ? b[i] - 'A' + 'a' : b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

size_t LineEnd(std::string_view text, size_t at)
{
    while (at < text.size() && !IsLineEnd(text[at]))
        ++at;
    return at;
}

// A line's text without its blanks, as [start, end); empty lines give
// start == end.
struct Line {
    size_t start = 0;
    size_t end = 0;
    size_t next = 0;  // where the following line starts
};

Line NextLine(std::string_view text, size_t at)
{
    Line line;
    const size_t end = LineEnd(text, at);
    line.next = end;
    while (line.next < text.size() && IsLineEnd(text[line.next]))
        ++line.next;
    while (at < end && IsIniBlank(text[at]))
        ++at;
    size_t last = end;
    while (last > at && IsIniBlank(text[last - 1]))
        --last;
    line.start = at;
    line.end = last;
    return line;
}

// A header line is "[" ... "]"; without a "]" it is an ordinary line.
bool IsHeader(std::string_view text, const Line& line)
{
    if (text[line.start] != '[')
        return false;
    return text.substr(line.start + 1, line.end - line.start - 1).find(']') !=
           std::string_view::npos;
}

// The name of the header whose line starts at `at`.
std::string_view HeaderName(std::string_view text, size_t at)
{
    const Line line = NextLine(text, at);
    const std::string_view whole = text.substr(line.start, line.end - line.start);
    const size_t close = whole.rfind(']');
    return CutAtNul(Trim(whole.substr(1, close - 1)));
}

// The name of the key whose line's text starts at `at`: up to the first
// "=", or the whole line without one.
std::string_view KeyName(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && text[end] != '=' && !IsLineEnd(text[end]))
        ++end;
    return CutAtNul(TrimRight(text.substr(at, end - at)));
}

// The value of the key whose line's text starts at `at`, or nothing for a
// line without "=".
std::optional<std::string_view> KeyValue(std::string_view text, size_t at)
{
    const size_t end = LineEnd(text, at);
    const std::string_view line = text.substr(at, end - at);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return CutAtNul(Trim(line.substr(equals + 1)));
}

// Calls onHeader(line start) and onKey(line start) for every header and key
// line from `at` on, in file order, until one of them returns false. A key
// line of the same name as the key line just before it is left out when
// skipRepeats says so: a lookup never reaches it.
template <typename OnHeader, typename OnKey>
void ForEachLine(std::string_view text, size_t at, bool skipRepeats, OnHeader onHeader, OnKey onKey)
{
    size_t previousKey = std::string_view::npos;
    while (at < text.size()) {
        const Line line = NextLine(text, at);
        at = line.next;
        if (line.start == line.end)
            continue;
        if (IsHeader(text, line)) {
            previousKey = std::string_view::npos;
            if (!onHeader(line.start))
                return;
            continue;
        }
        if (skipRepeats && previousKey != std::string_view::npos &&
            CompareFolded(KeyName(text, previousKey), KeyName(text, line.start)) == 0)
            continue;
        previousKey = line.start;
        if (!onKey(line.start))
            return;
    }
}

// FNV-1a over the folded name: cheap, and only a first sort key; names of
// one hash are still compared.
uint32_t NameHash(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (char c : name) {
        const auto folded = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash = (hash ^ folded) * 16777619u;
    }
    return hash;
}

// Sorts [first, end) by hash and then by name and keeps, of each name, the
// entry first in the file; returns the end of what is kept. Only entries of
// one hash are ever compared by name, so names that collide cost a sort of
// their own run, never more.
template <typename It, typename Less, typename HashOf, typename OrderOf, typename NameOf>
It SortKeepingFirstOfEachName(It first, It end, Less hashThenOrder, HashOf hashOf, OrderOf orderOf,
                              NameOf nameOf)
{
    using Item = typename std::iterator_traits<It>::value_type;
    std::sort(first, end, hashThenOrder);
    It out = first;
    It run = first;
    while (run != end) {
        It runEnd = run + 1;
        while (runEnd != end && hashOf(*runEnd) == hashOf(*run))
            ++runEnd;
        bool oneName = true;
        for (It i = run + 1; i != runEnd && oneName; ++i)
            oneName = CompareFolded(nameOf(*i), nameOf(*run)) == 0;
        if (oneName) {
            *out++ = *run;  // in file order: the first of the name
        } else {
            std::sort(run, runEnd, [&](const Item& a, const Item& b) {
                const int order = CompareFolded(nameOf(a), nameOf(b));
                return order < 0 || (order == 0 && orderOf(a) < orderOf(b));
            });
            const It unique = std::unique(run, runEnd, [&](const Item& a, const Item& b) {
                return CompareFolded(nameOf(a), nameOf(b)) == 0;
            });
            out = std::move(run, unique, out);
        }
        run = runEnd;
    }
    return out;
}

// A key entry: the name's hash in the high half, so that the entries'
// plain order is by hash and then by place in the file.
inline uint32_t KeyHash(uint64_t key)
{
    return static_cast<uint32_t>(key >> 32);
}

inline uint32_t KeyOffset(uint64_t key)
{
    return static_cast<uint32_t>(key);
}

}  // namespace

IniDocument::IniDocument(std::string_view text) : IniDocument(OwnText{}, std::string(text))
{
}

IniDocument::IniDocument(OwnText, std::string text) : text_(std::move(text))
{
    // Offsets are 32-bit: text beyond that (far more than any reader of
    // skins is handed) is not parsed.
    if (text_.size() >= kNoHeader)
        text_.resize(kNoHeader - 1);
    Parse();
}

void IniDocument::Parse()
{
    const std::string_view text = text_;

    // A section whose name is empty is never searched (the unnamed section
    // before the first header takes that name), nor are its keys.
    const auto searchable = [text](size_t header) { return !HeaderName(text, header).empty(); };

    // First count, so that each table is allocated once at its final size.
    size_t headerCount = 0;
    size_t keyCount = 0;
    bool live = true;
    ForEachLine(
        text, 0, true,
        [&](size_t at) {
            live = searchable(at);
            headerCount += live ? 1 : 0;
            return true;
        },
        [&](size_t) {
            keyCount += live ? 1 : 0;
            return true;
        });
    sections_.reserve(headerCount);
    keys_.reserve(keyCount);

    Section* current = &unnamed_;
    ForEachLine(
        text, 0, true,
        [&](size_t at) {
            if (current != nullptr)
                current->endKey = static_cast<uint32_t>(keys_.size());
            current = nullptr;
            if (searchable(at)) {
                sections_.push_back(Section{NameHash(HeaderName(text, at)),
                                            static_cast<uint32_t>(at),
                                            static_cast<uint32_t>(keys_.size()), 0});
                current = &sections_.back();
            }
            return true;
        },
        [&](size_t at) {
            if (current != nullptr)
                keys_.push_back(uint64_t{NameHash(KeyName(text, at))} << 32 | at);
            return true;
        });
    if (current != nullptr)
        current->endKey = static_cast<uint32_t>(keys_.size());

    // Each section's keys: sorted, the first of each name kept, the ranges
    // closed up in place.
    uint32_t kept = 0;
    const auto sortKeys = [&](Section& section) {
        const auto first = keys_.begin() + section.firstKey;
        const auto end = keys_.begin() + section.endKey;
        const auto keptEnd = SortKeepingFirstOfEachName(
            first, end, std::less<uint64_t>(), KeyHash, KeyOffset,
            [text](uint64_t key) { return KeyName(text, KeyOffset(key)); });
        std::move(first, keptEnd, keys_.begin() + kept);
        section.firstKey = kept;
        kept += static_cast<uint32_t>(keptEnd - first);
        section.endKey = kept;
    };
    sortKeys(unnamed_);
    for (Section& section : sections_)
        sortKeys(section);
    keys_.resize(kept);
    keys_.shrink_to_fit();

    sections_.erase(
        SortKeepingFirstOfEachName(
            sections_.begin(), sections_.end(),
            [](const Section& a, const Section& b) {
                return a.hash != b.hash ? a.hash < b.hash : a.header < b.header;
            },
            [](const Section& section) { return section.hash; },
            [](const Section& section) { return section.header; },
            [text](const Section& section) { return HeaderName(text, section.header); }),
        sections_.end());
    sections_.shrink_to_fit();
}

std::string_view IniDocument::SectionNameAt(uint32_t header) const
{
    return header == kNoHeader ? std::string_view() : HeaderName(text_, header);
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const
{
    const std::string folded = LookupName(name);
    if (folded.empty())
        return &unnamed_;
    const uint32_t hash = NameHash(folded);
    const auto found =
        std::lower_bound(sections_.begin(), sections_.end(), folded,
                         [&](const Section& section, const std::string& wanted) {
                             if (section.hash != hash)
                                 return section.hash < hash;
                             return CompareFolded(SectionNameAt(section.header), wanted) < 0;
                         });
    if (found == sections_.end() || found->hash != hash ||
        CompareFolded(SectionNameAt(found->header), folded) != 0)
        return nullptr;
    return &*found;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const
{
    const Section* inSection = FindSection(section);
    if (inSection == nullptr)
        return std::nullopt;
    const std::string folded = LookupName(key);
    const uint32_t hash = NameHash(folded);
    const auto first = keys_.begin() + inSection->firstKey;
    const auto end = keys_.begin() + inSection->endKey;
    const auto found =
        std::lower_bound(first, end, folded, [&](uint64_t entry, const std::string& wanted) {
            if (KeyHash(entry) != hash)
                return KeyHash(entry) < hash;
            return CompareFolded(KeyName(text_, KeyOffset(entry)), wanted) < 0;
        });
    if (found == end || KeyHash(*found) != hash ||
        CompareFolded(KeyName(text_, KeyOffset(*found)), folded) != 0)
        return std::nullopt;
    const std::optional<std::string_view> stored = KeyValue(text_, KeyOffset(*found));
    if (!stored)
        return std::nullopt;

    // One pair of enclosing quotes goes. The reader copies into a buffer of
    // kMaxValueLength + 1 characters and drops the closing quote by
    // shortening the copy, which also shortens a value that only just fits.
    std::string_view value = *stored;
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (quoted)
        value.remove_prefix(1);
    std::string result(value.substr(0, kMaxValueLength));
    if (quoted && value.size() <= kMaxValueLength + 1)
        result.pop_back();
    return result;
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const
{
    std::optional<std::string> value = Find(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names{std::string()};
    ForEachLine(
        text_, 0, false,
        [&](size_t at) {
            names.emplace_back(HeaderName(text_, at));
            return true;
        },
        [](size_t) { return true; });
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    const Section* inSection = FindSection(section);
    if (inSection == nullptr)
        return names;
    // The section's lines run from the line after its header to the next
    // header.
    const size_t from =
        inSection->header == kNoHeader ? 0 : NextLine(text_, inSection->header).next;
    ForEachLine(
        text_, from, false, [](size_t) { return false; },
        [&](size_t at) {
            names.emplace_back(KeyName(text_, at));
            return true;
        });
    return names;
}
