#include "pling/WaveSource_win.h"

#include <windows.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace pling {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// A file read through the system's own buffering; the sample data goes
// straight into the locked buffer memory.
class FileStream final : public ByteStream {
public:
    explicit FileStream(UniqueHandle file) : file_(std::move(file)) {}

    std::size_t Read(void* destination, std::size_t count) override
    {
        auto* bytes = static_cast<std::uint8_t*>(destination);
        std::size_t total = 0;
        while (total < count) {
            const std::size_t left = count - total;
            const DWORD ask = left < kMaxRead ? static_cast<DWORD>(left) : kMaxRead;
            DWORD got = 0;
            if (!ReadFile(file_.get(), bytes + total, ask, &got, nullptr) || got == 0) {
                break;
            }
            total += got;
        }
        return total;
    }

    bool Seek(std::uint64_t offset) override
    {
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
            return false;
        }
        LARGE_INTEGER distance;
        distance.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(file_.get(), distance, nullptr, FILE_BEGIN) != 0;
    }

    std::uint64_t Size() const override
    {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(file_.get(), &size) || size.QuadPart < 0) {
            return 0;
        }
        return static_cast<std::uint64_t>(size.QuadPart);
    }

private:
    static constexpr DWORD kMaxRead = 1u << 30;
    UniqueHandle file_;
};

// The bytes of a "WAVE" or "WAV" resource of the executable, or nullptr.
// They stay mapped as long as the executable, that is for the process's
// life, so the stream reads them in place.
const void* FindWaveResource(const wchar_t* name, DWORD& size)
{
    HRSRC resource = FindResourceW(nullptr, name, L"WAVE");
    if (!resource) {
        resource = FindResourceW(nullptr, name, L"WAV");
    }
    if (!resource) {
        return nullptr;
    }
    HGLOBAL loaded = LoadResource(nullptr, resource);
    size = SizeofResource(nullptr, resource);
    if (!loaded || size == 0) {
        return nullptr;
    }
    return LockResource(loaded);
}

}  // namespace

Result OpenWaveSource(const wchar_t* name, std::unique_ptr<ByteStream>& stream)
{
    if (!name) {
        return kInvalidArg;
    }
    // Others may read the file while the sound holds it open, nobody may
    // change it under the sound.
    HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        UniqueHandle owned(file);
        stream = std::make_unique<FileStream>(std::move(owned));
        return kOk;
    }

    DWORD size = 0;
    const void* bytes = FindWaveResource(name, size);
    if (!bytes) {
        return kFail;
    }
    stream = std::make_unique<MemoryStream>(bytes, size);
    return kOk;
}

}  // namespace pling
