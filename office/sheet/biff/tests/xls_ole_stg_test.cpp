// The workbook storage: files of three writers read as olefile and gsf read them, storages we
// write opened by olefile at its strictest, and unsound files (sizes, chains, loops) refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "fonts/bfile.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "sheetbiff/xls_ole_stg.h"

namespace {

using biff_testing::FileBytes;
using biff_testing::ScratchFolder;
using biff_testing::WriteFile;
using Storage = base_testing::EngineBase;

std::vector<uint8_t> StreamBytes(xlsOLEStream* stream)
{
    std::vector<uint8_t> bytes(stream->getSize());
    stream->seek(0);
    EXPECT_EQ(stream->Read(bytes.data(), stream->getSize()), stream->getSize());
    return bytes;
}

// Every stream among the root's children into a folder, one file each, named in hex.
void DumpRootStreams(xlsOLEStg& stg, const std::string& folder)
{
    vorn::tools::run_command("rm -rf " + folder + " && mkdir -p " + folder);
    std::vector<int32_t> pending = {stg.getDir(0)->child};
    for (size_t steps = 0; !pending.empty() && steps < 1000; ++steps) {
        xlsOLEDir* dir = stg.getDir(pending.back());
        pending.pop_back();
        if (dir == nullptr) {
            continue;
        }
        pending.push_back(dir->left);
        pending.push_back(dir->right);
        if (dir->type != xlsOLEDir::kStream) {
            continue;
        }
        xlsOLEStream* stream = stg.openStream(dir);
        ASSERT_NE(stream, nullptr) << dir->name;
        std::string name;
        for (int i = 0; i < dir->nameLength; ++i) {
            unsigned char c = static_cast<unsigned char>(dir->name[i]);
            name += c < 0x80 ? std::string(1, static_cast<char>(c))
                             : std::string{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 63))};
        }
        WriteFile(folder + "/" + biff_testing::Hex(name), StreamBytes(stream));
    }
}

TEST_F(Storage, FilesOfThreeWritersReadAsTheJudgesReadThem)
{
    for (const char* name : {"lo8.xls", "gn8.xls", "gn5.xls", "xw_rk.xls", "xw_sst.xls", "xw_rows.xls"}) {
        SCOPED_TRACE(name);
        std::string path = biff_testing::Corpus() + "/" + name;
        std::vector<uint8_t> bytes = FileBytes(path);
        xlsOLEStg stg(bytes.data(), bytes.size());
        ASSERT_TRUE(stg.isValid());
        DumpRootStreams(stg, ScratchFolder() + "/dump");
        EXPECT_EQ(biff_testing::RunJudge("ole_judge.py " + path + " " + ScratchFolder() + "/dump"), "");
        // The same file read through an engine file gives the same streams.
        BFile file(BString(path.c_str()), "rb");
        ASSERT_TRUE(file.Open(BString(path.c_str()), "rb"));
        xlsOLEStg overFile(&file);
        ASSERT_TRUE(overFile.isValid());
        BString stream(overFile.openStream(BString("Workbook")) != nullptr ? "Workbook" : "Book");
        EXPECT_EQ(StreamBytes(overFile.openStream(stream)), StreamBytes(stg.openStream(stream)));
    }
}

std::vector<uint8_t> Pattern(size_t n, int seed)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 131 + seed + (i >> 9));
    }
    return bytes;
}

// A new storage with one stream of the given bytes, written in pieces of `piece` bytes.
std::vector<uint8_t> NewStorage(const std::vector<uint8_t>& content, size_t piece, const char* name = "Workbook")
{
    xlsOLEStg stg(nullptr, 0);
    EXPECT_TRUE(stg.isValid());
    xlsOLEStream* stream = stg.createStream(BString(name));
    for (size_t at = 0; at < content.size(); at += piece) {
        size_t n = std::min(piece, content.size() - at);
        EXPECT_TRUE(stream->write(reinterpret_cast<const char*>(content.data() + at), static_cast<int>(n)));
    }
    EXPECT_TRUE(stg.close());
    return stg.image();
}

TEST_F(Storage, NewStoragesOpenInOlefileAtItsStrictest)
{
    struct Case {
        size_t size;
        size_t piece;
    } cases[] = {{0, 1},
                 {1, 1},
                 {100, 7},
                 {4095, 4095},
                 {4095, 1000},
                 {4096, 4096},
                 {4096, 1},
                 {70000, 3000},
                 // Past 109 FAT sectors the FAT needs DIFAT sectors.
                 {7200000, 65536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> content = Pattern(c.size, static_cast<int>(c.piece));
        std::vector<uint8_t> image = NewStorage(content, c.piece);
        EXPECT_EQ(image.size() % 512, 0u);
        std::string path = ScratchFolder() + "/new.ole";
        WriteFile(path, image);
        std::string dump = ScratchFolder() + "/expected";
        vorn::tools::run_command("rm -rf " + dump + " && mkdir -p " + dump);
        WriteFile(dump + "/" + biff_testing::Hex("Workbook"), content);
        EXPECT_EQ(biff_testing::RunJudge("ole_judge.py " + path + " " + dump + " strict"), "");
        // And we read back what we wrote.
        xlsOLEStg again(image.data(), image.size());
        ASSERT_TRUE(again.isValid());
        xlsOLEStream* stream = again.openStream(BString("Workbook"));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->isMini(), c.size < 4096);
        EXPECT_EQ(StreamBytes(stream), content);
    }
}

TEST_F(Storage, AStreamReachingTheCutOffMovesToNormalSectorsWithItsContent)
{
    xlsOLEStg stg(nullptr, 0);
    xlsOLEStream* stream = stg.createStream(BString("Workbook"));
    std::vector<uint8_t> content = Pattern(4095, 3);
    ASSERT_TRUE(stream->write(reinterpret_cast<const char*>(content.data()), 4095));
    EXPECT_TRUE(stream->isMini());
    ASSERT_TRUE(stream->Write(0x5A));
    EXPECT_FALSE(stream->isMini());
    content.push_back(0x5A);
    // A write back into the middle after the move keeps the rest.
    ASSERT_TRUE(stream->seek(10));
    ASSERT_TRUE(stream->writeInt(0x01020304));
    std::memcpy(content.data() + 10, "\x04\x03\x02\x01", 4);
    ASSERT_TRUE(stg.close());
    std::vector<uint8_t> image = stg.image();
    xlsOLEStg again(image.data(), image.size());
    xlsOLEStream* read = again.openStream(BString("Workbook"));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->isMini());
    EXPECT_EQ(StreamBytes(read), content);
    std::string path = ScratchFolder() + "/moved.ole";
    WriteFile(path, image);
    std::string dump = ScratchFolder() + "/moved";
    vorn::tools::run_command("rm -rf " + dump + " && mkdir -p " + dump);
    WriteFile(dump + "/" + biff_testing::Hex("Workbook"), content);
    EXPECT_EQ(biff_testing::RunJudge("ole_judge.py " + path + " " + dump + " strict"), "");
}

// A file of 4,096-byte sectors laid out by hand: the header's sector, then the FAT, the
// directory and the two sectors of a 5,000-byte stream.
std::vector<uint8_t> Version4File(const std::vector<uint8_t>& content)
{
    std::vector<uint8_t> file(4096 * 5, 0);
    uint8_t* h = file.data();
    std::memcpy(h, xlsOLEStg::m_sigs[0], 8);
    xlsOLEStg::putWord(h + 24, 0x3E);
    xlsOLEStg::putWord(h + 26, 4);
    xlsOLEStg::putWord(h + 28, 0xFFFE);
    xlsOLEStg::putWord(h + 30, 12);
    xlsOLEStg::putWord(h + 32, 6);
    xlsOLEStg::putInt(h + 44, 1);
    xlsOLEStg::putInt(h + 48, 1);
    xlsOLEStg::putInt(h + 56, 4096);
    xlsOLEStg::putInt(h + 60, static_cast<uint32_t>(-2));
    xlsOLEStg::putInt(h + 68, static_cast<uint32_t>(-2));
    for (int i = 0; i < 109; ++i) {
        xlsOLEStg::putInt(h + 76 + 4 * i, i == 0 ? 0 : static_cast<uint32_t>(-1));
    }
    uint8_t* fat = file.data() + 4096;
    std::memset(fat, 0xFF, 4096);
    const int32_t links[] = {-3, -2, 3, -2};
    for (int i = 0; i < 4; ++i) {
        xlsOLEStg::putInt(fat + 4 * i, static_cast<uint32_t>(links[i]));
    }
    uint8_t* dir = file.data() + 2 * 4096;
    auto entry = [&](int n, const char* name, int type, int32_t start, uint32_t size, int32_t child) {
        uint8_t* e = dir + 128 * n;
        int length = static_cast<int>(std::strlen(name));
        for (int i = 0; i < length; ++i) {
            e[2 * i] = static_cast<uint8_t>(name[i]);
        }
        xlsOLEStg::putWord(e + 64, static_cast<uint32_t>(2 * (length + 1)));
        e[66] = static_cast<uint8_t>(type);
        e[67] = 1;
        xlsOLEStg::putInt(e + 68, static_cast<uint32_t>(-1));
        xlsOLEStg::putInt(e + 72, static_cast<uint32_t>(-1));
        xlsOLEStg::putInt(e + 76, static_cast<uint32_t>(child));
        xlsOLEStg::putInt(e + 116, static_cast<uint32_t>(start));
        xlsOLEStg::putInt(e + 120, size);
    };
    entry(0, "Root Entry", 5, -2, 0, 1);
    entry(1, "Workbook", 2, 2, static_cast<uint32_t>(content.size()), -1);
    for (int n = 2; n < 32; ++n) {
        xlsOLEStg::putInt(dir + 128 * n + 68, static_cast<uint32_t>(-1));
        xlsOLEStg::putInt(dir + 128 * n + 72, static_cast<uint32_t>(-1));
        xlsOLEStg::putInt(dir + 128 * n + 76, static_cast<uint32_t>(-1));
    }
    std::memcpy(file.data() + 3 * 4096, content.data(), content.size());
    return file;
}

TEST_F(Storage, FilesOf4096ByteSectorsRead)
{
    std::vector<uint8_t> content = Pattern(5000, 6);
    std::vector<uint8_t> file = Version4File(content);
    xlsOLEStg stg(file.data(), file.size());
    ASSERT_TRUE(stg.isValid());
    EXPECT_EQ(stg.getSectorShift(), 12);
    xlsOLEStream* stream = stg.openStream(BString("Workbook"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(StreamBytes(stream), content);
    // olefile reads the same file the same way.
    std::string path = ScratchFolder() + "/version4.ole";
    WriteFile(path, file);
    std::string dump = ScratchFolder() + "/version4";
    vorn::tools::run_command("rm -rf " + dump + " && mkdir -p " + dump);
    WriteFile(dump + "/" + biff_testing::Hex("Workbook"), content);
    EXPECT_EQ(biff_testing::RunJudge("ole_judge.py " + path + " " + dump), "");
}

TEST_F(Storage, EntryNamesCompareByLengthThenUpperCase)
{
    xlsOLEDir dir;
    dir.setName(BString("Book"));
    EXPECT_LT(dir.compareName("Workbook", 8), 0);
    EXPECT_EQ(dir.compareName("BOOK", 4), 0);
    EXPECT_EQ(dir.compareName("bOoK", 4), 0);
    EXPECT_GT(dir.compareName("Aook", 4), 0);
    EXPECT_GT(dir.compareName("Bo", 2), 0);
    // Characters above 255 keep their place as 0.
    BString wide("ab");
    wide += BChar(static_cast<uint16_t>(0x4E00));
    dir.setName(wide);
    EXPECT_EQ(dir.nameLength, 3);
    EXPECT_EQ(dir.name[2], 0);
    // Two streams in one storage are both found, whichever order they were made in.
    xlsOLEStg stg(nullptr, 0);
    ASSERT_TRUE(stg.createStream(BString("Workbook"))->write("abc", 3));
    ASSERT_TRUE(stg.createStream(BString("Book"))->write("de", 2));
    ASSERT_TRUE(stg.createStream(BString("Ctls"))->write("f", 1));
    ASSERT_TRUE(stg.close());
    std::vector<uint8_t> image = stg.image();
    xlsOLEStg again(image.data(), image.size());
    ASSERT_NE(again.openStream(BString("WORKBOOK")), nullptr);
    EXPECT_EQ(again.openStream(BString("workbook"))->getSize(), 3u);
    EXPECT_EQ(again.openStream(BString("book"))->getSize(), 2u);
    EXPECT_EQ(again.openStream(BString("CTLS"))->getSize(), 1u);
    EXPECT_EQ(again.openStream(BString("Nothing")), nullptr);
}

TEST_F(Storage, SignaturesCurrentAndOldBeta)
{
    std::vector<uint8_t> image = NewStorage(Pattern(5000, 1), 5000);
    EXPECT_TRUE(xlsOLEStg::isStg(image.data(), 8));
    std::memcpy(image.data(), xlsOLEStg::m_sigs[1], 8);
    xlsOLEStg beta(image.data(), image.size());
    EXPECT_TRUE(beta.isValid());
    ASSERT_NE(beta.openStream(BString("Workbook")), nullptr);
    image[0] ^= 1;
    EXPECT_FALSE(xlsOLEStg(image.data(), image.size()).isValid());
    const uint8_t text[] = "Name,Count\nx,1\n";
    EXPECT_FALSE(xlsOLEStg(text, sizeof text).isValid());
}

// Offsets into a storage we wrote: a header field, a sector's byte, a FAT entry.
struct Layout {
    std::vector<uint8_t>& image;
    uint32_t field(int at) const { return xlsOLEStg::getInt(image.data() + at); }
    void set(size_t at, uint32_t v) { xlsOLEStg::putInt(image.data() + at, v); }
    size_t sector(uint32_t n) const { return 512 + static_cast<size_t>(n) * 512; }
    size_t fatEntry(uint32_t n) const { return sector(field(76)) + 4 * n; }
    size_t dirEntry(int n) const { return sector(field(48)) + 128 * static_cast<size_t>(n); }
};

TEST_F(Storage, UnsoundFilesAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(Layout&)> spoil;
        bool storageValid;  // else the storage opens and the stream does not
    } cases[] = {
        {"sector shift 31", [](Layout& l) { l.image[30] = 31; }, false},
        {"sector shift 10", [](Layout& l) { l.image[30] = 10; }, false},
        {"sector shift 8", [](Layout& l) { l.image[30] = 8; }, false},
        {"mini-sector shift 7", [](Layout& l) { l.image[32] = 7; }, false},
        {"mini-sector shift 12", [](Layout& l) { l.image[32] = 12; }, false},
        {"FAT count past the file", [](Layout& l) { l.set(44, 100000); }, false},
        {"FAT sector past the file", [](Layout& l) { l.set(76, 5000); }, false},
        {"DIFAT chain that loops",
         [](Layout& l) {
             // 110 FAT sectors asked for, the DIFAT sector pointing at itself.
             l.set(44, 110);
             l.set(68, 0);
             l.set(l.sector(0) + 508, 0);
         },
         false},
        {"directory chain that loops", [](Layout& l) { l.set(l.fatEntry(l.field(48)), l.field(48)); }, false},
        {"directory chain through a free sector",
         [](Layout& l) { l.set(l.fatEntry(l.field(48)), static_cast<uint32_t>(-1)); }, false},
        {"root entry renamed", [](Layout& l) { l.image[l.dirEntry(0)] = 'r'; }, false},
        {"stream chain that loops",
         [](Layout& l) {
             uint32_t first = xlsOLEStg::getInt(l.image.data() + l.dirEntry(1) + 116);
             l.set(l.fatEntry(first + 3), first);
         },
         true},
        {"stream larger than its chain", [](Layout& l) { l.set(l.dirEntry(1) + 120, 9000); }, true},
        {"stream starting past the file", [](Layout& l) { l.set(l.dirEntry(1) + 116, 70000); }, true},
        {"stream chain ending in a FAT-sector mark",
         [](Layout& l) {
             uint32_t first = xlsOLEStg::getInt(l.image.data() + l.dirEntry(1) + 116);
             l.set(l.fatEntry(first + 2), static_cast<uint32_t>(-3));
         },
         true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = NewStorage(Pattern(8000, 2), 8000);
        Layout layout{image};
        c.spoil(layout);
        xlsOLEStg stg(image.data(), image.size());
        EXPECT_EQ(stg.isValid(), c.storageValid);
        if (c.storageValid) {
            EXPECT_EQ(stg.openStream(BString("Workbook")), nullptr);
        }
    }
}

TEST_F(Storage, MiniStreamsWithUnsoundChainsAreRefused)
{
    std::vector<uint8_t> image = NewStorage(Pattern(1000, 4), 1000);
    Layout layout{image};
    uint32_t miniFat = layout.field(60);
    // Mini sector 3 pointing back at 0: a loop in the mini FAT.
    std::vector<uint8_t> looped = image;
    Layout{looped}.set(layout.sector(miniFat) + 12, 0);
    xlsOLEStg a(looped.data(), looped.size());
    ASSERT_TRUE(a.isValid());
    EXPECT_EQ(a.openStream(BString("Workbook")), nullptr);
    // A mini sector past the container.
    std::vector<uint8_t> far = image;
    Layout{far}.set(layout.sector(miniFat) + 12, 100);
    xlsOLEStg b(far.data(), far.size());
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.openStream(BString("Workbook")), nullptr);
    // The sound one reads whole.
    xlsOLEStg c(image.data(), image.size());
    EXPECT_EQ(StreamBytes(c.openStream(BString("Workbook"))), Pattern(1000, 4));
}

TEST_F(Storage, SiblingLoopsEndTheSearch)
{
    std::vector<uint8_t> image = NewStorage(Pattern(10, 4), 10);
    Layout layout{image};
    // The stream's right sibling is itself and its name sorts before the one sought.
    layout.set(layout.dirEntry(1) + 72, 1);
    xlsOLEStg stg(image.data(), image.size());
    ASSERT_TRUE(stg.isValid());
    EXPECT_EQ(stg.openStream(BString("Workbook1")), nullptr);
    EXPECT_NE(stg.openStream(BString("Workbook")), nullptr);
}

TEST_F(Storage, AFailedWriteAtEachStepFailsTheSave)
{
    std::string path = ScratchFolder() + "/failing.ole";
    std::vector<uint8_t> content = Pattern(70000, 9);
    for (long n = 1;; ++n) {
        SCOPED_TRACE(n);
        g_FennikThreadAtom.saveResult = 0;
        BFile file;
        ASSERT_TRUE(file.Open(BString(path.c_str()), "w+b"));
        porting::FailFileCall(porting::FileCall::Write, n);
        bool ok = false;
        {
            xlsOLEStg stg(&file);
            if (stg.isValid()) {
                xlsOLEStream* stream = stg.createStream(BString("Workbook"));
                bool written = true;
                for (size_t at = 0; at < content.size(); at += 5000) {
                    written = stream->write(reinterpret_cast<const char*>(content.data() + at), 5000) && written;
                }
                ok = stg.close() && written;
            }
        }
        bool failed = porting::FileCallFailurePending(porting::FileCall::Write) == false;
        porting::FailFileCall(porting::FileCall::Write, 0);
        file.Close();
        if (ok) {
            // Every write went through: the file is whole.
            EXPECT_EQ(g_FennikThreadAtom.saveResult, 0);
            std::vector<uint8_t> bytes = FileBytes(path);
            xlsOLEStg again(bytes.data(), bytes.size());
            EXPECT_EQ(StreamBytes(again.openStream(BString("Workbook"))), content);
            EXPECT_GT(n, 10);
            break;
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(g_FennikThreadAtom.saveResult, -18);
    }
    g_FennikThreadAtom.saveResult = 0;
}

TEST_F(Storage, ReadsPastTheEndAndSeeks)
{
    std::vector<uint8_t> image = NewStorage(Pattern(600, 5), 600);
    xlsOLEStg stg(image.data(), image.size());
    xlsOLEStream* stream = stg.openStream(BString("Workbook"));
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->seek(-1));
    EXPECT_FALSE(stream->seek(601));
    ASSERT_TRUE(stream->seek(598));
    EXPECT_EQ(stream->read(), Pattern(600, 5)[598]);
    EXPECT_EQ(stream->read(), Pattern(600, 5)[599]);
    EXPECT_EQ(stream->read(), -1);
    EXPECT_TRUE(stream->IsEof());
    BArray<char> bytes;
    int count = 0;
    ASSERT_TRUE(stream->seek(596));
    EXPECT_FALSE(stream->Read(bytes, 0, 10, count));
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(stream->Read(bytes, 0, 10, count));
    EXPECT_EQ(count, -1);
    ASSERT_TRUE(stream->seek(0));
    EXPECT_EQ(stream->readInt(), static_cast<int32_t>(xlsOLEStg::getInt(Pattern(600, 5).data())));
    // A storage read from a file is not written to.
    EXPECT_EQ(stg.createStream(BString("Other")), nullptr);
    EXPECT_FALSE(stream->write("x", 1));
}

}  // namespace
