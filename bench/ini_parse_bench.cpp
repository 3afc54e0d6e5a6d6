// How long IniDocument takes to parse a skin's config.ini of 40 MB of short
// lines in several shapes, in the 32-bit program's own setting, and how many
// bytes it allocates: at the parse's peak and kept afterwards (the program
// counts its own allocations). Each shape runs in a process of its own (the
// program starts itself with the shape's number).
//
//   tools/wine-run build/<dir>/bin/ini_parse_bench.exe
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "skins/IniDocument.h"

namespace {

// The bytes handed out by the replaced operator new and not yet freed. peakBytes is the highest
// this has reached since RunShape last reset it. No lock guards either count, so they are only
// right while allocation stays on one thread.
std::size_t liveBytes = 0;  // one thread
std::size_t peakBytes = 0;
// Each block carries this many bytes in front of the pointer the caller gets, and the requested
// size is stored there so that CountedFree can subtract it. Sixteen keeps malloc's alignment for
// the returned pointer, up to 16 bytes.
constexpr std::size_t kHeader = 16;

void* CountedAllocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    // A replaced operator new must not return null, so a failed malloc is reported by throwing
    // instead.
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    liveBytes += size;
    peakBytes = liveBytes > peakBytes ? liveBytes : peakBytes;
    return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* pointer)
{
    if (pointer == nullptr)
        return;
    // Steps back over the header to the block malloc returned, and reads the size stored there.
    void* block = static_cast<char*>(pointer) - kHeader;
    liveBytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

// Replacing the global operators sends every new and delete in the program through the counters,
// the standard containers included. The sized forms of delete ignore their size argument, because
// the header already holds it.
void* operator new(std::size_t size)
{
    return CountedAllocate(size);
}
void* operator new[](std::size_t size)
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
void operator delete(void* pointer, std::size_t) noexcept
{
    CountedFree(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    CountedFree(pointer);
}

namespace {

// Writes n in base 26 as five lowercase letters, with the last digit rightmost. For example, 0
// gives "aaaaa", and 27 = 1*26 + 1 gives "aaabb". Values of 26^5 (11,881,376) and above wrap
// around and repeat earlier keys.
std::string Letters(std::uint32_t n)
{
    std::string text(5, 'a');
    for (std::size_t i = 5; i-- > 0; n /= 26)
        text[i] = static_cast<char>('a' + n % 26);
    return text;
}

struct Shape {
    const char* name;
    std::string (*make)(std::size_t size);
};

// Starts with a [DATA] section holding Name, so that the parse can be checked by reading it back.
// It then appends whole copies of lines until size is reached, so the text can overshoot by less
// than one copy; the reserve covers that.
std::string Repeated(const std::string& lines, std::size_t size)
{
    std::string text = "[DATA]\r\nName=Huge\r\n";
    text.reserve(size + lines.size());
    while (text.size() < size)
        text += lines;
    return text;
}

}  // namespace

int RunShape(const Shape& shape)
{
    // 40 << 20 is 41,943,040 bytes.
    constexpr std::size_t kSize = 40u << 20;
    const std::string text = shape.make(kSize);
    // The generated text is already counted in liveBytes. Both figures are therefore measured from
    // here, and the peak restarts at this level.
    const std::size_t before = liveBytes;
    peakBytes = before;
    const auto start = std::chrono::steady_clock::now();
    std::size_t kept = 0;
    bool named = false;
    {
        const IniDocument ini = IniDocument::FromFileBytes(text);
        // kept is read while ini is still alive, so it is what the parsed document holds. The
        // closing brace then frees the document inside the timed span.
        kept = liveBytes - before;
        // An empty Name means the parse lost the section, and the line printed for this shape gets
        // "(no name read)".
        named = !ini.ReadString("DATA", "Name", "").empty();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const double size = static_cast<double>(text.size());
    // Peak and kept are printed as bytes allocated per byte of text, so 2.00 means twice the file
    // size.
    std::printf("%-34s %9lld %7.2f %7.2f%s\n", shape.name, static_cast<long long>(took.count()),
                static_cast<double>(peakBytes - before) / size, static_cast<double>(kept) / size,
                named ? "" : " (no name read)");
    return 0;
}

int main(int argc, char** argv)
{
    const Shape shapes[] = {
        {"two keys in turn (k=1, j=2)",
         [](std::size_t size) { return Repeated("k=1\r\nj=2\r\n", size); }},
        {"two one-letter keys in turn (k, j)",
         [](std::size_t size) { return Repeated("k\nj\n", size); }},
        {"headers in turn ([a], [b])",
         [](std::size_t size) { return Repeated("[a]\n[b]\n", size); }},
        {"distinct five-letter keys",
         [](std::size_t size) {
             std::string text = "[DATA]\r\nName=Huge\r\n";
             text.reserve(size + 8);
             for (std::uint32_t n = 0; text.size() < size; ++n)
                 text += Letters(n) + "\n";
             return text;
         }},
    };
    // With an argument the process is a child that runs one shape. An index outside 0 to 3 exits
    // with 1.
    if (argc > 1) {
        const int index = std::atoi(argv[1]);
        return index >= 0 && index < 4 ? RunShape(shapes[index]) : 1;
    }
    std::printf("%-34s %9s %7s %7s   (bytes allocated / file size)\n", "40 MB of", "parse ms",
                "peak", "kept");
    // The children inherit handles and write to the same output, so the header is flushed first to
    // keep it above their lines.
    std::fflush(stdout);
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    for (int index = 0; index < 4; ++index) {
        std::string command = std::string("\"") + self + "\" " + std::to_string(index);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                            &startup, &process))
            return 1;
        // Waiting on each child runs the shapes one after another, each in a fresh heap.
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return 0;
}
