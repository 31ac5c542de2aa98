// Files and data streams: names in the porting layer's encoding, seeks, lengths, removal
// and renaming that report what happened, byte access over files and buffers, and block
// copies that move exactly the bytes asked for.
#include <gtest/gtest.h>

#include <string>

#include "base_fixture.h"
#include "ebase/tq_file.h"
#include "rt/mem_pool.h"
#include "fonts/bdatastream.h"
#include "fonts/bfile.h"
#include "porting/host_seams.h"
#include "scratch_folder.h"

namespace {

using base_testing::ScratchFolder;

class FileStreams : public base_testing::EngineBase {
protected:
    void TearDown() override
    {
        porting::FailFileCall(porting::FileCall::Read, 0);
        porting::FailFileCall(porting::FileCall::Write, 0);
        EXPECT_EQ(porting::OpenFiles(), 0);
        EngineBase::TearDown();
    }
};

BString Utf16(const std::u16string& text)
{
    return BString(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size()));
}

BArray<char> Name(const std::string& text)
{
    BArray<char> a;
    a.store(text.data(), static_cast<uint32_t>(text.size()));
    return a;
}

TEST_F(FileStreams, AHangulNameOpensTheFileItNames)
{
    ScratchFolder folder;
    // "가.txt" in UTF-8; narrowed to Latin-1 it would name another file.
    folder.Write("\xEA\xB0\x80.txt", "hangul");
    folder.Write("\x00.txt", "wrong");
    BFile f;
    ASSERT_EQ(f.Open(Utf16(u"\uAC00.txt"), "rb"), 1);
    char bytes[8] = {};
    EXPECT_EQ(f.Read(bytes, 8), 6);
    EXPECT_STREQ(bytes, "hangul");
    EXPECT_EQ(f.getName().length(), 5u);
    f.Close();

    BDataStream s(Name("\xEA\xB0\x80.txt"), "rb");
    ASSERT_NE(s.device(), nullptr) << "an 8-bit name is read as UTF-8";
    EXPECT_EQ(s.size(), 6);
}

TEST_F(FileStreams, SeeksByOrigin)
{
    ScratchFolder folder;
    folder.Write("f", "0123456789");
    BFile f;
    ASSERT_EQ(f.Open(BString("f"), "rb"), 1);
    struct Case {
        int origin;
        int offset;
        int result;
        int position;
    };
    const Case cases[] = {
        {0, 4, 1, 4}, {1, 2, 1, 6}, {7, -1, 1, 5}, {-1, 1, 1, 6}, {2, -3, 1, 7}, {0, -1, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        EXPECT_EQ(f.Seek(c.origin, c.offset), c.result);
        EXPECT_EQ(f.GetPosition(), c.position);
    }
    EXPECT_EQ(f.GetLength(), 10);
    EXPECT_EQ(f.GetPosition(), 7) << "GetLength puts the position back";
    EXPECT_EQ(f.SeekToEnd(), 1);
    EXPECT_EQ(f.GetPosition(), 10);
    EXPECT_EQ(f.SeekToBegin(), 1);
    EXPECT_GT(f.Close(), -1);
    EXPECT_EQ(f.Close(), 0);
    char c;
    EXPECT_EQ(f.Seek(0, 0), 0);
    EXPECT_EQ(f.GetLength(), 0);
    EXPECT_EQ(f.GetPosition(), 0);
    EXPECT_EQ(f.Read(&c, 1), 0);
    EXPECT_EQ(f.Write(1, &c), 0);
}

TEST_F(FileStreams, RemoveAndRenameReportWhatHappened)
{
    ScratchFolder folder;
    folder.Write("a", "x");
    EXPECT_EQ(BFile::Rename(BString("a"), BString("b")), 1);
    EXPECT_EQ(BFile::Rename(BString("a"), BString("c")), 0);
    EXPECT_EQ(BFile::Remove(BString("b")), 1);
    EXPECT_EQ(BFile::Remove(BString("b")), 0) << "nothing left to remove";
    EXPECT_EQ(BFile::Remove(BString("")), 0);
    folder.Write("\xEA\xB0\x80", "x");
    EXPECT_EQ(BFile::Remove(Utf16(u"\uAC00")), 1);
    EXPECT_EQ(TqFileExist("\xEA\xB0\x80"), 0);
}

TEST_F(FileStreams, BytesOverEitherDevice)
{
    ScratchFolder folder;
    folder.Write("f", std::string("\xFF", 1));
    BFile f;
    ASSERT_EQ(f.Open(BString("f"), "rb+"), 1);
    BDataStream onFile(&f);
    BDataStream onBuffer;
    for (BDataStream* s : {&onFile, &onBuffer}) {
        SCOPED_TRACE(s->isBufferStream());
        ASSERT_EQ(s->seek(s->size()), 1);
        EXPECT_EQ(s->putch(0x41), s->isBufferStream() ? 0x41 : 1);
        EXPECT_EQ(s->writeRawBytes("BC", 2), 2);
        ASSERT_EQ(s->seek(0), 1);
        int first = s->getch();
        EXPECT_EQ(first, s->isBufferStream() ? 0x41 : 0xFF);
        char rest[2] = {};
        s->readRawBytes(rest, 2);
        EXPECT_EQ(std::string(rest, 2), s->isBufferStream() ? "BC" : "AB");
        ASSERT_EQ(s->seek(s->size()), 1);
        EXPECT_EQ(s->getch(), 255) << "the end reads as 255";
    }
    EXPECT_EQ(onFile.size(), 4);
    EXPECT_EQ(onBuffer.size(), 3);

    BDataStream none(Name("missing"), "rb");
    EXPECT_EQ(none.device(), nullptr);
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(none.getch(), 255);
    EXPECT_EQ(none.putch(1), -1);
    EXPECT_EQ(none.writeRawBytes("x", 1), 0);
    EXPECT_EQ(none.seek(0), 0);
    f.Close();
}

TEST_F(FileStreams, CopyBlockCopiesExactlyN)
{
    ScratchFolder folder;
    std::string source(100000, 0);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<char>(i * 7);
    }
    folder.Write("src", source);
    struct Case {
        int n;
        int result;
        size_t copied;
    };
    // The whole file, part of it (the buffer covers more than n), and more than it holds.
    const Case cases[] = {{100000, 100000, 100000}, {4097, 4097, 4097}, {1, 1, 1}, {100001, -1, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        BFile in;
        ASSERT_EQ(in.Open(BString("src"), "rb"), 1);
        {
            BDataStream out(Name("dst"), "wb");
            EXPECT_EQ(out.copyBlock(&in, c.n), c.result);
            EXPECT_EQ(in.GetPosition(), static_cast<int>(c.copied)) << "the source is read no further";
        }
        EXPECT_EQ(folder.Read("dst"), source.substr(0, c.copied));
    }
    BDataStream out(Name("dst"), "wb");
    EXPECT_EQ(out.copyBlock(nullptr, 4), -1);
}

TEST_F(FileStreams, ACopyThatFailsSaysSo)
{
    ScratchFolder folder;
    folder.Write("src", std::string(5000, 'x'));
    struct Case {
        porting::FileCall call;
        long nth;  // counted from the copy's first call of that kind
        int result;
    };
    const Case cases[] = {
        {porting::FileCall::Read, 1, -1},
        {porting::FileCall::Write, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        BFile in;
        ASSERT_EQ(in.Open(BString("src"), "rb"), 1);
        BDataStream out(Name("dst"), "wb");
        porting::FailFileCall(c.call, c.nth);
        EXPECT_EQ(out.copyBlock(&in, 5000), c.result);
        porting::FailFileCall(c.call, 0);
        BDataStream memory;
        porting::FailFileCall(porting::FileCall::Read, 1);
        EXPECT_EQ(memory.copyRawBytes(&in, 10), 0) << "fewer than n arrived";
        porting::FailFileCall(porting::FileCall::Read, 0);
    }
}

TEST_F(FileStreams, CopiesIntoABufferStream)
{
    ScratchFolder folder;
    folder.Write("src", "abcdefgh");
    BFile in;
    ASSERT_EQ(in.Open(BString("src"), "rb"), 1);
    BDataStream from(&in);
    BDataStream to;
    EXPECT_EQ(to.copyRawBytes(&from, 5), 5);
    EXPECT_EQ(to.copyRawBytes(&from, 5), 0) << "fewer than n arrived";
    BDataStream again;
    EXPECT_EQ(again.copyRawBytes(&to, 3), 0) << "the source buffer's position is at its end";
    to.seek(1);
    EXPECT_EQ(again.copyRawBytes(&to, 3), 3);
    again.seek(0);
    char bytes[4] = {};
    again.readRawBytes(bytes, 3);
    EXPECT_STREQ(bytes, "bcd");
}

TEST_F(FileStreams, ValidBufferHalvesUntilItFits)
{
    BDataStream s;
    int n = 64;
    char* block = s.getValidBuffer(n);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(n, 64);
    TqFree(block);
    n = 0;
    EXPECT_EQ(s.getValidBuffer(n), nullptr);
    unsigned int u = 0x7FFFFFFFu;
    block = s.getValidBuffer(u);
    EXPECT_LT(u, 0x7FFFFFFFu);
    EXPECT_GT(u, 0u);
    TqFree(block);
}

}  // namespace
