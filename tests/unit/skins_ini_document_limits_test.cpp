// IniDocument on hostile files of a few megabytes: parse time that does not
// depend on how the key names hash, and memory a small multiple of the file.
//
// This program replaces the global allocation functions to count the bytes
// live at any moment, so it is a program of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "skins/IniDocument.h"

namespace {

std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

// Each block carries its size in front of it.
constexpr size_t kHeader = alignof(std::max_align_t);

void* CountedAllocate(size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    const size_t now = liveBytes.fetch_add(size) + size;
    size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {}
    return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* pointer)
{
    if (pointer == nullptr)
        return;
    void* block = static_cast<char*>(pointer) - kHeader;
    liveBytes.fetch_sub(*static_cast<size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(size_t size)
{
    return CountedAllocate(size);
}
void* operator new[](size_t size)
{
    return CountedAllocate(size);
}
void operator delete(void* pointer) noexcept
{
    CountedFree(pointer);
}
void operator delete[](void* pointer) noexcept
{
    CountedFree(pointer);
}
void operator delete(void* pointer, size_t) noexcept
{
    CountedFree(pointer);
}
void operator delete[](void* pointer, size_t) noexcept
{
    CountedFree(pointer);
}

namespace {

// The most bytes live at once while `work` runs, beyond those live before.
size_t PeakDuring(const std::function<void()>& work)
{
    const size_t before = liveBytes.load();
    peakBytes.store(before);
    work();
    return peakBytes.load() - before;
}

// The shortest of three runs of `work`, in seconds.
double ShortestRun(const std::function<void()>& work)
{
    double shortest = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        shortest = std::min(shortest, took.count());
    }
    return shortest;
}

// Key names of 16 bytes whose hash under the standard library's string hash
// (64-bit MurmurHash2 in libstdc++) is one and the same: the first 8 bytes
// are chosen, the last 8 undo their effect on the hash state. Elsewhere they
// are just distinct names.
constexpr uint64_t kMul = 0xc6a4a7935bd1e995ull;
constexpr uint64_t kSeed = 0xc70f6907ull;

uint64_t ShiftMix(uint64_t v)
{
    return v ^ (v >> 47);
}

uint64_t InverseOf(uint64_t odd)
{
    uint64_t inverse = odd;  // Newton's iteration, 6 bits more correct each step
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - odd * inverse;
    return inverse;
}

uint64_t Load64(const std::string& bytes, size_t at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

bool UsableInName(unsigned char c)
{
    // Not folded, no line end, no "=", no blank, no NUL.
    return !(c >= 'A' && c <= 'Z') && c != '=' && c > 0x20 && c != 0x1A && c != 0x7F;
}

std::string LowercaseCounter(uint64_t n)
{
    std::string text(8, 'a');
    for (size_t i = 8; i-- > 0; n /= 26)
        text[i] = static_cast<char>('a' + n % 26);
    return text;
}

std::vector<std::string> CollidingNames(size_t count)
{
    const uint64_t inverse = InverseOf(kMul);
    const uint64_t start = kSeed ^ (16 * kMul);
    std::vector<std::string> names;
    for (uint64_t n = 0; names.size() < count; ++n) {
        std::string name = LowercaseCounter(n);
        const uint64_t first = Load64(name, 0);
        const uint64_t state = (start ^ (ShiftMix(first * kMul) * kMul)) * kMul;
        // The second block's mixed value must cancel the state: h ^ D(b) = 0.
        const uint64_t second = ShiftMix(state * inverse) * inverse;
        bool usable = true;
        for (int i = 0; i < 8; ++i) {
            const auto byte = static_cast<unsigned char>(second >> (8 * i));
            usable = usable && UsableInName(byte);
            name += static_cast<char>(byte);
        }
        if (usable)
            names.push_back(name);
    }
    return names;
}

// "[DATA]" then one line per name, each with a value long enough that the
// file is a few megabytes.
std::string FileOfKeys(const std::vector<std::string>& names)
{
    const std::string value(200, 'v');
    std::string text = "[DATA]\r\n";
    for (const std::string& name : names)
        text += name + "=" + value + "\r\n";
    return text;
}

TEST(IniDocumentLimits, KeysWhoseHashesCollideParseAsFastAsAnyOthers)
{
    constexpr size_t kKeys = 16384;
    const std::vector<std::string> colliding = CollidingNames(kKeys);
#if defined(__GLIBCXX__) && UINTPTR_MAX == UINT64_MAX
    // On this standard library the names really are one hash.
    const size_t hash = std::hash<std::string>{}(colliding[0]);
    for (const std::string& name : colliding)
        ASSERT_EQ(std::hash<std::string>{}(name), hash);
#endif
    // The same number of names of the same length that hash apart.
    std::vector<std::string> ordinary;
    for (size_t i = 0; i < kKeys; ++i)
        ordinary.push_back(LowercaseCounter(i) + LowercaseCounter(i * 7919));

    const std::string hostile = FileOfKeys(colliding);
    const std::string plain = FileOfKeys(ordinary);
    ASSERT_GT(hostile.size(), 3'000'000u);

    const auto parse = [](const std::string& text, const std::string& last) {
        return [&text, &last] {
            const IniDocument ini(text);
            ASSERT_EQ(ini.Find("DATA", last), std::string(200, 'v'));
        };
    };
    const double plainTime = ShortestRun(parse(plain, ordinary.back()));
    const double hostileTime = ShortestRun(parse(hostile, colliding.back()));
    // Loose enough for a loaded machine; a parse that walks one hash chain
    // per key takes hundreds of times the plain file's time here.
    std::cout << "plain " << plainTime << " s, colliding " << hostileTime << " s\n";
    EXPECT_LT(hostileTime, 5 * plainTime + 0.5)
        << "plain " << plainTime << " s, colliding " << hostileTime << " s";
}

TEST(IniDocumentLimits, ShortLinesTakeASmallMultipleOfTheFileInMemory)
{
    struct Case {
        const char* name;
        std::string line;
    };
    // The shortest lines of each kind: keys (two names in turn, so none
    // repeats the one before it), section headers (two names in turn),
    // unnamed sections, keys without a name, and distinct five-letter keys.
    const Case cases[] = {
        {"keys", "k\nj\n"}, {"headers", "[a]\n[b]\n"}, {"unnamed headers", "[]\n"},
        {"values", "=\n"},  {"distinct keys", ""},
    };
    constexpr size_t kSize = 4 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        text.reserve(kSize + 16);
        if (c.line.empty()) {
            for (uint32_t n = 0; text.size() < kSize; ++n)
                text += LowercaseCounter(n).substr(3) + "\n";
        } else {
            while (text.size() < kSize)
                text += c.line;
        }
        const size_t peak = PeakDuring([&text] {
            const IniDocument ini = IniDocument::FromFileBytes(text);
            EXPECT_FALSE(ini.Find("DATA", "k").has_value());
        });
        EXPECT_LE(peak, 6 * text.size()) << peak / text.size() << " times the file";
        std::cout << c.name << ": at most " << static_cast<double>(peak) / text.size()
                  << " times the file\n";
    }
}

}  // namespace
