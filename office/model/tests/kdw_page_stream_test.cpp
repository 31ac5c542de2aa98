// The page stream container: block sizes, the compression rules, what a reader skips, the
// decomposer's lookups, a writer that checks every write, and readers that survive every
// refused allocation.
#include <zlib.h>

#include <random>

#include "model/kdw_composer.h"
#include "model/kdw_link.h"
#include "model_fixture.h"
#include "porting/host_seams.h"
#include "rt/mem_pool_seams.h"

namespace {

using model_testing::BytesStream;
using model_testing::Codec;
using model_testing::CountedRenderer;
using model_testing::ModelTest;
using model_testing::ReadFile;
using model_testing::StreamOf;
using model_testing::WriteFile;

class KDWPageStream : public ModelTest {};

uint32_t U32At(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

struct Header {
    uint8_t type;
    uint32_t index;
    uint32_t stored;
    uint32_t size;
};

Header HeaderAt(const std::string& s, size_t at)
{
    return {static_cast<uint8_t>(s[at]), U32At(s, at + 2), U32At(s, at + 6), U32At(s, at + 10)};
}

TEST_F(KDWPageStream, AnEmptyDocumentsBlocks)
{
    for (const char* charset : {"", "UNICODE", "KSC-5601"}) {
        SCOPED_TRACE(charset);
        KDWDoc doc{BString()};
        doc.property.charsetName = charset;
        std::string s = StreamOf(doc);
        uint32_t n = static_cast<uint32_t>(std::strlen(charset));
        Header one = HeaderAt(s, 34);
        EXPECT_EQ(one.type, 1);
        EXPECT_EQ(one.size, 4 + 15 + 2 * n + 24 + 6);
        size_t thirteen = 34 + 14 + one.stored;
        ASSERT_EQ(s.size(), thirteen + 16);
        Header last = HeaderAt(s, thirteen);
        EXPECT_EQ(last.type, 13);
        EXPECT_EQ(last.stored, 2u);
        EXPECT_EQ(s.substr(thirteen + 14), std::string("\0\0", 2));
        uLongf length = one.size;
        std::string inflated(length, '\0');
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                             reinterpret_cast<const Bytef*>(s.data() + 48), one.stored),
                  Z_OK);
        // The property record, then six empty tables and the cache-image table of count 0.
        EXPECT_EQ(U32At(inflated, 0), 50u << 24 | (15 + 2 * n));
        size_t at = 4 + 15 + 2 * n;
        for (uint32_t kind : {51u, 52u, 53u, 77u, 83u, 95u}) {
            EXPECT_EQ(U32At(inflated, at), kind << 24);
            at += 4;
        }
        EXPECT_EQ(U32At(inflated, at), 97u << 24 | 2);
    }
}

// A page whose sub-block 3 holds one raw PDF record of `dataLength` bytes: 12 + dataLength
// bytes of content.
struct OnePage {
    explicit OnePage(const std::string& data)
    {
        doc.property.currentPage = 1;
        page = composer.AddPage();
        auto* pdf = static_cast<KDWPdfContent*>(composer.AddData(page, kKDWPdfContent));
        pdf->data = static_cast<char*>(TqMalloc(static_cast<int>(data.size())));
        std::memcpy(pdf->data, data.data(), data.size());
        pdf->dataLength = static_cast<uint32_t>(data.size());
    }
    KDWComposer composer;
    KDWDoc& doc = composer.doc;
    KDWPage* page;
};

// The sub-block 3 header of the single page of a stream.
Header DataSubBlock(const std::string& s)
{
    size_t page = 34 + 14 + HeaderAt(s, 34).stored;
    size_t property = page + 14;
    size_t note = property + 4 + (U32At(s, property) & 0xFFFFFF);
    return HeaderAt(s, note + 4 + 2 * U32At(s, note));
}

std::string ReadBackData(const std::string& stream)
{
    BytesStream in(stream);
    KDWDoc doc{BString()};
    doc.Read(&in.stream, static_cast<uint32_t>(stream.size()));
    std::string data;
    KDWPage* page = doc.GetPage();
    if (page != nullptr && page->GetDataSize() == 1) {
        auto* pdf = static_cast<KDWPdfContent*>(page->dataObjects[0]);
        data.assign(pdf->data, pdf->dataLength);
    }
    doc.Reset();
    return data;
}

TEST_F(KDWPageStream, SubBlocksOfMoreThan1024BytesAreCompressed)
{
    struct Case {
        uint32_t content;
        bool compressed;
    };
    for (Case c : {Case{1024, false}, Case{1025, true}, Case{40000, true}}) {
        SCOPED_TRACE(c.content);
        std::string data(c.content - 12, 'q');
        OnePage one(data);
        std::string s = StreamOf(one.doc);
        Header h = DataSubBlock(s);
        EXPECT_EQ(h.type, 3);
        EXPECT_EQ(h.size, c.content);
        EXPECT_EQ(h.stored != h.size, c.compressed);
        EXPECT_EQ(ReadBackData(s), data);
        std::string path = Scratch("threshold.kdw");
        WriteFile(path, s);
        std::string json = Codec("decode '" + path + "'");
        EXPECT_EQ(json.find("\"compressed\": true", json.find("\"page\"")) != std::string::npos, c.compressed);
    }
}

// Content whose compressed form is exactly as long as itself: a few compressible bytes in
// front of random ones, found by trying.
std::string EqualLengthData()
{
    std::mt19937 random(5);
    std::string noise(1500, '\0');
    for (char& ch : noise) {
        ch = static_cast<char>(random());
    }
    for (size_t zeros = 0; zeros < 400; ++zeros) {
        std::string data = std::string(zeros, '\0') + noise;
        OnePage probe(data);
        KDWMemStream content(nullptr, 4096);
        probe.page->dataObjects[0]->Write(&content);
        uLongf length = compressBound(content.HighWaterMark());
        std::string out(length, '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(content.GetDataBuf()),
                 content.HighWaterMark());
        if (length == content.HighWaterMark()) {
            return data;
        }
    }
    return std::string();
}

TEST_F(KDWPageStream, ACompressedSubBlockAsLongAsItsContentDeclares32BytesMore)
{
    std::string data = EqualLengthData();
    ASSERT_FALSE(data.empty()) << "no content compresses to its own length";
    OnePage one(data);
    std::string s = StreamOf(one.doc);
    Header h = DataSubBlock(s);
    uint32_t content = static_cast<uint32_t>(data.size()) + 12;
    EXPECT_EQ(h.stored, content);
    EXPECT_EQ(h.size, content + 32);
    EXPECT_EQ(ReadBackData(s), data);
    std::string path = Scratch("equal.kdw");
    WriteFile(path, s);
    EXPECT_NE(Codec("decode '" + path + "'").find("\"equalMark\": true"), std::string::npos);
}

TEST_F(KDWPageStream, APageCountsItsSlideNoteAs4Plus2n)
{
    KDWPage page;
    for (const char* note : {"", "n", "a longer note"}) {
        page.slideNote = note;
        KDWMemStream s(nullptr, 64);
        int written = page.Write(&s);
        int empty = 21 + 14 * 5 + 2 + 2 + 2 + 2;
        EXPECT_EQ(written, empty + 4 + 2 * static_cast<int>(std::strlen(note)));
        EXPECT_EQ(static_cast<uint32_t>(written), s.HighWaterMark());
        s.Seek(0);
        KDWPage back;
        EXPECT_EQ(back.Read(&s, static_cast<uint32_t>(written)), written);
        EXPECT_EQ(back.slideNote, note);
    }
}

// A page the engine caches and reads back keeps its self-drawing pictures in every image
// list, whether the list's sub-block is stored or compressed and whatever block holds it;
// a stream that is not the engine's own cache resolves none of them.
TEST_F(KDWPageStream, ACachedPageKeepsItsSelfDrawingPicturesInEveryList)
{
    CountedRenderer renderer;
    for (uint32_t bytes : {4u, 5000u}) {
        SCOPED_TRACE(bytes);
        KDWComposer composer;
        composer.doc.property.currentPage = 1;
        KDWPage* page = composer.AddPage();
        std::string picture(bytes, 'p');
        for (KDWImage* image : {composer.AddImage(page), composer.AddTextImage(page), composer.AddFile(page),
                                composer.AddThumbnail(page), composer.AddCacheImage()}) {
            image->SetData(picture.data(), static_cast<int32_t>(bytes));
            image->SetRenderer(&renderer);
        }
        std::string s = StreamOf(composer.doc);
        for (bool own : {true, false}) {
            SCOPED_TRACE(own ? "own cache" : "stored stream");
            BytesStream in(s);
            in.stream.SetOwnCache(own);
            KDWDoc doc{BString()};
            doc.Read(&in.stream, static_cast<uint32_t>(s.size()));
            KDWPage* back = doc.GetPage();
            ASSERT_NE(back, nullptr);
            ASSERT_NE(back->thumbnail, nullptr);
            ASSERT_EQ(doc.GetCacheImageSize(), 1);
            KDWImageRenderer* expected = own ? &renderer : nullptr;
            EXPECT_EQ(back->GetImage(0)->renderer, expected) << "page images";
            EXPECT_EQ(back->GetTextImage(0)->renderer, expected) << "text images";
            EXPECT_EQ(back->GetFile(0)->renderer, expected) << "files";
            EXPECT_EQ(back->thumbnail->renderer, expected) << "thumbnail";
            EXPECT_EQ(doc.GetCacheImage(0)->renderer, expected) << "cache images";
            EXPECT_EQ(back->GetImage(0)->length, static_cast<int32_t>(bytes));
            doc.Reset();
        }
    }
    KDWRendererTable::Reset();
    EXPECT_EQ(renderer.references, 1);
}

class KDWLookups : public ModelTest {
protected:
    // A stream file with pages 1 to 4 (page i holding i text lines) and two linked files.
    std::string FourPages()
    {
        KDWComposer composer;
        for (int i = 1; i <= 4; ++i) {
            KDWPage* page = composer.AddPage();
            for (int j = 0; j < i; ++j) {
                composer.AddData(page, kKDWTextLine);
            }
        }
        composer.AddLinkedFile()->SetData("first", 5);
        composer.AddLinkedFile()->SetData("second", 6);
        std::string path = Scratch("four.kdw");
        EXPECT_EQ(composer.Write(BString(path.c_str()), 0), 1);
        return path;
    }
};

TEST_F(KDWLookups, PagesAreFoundByNumber)
{
    BString path(FourPages().c_str());
    KDWDecomposer d(path, 0);
    for (uint16_t n = 1; n <= 4; ++n) {
        uint32_t size = 99;
        char* block = d.MakePageBlock(size, n);
        ASSERT_NE(block, nullptr);
        KDWMemStream in(block, size);
        KDWPage page;
        page.Read(&in, size);
        EXPECT_EQ(page.GetDataSize(), n);
        TqFree(block);
    }
    uint32_t size = 99;
    EXPECT_EQ(d.MakePageBlock(size, 5), nullptr);
    EXPECT_EQ(size, 0u);
    uint32_t propertySize = 0;
    char* property = d.MakeDocPropertyBlock(propertySize);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(U32At(std::string(property, 4), 0) >> 24, 50u);
    TqFree(property);
}

TEST_F(KDWLookups, LinkedFilesAreFoundByNumberFromOne)
{
    BString path(FourPages().c_str());
    KDWDecomposer d(path, 0);
    uint32_t size = 0;
    KDWImage* second = d.MakeLinkedFileBlock(size, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->data, second->length), "second");
    EXPECT_EQ(size, 4u + 4 + 6 + 4 + 4);
    KDWDelete(second);
    for (uint16_t n : {0, 3, 500}) {
        size = 99;
        EXPECT_EQ(d.MakeLinkedFileBlock(size, n), nullptr) << n;
        EXPECT_EQ(size, 0u);
    }

    KDWDoc doc{BString()};
    doc.streamFile = path;
    EXPECT_EQ(doc.ReadLinkedFile(0), nullptr);
    EXPECT_EQ(doc.ReadLinkedFile(3), nullptr);
    KDWImage* first = doc.ReadLinkedFile(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(doc.ReadLinkedFile(1), first) << "a filled slot is handed out again";
    EXPECT_EQ(std::string(first->data, first->length), "first");
}

// Memory that runs out while a page or a linked file is taken from the file gives nothing,
// or what could be read of the right one: never the page read before in place of the one
// asked for, and nothing left behind.
TEST_F(KDWLookups, OnDemandReadersSurviveEveryRefusedAllocation)
{
    BString path(FourPages().c_str());
    int refusals = 0;
    for (long n = 1;; ++n) {
        KDWDoc doc{BString()};
        doc.streamFile = path;
        KDWPage* first = doc.ReadPage(1);
        ASSERT_NE(first, nullptr);
        long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        KDWPage* third = doc.ReadPage(3);
        KDWImage* linked = doc.ReadLinkedFile(2);
        bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        EXPECT_NE(third, first) << "refusal " << n;
        if (linked != nullptr && linked->data != nullptr) {
            EXPECT_EQ(std::string(linked->data, linked->length), "second") << "refusal " << n;
        }
        // The pages read belong to the caller.
        doc.PageReSize(0);
        if (third != first) {
            KDWDelete(third);
        }
        KDWDelete(first);
        doc.Reset();
        EXPECT_LE(rt::HeapPoolBlocksInUse(), before) << "refusal " << n;
        if (!refused) {
            EXPECT_NE(third, nullptr);
            break;
        }
        ++refusals;
    }
    EXPECT_GT(refusals, 3);
}

// The document remembers where the blocks of its file start; a file written again to the
// same size with its blocks elsewhere is still read right.
TEST_F(KDWLookups, AFileRewrittenToTheSameSizeIsReadAfresh)
{
    std::string path = Scratch("rewritten.kdw");
    // One note moves from the master to page 2: the size stays, the blocks move.
    auto write = [&](const char* masterNote, const char* second) {
        KDWComposer composer;
        KDWPage* master = KDWNew<KDWPage>();
        master->property.masterNumber = 1;
        master->slideNote = masterNote;
        composer.doc.AddMasterPage(master);
        composer.AddPage();
        composer.AddPage()->slideNote = second;
        ASSERT_EQ(composer.Write(BString(path.c_str()), 0), 1);
    };
    write("long first note", "");
    KDWDoc doc{BString()};
    doc.streamFile = BString(path.c_str());
    KDWPage* before = doc.ReadPage(2);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->slideNote, "");
    size_t size = ReadFile(path).size();
    write("", "long first note");
    ASSERT_EQ(ReadFile(path).size(), size);
    KDWPage* after = doc.ReadPage(2);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->slideNote, "long first note");
    ASSERT_EQ(doc.ReadMasterPages()->count(), 1u);
    EXPECT_EQ(doc.GetMasterPage(1)->slideNote, "");
    KDWDelete(before);
    doc.Reset();
}

TEST_F(KDWLookups, AStreamThatDoesNotOpenAnswersNothing)
{
    KDWDecomposer d(BString(Scratch("missing.kdw").c_str()), 0);
    uint32_t size = 7;
    EXPECT_EQ(d.MakeDocPropertyBlock(size), nullptr);
    EXPECT_EQ(d.MakePageBlock(size, 1), nullptr);
    EXPECT_EQ(d.MakeLinkedFileBlock(size, 1), nullptr);
    uint32_t sizes[KDWDecomposer::kMaxMasters] = {};
    char* blocks[KDWDecomposer::kMaxMasters] = {};
    EXPECT_EQ(d.MakeMastersBlock(sizes, blocks), 0);
    KDWDoc doc{BString()};
    EXPECT_EQ(d.ReadDoc(&doc), 0);
    doc.streamFile = BString(Scratch("missing.kdw").c_str());
    EXPECT_EQ(doc.ReadPage(1), nullptr);
    EXPECT_EQ(doc.ReadLinkedFile(1), nullptr);
}

// The writer reports failure when any write of the file layer fails, whichever it is.
TEST_F(KDWPageStream, WriteFailsWhenAnyWriteOfTheFileFails)
{
    KDWComposer composer;
    KDWPage* page = composer.AddPage();
    composer.AddData(page, kKDWTextLine);
    composer.AddImage(page)->SetData("image", 5);
    composer.AddThumbnail(page)->SetData("t", 1);
    std::string path = Scratch("out.kdw");
    EXPECT_EQ(composer.Write(BString(Scratch("no/such/dir/out.kdw").c_str()), 0), 0);
    int failures = 0;
    for (long n = 1;; ++n) {
        porting::FailFileCall(porting::FileCall::Write, n);
        int result = composer.Write(BString(path.c_str()), 0);
        bool failed = !porting::FileCallFailurePending(porting::FileCall::Write);
        porting::FailFileCall(porting::FileCall::Write, 0);
        if (!failed) {
            EXPECT_EQ(result, 1);
            break;
        }
        EXPECT_EQ(result, 0) << "write " << n << " failed unnoticed";
        ++failures;
    }
    EXPECT_GT(failures, 10);
}

// A small document with a page of every list, written through the composer.
struct SmallDocument {
    SmallDocument()
    {
        composer.doc.property.currentPage = 1;
        composer.doc.property.charsetName = "UNICODE";
        int16_t font = -1;
        const uint16_t face[] = {'S', 'a', 'n', 's', 0};
        composer.AddFont(font, 200, 0, 0, 0, 0, 0, face, 0, -1, -1, 0, 0, 100, 0);
        KDWPage* page = composer.AddPage();
        page->slideNote = "note";
        KDWText* run = composer.AddText(composer.AddData(page, kKDWTextLine));
        for (char c : std::string("words")) {
            run->chars.Add(static_cast<uint16_t>(c));
        }
        static_cast<KDWTextLine*>(page->dataObjects[0])->AddBidiInfo(1, 1, 3);
        composer.AddBitmapFontText(composer.AddData(page, kKDWBitmapFontTextLine), 0x10)->chars.Add('g');
        std::string picture(3000, 'x');
        composer.AddImage(page)->SetData(picture.data(), 3000);
        composer.AddFile(page)->SetData("f", 1);
        composer.AddThumbnail(page)->SetData("BM", 2);
        composer.AddLinkedFile()->SetData("linked", 6);
    }
    KDWComposer composer;
};

// What a stream file holds, as the model reads it back and writes it again: equal for two
// files that differ only in how their blocks were stored.
std::string ReadBack(const std::string& path)
{
    KDWDoc doc{BString()};
    doc.streamFile = BString(path.c_str());
    KDWDecomposer decomposer(doc.streamFile, 0);
    decomposer.ReadDoc(&doc);
    for (uint32_t n = 1; n <= doc.linkedFiles.count(); ++n) {
        doc.ReadLinkedFile(n);
    }
    std::string s = StreamOf(doc);
    doc.Reset();
    return s;
}

// A seek of the file layer that fails while the stream is written (the back-patching of a
// header, say) is reported like a failed write: the file is never taken for good when its
// headers may stand in the wrong place.
TEST_F(KDWPageStream, WriteFailsWhenAnySeekOfTheFileFails)
{
    SmallDocument small;
    std::string path = Scratch("seek.kdw");
    ASSERT_EQ(small.composer.Write(BString(path.c_str()), 0), 1);
    std::string good = ReadBack(path);
    int failures = 0;
    for (long n = 1;; ++n) {
        porting::FailFileCall(porting::FileCall::Seek, n);
        int result = small.composer.Write(BString(path.c_str()), 0);
        bool failed = !porting::FileCallFailurePending(porting::FileCall::Seek);
        porting::FailFileCall(porting::FileCall::Seek, 0);
        if (!failed) {
            EXPECT_EQ(result, 1);
            break;
        }
        ++failures;
        if (result == 1) {
            EXPECT_TRUE(ReadBack(path) == good) << "seek " << n << " failed unnoticed";
        }
    }
    EXPECT_GT(failures, 10);
}

// Memory that runs out while a stream is assembled changes how blocks are stored, never
// what the file holds: every refused heap-pool request gives a file that reads back as the
// document, or a refusal.
TEST_F(KDWPageStream, WritingSurvivesEveryRefusedAllocation)
{
    SmallDocument small;
    std::string path = Scratch("memory.kdw");
    ASSERT_EQ(small.composer.Write(BString(path.c_str()), 0), 1);
    std::string good = ReadBack(path);
    int refusals = 0;
    for (long n = 1;; ++n) {
        rt::RefuseHeapPoolRequest(n);
        int result = small.composer.Write(BString(path.c_str()), 0);
        bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        if (!refused) {
            EXPECT_EQ(result, 1);
            break;
        }
        ++refusals;
        if (result == 1) {
            EXPECT_TRUE(ReadBack(path) == good) << "refusal " << n;
        }
    }
    EXPECT_GT(refusals, 5);
}

// A record body fits a 24-bit length; one longer would misframe every record after it, so
// the writer reports it instead of writing a stream that reads back wrong.
TEST_F(KDWPageStream, ARecordLongerThanItsHeaderCanSayFailsTheWrite)
{
    struct Case {
        uint32_t body;
        bool fails;
    };
    for (Case c : {Case{0xFFFFFF, false}, Case{0x1000000, true}}) {
        SCOPED_TRACE(c.body);
        for (bool framed : {false, true}) {
            KDWMemStream out(nullptr, 64);
            std::string bytes(c.body - 8, 'b');  // both records spend 8 bytes before their data
            if (framed) {
                KDWPdfObject string;
                string.objectKind = 3;
                string.bytes = static_cast<char*>(TqMalloc(static_cast<int>(bytes.size())));
                std::memcpy(string.bytes, bytes.data(), bytes.size());
                string.byteLength = static_cast<uint32_t>(bytes.size());
                string.Write(&out);
            } else {
                KDWPdfContent content;
                content.data = static_cast<char*>(TqMalloc(static_cast<int>(bytes.size())));
                std::memcpy(content.data, bytes.data(), bytes.size());
                content.dataLength = static_cast<uint32_t>(bytes.size());
                content.Write(&out);
            }
            EXPECT_EQ(out.Failed(), c.fails) << (framed ? "framed" : "direct");
        }
    }
    OnePage one(std::string(0x1000000, 'c'));
    std::string path = Scratch("long.kdw");
    EXPECT_EQ(one.composer.Write(BString(path.c_str()), 0), 0);
}

// Every refused heap-pool request while a stream is read leaves a document that can be
// freed, and nothing behind.
TEST_F(KDWPageStream, ReadingSurvivesEveryRefusedAllocation)
{
    std::string bytes = ReadFile(Encoded("full"));
    long before = rt::HeapPoolBlocksInUse();
    int refusals = 0;
    for (long n = 1;; ++n) {
        rt::RefuseHeapPoolRequest(n);
        {
            BytesStream in(bytes);
            KDWDoc doc{BString()};
            doc.Read(&in.stream, static_cast<uint32_t>(bytes.size()));
            doc.Reset();
        }
        bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        ASSERT_EQ(rt::HeapPoolBlocksInUse(), before) << "blocks left after refusal " << n;
        if (!refused) {
            break;
        }
        ++refusals;
    }
    EXPECT_GT(refusals, 50);
}

}  // namespace
