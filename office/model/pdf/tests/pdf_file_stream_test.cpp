// The document's file read through shared blocks over the engine's file layer: every
// stretch, seek and sub-stream the library asks for gives the file's bytes; a file cut,
// removed or rewritten under an open document, or a seek or read of the layer failing at any
// step, reads as ended or as it was, never as a fault; and documents of every build read as
// through the library's own file stream.
#include "pdf_file_stream.h"

#include <poppler/PDFDoc.h>
#include <poppler/TextOutputDev.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "pdf_fixture.h"
#include "pdf_library.h"
#include "porting/host_seams.h"

namespace pdf_testing {
namespace {

constexpr Goffset kBlock = static_cast<Goffset>(PdfFileBlocks::kBlockSize);

std::string RandomBytes(size_t count)
{
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// Up to `count` bytes of `stream` from where it stands, taken a character or a stretch at
// a time as the library's lexer and filters do.
std::string Take(Stream& stream, size_t count, bool byCharacter)
{
    std::string out;
    if (byCharacter) {
        for (int c; out.size() < count && (c = stream.getChar()) != EOF;) {
            out += static_cast<char>(c);
        }
        return out;
    }
    out.resize(count);
    out.resize(
        static_cast<size_t>(stream.doGetChars(static_cast<int>(count), reinterpret_cast<unsigned char*>(out.data()))));
    return out;
}

class PdfFileStreamTest : public PdfTest {
protected:
    void SetUp() override
    {
        PdfTest::SetUp();
        PdfLibraryReady();
    }

    std::unique_ptr<PdfFileStream> Whole(const std::string& path)
    {
        std::shared_ptr<PdfFileBlocks> file = PdfFileBlocks::Open(path.c_str());
        EXPECT_NE(file, nullptr) << path;
        if (file == nullptr) {
            return nullptr;
        }
        const Goffset size = file->size();
        return std::make_unique<PdfFileStream>(std::move(file), 0, false, size, Object(objNull));
    }
};

// Every stretch the library reads: across block edges, limited streams ending inside a
// block or past the file's end, seeks from either end, sub-streams of sub-streams, resets,
// and more blocks visited in turn than are kept.
TEST_F(PdfFileStreamTest, EveryStretchIsTheFilesBytes)
{
    const std::string path = Scratch("bytes.bin");
    const std::string bytes = RandomBytes(static_cast<size_t>(12 * kBlock + 5));
    const Goffset size = static_cast<Goffset>(bytes.size());
    WriteFile(path, bytes);
    std::unique_ptr<PdfFileStream> whole = Whole(path);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getLength(), size);
    ASSERT_NE(whole->getFileName(), nullptr);
    EXPECT_EQ(whole->getFileName()->toStr(), path);

    const struct Case {
        const char* name;
        Goffset start;
        bool limited;
        Goffset length;
        Goffset seek;  // from the start when >= 0, else -seek from the end (setPos dir -1)
        size_t count;
        Goffset expectFrom;
        size_t expectCount;
    } cases[] = {
        {"first bytes", 0, false, 0, 0, 100, 0, 100},
        {"across a block edge", kBlock - 3, true, 10, 0, 10, kBlock - 3, 10},
        {"a limited stream ends inside a block", 100, true, 50, 0, 500, 100, 50},
        {"a limited stream claiming past the end", size - 20, true, 1000, 0, 1000, size - 20, 20},
        {"an unlimited stream to the file's end", size - 7, false, 0, 0, 100, size - 7, 7},
        {"three blocks at once", 1, false, 0, 0, static_cast<size_t>(3 * kBlock), 1, static_cast<size_t>(3 * kBlock)},
        {"seek inside a sub-stream", 1000, true, static_cast<Goffset>(2 * kBlock), kBlock + 1000, 40, kBlock + 1000,
         40},
        {"seek from the whole file's end", 0, false, size, -30, 100, size - 30, 30},
        {"starting at the end", size, false, 0, 0, 10, size, 0},
        {"starting past the end", size + kBlock, false, 0, 0, 10, size, 0},
    };
    for (const Case& c : cases) {
        for (const bool byCharacter : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byCharacter ? ", by character" : ", by stretch"));
            std::unique_ptr<Stream> sub(whole->makeSubStream(c.start, c.limited, c.length, Object(objNull)));
            sub->reset();
            if (c.seek != 0) {
                sub->setPos(c.seek < 0 ? -c.seek : c.seek, c.seek < 0 ? -1 : 0);
            }
            EXPECT_EQ(Take(*sub, c.count, byCharacter), bytes.substr(static_cast<size_t>(c.expectFrom), c.expectCount));
            sub->close();
        }
    }

    // A sub-stream of a copy, read after its parent moved on; a reset starts it again.
    std::unique_ptr<BaseStream> copy(whole->copy());
    std::unique_ptr<Stream> inner(copy->makeSubStream(5 * kBlock - 2, true, 4, Object(objNull)));
    inner->reset();
    copy->reset();
    EXPECT_EQ(Take(*copy, 8, false), bytes.substr(0, 8));
    EXPECT_EQ(Take(*inner, 4, false), bytes.substr(static_cast<size_t>(5 * kBlock - 2), 4));
    inner->reset();
    EXPECT_EQ(inner->lookChar(), static_cast<unsigned char>(bytes[static_cast<size_t>(5 * kBlock - 2)]));
    EXPECT_EQ(Take(*inner, 10, true), bytes.substr(static_cast<size_t>(5 * kBlock - 2), 4));

    // A start moved on (as past bytes before a header) reads from there, read before or not.
    for (const bool readBefore : {false, true}) {
        SCOPED_TRACE(readBefore ? "moved after a read" : "moved at once");
        std::unique_ptr<BaseStream> moved(whole->copy());
        moved->reset();
        if (readBefore) {
            EXPECT_EQ(Take(*moved, 3 * kBlock, false), bytes.substr(0, static_cast<size_t>(3 * kBlock)));
        }
        moved->moveStart(kBlock + 7);
        EXPECT_EQ(moved->getStart(), kBlock + 7);
        EXPECT_EQ(Take(*moved, 20, false), bytes.substr(static_cast<size_t>(kBlock + 7), 20));
        moved->reset();
        EXPECT_EQ(Take(*moved, 20, true), bytes.substr(static_cast<size_t>(kBlock + 7), 20));
    }

    // Twelve blocks visited back and forth through streams open at once: more than are kept.
    std::vector<std::unique_ptr<Stream>> streams;
    for (Goffset block = 0; block < 12; ++block) {
        streams.emplace_back(whole->makeSubStream(block * kBlock + 11, false, 0, Object(objNull)));
        streams.back()->reset();
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < streams.size(); ++i) {
            const size_t block = round % 2 == 0 ? i : streams.size() - 1 - i;
            const Goffset at = static_cast<Goffset>(block) * kBlock + 11 + round * 9000;
            SCOPED_TRACE("block " + std::to_string(block) + ", round " + std::to_string(round));
            EXPECT_EQ(streams[block]->getPos(), at);
            EXPECT_EQ(Take(*streams[block], 9000, round == 1), bytes.substr(static_cast<size_t>(at), 9000));
        }
    }
}

// A file cut, emptied, removed, rewritten or replaced under open streams: what was read
// before stays right, a read past a cut ends there, nothing faults (AddressSanitizer and a
// SIGBUS of a mapping would both end the test).
TEST_F(PdfFileStreamTest, AFileChangedUnderItReadsAsEndedOrAsItWas)
{
    const std::string bytes = RandomBytes(static_cast<size_t>(4 * kBlock));
    const Goffset cut = kBlock + kBlock / 2;
    const struct Case {
        const char* name;
        void (*change)(const std::string& path);
        // Bytes a stream at the third block finds: none once the file is cut before it,
        // the bytes it was opened with where the descriptor still holds them.
        bool thirdBlockRemains;
    } cases[] = {
        {"cut inside the second block",
         [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), kBlock + kBlock / 2), 0); }, false},
        {"emptied", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); }, false},
        {"removed", [](const std::string& p) { ASSERT_EQ(std::remove(p.c_str()), 0); }, true},
        {"replaced by another file",
         [](const std::string& p) {
             WriteFile(p + ".new", "%PDF-1.4\n");
             std::filesystem::rename(p + ".new", p);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Scratch("changing.bin");
        WriteFile(path, bytes);
        std::unique_ptr<PdfFileStream> whole = Whole(path);
        ASSERT_NE(whole, nullptr);
        whole->reset();
        ASSERT_EQ(Take(*whole, 100, false), bytes.substr(0, 100));
        c.change(path);
        // The first block was read before the change: it is still the file's first bytes.
        EXPECT_EQ(Take(*whole, 100, false), bytes.substr(100, 100));
        std::unique_ptr<Stream> third(whole->makeSubStream(2 * kBlock, true, kBlock, Object(objNull)));
        third->reset();
        const std::string found = Take(*third, static_cast<size_t>(kBlock), false);
        if (c.thirdBlockRemains) {
            EXPECT_EQ(found, bytes.substr(static_cast<size_t>(2 * kBlock), static_cast<size_t>(kBlock)));
        } else {
            EXPECT_EQ(found, "");
        }
        std::unique_ptr<Stream> acrossCut(whole->makeSubStream(cut - 10, false, 0, Object(objNull)));
        acrossCut->reset();
        EXPECT_LE(Take(*acrossCut, 100, true).size(), 100u);
    }
}

// The layer's files read at most `kStep` bytes a call: a block is filled by many reads, any
// of which a test can fail.
constexpr long kStep = 4096;
class StepReads {
public:
    ~StepReads()
    {
        porting::FailFileCall(porting::FileCall::Read, 0);
        porting::FailFileCall(porting::FileCall::Seek, 0);
    }

private:
    porting::ShortFileReads reads_{kStep};
};

// A seek or read of the layer failing at each step of filling a block gives the bytes before
// it and then the end, never other bytes; and once the file reads again, so does every
// stream over that block. A failure that lasts ends the first stream where it came; after
// bytes were read, one that comes once is asked again at the stream's next read, which
// finds the rest (and the bytes read before are not read again).
TEST_F(PdfFileStreamTest, ASeekOrReadFailingAtEachStepEndsThereAndIsAskedAgain)
{
    const std::string path = Scratch("failing.bin");
    const std::string bytes = RandomBytes(static_cast<size_t>(3 * kBlock));
    const std::string second = bytes.substr(static_cast<size_t>(kBlock), static_cast<size_t>(kBlock));
    WriteFile(path, bytes);
    StepReads steps;
    const long readsPerBlock = static_cast<long>(kBlock / kStep);
    struct Case {
        porting::FileCall call;
        long step;
        bool lasting;
        size_t firstRead;  // bytes the first stream over the second block finds
    };
    std::vector<Case> cases;
    for (const bool lasting : {true, false}) {
        // A block is one seek, then its reads. Nothing read at all reads as the end.
        cases.push_back({porting::FileCall::Seek, 1, lasting, 0});
        for (long step = 1; step <= readsPerBlock; ++step) {
            const size_t before = static_cast<size_t>((step - 1) * kStep);
            cases.push_back({porting::FileCall::Read, step, lasting,
                             lasting || before == 0 ? before : static_cast<size_t>(kBlock)});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call == porting::FileCall::Seek ? "seek " : "read ") + std::to_string(c.step) +
                     (c.lasting ? ", lasting" : ", once"));
        std::unique_ptr<PdfFileStream> whole = Whole(path);
        ASSERT_NE(whole, nullptr);
        porting::FailFileCall(c.call, c.step, c.lasting);
        std::unique_ptr<Stream> first(whole->makeSubStream(kBlock, true, kBlock, Object(objNull)));
        first->reset();
        const std::string found = Take(*first, static_cast<size_t>(kBlock), false);
        EXPECT_EQ(found.size(), c.firstRead);
        EXPECT_TRUE(found == second.substr(0, found.size())) << "the bytes before the failure";
        EXPECT_FALSE(porting::FileCallFailurePending(c.call)) << "the failure came";
        porting::FailFileCall(c.call, 0);
        std::unique_ptr<Stream> again(whole->makeSubStream(kBlock, true, kBlock, Object(objNull)));
        again->reset();
        EXPECT_TRUE(Take(*again, static_cast<size_t>(kBlock), true) == second) << "the block once it reads";
    }
}

// The library may fetch a document's objects from more than one thread: streams over one
// file read at once, each over more blocks than are kept, each find the file's bytes.
TEST_F(PdfFileStreamTest, StreamsReadingAtOnceFindTheirBytes)
{
    const std::string path = Scratch("shared.bin");
    const std::string bytes = RandomBytes(static_cast<size_t>(12 * kBlock));
    WriteFile(path, bytes);
    std::unique_ptr<PdfFileStream> whole = Whole(path);
    ASSERT_NE(whole, nullptr);
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<BaseStream>> copies;
    for (int i = 0; i < kThreads; ++i) {
        copies.emplace_back(whole->copy());
    }
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            std::mt19937 random(static_cast<unsigned>(i));
            for (int round = 0; round < 200; ++round) {
                const Goffset at = static_cast<Goffset>(random() % (bytes.size() - 3000));
                std::unique_ptr<Stream> sub(copies[i]->makeSubStream(at, true, 3000, Object(objNull)));
                sub->reset();
                wrong[i] += Take(*sub, 3000, false) != bytes.substr(static_cast<size_t>(at), 3000) ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

// Offsets past what 32 bits hold: a sparse file of 5 GiB with bytes across the 4 GiB mark
// and at its end.
TEST_F(PdfFileStreamTest, OffsetsPastFourGigabytesReadTheirBytes)
{
    const std::string path = Scratch("large.bin");
    const Goffset size = 5 * (Goffset{1} << 30);
    const Goffset mark = (Goffset{1} << 32) - 3;
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(mark);
        out << "across";
        out.seekp(size - 3);
        out << "end";
    }
    std::unique_ptr<PdfFileStream> whole = Whole(path);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getLength(), size);
    std::unique_ptr<Stream> sub(whole->makeSubStream(mark, true, 6, Object(objNull)));
    sub->reset();
    EXPECT_EQ(Take(*sub, 100, false), "across");
    whole->reset();
    whole->setPos(3, -1);
    EXPECT_EQ(whole->getPos(), size - 3);
    EXPECT_EQ(Take(*whole, 100, true), "end");
}

TEST_F(PdfFileStreamTest, WhatCannotBeOpenedOrReadIsRefused)
{
    EXPECT_EQ(PdfFileBlocks::Open(Scratch("missing.pdf").c_str()), nullptr);
    // The layer refusing the open, or the seek that measures the file: nothing is left open.
    const std::string path = Scratch("present.bin");
    WriteFile(path, "%PDF-1.4\n");
    for (const porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Seek}) {
        SCOPED_TRACE(call == porting::FileCall::Open ? "open refused" : "measuring seek refused");
        const long open = porting::OpenFiles();
        porting::FailFileCall(call, 1);
        EXPECT_EQ(PdfFileBlocks::Open(path.c_str()), nullptr);
        EXPECT_EQ(porting::OpenFiles(), open);
        porting::FailFileCall(call, 0);
    }
    // A folder is refused where its file system cannot measure it, and elsewhere opens (as
    // the library's own file does) and reads as empty: never as bytes, never left open.
    const long open = porting::OpenFiles();
    if (std::shared_ptr<PdfFileBlocks> blocks = PdfFileBlocks::Open(Scratch(".").c_str()); blocks != nullptr) {
        const Goffset size = blocks->size();
        PdfFileStream folder(std::move(blocks), 0, false, size, Object(objNull));
        folder.reset();
        EXPECT_EQ(folder.getChar(), EOF);
        EXPECT_EQ(Take(folder, 10, false), "");
    }
    EXPECT_EQ(porting::OpenFiles(), open);
}

size_t OpenDescriptors()
{
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

// What the library makes of a file, pages' text and all, read once through `open`.
struct Reading {
    bool ok;
    int error;
    int pages;
    std::string text;
};

void AppendText(void* stream, const char* text, int length)
{
    static_cast<std::string*>(stream)->append(text, static_cast<size_t>(length));
}

Reading Read(std::unique_ptr<PDFDoc> document)
{
    Reading reading{document->isOk(), document->getErrorCode(), 0, {}};
    if (reading.ok) {
        reading.pages = document->getNumPages();
        TextOutputDev device(AppendText, &reading.text, false, 0, true);
        for (int page = 1; page <= reading.pages; ++page) {
            document->displayPage(&device, page, 72, 72, 0, true, false, false);
        }
    }
    return reading;
}

std::optional<GooString> Password(const char* password)
{
    return password != nullptr ? std::optional<GooString>(password) : std::nullopt;
}

Reading ThroughOurFile(const std::string& path, const char* password)
{
    return Read(OpenPdfDoc(PdfFileBlocks::Open(path.c_str()), path.c_str(), Password(password)));
}

Reading ThroughTheLibrarysFile(const std::string& path, const char* password)
{
    return Read(std::make_unique<PDFDoc>(std::make_unique<GooString>(path), Password(password), Password(password)));
}

// Documents as every writer builds them, whole, damaged and locked: the library finds in
// them through our file what it finds through its own (the judge), page by page.
TEST_F(PdfFileStreamTest, DocumentsReadAsThroughTheLibrarysOwnFile)
{
    const std::string text = MakePdf("text");
    const std::string navigation = MakePdf("navigation");
    const std::string mixed = MakePdf("mixed");
    const auto made = [&](const std::string& name, const std::string& command) {
        const std::string path = Scratch(name);
        CheckedShell(command + " '" + path + "'");
        return path;
    };
    const std::string navigationBytes = ReadFile(navigation);
    const auto written = [&](const std::string& name, const std::string& bytes) {
        const std::string path = Scratch(name);
        WriteFile(path, bytes);
        return path;
    };
    std::string forged = navigationBytes;
    for (size_t at = forged.find(" 00000 n "); at != std::string::npos; at = forged.find(" 00000 n ", at + 1)) {
        forged[at - 1] = forged[at - 1] == '9' ? '0' : '9';
    }
    const struct Case {
        std::string path;
        const char* password;
    } cases[] = {
        {text, nullptr},
        {navigation, nullptr},
        {mixed, nullptr},
        {MakePdf("writer"), nullptr},
        {made("streams.pdf", "qpdf --object-streams=generate '" + mixed + "'"), nullptr},
        {made("linear.pdf", "qpdf --linearize '" + navigation + "'"), nullptr},
        {made("aes.pdf", "qpdf --encrypt user owner 256 -- '" + mixed + "'"), "user"},
        {Scratch("aes.pdf"), "wrong"},
        {Scratch("aes.pdf"), nullptr},
        {made("rc4.pdf", "qpdf --allow-weak-crypto --encrypt user owner 128 --use-aes=n -- '" + navigation + "'"),
         "owner"},
        {written("cut.pdf", navigationBytes.substr(0, navigationBytes.size() * 2 / 3)), nullptr},
        {written("head.pdf", navigationBytes.substr(0, 300)), nullptr},
        {written("forged.pdf", forged), nullptr},
        {written("empty.pdf", ""), nullptr},
        {Scratch("missing.pdf"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.password != nullptr ? std::string(" with ") + c.password : std::string()));
        const size_t descriptors = OpenDescriptors();
        const long open = porting::OpenFiles();
        const Reading ours = ThroughOurFile(c.path, c.password);
        EXPECT_EQ(OpenDescriptors(), descriptors) << "the file is closed with its document";
        EXPECT_EQ(porting::OpenFiles(), open) << "through the layer";
        const Reading judge = ThroughTheLibrarysFile(c.path, c.password);
        EXPECT_EQ(ours.ok, judge.ok);
        EXPECT_EQ(ours.error, judge.error);
        EXPECT_EQ(ours.pages, judge.pages);
        EXPECT_EQ(ours.text, judge.text);
    }
}

}  // namespace
}  // namespace pdf_testing
