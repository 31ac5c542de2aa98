#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base_fixture.h"
#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "ebase/sv_stream.h"
#include "ebase/tq_dib.h"
#include "images/image_load.h"
#include "ppt/image_loader_ppt.h"
#include "ppt/qbimporter.h"
#include "ppt/qbstyle.h"
#include "ppt_fixture.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"
#include "wordproc/drawing/picture_record.h"

using namespace ppt_test;

namespace {

uint32_t Get32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

Bytes Slice(const Bytes& b, size_t from, size_t to) { return Bytes(b.begin() + from, b.begin() + to); }

// A 4 x 4 24-bit picture of four colours, as the image library's encoders take it.
Bytes Dib()
{
    Bytes out;
    Put32(out, 40);
    Put32(out, 4);
    Put32(out, 4);
    Put16(out, 1);
    Put16(out, 24);
    for (int i = 0; i < 6; ++i) {
        Put32(out, 0);
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            Put8(out, x < 2 ? 255 : 0);
            Put8(out, y < 2 ? 255 : 0);
            Put8(out, 64);
        }
    }
    return out;
}

Bytes Encoded(int type)
{
    const Bytes dib = Dib();
    int32_t length = 0;
    uint8_t* bytes = SaveImagePtr(reinterpret_cast<const _tBITMAPINFOHEADER*>(dib.data()), 0xFFFFFFFFu, type, &length);
    Bytes out(bytes, bytes + (bytes != nullptr ? length : 0));
    TqFree(bytes);
    return out;
}

// A picture record: identifier, then the kind's own header, then the payload.
Bytes Blip(uint16_t type, uint16_t instance, const Bytes& payload)
{
    Bytes body((instance & 1) != 0 ? 32 : 16, 0xAB);
    const bool metafile = (instance & ~1) == 0x216 || (instance & ~1) == 0x3D4;
    if (metafile) {
        Put32(body, static_cast<uint32_t>(payload.size()));
        for (int i = 0; i < 4; ++i) {
            Put32(body, 0);
        }
        Put32(body, 0);
        Put32(body, 0);
        Put32(body, static_cast<uint32_t>(payload.size()));
        Put8(body, 0xFE);  // stored, not deflated
        Put8(body, 0xFE);
    } else {
        Put8(body, 0xFF);
    }
    body.insert(body.end(), payload.begin(), payload.end());
    return Atom(type, body, instance);
}

// A picture store entry pointing at `offset` of "Pictures", `length` bytes long.
Bytes StoreEntry(uint8_t kind, uint32_t size, uint32_t offset, const Bytes& embedded = {}, uint32_t length = 36)
{
    Bytes body;
    Put8(body, kind);
    Put8(body, kind);
    body.insert(body.end(), 16, 0xCD);
    Put16(body, 0xFF);
    Put32(body, size);
    Put32(body, 1);
    Put32(body, offset);
    body.resize(length, 0);
    body.insert(body.end(), embedded.begin(), embedded.end());
    return Atom(0xF007, body, kind);
}

// The presentation's document stream with the store in its drawing group: the document
// container is rebuilt around a new drawing group and everything after it moves.
struct WithStore {
    Bytes document;
    Bytes currentUser;
};

WithStore BuildWithStore(const PresentationPlan& plan, const std::vector<Bytes>& entries)
{
    const BuiltPresentation built = BuildPresentation(plan);
    const Bytes& doc = built.document;
    const uint32_t containerEnd = 8 + Get32(doc, 4);
    std::vector<Bytes> children;
    for (uint32_t at = 8; at + 8 <= containerEnd;) {
        const uint32_t end = at + 8 + Get32(doc, at + 4);
        Bytes child = Slice(doc, at, end);
        if (Get16(doc, at + 2) == 1035) {
            // 1035 { F000 { F006 ... } }: the store joins the F000 container.
            const Bytes dggContent = Slice(child, 16, child.size());
            std::vector<Bytes> dgg{dggContent, Box(0xF001, entries)};
            Bytes inner;
            for (const Bytes& part : dgg) {
                inner.insert(inner.end(), part.begin(), part.end());
            }
            Bytes f000;
            Put16(f000, 0xF);
            Put16(f000, 0xF000);
            Put32(f000, static_cast<uint32_t>(inner.size()));
            f000.insert(f000.end(), inner.begin(), inner.end());
            child = Box(1035, {f000});
        }
        children.push_back(child);
        at = end;
    }
    WithStore out;
    out.document = Box(1000, children);
    std::vector<uint32_t> offsets{0};
    const int32_t moved = static_cast<int32_t>(out.document.size()) - static_cast<int32_t>(containerEnd);
    for (size_t i = 1; i < built.objectOffsets.size(); ++i) {
        offsets.push_back(static_cast<uint32_t>(static_cast<int32_t>(built.objectOffsets[i]) + moved));
    }
    const Bytes pages = Slice(doc, containerEnd, built.directoryOffset);
    out.document.insert(out.document.end(), pages.begin(), pages.end());
    const auto directoryAt = static_cast<uint32_t>(out.document.size());
    const Bytes directory = PersistDirectory({{1, offsets}});
    out.document.insert(out.document.end(), directory.begin(), directory.end());
    const auto editAt = static_cast<uint32_t>(out.document.size());
    const Bytes edit = UserEdit(0, directoryAt, 1);
    out.document.insert(out.document.end(), edit.begin(), edit.end());
    out.currentUser = CurrentUser(editAt);
    return out;
}

class PicturesTest : public base_testing::EngineBase {
protected:
    // A presentation whose "Pictures" stream holds the records, one store entry each, in
    // order, unless `entries` gives the store itself.
    std::unique_ptr<PptImportManager> Open(const std::vector<Bytes>& records, std::vector<Bytes> entries = {},
                                           bool picturesStream = true)
    {
        Bytes pictures;
        const bool ownEntries = entries.empty();
        for (const Bytes& record : records) {
            if (ownEntries) {
                entries.push_back(
                    StoreEntry(6, static_cast<uint32_t>(record.size()), static_cast<uint32_t>(pictures.size())));
            }
            pictures.insert(pictures.end(), record.begin(), record.end());
        }
        const WithStore built = BuildWithStore(PresentationPlan{}, entries);
        std::vector<std::pair<std::string, Bytes>> streams{{"PowerPoint Document", built.document},
                                                           {"Current User", built.currentUser}};
        if (picturesStream) {
            streams.emplace_back("Pictures", pictures);
        }
        auto m =
            std::make_unique<PptImportManager>(BString(WriteStreams(scratch.path() + "/p.ppt", streams).c_str()), 0);
        m->makePptRecList();
        for (auto read : {&PptImportManager::readUserEditAtom, &PptImportManager::readDocAtom,
                          &PptImportManager::readSlidePersist, &PptImportManager::ReadFontCollection,
                          &PptImportManager::SetDefaultProperty, &PptImportManager::GetBlipInfo}) {
            EXPECT_EQ(((*m).*read)(), 1);
        }
        return m;
    }

    base_testing::ScratchFolder scratch;
};

TEST_F(PicturesTest, EachKindReadsItsPayload)
{
    const Bytes png = Encoded(3);
    const Bytes jpeg = Encoded(1);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    const Bytes dib = Dib();
    const Bytes emf = {1, 0, 0, 0, 0x6C, 0, 0, 0, 9, 9, 9, 9};
    const Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 1, 2, 3, 4};
    auto m = Open({Blip(0xF01E, 0x6E0, png), Blip(0xF01D, 0x46B, jpeg), Blip(0xF01F, 0x7A8, dib),
                   Blip(0xF01A, 0x3D4, emf), Blip(0xF01B, 0x217, wmf)});
    ASSERT_EQ(m->GetBlipCount(), 5u);
    const Bytes* payloads[] = {&png, &jpeg, &dib, &emf, &wmf};
    for (int i = 1; i <= 5; ++i) {
        uint32_t size = 0;
        uint8_t* raw = m->ReadRawImage(i, size);
        ASSERT_NE(raw, nullptr) << i;
        EXPECT_EQ(Bytes(raw, raw + size), *payloads[i - 1]) << i;
        TqFree(raw);
    }
    const PptPictureSettings plain;
    struct Row {
        int index;
        int32_t undecodedKind;
    };
    // Bitmaps report their image type; a metafile asked for nothing more keeps its kind.
    const Row rows[] = {{1, 3}, {2, 1}, {4, 0x3D4}, {5, 0x216}};
    for (const Row& row : rows) {
        const std::unique_ptr<QbImageStyle> found(m->ReadBlip(row.index, plain, false));
        ASSERT_NE(found, nullptr) << row.index;
        EXPECT_EQ(found->kind, row.undecodedKind) << row.index;
        EXPECT_EQ(found->pixels, nullptr);
    }
    for (int index : {1, 2}) {
        const std::unique_ptr<QbImageStyle> decoded(m->ReadBlip(index, plain, true));
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->kind, QbImageStyle::kDecodedPixels) << index;
        ASSERT_NE(decoded->pixels, nullptr);
        EXPECT_EQ(decoded->size,
                  static_cast<uint32_t>(PictureDIBSize(reinterpret_cast<const _tBITMAPINFOHEADER*>(decoded->pixels))));
        EXPECT_EQ(QbImageStyle::DecodedSize(decoded->pixels, decoded->size), decoded->size);
    }
    int32_t transparent = -1;
    _tBITMAPINFOHEADER* drawn = m->ReadImage(nullptr, 1, transparent, plain);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->biWidth, 4);
    TqFree(drawn);
}

TEST_F(PicturesTest, BrokenPicturesGiveNoneAndKeepTheDocumentStream)
{
    const Bytes png = Encoded(3);
    const auto first = static_cast<uint32_t>(Blip(0xF01E, 0x6E0, png).size());
    Bytes notAPicture = Atom(0x1234, Bytes(40, 0));
    auto m = Open({Blip(0xF01E, 0x6E0, png), notAPicture}, {StoreEntry(6, first, 0), StoreEntry(6, 10, 0, {}, 20),
                                                            StoreEntry(6, 100, 100000), StoreEntry(6, 48, first)});
    // The 20-byte entry gives no descriptor: the entries after it move up by one.
    ASSERT_EQ(m->GetBlipCount(), 3u);
    SvStream* stream = m->GetStream();
    stream->Seek(123);
    const PptPictureSettings plain;
    for (int index : {0, -1, 2, 3, 4}) {
        uint32_t size = 7;
        EXPECT_EQ(m->ReadRawImage(index, size), nullptr) << index;
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(m->ReadBlip(index, plain, true), nullptr) << index;
        EXPECT_EQ(m->GetStream(), stream);
        EXPECT_EQ(stream->Tell(), 123u);
    }
    uint32_t size = 0;
    uint8_t* picture = m->ReadRawImage(1, size);
    EXPECT_NE(picture, nullptr);
    TqFree(picture);
    EXPECT_EQ(m->GetStream(), stream) << "the document stream is current again";
    EXPECT_EQ(stream->Tell(), 123u);
}

TEST_F(PicturesTest, WithoutAPicturesStreamThereAreNone)
{
    auto m = Open({Blip(0xF01E, 0x6E0, Encoded(3))}, {}, /*picturesStream=*/false);
    ASSERT_EQ(m->GetBlipCount(), 1u);
    m->GetOleFile()->GetError();  // read, and so cleared
    uint32_t size = 0;
    EXPECT_EQ(m->ReadRawImage(1, size), nullptr);
    EXPECT_EQ(m->GetOleFile()->GetError(), 0u) << "asking for the missing stream leaves no error behind";
}

TEST_F(PicturesTest, APictureInsideItsStoreEntryIsReadWhereItLies)
{
    const Bytes png = Encoded(3);
    const Bytes record = Blip(0xF01E, 0x6E0, png);
    auto m = Open({}, {StoreEntry(6, static_cast<uint32_t>(record.size()), 0, record)});
    ASSERT_EQ(m->GetBlipCount(), 1u);
    uint32_t size = 0;
    uint8_t* raw = m->ReadRawImage(1, size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Bytes(raw, raw + size), png);
    TqFree(raw);
}

TEST_F(PicturesTest, AnEntryTooShortForItsPictureHasNone)
{
    const Bytes record = Blip(0xF01E, 0x6E0, Encoded(3));
    const Bytes cut(record.begin(), record.end() - 1);
    // Entries that hold their picture (offset 0, longer than the fixed part) but not whole:
    // a record cut short, a header cut short; "Pictures" holds a picture at 0 all along.
    auto m =
        Open({record}, {StoreEntry(6, static_cast<uint32_t>(record.size()), 0, cut), StoreEntry(6, 2, 0, Bytes(4, 0))});
    ASSERT_EQ(m->GetBlipCount(), 2u);
    for (const int index : {1, 2}) {
        uint32_t size = 7;
        EXPECT_EQ(m->ReadRawImage(index, size), nullptr) << index;
        EXPECT_EQ(m->ReadBlip(index, PptPictureSettings(), true), nullptr) << index;
    }
}

// What stands at an entry's offset is its picture only when it is a picture record whose
// whole length lies in its stream and is the size the entry gives; anything else is none,
// in the document stream (an entry holding its picture) as in "Pictures".
TEST_F(PicturesTest, TheRecordAtAnEntrysOffsetMustBeItsPicture)
{
    const Bytes png = Encoded(3);
    const Bytes good = Blip(0xF01E, 0x6E0, png);
    const auto size = static_cast<uint32_t>(good.size());
    Bytes claimsMore = good;
    claimsMore[4] = static_cast<uint8_t>(claimsMore[4] + 1);
    const Bytes other = Atom(0x1234, Bytes(good.size() - 8, 0));
    struct Row {
        const char* what;
        Bytes pictures;  // the "Pictures" stream
        Bytes entry;
        bool picture;
    };
    const Row rows[] = {
        {"in the document: a good one", {}, StoreEntry(6, size, 0, good), true},
        {"in the document: a record of another type", {}, StoreEntry(6, size, 0, other), false},
        {"in the document: a length past its entry", {}, StoreEntry(6, size + 1, 0, claimsMore), false},
        {"in the document: a size one short", {}, StoreEntry(6, size - 1, 0, good), false},
        {"in the document: a size one long", {}, StoreEntry(6, size + 1, 0, good), false},
        {"in Pictures: a good one", good, StoreEntry(6, size, 0), true},
        {"in Pictures: an offset past the end", good, StoreEntry(6, size, size), false},
        {"in Pictures: a record of another type", other, StoreEntry(6, size, 0), false},
        {"in Pictures: a length past the stream", claimsMore, StoreEntry(6, size + 1, 0), false},
        {"in Pictures: a size that disagrees", good, StoreEntry(6, size - 8, 0), false},
    };
    for (const Row& row : rows) {
        auto m = Open({row.pictures}, {row.entry});
        ASSERT_EQ(m->GetBlipCount(), 1u) << row.what;
        SvStream* document = m->GetStream();
        uint32_t length = 0;
        uint8_t* raw = m->ReadRawImage(1, length);
        EXPECT_EQ(raw != nullptr, row.picture) << row.what;
        if (raw != nullptr) {
            EXPECT_EQ(Bytes(raw, raw + length), png) << row.what;
        }
        TqFree(raw);
        const std::unique_ptr<QbImageStyle> blip(m->ReadBlip(1, PptPictureSettings(), true));
        EXPECT_EQ(blip != nullptr, row.picture) << row.what;
        int32_t transparent = -1;
        _tBITMAPINFOHEADER* drawn = m->ReadImage(nullptr, 1, transparent, PptPictureSettings());
        EXPECT_EQ(drawn != nullptr, row.picture) << row.what;
        TqFree(drawn);
        EXPECT_EQ(m->GetStream(), document) << row.what;
    }
}

TEST_F(PicturesTest, LoadersAreSharedByTheirSettings)
{
    auto m = Open({Blip(0xF01E, 0x6E0, Encoded(3))});
    PptPictureSettings plain;
    PptPictureSettings cropped;
    cropped.cropLeft = 0.25;
    CImageLoader_ppt* a = m->GetImageLoader(1, plain);
    CImageLoader_ppt* b = m->GetImageLoader(1, plain);
    CImageLoader_ppt* c = m->GetImageLoader(1, cropped);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->next, c);
    // Drawing twice at one zoom decodes once: the second call lends the kept copy.
    int32_t transparent = -1;
    int32_t owned = 0;
    _tBITMAPINFOHEADER* first = a->LoadDisplayImage(nullptr, transparent, owned, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(owned, 1);
    EXPECT_NE(a->savedImage, nullptr);
    TqFree(first);
    _tBITMAPINFOHEADER* second = a->LoadDisplayImage(nullptr, transparent, owned, 1);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(static_cast<void*>(second), a->savedImage);
    // Between requests the slide document closes the file: a load opens it for itself.
    m->GetOleFile()->close();
    int32_t size = 0;
    void* raw = c->LoadRawImage(size, 0);
    EXPECT_NE(raw, nullptr);
    EXPECT_GT(size, 0);
    TqFree(raw);
    EXPECT_FALSE(m->GetOleFile()->isFileOpen()) << "and closes it again";
    _tBITMAPINFOHEADER* third = c->LoadDisplayImage(nullptr, transparent, owned, 0);
    EXPECT_NE(third, nullptr);
    TqFree(third);
}

}  // namespace

namespace {

// A refused heap request anywhere in reading a picture: nothing is left behind, and the
// document stream is current again.
TEST_F(PicturesTest, EveryRefusedHeapRequestLeavesNothingBehind)
{
    auto m = Open({Blip(0xF01E, 0x6E0, Encoded(3)), Blip(0xF01B, 0x216, {0xD7, 0xCD, 0xC6, 0x9A, 0, 0})});
    SvStream* document = m->GetStream();
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] {
        const PptPictureSettings plain;
        for (int index : {1, 2}) {
            uint32_t size = 0;
            TqFree(m->ReadRawImage(index, size));
        }
        delete m->ReadBlip(1, plain, false);
        delete m->ReadBlip(2, plain, false);
        // A loader's raw read; decoding is the image library's, which reports a refused
        // request as a picture that did not decode.
        int32_t size = 0;
        TqFree(m->GetImageLoader(1, plain)->LoadRawImage(size, 0));
    };
    sweep.check = [&] { EXPECT_EQ(m->GetStream(), document); };
    sweep.release = [] {};
    sweep.stride = 5;
    sweep.sample = "PicturesTest.EveryRefusedHeapRequestLeavesNothingBehind";
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 3);
}

}  // namespace
