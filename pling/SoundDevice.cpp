/*
 * Owns the platform's audio device and builds sounds from wave files on it. Open must come first,
 * since SetPrimaryFormat and CreateSound return kNotInitialized until it has stored a device.
 * CreateSound opens the file through the platform and reads the wave's format and data size. It
 * creates one buffer of that size, duplicates it until there are count buffers, then hands them
 * and the reader to a new CSound, which fills the shared memory. Allocation failures become
 * kOutOfMemory instead of escaping.
 */
#include "pling/SoundDevice.h"

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pling/WaveReader.h"

namespace pling {

Result CSoundDevice::Open(void* window, std::uint32_t level)
{
    // The old device is released first, so a failed Open leaves no device rather than the previous
    // one.
    device_.reset();
    std::unique_ptr<AudioDevice> device;
    const Result result = platform_.CreateDevice(device);
    if (Failed(result) || !device) {
        return Failed(result) ? result : kFail;
    }
    device_ = std::move(device);
    // A refused cooperative level is returned, but the device stays stored.
    return device_->SetCooperativeLevel(window, level);
}

Result CSoundDevice::SetPrimaryFormat(std::uint16_t channels, std::uint32_t samplesPerSecond,
                                      std::uint16_t bitsPerSample)
{
    if (!device_) {
        return kNotInitialized;
    }
    try {
        const WaveFormat format = WaveFormat::Pcm(channels, samplesPerSecond, bitsPerSample);
        return device_->SetPrimaryFormat(format);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

Result CSoundDevice::CreateSound(std::unique_ptr<CSound>& sound, const wchar_t* name,
                                 std::uint32_t creationFlags, const Algorithm& algorithm,
                                 std::uint32_t count)
{
    // Everything made so far is owned by locals, so an allocation failure
    // at any step undoes the load on its way out.
    try {
        return CreateSoundUnchecked(sound, name, creationFlags, algorithm, count);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::length_error&) {
        return kOutOfMemory;  // more buffer slots than a list can hold
    }
}

Result CSoundDevice::CreateSoundUnchecked(std::unique_ptr<CSound>& sound, const wchar_t* name,
                                          std::uint32_t creationFlags, const Algorithm& algorithm,
                                          std::uint32_t count)
{
    if (!device_) {
        return kNotInitialized;
    }
    // A count of 0 is refused because CSound and the index modulo in PlayWaveIdx need at least one
    // buffer.
    if (!name || count < 1) {
        return kInvalidArg;
    }
    std::vector<std::unique_ptr<AudioBuffer>> buffers;
    buffers.reserve(count);

    auto reader = std::make_unique<CWaveReader>();
    std::unique_ptr<ByteStream> stream;
    platform_.OpenWave(name, stream);
    // Only the size counts: it is 0 whenever the wave could not be opened or
    // parsed, or holds no samples.
    reader->Open(std::move(stream));
    const std::uint32_t size = reader->DataSize();
    if (size == 0) {
        return kFail;
    }

    BufferDescription description;
    description.flags = creationFlags;
    description.bytes = size;
    description.format = reader->Format();
    description.algorithm = algorithm;
    std::unique_ptr<AudioBuffer> first;
    Result result = device_->CreateBuffer(description, first);
    if (Failed(result)) {
        return result;
    }
    if (!first) {
        return kFail;
    }
    // Without virtualization the buffer still plays: a success to report.
    const Result loadResult = result == kNoVirtualization ? kNoVirtualization : kOk;
    buffers.push_back(std::move(first));

    for (std::uint32_t index = 1; index < count; ++index) {
        std::unique_ptr<AudioBuffer> duplicate;
        // Each duplicate is made from buffer 0 and shares its memory. On failure, destroying the
        // buffers vector frees everything made so far.
        result = device_->DuplicateBuffer(*buffers[0], duplicate);
        if (Failed(result)) {
            return result;
        }
        if (!duplicate) {
            return kFail;
        }
        buffers.push_back(std::move(duplicate));
    }

    // platform_ is passed as the Clock that the sound sleeps on.
    sound = std::make_unique<CSound>(std::move(buffers), size, std::move(reader), creationFlags,
                                     platform_);
    // sound is set only here, so every failure path leaves it as it was.
    return loadResult;
}

}  // namespace pling
