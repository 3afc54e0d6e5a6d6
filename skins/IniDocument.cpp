#include "skins/IniDocument.h"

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
    return IniDocument(narrow(encoding, body));
}

IniDocument::IniDocument(std::string_view text)
{
    // Keys before the first header belong to an unnamed section.
    sections_.push_back(Section{});
    firstSection_.emplace(std::string(), 0);

    size_t at = 0;
    while (at < text.size()) {
        const size_t start = at;
        while (at < text.size() && text[at] != '\n' && text[at] != '\r')
            ++at;
        const std::string_view line = text.substr(start, at - start);
        while (at < text.size() && (text[at] == '\n' || text[at] == '\r'))
            ++at;
        ParseLine(line);
    }
}

void IniDocument::ParseLine(std::string_view line)
{
    line = Trim(line);
    if (line.empty())
        return;

    if (line.front() == '[') {
        const size_t close = line.rfind(']');
        if (close != std::string_view::npos) {
            Section section;
            section.name = std::string(CutAtNul(Trim(line.substr(1, close - 1))));
            firstSection_.emplace(Fold(section.name), sections_.size());
            sections_.push_back(std::move(section));
            return;
        }
    }

    std::string_view name = line;
    std::optional<std::string_view> value;
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
        name = TrimRight(line.substr(0, equals));
        value = TrimLeft(line.substr(equals + 1));
    }

    Section& section = sections_.back();
    Entry entry;
    entry.name = std::string(CutAtNul(name));
    if (value)
        entry.value = std::string(CutAtNul(*value));
    section.firstEntry.emplace(Fold(entry.name), section.entries.size());
    section.entries.push_back(std::move(entry));
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const
{
    const auto found = firstSection_.find(LookupName(name));
    return found == firstSection_.end() ? nullptr : &sections_[found->second];
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const
{
    const Section* inSection = FindSection(section);
    if (inSection == nullptr)
        return std::nullopt;
    const auto found = inSection->firstEntry.find(LookupName(key));
    if (found == inSection->firstEntry.end())
        return std::nullopt;
    const std::optional<std::string>& stored = inSection->entries[found->second].value;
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
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& section : sections_)
        names.push_back(section.name);
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    if (const Section* inSection = FindSection(section)) {
        for (const Entry& entry : inSection->entries)
            names.push_back(entry.name);
    }
    return names;
}
