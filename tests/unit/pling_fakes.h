// Test doubles for the sound library: RIFF files built in memory, and an
// audio layer whose buffers, device and clock write what is done to them
// into one journal.
#ifndef TESTS_UNIT_PLING_FAKES_H
#define TESTS_UNIT_PLING_FAKES_H

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pling/AudioLayer.h"
#include "pling/ByteStream.h"
#include "pling/Result.h"

namespace pling_test {

using Bytes = std::vector<std::uint8_t>;

// Writes the value little-endian, as RIFF requires: 0x1234 becomes 34 12.
inline void AppendWord(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Writes the low word first, so 22050 (0x5622) becomes 22 56 00 00.
inline void AppendDoubleWord(Bytes& bytes, std::uint32_t value)
{
    AppendWord(bytes, static_cast<std::uint16_t>(value));
    AppendWord(bytes, static_cast<std::uint16_t>(value >> 16));
}

// Byte by byte: mingw's GCC 12 mistakes an optimised insert here for an
// overflow (-Wstringop-overflow).
inline void AppendText(Bytes& bytes, const std::string& text)
{
    for (const char c : text)
        bytes.push_back(static_cast<std::uint8_t>(c));
}

// The 16 base bytes of a "fmt " chunk.
inline Bytes FormatBase(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                        std::uint16_t bits)
{
    // Block alignment is the channel count times the whole bytes per sample, so 2 channels of 16
    // bits give 4. The average bytes per second is then rate times block alignment, 22050 × 4 =
    // 88200.
    const auto blockAlign = static_cast<std::uint16_t>(channels * (bits / 8));
    Bytes bytes;
    AppendWord(bytes, tag);
    AppendWord(bytes, channels);
    AppendDoubleWord(bytes, rate);
    AppendDoubleWord(bytes, rate * blockAlign);
    AppendWord(bytes, blockAlign);
    AppendWord(bytes, bits);
    return bytes;
}

inline Bytes PcmFormat(std::uint16_t channels = 1, std::uint32_t rate = 22050,
                       std::uint16_t bits = 16)
{
    // Format tag 1 is PCM in the WAVE format.
    return FormatBase(1, channels, rate, bits);
}

// Bytes 0, 1, 2, ... wrapping at 251, so every position is recognisable.
inline Bytes Ramp(std::size_t count)
{
    // Ramp(253) ends with the values 0 and 1.
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    }
    return bytes;
}

// Builds a RIFF file chunk by chunk. Sizes are written as given, so a test
// can make them lie.
class RiffBuilder {
public:
    // A chunk whose size field is the data's length (or `claimedSize`),
    // padded to an even length.
    RiffBuilder& Chunk(const std::string& id, const Bytes& data,
                       std::optional<std::uint32_t> claimedSize = std::nullopt)
    {
        // Each chunk is written as a 4-byte id, a 4-byte size and the data. An odd length gets one
        // pad byte that the size does not count, so 3 data bytes have size 3 but take up 4.
        AppendText(body_, id);
        AppendDoubleWord(body_, claimedSize.value_or(static_cast<std::uint32_t>(data.size())));
        body_.insert(body_.end(), data.begin(), data.end());
        if (data.size() % 2 != 0) {
            body_.push_back(0);
        }
        return *this;
    }

    // The default RIFF size is the body length plus the 4 bytes of the form type. PcmWave with 4
    // sample bytes has a body of 24 + 12 = 36 bytes, a size of 40 and a file of 48 bytes.
    Bytes Build(const std::string& id = "RIFF", const std::string& form = "WAVE",
                std::optional<std::uint32_t> claimedSize = std::nullopt) const
    {
        Bytes file;
        AppendText(file, id);
        AppendDoubleWord(file, claimedSize.value_or(static_cast<std::uint32_t>(body_.size() + 4)));
        AppendText(file, form);
        file.insert(file.end(), body_.begin(), body_.end());
        return file;
    }

private:
    Bytes body_;
};

// A plain PCM wave: "fmt " then "data".
inline Bytes PcmWave(const Bytes& samples, std::uint32_t rate = 22050, std::uint16_t bits = 16,
                     std::uint16_t channels = 1)
{
    return RiffBuilder()
        .Chunk("fmt ", PcmFormat(channels, rate, bits))
        .Chunk("data", samples)
        .Build();
}

// What the fakes did, in order: "b0.Play 0 1", "sleep 10", ...
struct Journal {
    // Tests compare these entries against exact strings, in the order the calls happened.
    std::vector<std::string> entries;

    void Add(std::string entry) { entries.push_back(std::move(entry)); }
    void Clear() { entries.clear(); }
    // A linear scan for an exact, whole-entry match.
    bool Contains(const std::string& entry) const
    {
        for (const auto& e : entries) {
            if (e == entry) {
                return true;
            }
        }
        return false;
    }
};

class FakeBuffer;

// Shared by everything a fake platform makes.
struct FakeAudio {
    Journal journal;
    // Every buffer ever created, by id; an entry is cleared when released.
    std::vector<FakeBuffer*> buffers;
    // Buffers constructed minus buffers destroyed.
    int liveBuffers = 0;
    // Set and cleared by FakeDevice's constructor and destructor.
    bool deviceAlive = false;
};

class FakeBuffer final : public pling::AudioBuffer {
public:
    // The id is the number of buffers this FakeAudio has made so far, so the first one logs as b0.
    FakeBuffer(FakeAudio& audio, std::shared_ptr<Bytes> sharedMemory, std::uint32_t rate)
        : memory(std::move(sharedMemory)),
          frequency(rate),
          audio_(audio),
          id_(static_cast<int>(audio.buffers.size()))
    {
        audio_.buffers.push_back(this);
        ++audio_.liveBuffers;
    }
    // Logs the release, then clears only its own slot, so the ids of other buffers stay valid.
    ~FakeBuffer() override
    {
        Log("Release");
        audio_.buffers[static_cast<std::size_t>(id_)] = nullptr;
        --audio_.liveBuffers;
    }

    pling::Result GetStatus(std::uint32_t& status) override
    {
        // Status is zeroed before the failure check, so a failed read also reports 0. Each failure
        // uses up one of failStatusReads.
        status = 0;
        if (failStatusReads > 0) {
            --failStatusReads;
            return pling::kFail;
        }
        status = (playing ? pling::kStatusPlaying : 0u) | (looping ? 0x4u : 0u) |
                 (lost ? pling::kStatusBufferLost : 0u);
        return pling::kOk;
    }
    pling::Result Restore() override
    {
        // Results are consumed from the front of restoreResults, and only a successful one clears
        // the lost state.
        Log("Restore");
        pling::Result result = pling::kOk;
        if (!restoreResults.empty()) {
            result = restoreResults.front();
            restoreResults.pop_front();
        }
        if (pling::Succeeded(result)) {
            lost = false;
        }
        return result;
    }
    pling::Result Lock(std::uint32_t offset, std::uint32_t bytes, void*& locked,
                       std::uint32_t& lockedBytes) override
    {
        // Logged before the lost check, so a refused lock still shows in the journal. A successful
        // lock always returns one region of exactly the requested size.
        Log("Lock " + std::to_string(offset) + " " + std::to_string(bytes));
        if (lost) {
            return pling::kBufferLost;
        }
        locked = memory->data() + offset;
        lockedBytes = bytes;
        return pling::kOk;
    }
    pling::Result Unlock(void*, std::uint32_t writtenBytes) override
    {
        Log("Unlock " + std::to_string(writtenBytes));
        return pling::kOk;
    }
    pling::Result Play(std::uint32_t priority, std::uint32_t flags) override
    {
        // The attempt is logged first, then the lost state is checked before playResult. The
        // looping state follows the flag passed to this call.
        Log("Play " + std::to_string(priority) + " " + std::to_string(flags));
        if (lost) {
            return pling::kBufferLost;
        }
        if (pling::Failed(playResult)) {
            return playResult;
        }
        playing = true;
        looping = (flags & pling::kPlayLooping) != 0;
        return pling::kOk;
    }
    pling::Result Stop() override
    {
        Log("Stop");
        // A forced failure leaves the buffer playing.
        if (pling::Failed(stopResult)) {
            return stopResult;
        }
        playing = false;
        looping = false;
        return pling::kOk;
    }
    pling::Result SetCurrentPosition(std::uint32_t value) override
    {
        Log("SetCurrentPosition " + std::to_string(value));
        position = value;
        return pling::kOk;
    }
    pling::Result SetVolume(std::int32_t value) override
    {
        Log("SetVolume " + std::to_string(value));
        if (value > 0 || value < pling::kVolumeSilent) {
            return pling::kInvalidArg;
        }
        volume = value;
        return pling::kOk;
    }
    pling::Result SetPan(std::int32_t value) override
    {
        Log("SetPan " + std::to_string(value));
        // Pan is accepted from -10000 to 10000.
        if (value > 10000 || value < -10000) {
            return pling::kInvalidArg;
        }
        pan = value;
        return pling::kOk;
    }
    pling::Result SetFrequency(std::uint32_t value) override
    {
        Log("SetFrequency " + std::to_string(value));
        // Zero is accepted, and so is anything from 100 to 200000.
        if (value != 0 && (value < 100 || value > 200000)) {
            return pling::kInvalidArg;
        }
        frequency = value;
        return pling::kOk;
    }
    pling::Result GetFrequency(std::uint32_t& value) override
    {
        // Set from the format's rate at creation, or copied from the source buffer for a
        // duplicate.
        value = frequency;
        return pling::kOk;
    }

    int Id() const { return id_; }

    std::shared_ptr<Bytes> memory;  // shared with the buffer's duplicates
    std::uint32_t frequency;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    std::uint32_t position = 0;
    std::int32_t volume = 0;
    std::int32_t pan = 0;
    // Results the next Restore calls give, in order; kOk once empty.
    std::deque<pling::Result> restoreResults;
    // Counts down with each failed read.
    int failStatusReads = 0;  // how many status reads fail from now on
    // Returned by Play when it is a failure, after the lost check.
    pling::Result playResult = pling::kOk;
    pling::Result stopResult = pling::kOk;

private:
    void Log(const std::string& what)
    {
        // Prefixes each entry with the buffer's id, giving entries such as "b0.Play 0 1".
        audio_.journal.Add("b" + std::to_string(id_) + "." + what);
    }

    FakeAudio& audio_;
    int id_;
};

class FakeDevice final : public pling::AudioDevice {
public:
    // deviceAlive marks whether this device exists, which tells when lastDevice can be used.
    explicit FakeDevice(FakeAudio& audio) : audio_(audio) { audio_.deviceAlive = true; }
    ~FakeDevice() override
    {
        audio_.journal.Add("device.Release");
        audio_.deviceAlive = false;
    }

    // Records the window and level, then returns the preset result whatever they are.
    pling::Result SetCooperativeLevel(void* window, std::uint32_t level) override
    {
        cooperativeWindow = window;
        cooperativeLevel = level;
        return cooperativeResult;
    }
    pling::Result SetPrimaryFormat(const pling::WaveFormat& format) override
    {
        // Keeps a copy of the format's bytes for tests to compare.
        primaryFormat = Bytes(format.Data(), format.Data() + format.Size());
        return primaryResult;
    }
    pling::Result CreateBuffer(const pling::BufferDescription& description,
                               std::unique_ptr<pling::AudioBuffer>& buffer) override
    {
        // The request is recorded before the preset failure, so a test can inspect a creation that
        // failed.
        lastFlags = description.flags;
        lastBytes = description.bytes;
        lastFormat = description.format
                         ? Bytes(description.format->Data(),
                                 description.format->Data() + description.format->Size())
                         : Bytes();
        lastAlgorithm = description.algorithm;
        if (pling::Failed(createResult)) {
            return createResult;
        }
        // New buffers hold a recognisable pattern, so a fill that leaves
        // bytes untouched shows.
        auto memory = std::make_shared<Bytes>(description.bytes, 0xCD);
        // A successful creation needs description.format, because its rate becomes the buffer's
        // frequency.
        buffer =
            std::make_unique<FakeBuffer>(audio_, memory, description.format->SamplesPerSecond());
        return createResult;
    }
    pling::Result DuplicateBuffer(pling::AudioBuffer& original,
                                  std::unique_ptr<pling::AudioBuffer>& duplicate) override
    {
        // Once duplicatesLeft reaches 0, every later duplicate fails with kOutOfMemory and makes
        // nothing.
        if (duplicatesLeft == 0) {
            return pling::kOutOfMemory;
        }
        --duplicatesLeft;
        // Assumes the original came from this fake. The duplicate shares the source's memory and
        // copies its frequency, but starts with its own playback, volume and pan state.
        auto& source = static_cast<FakeBuffer&>(original);
        duplicate = std::make_unique<FakeBuffer>(audio_, source.memory, source.frequency);
        return pling::kOk;
    }

    pling::Result cooperativeResult = pling::kOk;
    pling::Result primaryResult = pling::kOk;
    pling::Result createResult = pling::kOk;
    int duplicatesLeft = 1000;  // the next duplicate after these fails

    void* cooperativeWindow = nullptr;
    std::uint32_t cooperativeLevel = 0;
    Bytes primaryFormat;
    std::uint32_t lastFlags = 0;
    std::uint32_t lastBytes = 0;
    Bytes lastFormat;
    pling::Algorithm lastAlgorithm{};

private:
    FakeAudio& audio_;
};

// Files are byte arrays by name; the device is made to order.
class FakePlatform final : public pling::AudioPlatform {
public:
    // configureDevice runs before the device is handed over, so a test can preset the results and
    // limits the library will meet on its very first call.
    pling::Result CreateDevice(std::unique_ptr<pling::AudioDevice>& device) override
    {
        if (pling::Failed(createDeviceResult)) {
            return createDeviceResult;
        }
        auto made = std::make_unique<FakeDevice>(audio);
        if (configureDevice) {
            configureDevice(*made);
        }
        lastDevice = made.get();
        device = std::move(made);
        return pling::kOk;
    }
    // An unknown name fails with kFail. A known one is read through a MemoryStream over the bytes
    // stored in the files map.
    pling::Result OpenWave(const wchar_t* name, std::unique_ptr<pling::ByteStream>& stream) override
    {
        const auto file = files.find(name);
        if (file == files.end()) {
            return pling::kFail;
        }
        stream = std::make_unique<pling::MemoryStream>(file->second.data(), file->second.size());
        return pling::kOk;
    }
    // Sleep does not wait. It logs the request, counts it and runs onSleep, so a test can change a
    // buffer between the library's polls.
    void Sleep(std::uint32_t milliseconds) override
    {
        audio.journal.Add("sleep " + std::to_string(milliseconds));
        ++sleeps;
        if (onSleep) {
            onSleep();
        }
    }

    // Looks a buffer up by its journal id; at() throws for an id never made.
    FakeBuffer& Buffer(std::size_t id) { return *audio.buffers.at(id); }

    FakeAudio audio;
    std::map<std::wstring, Bytes> files;
    pling::Result createDeviceResult = pling::kOk;
    std::function<void(FakeDevice&)> configureDevice;
    FakeDevice* lastDevice = nullptr;  // valid while audio.deviceAlive
    std::function<void()> onSleep;
    int sleeps = 0;
};

}  // namespace pling_test

#endif  // TESTS_UNIT_PLING_FAKES_H
