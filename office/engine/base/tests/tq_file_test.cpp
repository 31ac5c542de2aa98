// The engine's file layer: files through the porting layer, and the in-memory copy of the
// open document, which must read exactly as the file does.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "ebase/tq_paths.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "scratch_folder.h"

namespace {

using base_testing::ScratchFolder;

class FileLayer : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        TqResetDocumentCopy(1 << 20);
    }
    void TearDown() override
    {
        TqFreeDocumentCopy();
        gDocumentCopy = TqDocumentCopy{};
        Tqcontext.config.documentFileName[0] = '\0';
        porting::FailFileCall(porting::FileCall::Open, 0);
        porting::FailFileCall(porting::FileCall::Read, 0);
        EXPECT_EQ(porting::OpenFiles(), 0);
        EngineBase::TearDown();
    }
    // A document of `bytes` that the engine has open.
    std::string OpenDocument(const std::string& bytes)
    {
        std::string path = scratch.Write("doc.bin", bytes);
        std::strcpy(Tqcontext.config.documentFileName, path.c_str());
        return path;
    }
    ScratchFolder scratch;
};

std::string Digits(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += static_cast<char>('0' + i % 10);
    }
    return text;
}

struct Step {
    enum Kind { Read, Seek, Tell } kind;
    int a;
    int b;
};

// What each step answers, and the bytes each read brought.
std::vector<std::string> Replay(TqFILE* handle, const std::vector<Step>& steps)
{
    std::vector<std::string> answers;
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::Read: {
                std::string buffer(static_cast<size_t>(step.a), '\0');
                int n = TqFileRead(handle, buffer.data(), step.a);
                answers.push_back("read " + std::to_string(n) + ":" + buffer.substr(0, n > 0 ? n : 0));
                break;
            }
            case Step::Seek: answers.push_back("seek " + std::to_string(TqFileSeek(handle, step.a, step.b))); break;
            case Step::Tell: answers.push_back("tell " + std::to_string(TqFileTell(handle))); break;
        }
    }
    return answers;
}

TEST_F(FileLayer, TheCopyAnswersEveryOperationAsTheFileDoes)
{
    const std::vector<Step> steps = {
        {Step::Read, 5, 0}, {Step::Tell, 0, 0},  {Step::Seek, 10, 0}, {Step::Read, 3, 0},  {Step::Seek, -4, 1},
        {Step::Read, 2, 0}, {Step::Seek, -3, 2}, {Step::Read, 10, 0}, {Step::Tell, 0, 0},  {Step::Read, 4, 0},
        {Step::Seek, 0, 2}, {Step::Tell, 0, 0},  {Step::Seek, 0, 0},  {Step::Read, 40, 0}, {Step::Seek, 7, 0},
        {Step::Read, 1, 0}, {Step::Tell, 0, 0},
    };
    std::string path = OpenDocument(Digits(37));
    std::string other = scratch.Write("plain.bin", Digits(37));

    TqFILE* onCopy = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(onCopy, nullptr);
    ASSERT_NE(onCopy->copy, nullptr);
    TqFILE* onFile = TqFileOpen(other.c_str(), "rb", 0);
    ASSERT_NE(onFile, nullptr);
    ASSERT_EQ(onFile->copy, nullptr);
    EXPECT_EQ(Replay(onCopy, steps), Replay(onFile, steps));
    EXPECT_EQ(TqFileClose(onCopy), 0);
    EXPECT_EQ(TqFileClose(onFile), 0);
}

TEST_F(FileLayer, TheDocumentIsReadOnceAndLaterOpensDoNotTouchTheFile)
{
    std::string path = OpenDocument("hello");
    TqFILE* first = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(first, nullptr);
    TqFileClose(first);
    porting::FailFileCall(porting::FileCall::Open, 1, true);
    TqFILE* again = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(again, nullptr);
    char text[6] = {};
    EXPECT_EQ(TqFileRead(again, text, 5), 5);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(TqFileRead(again, text, 5), 0) << "at the end of the copy";
    EXPECT_EQ(TqFileSeek(again, -1, 0), -1);
    EXPECT_EQ(TqFileTell(again), 5) << "a refused seek leaves the position";
    TqFileClose(again);
}

TEST_F(FileLayer, EachHandleOntoTheCopyKeepsItsOwnPosition)
{
    std::string path = OpenDocument("abcdefgh");
    TqFILE* reader = TqFileOpen(path.c_str(), "rb", 0);
    char got[4] = {};
    ASSERT_EQ(TqFileRead(reader, got, 3), 3);
    TqFILE* second = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TqFileTell(second), 0);
    ASSERT_EQ(TqFileRead(reader, got, 3), 3);
    EXPECT_EQ(std::string(got, 3), "def") << "a second open must not rewind the first reader";
    TqFileClose(second);
    TqFileClose(reader);
}

TEST_F(FileLayer, AWriteModeOpenWritesTheFileAndDropsTheCopy)
{
    std::string path = OpenDocument("old text");
    TqFileClose(TqFileOpen(path.c_str(), "rb", 0));
    ASSERT_NE(gDocumentCopy.copy, nullptr);
    for (const char* mode : {"wb", "wb+", "ab", "rb+"}) {
        TqFILE* writer = TqFileOpen(path.c_str(), mode, 0);
        ASSERT_NE(writer, nullptr) << mode;
        EXPECT_EQ(writer->copy, nullptr) << mode;
        EXPECT_EQ(gDocumentCopy.copy, nullptr) << mode;
        TqFileClose(writer);
    }
    TqFILE* writer = TqFileOpen(path.c_str(), "wb", 0);
    EXPECT_EQ(TqFileWrite(writer, "new", 3), 3);
    TqFileClose(writer);
    EXPECT_EQ(scratch.Read(path), "new");
    TqFILE* reader = TqFileOpen(path.c_str(), "rb", 0);
    char got[8] = {};
    EXPECT_EQ(TqFileRead(reader, got, 8), 3);
    EXPECT_STREQ(got, "new") << "the next read sees what was written";
    TqFileClose(reader);

    // A reader opened while the writer still writes copies the file as it was then; the
    // writer's close drops that copy, and later readers see everything written.
    writer = TqFileOpen(path.c_str(), "wb", 0);
    TqFileClose(TqFileOpen(path.c_str(), "rb", 0));
    EXPECT_EQ(TqFileWrite(writer, "newer", 5), 5);
    TqFileClose(writer);
    reader = TqFileOpen(path.c_str(), "rb", 0);
    std::memset(got, 0, sizeof(got));
    EXPECT_EQ(TqFileRead(reader, got, 8), 5);
    EXPECT_STREQ(got, "newer") << "not the copy taken mid-write";
    TqFileClose(reader);
}

// Whatever drops the copy, a reader already on it reads on to the end of what it opened,
// the copy goes when that reader closes, and later opens read the file.
TEST_F(FileLayer, AReaderKeepsItsCopyWhenTheCopyIsDropped)
{
    struct Case {
        const char* why;
        std::function<TqFILE*(const std::string& path)> drop;  // a writer to close at the end
        std::string fileAfter;
    };
    const std::string old = Digits(30);
    const Case cases[] = {
        {"a write-mode open",
         [](const std::string& path) {
             TqFILE* writer = TqFileOpen(path.c_str(), "wb", 0);
             EXPECT_EQ(TqFileWrite(writer, "new", 3), 3);
             return writer;
         },
         "new"},
        {"the document saved over", [](const std::string&) { return TqFreeDocumentCopy(), nullptr; }, old},
        {"another document handed over", [](const std::string&) { return TqSetDocumentCopy(nullptr, 0), nullptr; },
         old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string path = OpenDocument(old);
        long blocks = rt::HeapPoolBlocksInUse();
        TqFILE* reader = TqFileOpen(path.c_str(), "rb", 0);
        ASSERT_NE(reader, nullptr);
        ASSERT_NE(reader->copy, nullptr);
        std::string got(old.size() + 1, '\0');
        ASSERT_EQ(TqFileRead(reader, got.data(), 4), 4);
        TqFILE* writer = c.drop(path);
        EXPECT_EQ(gDocumentCopy.copy, nullptr);
        EXPECT_EQ(TqFileRead(reader, got.data() + 4, static_cast<int>(got.size()) - 4),
                  static_cast<int>(old.size()) - 4);
        EXPECT_EQ(got.substr(0, old.size()), old) << "the rest of what the reader opened";
        EXPECT_EQ(TqFileSeek(reader, -3, 2), 0);
        EXPECT_EQ(TqFileRead(reader, got.data(), 4), 3);
        TqFileClose(writer);
        EXPECT_EQ(TqFileClose(reader), 0);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << "the last reader's close frees the copy";

        reader = TqFileOpen(path.c_str(), "rb", 0);
        ASSERT_NE(reader, nullptr);
        std::string now(c.fileAfter.size() + 1, '\0');
        EXPECT_EQ(TqFileRead(reader, now.data(), static_cast<int>(now.size())), static_cast<int>(c.fileAfter.size()));
        EXPECT_EQ(now.substr(0, c.fileAfter.size()), c.fileAfter) << "a new open reads the file";
        TqFileClose(reader);
        TqFreeDocumentCopy();
    }
}

TEST_F(FileLayer, ADocumentHandedOverInMemoryIsServedAndLeftToItsOwner)
{
    std::string path = OpenDocument("on disk");
    const std::string memory = "in memory";
    long blocks = rt::HeapPoolBlocksInUse();
    TqSetDocumentCopy(reinterpret_cast<const uint8_t*>(memory.data()), static_cast<int32_t>(memory.size()));
    TqFILE* reader = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(reader, nullptr);
    TqFreeDocumentCopy();
    std::string got(16, '\0');
    EXPECT_EQ(TqFileRead(reader, got.data(), 16), 9);
    EXPECT_EQ(got.substr(0, 9), memory);
    TqFileClose(reader);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks);

    rt::RefuseHeapPoolRequest(1);  // the record of the handed-over bytes
    TqSetDocumentCopy(reinterpret_cast<const uint8_t*>(memory.data()), static_cast<int32_t>(memory.size()));
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(gDocumentCopy.copy, nullptr);
    reader = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(TqFileRead(reader, got.data(), 16), 7) << "without the record, the file";
    TqFileClose(reader);
}

TEST_F(FileLayer, ADocumentAboveTheLimitIsReadFromTheFileEveryTime)
{
    std::string path = OpenDocument(Digits(100));
    TqResetDocumentCopy(99);
    TqFILE* handle = TqFileOpen(path.c_str(), "rb", 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->copy, nullptr);
    EXPECT_EQ(gDocumentCopy.tooLarge, 1);
    TqFileClose(handle);
    TqResetDocumentCopy(100);
    handle = TqFileOpen(path.c_str(), "rb", 0);
    EXPECT_NE(handle->copy, nullptr) << "exactly the limit is copied";
    EXPECT_EQ(gDocumentCopy.copy->size, 100);
    TqFileClose(handle);
}

TEST_F(FileLayer, ACopyTheHeapCannotHoldLeavesReadsOnTheFile)
{
    std::string path = OpenDocument(std::string(20000, 'x'));
    rt::RefuseHeapPoolRequest(2);  // the handle, then the copy's buffer
    TqFILE* handle = TqFileOpen(path.c_str(), "rb", 0);
    rt::RefuseHeapPoolRequest(0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->copy, nullptr);
    EXPECT_EQ(gDocumentCopy.copy, nullptr);
    char got[4];
    EXPECT_EQ(TqFileRead(handle, got, 4), 4);
    TqFileClose(handle);
}

TEST_F(FileLayer, FailedOpensAndNullArgumentsAnswerZero)
{
    EXPECT_EQ(TqFileOpen(nullptr, "rb", 0), nullptr);
    EXPECT_EQ(TqFileOpen("", "rb", 0), nullptr);
    EXPECT_EQ(TqFileOpen("missing", "rb", 0), nullptr);
    EXPECT_EQ(TqFileRead(nullptr, nullptr, 3), 0);
    EXPECT_EQ(TqFileWrite(nullptr, "x", 1), 0);
    EXPECT_EQ(TqFileTell(nullptr), 0);
    EXPECT_EQ(TqFileClose(nullptr), 0);
    EXPECT_EQ(TqFileOpenEx(nullptr, "x", "rb"), 0);
    EXPECT_EQ(TqFileExist(nullptr), 0);
    EXPECT_EQ(TqGetFileInfoEx("", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(TqMakeDirectory(nullptr), 0);
    std::string path = scratch.Write("f", "data");
    porting::FailFileCall(porting::FileCall::Open, 1);
    EXPECT_EQ(TqFileOpen(path.c_str(), "rb", 0), nullptr);
}

TEST_F(FileLayer, FileInformationRemovalRenameAndSeparators)
{
    scratch.Write("a.txt", "12345");
    int size = 0;
    int time = 0;
    int attributes = -1;
    EXPECT_EQ(TqGetFileInfoEx(".\\a.txt", &size, &time, &attributes), 1);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(attributes & 2, 0);
    // A device sets no file times and says so.
    const bool onDevice = base_testing::EngineFilesOnDevice();
    EXPECT_EQ(TqSetFileTime("a.txt", 1000000000, 1000000000), onDevice ? 0 : 1);
    EXPECT_EQ(TqGetFileInfo("a.txt", &size, &time), 1);
    if (!onDevice) {
        EXPECT_EQ(time, 1000000000);
    }
    EXPECT_EQ(TqFileExist(".\\a.txt"), 1);
    EXPECT_EQ(TqFileRename("a.txt", "b.txt"), 0);
    EXPECT_EQ(TqFileExist("a.txt"), 0);
    EXPECT_EQ(TqFileRemove("b.txt"), 0);
    EXPECT_EQ(TqFileExist("b.txt"), 0);
    int year = 0;
    int month = 0;
    EXPECT_EQ(TqGetSystemTime(&year, &month, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_GE(year, 2024);
    EXPECT_TRUE(month >= 1 && month <= 12);
}

TEST_F(FileLayer, MakingAndDeletingTheTemporaryDirectoryKeepsItsFlag)
{
    // The host's temporary path is "./": the folder itself, which exists.
    gbMakeTmpDirectory = 0;
    EXPECT_EQ(TqMakeDirectory("./"), 1);
    EXPECT_EQ(gbMakeTmpDirectory, 1);
    EXPECT_EQ(TqMakeDirectory("sub\\inner"), 0) << "no parents are made";
    EXPECT_EQ(TqMakeDirectory("sub"), 1);
    EXPECT_EQ(gbMakeTmpDirectory, 1) << "another folder leaves the flag";
    EXPECT_EQ(TqDeleteDirectory("sub"), 1);
    EXPECT_EQ(TqFileExist("sub"), 0);
}

TEST_F(FileLayer, PathGettersShareOneSlashSeparatedBuffer)
{
    const char* temp = TqGetTempPath();
    EXPECT_EQ(temp, gTempPath);
    EXPECT_STREQ(temp, "./");
    EXPECT_STREQ(TqGetBookmarkPath(), "./kdwinfo.dat");
    EXPECT_STREQ(temp, "./kdwinfo.dat") << "the next getter overwrites the buffer";
    EXPECT_STREQ(TqGetPDFFontFilePath(), "./langpack_cjk.dat");
    EXPECT_EQ(TqGetFontFilePath2(), nullptr);
    EXPECT_EQ(TqGetDefaultFontFilePath(), nullptr) << "no font manager";
    EXPECT_EQ(TqGetDefaultPDFFontFilePath(nullptr), nullptr);
    gTqFontManagerHooks.defaultFontFilePath = [] { return "/fonts/Nanum.ttf"; };
    EXPECT_STREQ(TqGetDefaultPDFFontFilePath(nullptr), "/fonts/Nanum.ttf");
    gTqFontManagerHooks = {};
    EXPECT_EQ(TqGetFontDataAddress(), nullptr);
    EXPECT_EQ(TqGetFontDataSize(), 0);
    EXPECT_EQ(TqIsBulletFont(nullptr, 0), 0);
    EXPECT_EQ(TqReadNandData("x", nullptr, 0), 0);
}

_tBITMAPINFOHEADER Header(int width, int height, int bits, uint32_t compression = 0, uint32_t used = 0)
{
    _tBITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = static_cast<uint16_t>(bits);
    header.biCompression = compression;
    header.biClrUsed = used;
    return header;
}

TEST(BitmapSizes, RowsImagesAndWholeBitmaps)
{
    struct Case {
        _tBITMAPINFOHEADER header;
        int alignment;
        int row;
        int dib;
        const char* why;
    };
    const Case cases[] = {
        {Header(3, 2, 24), 32, 12, 40 + 24, "24-bit, 32-bit rows"},
        {Header(3, 2, 24), 8, 9, 40 + 18, "24-bit, byte rows"},
        {Header(3, 2, 24), 16, 10, 40 + 20, "24-bit, 16-bit rows"},
        {Header(3, 2, 24), 4, 0, 40, "no such alignment"},
        {Header(4, 1, 8), 32, 4, 40 + 1024 + 4, "8 bits: a 256-colour palette"},
        {Header(4, 1, 8, 0, 16), 32, 4, 40 + 64 + 4, "colours used"},
        {Header(2, 1, 16, 3), 32, 4, 40 + 12 + 4, "bit-field masks"},
        {Header(3, -2, 24), 32, 12, 40 + 24, "top-down rows"},
        {Header(-3, 2, 24), 32, 0, 0, "a negative width is no bitmap"},
        {Header(-100, 10, 24), 32, 0, 0, "nor is a wider negative one"},
        {Header(65536, 65536, 32), 32, 262144, 0, "pixels beyond 2 GB: no size, not 40 bytes of header"},
        {Header(1, 1, 1, 0, 0xFFFFFFFF), 32, 4, 0, "a palette beyond 2 GB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TqROWSIZE(&c.header, c.alignment), c.row) << c.why;
        EXPECT_EQ(TqDIBSIZE(&c.header, c.alignment), c.dib) << c.why;
    }
    EXPECT_EQ(TqROWSIZE(nullptr, 32), 0);
}

TEST(BitmapSizes, AColourCountIsNeverTakenForAnAddress)
{
    _tBITMAPINFOHEADER header = Header(3, 2, 24);
    for (uint32_t word : {257u, 0x1000u, 0xDEADBEEFu}) {
        header.biClrImportant = word;
        EXPECT_EQ(TqGetSBitmapPtr(&header), nullptr);
        EXPECT_EQ(TqROWSIZE(&header, 32), 12);
        EXPECT_EQ(TqIMAGESIZE(&header, 32), 24);
    }
    EXPECT_EQ(TqCreateSBitmapPtr(&header), nullptr);
}

}  // namespace
