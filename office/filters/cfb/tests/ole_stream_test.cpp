// The stream over sector runs: reads across runs, seeks, the shared position, typed reads
// cut by the stream's end, strings, and writes into a memory stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "cfb_fixture.h"

namespace {

using cfb_testing::CompoundFileTest;

// An image of 4000 bytes (byte i holds i mod 251) and a stream over two distant runs of it.
class OleStreamTest : public CompoundFileTest {
protected:
    void SetUp() override
    {
        CompoundFileTest::SetUp();
        for (size_t i = 0; i < sizeof(image); ++i) {
            image[i] = static_cast<uint8_t>(i % 251);
        }
        reader.SetImageLength(sizeof(image));
        reader.Open(static_cast<const void*>(image));
        reader.GetError();  // no compound file: only the raw interface is used
        stream = new SvOleStream("two runs", &reader, 2, 1000);
        stream->addBlock(512, 512);
        stream->addBlock(3000, 488);
    }
    void TearDown() override
    {
        delete stream;
        CompoundFileTest::TearDown();
    }
    std::string Expected(uint32_t from, uint32_t n) const
    {
        std::string out;
        for (uint32_t p = from; p < from + n; ++p) {
            out += static_cast<char>(image[p < 512 ? 512 + p : 3000 + (p - 512)]);
        }
        return out;
    }

    uint8_t image[4000];
    LoadOleFile reader;
    SvOleStream* stream = nullptr;
};

TEST_F(OleStreamTest, AReadCrossesRunsInOrder)
{
    stream->Seek(0);
    std::string bytes(1000, '\0');
    EXPECT_EQ(stream->Read(bytes.data(), 1000), 1000u);
    EXPECT_EQ(bytes, Expected(0, 1000));
    EXPECT_EQ(stream->Tell(), 1000u);
    EXPECT_TRUE(stream->IsEof());
    EXPECT_EQ(stream->GetError(), 0u);
}

TEST_F(OleStreamTest, SeeksStopAtTheEnd)
{
    EXPECT_EQ(stream->Seek(600), 600u);
    EXPECT_EQ(stream->Tell(), 600u);
    EXPECT_EQ(reader.at(), 3000u + 88u);
    EXPECT_EQ(stream->Seek(5000), 1000u);
    EXPECT_EQ(stream->Tell(), 1000u);
    EXPECT_EQ(stream->SeekRel(-10), 990u);
}

TEST_F(OleStreamTest, AReadPastTheEndGivesTheRestThenNothingWithError4)
{
    stream->Seek(950);
    char bytes[100];
    EXPECT_EQ(stream->Read(bytes, 100), 50u);
    EXPECT_EQ(std::string(bytes, 50), Expected(950, 50));
    EXPECT_EQ(stream->GetError(), 0u);
    EXPECT_EQ(stream->Read(bytes, 100), 0u);
    EXPECT_EQ(stream->GetError(), 4u);
    EXPECT_EQ(stream->GetError(), 0u);
}

TEST_F(OleStreamTest, StreamsOfOneReaderShareItsPosition)
{
    SvOleStream other("other", &reader, 2, 100);
    other.addBlock(100, 100);
    stream->Seek(10);
    other.Seek(0);
    char byte = 0;
    stream->Read(&byte, 1);
    EXPECT_EQ(static_cast<uint8_t>(byte), image[100]) << "the other stream's seek moved the shared position";
}

TEST_F(OleStreamTest, TypedReadsAreLittleEndianAndACutOneGivesZeroWithError4)
{
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 0xFF, 0x80};
    LoadOleFile memory;
    memory.SetImageLength(sizeof(bytes));
    memory.Open(static_cast<const void*>(bytes));
    memory.GetError();
    SvOleStream s("typed", &memory, 2, 8);
    s.addBlock(0, 8);
    s.Seek(0);
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    s >> u32 >> u16 >> u8 >> i8;
    EXPECT_EQ(u32, 0x04030201u);
    EXPECT_EQ(u16, 0x0605u);
    EXPECT_EQ(u8, 0xFFu);
    EXPECT_EQ(i8, -128);
    EXPECT_EQ(s.GetError(), 0u);

    // A value the end cuts: 0, and error 4 even when some of its bytes were there.
    s.Seek(6);
    u32 = 77;
    s >> u32;
    EXPECT_EQ(u32, 0u);
    EXPECT_EQ(s.GetError(), 4u);
    s.Seek(7);
    u16 = 77;
    s >> u16;
    EXPECT_EQ(u16, 0u);
    EXPECT_EQ(s.GetError(), 4u);
}

TEST_F(OleStreamTest, StringsAreReadByTheirCounts)
{
    const uint8_t bytes[] = {3, 0, 0,   0,   'a', 0, 0x00, 0xAC, 'c', 0,  // 16-bit, count 3
                             2, 0, 'x', 'y',                              // 8-bit, count 2
                             0, 0,                                        // 8-bit, count 0
                             9, 0, 0,   0,   'z', 0};                     // 16-bit, count past the end
    LoadOleFile memory;
    memory.SetImageLength(sizeof(bytes));
    memory.Open(static_cast<const void*>(bytes));
    memory.GetError();
    SvOleStream s("strings", &memory, 2, sizeof(bytes));
    s.addBlock(0, sizeof(bytes));
    s.Seek(0);
    BString wide;
    s.Read16BitString(wide);
    ASSERT_EQ(wide.length(), 3u);
    EXPECT_EQ(wide.at(1).unicode, 0xAC00);
    BString narrow;
    s.Read8BitString(narrow);
    EXPECT_STREQ(narrow.latin1(), "xy");
    s.Read8BitString(narrow);
    EXPECT_STREQ(narrow.latin1(), "xy") << "a count of 0 leaves the string";
    s.GetError();
    BString cut("kept");
    s.Read16BitString(cut);
    EXPECT_EQ(cut.length(), 1u) << "a count past the end reads what is there";
    EXPECT_EQ(s.GetError(), 4u);
}

TEST_F(OleStreamTest, AMemoryStreamGrowsWithWritesAndReadsThemBack)
{
    SvOleStream memory("memory", 16);
    std::string text(100, 'q');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>('a' + i % 26);
    }
    EXPECT_EQ(memory.Write(text.data(), 10), 10u);
    EXPECT_EQ(memory.Write(text.data() + 10, 90), 90u);
    EXPECT_EQ(memory.Size(), 100u);
    EXPECT_EQ(memory.runs().size(), 1u);
    EXPECT_EQ(cfb_testing::ReadAll(memory), text);
}

TEST_F(OleStreamTest, AStreamWithoutRunsIsAtItsEndAndReadsNothing)
{
    SvOleStream empty("empty", &reader, 2, 100);
    EXPECT_TRUE(empty.IsEof());
    char byte;
    EXPECT_EQ(empty.Read(&byte, 1), 0u);
    EXPECT_EQ(empty.GetError(), 4u);
}

}  // namespace
