// CWaveReader against small RIFF files built in the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pling/ByteStream.h"
#include "pling/WaveReader.h"
#include "pling_fakes.h"

namespace {

using pling::CWaveReader;
using pling_test::AppendWord;
using pling_test::Bytes;
using pling_test::FormatBase;
using pling_test::PcmFormat;
using pling_test::PcmWave;
using pling_test::Ramp;
using pling_test::RiffBuilder;

// The reader takes the stream through a unique_ptr.
pling::Result OpenOver(CWaveReader& reader, const Bytes& file)
{
    return reader.Open(std::make_unique<pling::MemoryStream>(file.data(), file.size()));
}

Bytes Concat(Bytes a, const Bytes& b)
{
    // a is taken by value, so the caller's copy is not changed.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A non-PCM "fmt " chunk: 16 base bytes, the extra size, the extra bytes.
Bytes FormatWithExtra(std::uint16_t tag, const Bytes& extra)
{
    Bytes chunk = FormatBase(tag, 2, 44100, 16);
    // For tag 0xFFFE and 22 extra bytes, this appends 22 after the 16 base bytes, giving a 40-byte
    // record.
    AppendWord(chunk, static_cast<std::uint16_t>(extra.size()));
    return Concat(chunk, extra);
}

struct OpenCase {
    std::string name;
    Bytes file;
    bool opens;              // Open succeeds
    std::uint32_t size;      // expected DataSize(); 0 refuses the wave
    std::size_t formatSize;  // expected record size when it opens
    std::uint16_t tag;
};

std::vector<OpenCase> OpenCases()
{
    const Bytes samples = Ramp(100);
    const Bytes extensibleExtra = Ramp(22);
    Bytes pcm18 = PcmFormat();
    AppendWord(pcm18, 0);
    Bytes pcm18WithJunkExtra = PcmFormat();
    AppendWord(pcm18WithJunkExtra, 0x1234);  // PCM: whatever follows is skipped
    const Bytes pcm = PcmFormat();
    // The first 14 bytes of a 16-byte PCM record, two short of the smallest format the reader
    // accepts.
    const Bytes shortFormat(pcm.begin(), pcm.begin() + 14);
    // Sixteen base bytes, an extra size of 40 and a two-byte word: the chunk holds 20 bytes, while
    // the claim needs 58.
    Bytes extraTooLong = FormatBase(0x11, 1, 22050, 4);
    AppendWord(extraTooLong, 40);  // claims 40 bytes, the chunk holds 2
    AppendWord(extraTooLong, 0);

    // formatSize is 18 for PCM and for a 16-byte non-PCM record, because the reader adds a zero
    // extra size. It is 40 for 18 + 22 extra bytes. Refused cases expect 0.
    return {
        {"plain PCM", PcmWave(samples), true, 100, 18, 1},
        {"data before fmt", RiffBuilder().Chunk("data", samples).Chunk("fmt ", PcmFormat()).Build(),
         true, 100, 18, 1},
        {"other chunks skipped",
         RiffBuilder()
             .Chunk("LIST", Ramp(30))
             .Chunk("fmt ", PcmFormat())
             .Chunk("fact", Ramp(4))
             .Chunk("data", samples)
             .Build(),
         true, 100, 18, 1},
        {"18-byte PCM fmt", RiffBuilder().Chunk("fmt ", pcm18).Chunk("data", samples).Build(), true,
         100, 18, 1},
        {"PCM ignores an extra size",
         RiffBuilder().Chunk("fmt ", pcm18WithJunkExtra).Chunk("data", samples).Build(), true, 100,
         18, 1},
        {"extensible with 22 extra bytes",
         RiffBuilder()
             .Chunk("fmt ", FormatWithExtra(0xFFFE, extensibleExtra))
             .Chunk("data", samples)
             .Build(),
         true, 100, 40, 0xFFFE},
        {"non-PCM 16-byte fmt has no extra bytes",
         RiffBuilder().Chunk("fmt ", FormatBase(3, 1, 22050, 32)).Chunk("data", samples).Build(),
         true, 100, 18, 3},
        {"odd-sized chunks are padded",
         RiffBuilder()
             .Chunk("junk", Ramp(3))
             .Chunk("fmt ", PcmFormat(1, 22050, 8))
             .Chunk("data", Ramp(7))
             .Build(),
         true, 7, 18, 1},
        {"RIFF size 0 is not examined",
         RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", samples).Build("RIFF", "WAVE", 0),
         true, 100, 18, 1},
        {"data claiming more than the file holds is the bytes present",
         RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", samples, 1000).Build(), true, 100,
         18, 1},
        {"data claiming 0x0FFFFFFE bytes with 2 present: the smallest sound",
         RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", Ramp(2), 0x0FFFFFFEu).Build(), true,
         4, 18, 1},
        {"data claiming 0xFFFFFFFF bytes with none present: the smallest sound",
         RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", {}, 0xFFFFFFFFu).Build(), true, 4,
         18, 1},
        {"data claiming 3 bytes with none present keeps its claim",
         RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", {}, 3).Build(), true, 3, 18, 1},

        {"empty data", RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", {}).Build(), true, 0,
         18, 1},
        {"not RIFF", RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", samples).Build("RIFX"),
         false, 0, 0, 0},
        {"not WAVE",
         RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", samples).Build("RIFF", "AVI "),
         false, 0, 0, 0},
        {"fmt shorter than 16",
         RiffBuilder().Chunk("fmt ", shortFormat).Chunk("data", samples).Build(), false, 0, 0, 0},
        {"fmt size lies about its length", RiffBuilder().Chunk("fmt ", Ramp(8), 16).Build(), false,
         0, 0, 0},
        {"extra size beyond its chunk",
         RiffBuilder().Chunk("fmt ", extraTooLong).Chunk("data", samples).Build(), false, 0, 0, 0},
        {"no fmt", RiffBuilder().Chunk("data", samples).Build(), false, 0, 0, 0},
        {"no data", RiffBuilder().Chunk("fmt ", PcmFormat()).Build(), false, 0, 0, 0},
        {"a chunk size that overruns the file hides what follows",
         RiffBuilder()
             .Chunk("junk", Ramp(4), 0xFFFFFFF0u)
             .Chunk("fmt ", PcmFormat())
             .Chunk("data", samples)
             .Build(),
         false, 0, 0, 0},
        {"a header cut short", Bytes{'R', 'I', 'F', 'F', 4, 0}, false, 0, 0, 0},
        {"nothing at all", Bytes{}, false, 0, 0, 0},
    };
}

TEST(PlingWaveReader, OpensOrRefusesEachFile)
{
    for (const OpenCase& c : OpenCases()) {
        SCOPED_TRACE(c.name);
        CWaveReader reader;
        const pling::Result result = OpenOver(reader, c.file);
        // DataSize is checked even when Open fails; every refused case expects 0.
        EXPECT_EQ(reader.DataSize(), c.size);
        if (c.opens) {
            EXPECT_EQ(result, pling::kOk);
            ASSERT_NE(reader.Format(), nullptr);
            EXPECT_EQ(reader.Format()->Size(), c.formatSize);
            EXPECT_EQ(reader.Format()->Tag(), c.tag);
            // The extra size equals the record size minus 18: 0 for 18-byte records and 22 for the
            // 40-byte one.
            EXPECT_EQ(reader.Format()->ExtraSize(), c.formatSize - 18);
        } else {
            EXPECT_TRUE(pling::Failed(result));
        }
    }
}

TEST(PlingWaveReader, KeepsTheFormatRecordAsWritten)
{
    const Bytes extra = Ramp(22);
    const Bytes chunk = FormatWithExtra(0xFFFE, extra);
    const Bytes file = RiffBuilder().Chunk("fmt ", chunk).Chunk("data", Ramp(8)).Build();
    CWaveReader reader;
    ASSERT_EQ(OpenOver(reader, file), pling::kOk);
    const pling::WaveFormat& format = *reader.Format();
    // A non-PCM record is kept byte for byte, including its extra size and the 22 extra bytes.
    EXPECT_EQ(Bytes(format.Data(), format.Data() + format.Size()), chunk);
    EXPECT_EQ(format.Channels(), 2);
    EXPECT_EQ(format.SamplesPerSecond(), 44100u);
    EXPECT_EQ(format.BitsPerSample(), 16);
}

TEST(PlingWaveReader, PcmRecordEndsWithAZeroExtraSize)
{
    Bytes pcm18 = PcmFormat(2, 11025, 8);
    AppendWord(pcm18, 0x1234);
    const Bytes file = RiffBuilder().Chunk("fmt ", pcm18).Chunk("data", Ramp(8)).Build();
    CWaveReader reader;
    ASSERT_EQ(OpenOver(reader, file), pling::kOk);
    Bytes expected = PcmFormat(2, 11025, 8);
    AppendWord(expected, 0);
    const pling::WaveFormat& format = *reader.Format();
    // For PCM, the word after the 16 base bytes is rewritten as 0, so the 0x1234 in the file does
    // not reach the record.
    EXPECT_EQ(Bytes(format.Data(), format.Data() + format.Size()), expected);
}

TEST(PlingWaveReader, ReadsTheDataInPiecesAndRewinds)
{
    const Bytes samples = Ramp(101);
    // The data chunk comes first, and at 101 bytes it is odd-sized and gets a pad byte; a junk
    // chunk follows the fmt chunk.
    const Bytes file = RiffBuilder()
                           .Chunk("data", samples)
                           .Chunk("fmt ", PcmFormat(1, 22050, 8))
                           .Chunk("junk", Ramp(9))
                           .Build();
    CWaveReader reader;
    ASSERT_EQ(OpenOver(reader, file), pling::kOk);

    Bytes got(200, 0xEE);
    std::uint32_t read = 0;
    ASSERT_EQ(reader.Read(got.data(), 60, &read), pling::kOk);
    EXPECT_EQ(read, 60u);
    // Asking for more than is left gives what is left, never the padding or
    // the next chunk.
    ASSERT_EQ(reader.Read(got.data() + 60, 140, &read), pling::kOk);
    // 101 - 60 = 41 bytes remain, so only 41 of the 140 requested are written.
    EXPECT_EQ(read, 41u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 101), samples);
    // The byte after the samples is untouched, which shows the pad byte was not copied.
    EXPECT_EQ(got[101], 0xEE);
    ASSERT_EQ(reader.Read(got.data(), 10, &read), pling::kOk);
    // A read at the end of the data succeeds and reports 0 bytes.
    EXPECT_EQ(read, 0u);

    // Rewind returns to the start of the data chunk, so the full 101 bytes can be read again.
    ASSERT_EQ(reader.Rewind(), pling::kOk);
    Bytes again(101);
    ASSERT_EQ(reader.Read(again.data(), 101, &read), pling::kOk);
    EXPECT_EQ(again, samples);
}

TEST(PlingWaveReader, AShortDataChunkReadsEveryByteItHas)
{
    const Bytes samples = Ramp(100);
    const Bytes file =
        RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", samples, 1000).Build();
    CWaveReader reader;
    ASSERT_EQ(OpenOver(reader, file), pling::kOk);
    Bytes got(1000, 0xEE);
    // The count starts at a sentinel, which shows the reader overwrites it.
    std::uint32_t read = 12345;
    EXPECT_EQ(reader.Read(got.data(), 1000, &read), pling::kOk);
    // The claim is 1000 but only 100 bytes are present, so the reader stops there and reports 100.
    EXPECT_EQ(read, 100u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 100), samples);
    EXPECT_EQ(got[100], 0xEE);
}

TEST(PlingWaveReader, DataRaisedToTheSmallestSoundFailsTheReadButCountsWhatArrived)
{
    const Bytes file =
        RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", {7}, 0x0FFFFFFEu).Build();
    CWaveReader reader;
    ASSERT_EQ(OpenOver(reader, file), pling::kOk);
    // The claim is far beyond the two bytes present, so the size becomes the smallest sound rather
    // than the bytes present.
    ASSERT_EQ(reader.DataSize(), CWaveReader::kMinDataSize);
    Bytes got(8, 0xEE);
    std::uint32_t read = 12345;
    // Eight bytes are requested but only two arrive, so Read reports kFail along with the count of
    // what arrived.
    EXPECT_EQ(reader.Read(got.data(), 8, &read), pling::kFail);
    // The data byte and the padding byte that follows it are all the file has.
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(got[0], 7);
    EXPECT_EQ(got[2], 0xEE);
}

TEST(PlingWaveReader, TheDataSizeIsTheClaimBoundedByTheBytesPresent)
{
    struct Case {
        std::uint32_t claimed;
        std::uint64_t present;
        std::uint32_t size;
    };
    // The rows show the rule: a claim that the bytes present cover is kept. Otherwise the result
    // is the larger of the bytes present and the claim capped at 4. For example, 5 claimed with 0
    // present gives 4, and 1000 claimed with 100 present gives 100.
    const Case cases[] = {
        {0, 0, 0},
        {0, 1000, 0},
        {1, 0, 1},
        {4, 0, 4},
        {5, 0, 4},
        {100, 100, 100},
        {100, 1000, 100},
        {1000, 100, 100},
        {0x0FFFFFFEu, 2, 4},
        {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFEu},
        {0xFFFFFFFFu, 0x100000000ull, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.claimed << " claimed, " << c.present << " present");
        EXPECT_EQ(CWaveReader::BoundedDataSize(c.claimed, c.present), c.size);
    }
}

// A memory stream that counts its reads and seeks in a counter that
// outlives it (a reader that refuses a wave frees its stream).
class CountingStream final : public pling::ByteStream {
public:
    // calls_ refers to a counter the test owns, so the count can still be read after the reader
    // frees the stream.
    CountingStream(const Bytes& bytes, std::size_t& calls)
        : inner_(bytes.data(), bytes.size()),
          calls_(calls)
    {
    }

    std::size_t Read(void* destination, std::size_t count) override
    {
        // Both reads and seeks are counted; Size is not.
        ++calls_;
        return inner_.Read(destination, count);
    }
    bool Seek(std::uint64_t offset) override
    {
        ++calls_;
        return inner_.Seek(offset);
    }
    std::uint64_t Size() const override { return inner_.Size(); }

private:
    pling::MemoryStream inner_;
    std::size_t& calls_;
};

// A wave whose fmt and data chunks follow `before` empty chunks.
Bytes AfterEmptyChunks(std::size_t before)
{
    // Each empty chunk is just its 8-byte header.
    RiffBuilder builder;
    for (std::size_t i = 0; i < before; ++i)
        builder.Chunk("junk", {});
    return builder.Chunk("fmt ", PcmFormat()).Chunk("data", Ramp(10)).Build();
}

TEST(PlingWaveReader, TheChunkSearchStopsAfterAFixedNumberOfChunks)
{
    // The data chunk is the last one a search examines: found.
    {
        CWaveReader reader;
        // kMaxChunks - 2 empty chunks plus fmt and data make kMaxChunks chunks, so data is the
        // last one examined.
        EXPECT_EQ(OpenOver(reader, AfterEmptyChunks(CWaveReader::kMaxChunks - 2)), pling::kOk);
        EXPECT_EQ(reader.DataSize(), 10u);
    }
    // One chunk further: the wave is refused.
    {
        CWaveReader reader;
        // With one more empty chunk, data becomes chunk kMaxChunks + 1, which the search never
        // reaches.
        EXPECT_TRUE(pling::Failed(OpenOver(reader, AfterEmptyChunks(CWaveReader::kMaxChunks - 1))));
        EXPECT_EQ(reader.DataSize(), 0u);
    }
    // Two million empty chunks (16 MB): refused after a bounded number of
    // stream operations, never one per chunk.
    const Bytes many = AfterEmptyChunks(2'000'000);
    std::size_t calls = 0;
    CWaveReader reader;
    EXPECT_TRUE(pling::Failed(reader.Open(std::make_unique<CountingStream>(many, calls))));
    // The bound follows the chunk limit, not the file's two million chunks.
    EXPECT_LE(calls, 4 * static_cast<std::size_t>(CWaveReader::kMaxChunks) + 16);
}

TEST(PlingWaveReader, RefusesReadsWithoutAStreamOrDestination)
{
    CWaveReader closed;
    std::uint32_t read = 0;
    std::uint8_t byte = 0;
    // A reader that was never opened refuses reads and rewinds, and Open refuses a null stream.
    EXPECT_EQ(closed.Read(&byte, 1, &read), pling::kNotInitialized);
    EXPECT_EQ(closed.Rewind(), pling::kNotInitialized);
    EXPECT_EQ(closed.Open(nullptr), pling::kInvalidArg);

    const Bytes file = PcmWave(Ramp(10));
    CWaveReader open;
    ASSERT_EQ(OpenOver(open, file), pling::kOk);
    EXPECT_EQ(open.Read(nullptr, 1, &read), pling::kInvalidArg);
    EXPECT_EQ(open.Read(&byte, 1, nullptr), pling::kInvalidArg);

    // After Close the size is 0 and reads are refused again, as on a reader that was never opened.
    open.Close();
    EXPECT_EQ(open.DataSize(), 0u);
    EXPECT_EQ(open.Read(&byte, 1, &read), pling::kNotInitialized);
}

TEST(PlingWaveReader, ReopeningForgetsThePreviousWave)
{
    const Bytes good = PcmWave(Ramp(10), 22050, 16);
    const Bytes bad = {'R', 'I', 'F', 'F'};
    CWaveReader reader;
    ASSERT_EQ(OpenOver(reader, good), pling::kOk);
    // A failed Open clears the previous wave's size and format instead of keeping them.
    EXPECT_TRUE(pling::Failed(OpenOver(reader, bad)));
    EXPECT_EQ(reader.DataSize(), 0u);
    EXPECT_EQ(reader.Format(), nullptr);
}

}  // namespace
