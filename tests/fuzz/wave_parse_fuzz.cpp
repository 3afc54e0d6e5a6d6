// libFuzzer target: CWaveReader over arbitrary bytes. Opens, then reads the
// whole data chunk the way a buffer fill does, in pieces, rewinding once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pling/ByteStream.h"
#include "pling/WaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pling::CWaveReader reader;
    reader.Open(std::make_unique<pling::MemoryStream>(data, size));
    if (reader.DataSize() == 0) {
        return 0;
    }
    // The data never counts as more than the input holds (raised to the
    // smallest sound at most).
    if (reader.DataSize() > size && reader.DataSize() > pling::CWaveReader::kMinDataSize) {
        __builtin_trap();
    }
    const pling::WaveFormat* format = reader.Format();
    if (!format || format->Size() != pling::WaveFormat::kRecordSize + format->ExtraSize()) {
        __builtin_trap();  // a record whose size disagrees with its extra-size field
    }

    // A claimed size may be far larger than the input: read in pieces until
    // the stream gives out, as a fill into a locked buffer would.
    std::vector<std::uint8_t> piece(4096);
    for (int pass = 0; pass < 2; ++pass) {
        std::uint32_t total = 0;
        for (;;) {
            std::uint32_t read = 0;
            const pling::Result result =
                reader.Read(piece.data(), static_cast<std::uint32_t>(piece.size()), &read);
            if (read > piece.size() || read > size) {
                __builtin_trap();
            }
            total += read;
            if (pling::Failed(result) || read == 0) {
                break;
            }
        }
        if (total > reader.DataSize() || total > size) {
            __builtin_trap();
        }
        reader.Rewind();
    }
    return 0;
}
