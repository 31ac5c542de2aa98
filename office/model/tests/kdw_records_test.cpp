// The records of the page model: their layouts' lengths, what shorter bodies leave at the
// defaults, the operations that belong to them, and the mended faults (split lines, zeroed
// geometry slack, renderer handles, bounded merged-range tables).
#include <functional>

#include "model/kdw_composer.h"
#include "model/kdw_link.h"
#include "model/kdw_painter_hooks.h"
#include "model/kdw_template.h"
#include "model_fixture.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace {

using model_testing::CountedRenderer;
using model_testing::ModelTest;

class KDWRecords : public ModelTest {};

// A record as written: header and body.
struct WrittenRecord {
    std::string bytes;
    uint32_t Length() const
    {
        return (static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 |
                static_cast<uint8_t>(bytes[2]) << 16);
    }
    uint8_t Kind() const { return static_cast<uint8_t>(bytes[3]); }
    std::string Body() const { return bytes.substr(4, Length()); }
};

template <class Record>
WrittenRecord Write(Record& r)
{
    KDWMemStream s(nullptr, 256);
    int n = r.Write(&s);
    EXPECT_EQ(static_cast<uint32_t>(n), s.HighWaterMark());
    return {std::string(s.GetDataBuf(), s.HighWaterMark())};
}

// Reads a body of `length` bytes (of `body`) into a fresh record; the stream is checked to
// stand at the body's end afterwards.
template <class Record>
void ReadBody(Record& r, const std::string& body, uint32_t length)
{
    std::string padded = body + std::string(64, '\x5A');  // bytes past the body must not be read
    KDWMemStream s(padded.data(), static_cast<uint32_t>(padded.size()));
    r.Read(&s, length);
    EXPECT_EQ(s.Tell(), length);
}

TEST_F(KDWRecords, FixedBodyLengths)
{
    struct Case {
        const char* what;
        std::function<WrittenRecord()> write;
        uint32_t length;
    };
    KDWTextLine line;
    KDWTemplate shape;
    KDWImage emptyImage;
    KDWHyperLink emptyLink;
    KDWTag paragraphTag;
    paragraphTag.tagKind = 4;
    paragraphTag.SetParagraphInfo(1, _TqRect{1, 2, 3, 4}, 2, 120, 0, 0, 0);
    KDWTag plainTag;
    KDWPdfObject text;
    text.objectKind = 3;
    text.bytes = static_cast<char*>(TqMalloc(10));
    text.byteLength = 10;
    KDWPdfObject reference;
    reference.objectKind = 9;
    KDWPdfObject array;
    array.objectKind = 6;
    KDWPolyData triangles;
    const int16_t counts[] = {3, 3};
    const KDWPoint32 points[6] = {{0, 0}, {1, 0}, {0, 1}, {5, 5}, {6, 5}, {5, 6}};
    triangles.SetPolygons(counts, 2, points);
    KDWCurveData oneValue;
    const int16_t value = 4;
    oneValue.SetValues(&value, 1);
    KDWDocProperty property;
    KDWMemo memo;
    const Case cases[] = {
        {"text line without runs", [&] { return Write(line); }, 40},
        {"template without properties", [&] { return Write(shape); }, 22},
        {"empty image", [&] { return Write(emptyImage); }, 8},
        {"tag with paragraph", [&] { return Write(paragraphTag); }, 55},
        {"tag without paragraph", [&] { return Write(plainTag); }, 21},
        {"PDF string of 10 bytes", [&] { return Write(text); }, 18},
        {"PDF reference", [&] { return Write(reference); }, 12},
        {"PDF array", [&] { return Write(array); }, 4},
        {"two triangles", [&] { return Write(triangles); }, 23 + 4 + 48},
        {"curve with one value", [&] { return Write(oneValue); }, 25},
        {"document property without charset", [&] { return Write(property); }, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WrittenRecord w = c.write();
        EXPECT_EQ(w.Length(), c.length);
        EXPECT_EQ(w.bytes.size(), 4 + c.length);
    }
    KDWMemStream s(nullptr, 16);
    EXPECT_EQ(emptyLink.Write(&s), 5);
    EXPECT_EQ(memo.Write(&s), 0);
    EXPECT_EQ(s.HighWaterMark(), 5u) << "a memo writes nothing";
}

TEST_F(KDWRecords, ShorterBodiesKeepTheDefaultsOfTheFieldsTheyLack)
{
    KDWPageProperty full;
    full.width = 1;
    full.height = 2;
    full.masterFlags = 3;
    full.backColor = 4;
    full.masterNumber = 5;
    std::string body = Write(full).Body();
    struct Case {
        uint32_t length;
        int8_t flags;
        int32_t back;
        int32_t master;
        int read;
    };
    for (Case c : {Case{8, 7, -1, -1, 8}, Case{9, 3, -1, -1, 9}, Case{13, 3, 4, -1, 13}, Case{17, 3, 4, 5, 17}}) {
        SCOPED_TRACE(c.length);
        KDWPageProperty p;
        std::string padded = body + std::string(8, '\x5A');
        KDWMemStream s(padded.data(), static_cast<uint32_t>(padded.size()));
        EXPECT_EQ(p.Read(&s, c.length), c.read);
        EXPECT_EQ(p.width, 1);
        EXPECT_EQ(p.masterFlags, c.flags);
        EXPECT_EQ(p.backColor, c.back);
        EXPECT_EQ(p.masterNumber, c.master);
    }

    KDWImageInfo placement;
    placement.linkId = 3;
    placement.flipH = 1;
    KDWImageInfo short18;
    ReadBody(short18, Write(placement).Body(), 18);
    EXPECT_EQ(short18.linkId, -1);
    EXPECT_EQ(short18.flipH, 0);
    KDWCacheImageInfo cached;
    cached.linkId = 6;
    KDWCacheImageInfo cachedBack;
    ReadBody(cachedBack, Write(cached).Body(), 20);
    EXPECT_EQ(cachedBack.linkId, 6);

    KDWRCInfo range;
    range.size16 = 300;
    range.size = 900;
    KDWMemStream rangeBody(nullptr, 32);
    range.Write(&rangeBody);
    KDWRCInfo rangeBack;
    std::string rangeBytes(rangeBody.GetDataBuf(), 18);
    ReadBody(rangeBack, rangeBytes, 14);
    EXPECT_EQ(rangeBack.size, 300);

    KDWImage empty;
    KDWImage emptyBack;
    std::string emptyBody = Write(empty).Body();
    KDWMemStream s(emptyBody.data(), 8);
    emptyBack.ReadImage(&s, 8);
    EXPECT_EQ(emptyBack.data, nullptr);
    EXPECT_EQ(emptyBack.imageType, -1);
}

// A text line whose body ends after the rotation centre keeps the last group's defaults.
TEST_F(KDWRecords, ATextLineEndingAfterItsCentre)
{
    KDWTextLine line;
    KDWText* run = KDWNew<KDWText>();
    run->chars.Add('a');
    line.runs.Add(run);
    line.AddBidiInfo(1, 0, 0);
    line.centerX = 77;
    line.bulletFlag = 1;
    line.lineGap = 5;
    line.descent = 6;
    std::string body = Write(line).Body();
    uint32_t shortened = 35 + (11 + 2) + 8;
    KDWTextLine back;
    ReadBody(back, body, shortened);
    EXPECT_EQ(back.centerX, 77);
    EXPECT_EQ(back.bulletFlag, 0);
    EXPECT_EQ(back.lineGap, 0);
    EXPECT_EQ(back.descent, 0);
    EXPECT_EQ(back.toString(), "a");
}

// More runs than a one-byte count holds are written as several lines, none lost.
TEST_F(KDWRecords, ALineOfMoreThan127RunsIsSplit)
{
    KDWComposer composer;
    KDWPage* page = composer.AddPage();
    auto* line = static_cast<KDWTextLine*>(composer.AddData(page, kKDWTextLine));
    line->x = 9;
    std::u16string expected;
    for (int i = 0; i < 300; ++i) {
        KDWText* run = composer.AddText(line);
        char16_t c = static_cast<char16_t>(u'A' + i % 26);
        run->chars.Add(c);
        expected += c;
    }
    line->AddBidiInfo(1, 120, 140);  // crosses the first split
    KDWMemStream s(nullptr, 1024);
    uint32_t size = static_cast<uint32_t>(page->Write(&s));
    s.Seek(0);
    KDWPage back;
    back.Read(&s, size);
    ASSERT_EQ(back.GetDataSize(), 3);
    std::u16string text;
    int runs[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* split = static_cast<KDWTextLine*>(back.dataObjects[i]);
        EXPECT_EQ(split->x, 9);
        runs[i] = split->GetTextSize();
        BString t = split->toString();
        for (uint32_t j = 0; j < t.length(); ++j) {
            text += static_cast<char16_t>(t.at(j).unicode);
        }
    }
    EXPECT_EQ(runs[0], 127);
    EXPECT_EQ(runs[1], 127);
    EXPECT_EQ(runs[2], 46);
    EXPECT_EQ(text, expected);
    auto* first = static_cast<KDWTextLine*>(back.dataObjects[0]);
    auto* second = static_cast<KDWTextLine*>(back.dataObjects[1]);
    ASSERT_EQ(first->bidiRuns.count(), 1u);
    EXPECT_EQ(first->bidiRuns[0]->start, 120);
    EXPECT_EQ(first->bidiRuns[0]->end, 126);
    ASSERT_EQ(second->bidiRuns.count(), 1u);
    EXPECT_EQ(second->bidiRuns[0]->start, 0);
    EXPECT_EQ(second->bidiRuns[0]->end, 13);
}

TEST_F(KDWRecords, AGlyphLineOfMoreThan127RunsIsSplit)
{
    KDWComposer composer;
    KDWPage* page = composer.AddPage();
    KDWData* line = composer.AddData(page, kKDWBitmapFontTextLine);
    for (uint32_t color = 0; color < 130; ++color) {
        KDWBitmapFontText* run = composer.AddBitmapFontText(line, color);
        run->color = static_cast<int32_t>(color);
        run->chars.Add('g');
    }
    KDWBitmapFontText* fifth = static_cast<KDWBitmapFontTextLine*>(line)->runs[5];
    EXPECT_EQ(composer.AddBitmapFontText(line, 5), fifth) << "a run of that colour is reused";
    KDWMemStream s(nullptr, 1024);
    uint32_t size = static_cast<uint32_t>(page->Write(&s));
    s.Seek(0);
    KDWPage back;
    back.Read(&s, size);
    ASSERT_EQ(back.GetDataSize(), 2);
    EXPECT_EQ(static_cast<KDWBitmapFontTextLine*>(back.dataObjects[0])->GetTextSize(), 127);
    EXPECT_EQ(static_cast<KDWBitmapFontTextLine*>(back.dataObjects[1])->GetTotalTextLength(), 3);
}

TEST_F(KDWRecords, RightToLeftAndSearchMarks)
{
    KDWTextLine line;
    for (const char* part : {"abcd", "efgh"}) {
        KDWText* run = KDWNew<KDWText>();
        for (const char* c = part; *c != 0; ++c) {
            run->chars.Add(static_cast<uint16_t>(*c));
        }
        line.runs.Add(run);
    }
    EXPECT_EQ(line.CanApplyForBIDI(), 0);
    line.rightToLeft = 1;
    EXPECT_EQ(line.CanApplyForBIDI(), 1);
    ASSERT_EQ(line.bidiRuns.count(), 1u);
    EXPECT_EQ(line.bidiRuns[0]->start, 0);
    EXPECT_EQ(line.bidiRuns[0]->end, 7);
    line.CanApplyForBIDI();
    EXPECT_EQ(line.bidiRuns.count(), 1u) << "added only once";

    KDWTextLine hebrew;
    hebrew.AddBidiInfo(0, 0, 1);
    EXPECT_EQ(hebrew.CanApplyForBIDI(), 0);
    hebrew.bidiRuns[0]->langId = 0x040D;
    EXPECT_EQ(hebrew.CanApplyForBIDI(), 1);
    for (int id : {0x0001, 0x0401, 0x4001, 0x0429}) {
        EXPECT_EQ(IsArabicCodepage(id), 1) << id;
    }
    for (int id : {0x0409, 0x0412, 0x4401}) {
        EXPECT_EQ(IsArabicCodepage(id), 0) << id;
    }

    line.SetSearchIndexMark(3, 5, 0);
    const int8_t firstMarks[] = {0, 0, 0, 2};
    const int8_t secondMarks[] = {2, 2, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(line.runs[0]->marks[i], firstMarks[i]) << i;
        EXPECT_EQ(line.runs[1]->marks[i], secondMarks[i]) << i;
    }
}

TEST_F(KDWRecords, GlyphRowsArePaddedTo16Bits)
{
    const int widths[][2] = {{8, 2}, {9, 2}, {16, 2}, {17, 4}, {1, 2}, {32, 4}};
    for (const auto& w : widths) {
        EXPECT_EQ(KDWBitmapFont::RowBytes(w[0]), w[1]) << w[0];
    }
}

TEST_F(KDWRecords, ArrowsKeepTheirKinds)
{
    for (uint16_t kind : {16, 17}) {
        KDWTemplate shape;
        auto* arrow = static_cast<KDWTmplPropArrow*>(shape.AddTmplProp(kind));
        arrow->arrowKind = 3;
        arrow->arrowSize = static_cast<int8_t>(kind);
        EXPECT_EQ(shape.AddTmplProp(30), nullptr) << "an unknown kind adds an empty slot";
        EXPECT_EQ(shape.GetTmplPropSize(), 2);
        KDWTemplate back;
        WrittenRecord w = Write(shape);
        EXPECT_EQ(w.Length(), 22u + 4 + 2) << "the empty slot is not written";
        ReadBody(back, w.Body(), w.Length());
        ASSERT_EQ(back.GetTmplPropSize(), 1);
        auto* read = static_cast<KDWTmplPropArrow*>(back.props[0]);
        EXPECT_EQ(read->kind, kind);
        EXPECT_EQ(read->arrowSize, kind);
    }
    EXPECT_EQ(KDWTemplate::CreateTmplProp(24), nullptr);
}

// Segments declare 6 bytes each and store 4: the slack is zeros, and what follows is
// found at the declared end.
TEST_F(KDWRecords, GeometryWithThreeSegments)
{
    KDWTemplate shape;
    auto* geometry = static_cast<KDWGeometryAtts*>(shape.AddTmplProp(23));
    geometry->segments = KDWNew<BArray<_tagShapeSegment>>();
    for (int16_t i = 1; i <= 3; ++i) {
        geometry->segments->Add(_tagShapeSegment{i, static_cast<uint16_t>(i * 2), 77});
    }
    auto* after = static_cast<KDWTmplPropRotate*>(shape.AddTmplProp(0));
    after->value = 270;
    WrittenRecord w = Write(shape);
    std::string props = w.Body().substr(22);
    uint32_t geometryLength = static_cast<uint8_t>(props[0]) | static_cast<uint8_t>(props[1]) << 8;
    EXPECT_EQ(geometryLength, 4 + 22u);
    EXPECT_EQ(static_cast<uint8_t>(props[4]) | static_cast<uint8_t>(props[5]) << 8, 22) << "declared";
    EXPECT_EQ(props.substr(4 + 4 + 4 + 12, 6), std::string(6, '\0')) << "the slack is zeros";
    KDWTemplate back;
    ReadBody(back, w.Body(), w.Length());
    ASSERT_EQ(back.GetTmplPropSize(), 2);
    auto* g = static_cast<KDWGeometryAtts*>(back.props[0]);
    ASSERT_NE(g->segments, nullptr);
    EXPECT_EQ((*g->segments)[2].count, 6);
    EXPECT_EQ((*g->segments)[2].extra, 0);
    EXPECT_EQ(static_cast<KDWTmplPropRotate*>(back.props[1])->value, 270);
}

// The shape engine is reached through hooks: built once, with the reflow offsets.
struct FakeShape {
    int16_t type;
    int props;
    int32_t dx;
};
KDWShape* CreateFake(int16_t type, int32_t, int32_t, int32_t, int32_t)
{
    return reinterpret_cast<KDWShape*>(new FakeShape{type, 0, 0});
}
void ApplyFake(KDWShape* shape, KDWTmplProp*, int32_t dx, int32_t)
{
    auto* fake = reinterpret_cast<FakeShape*>(shape);
    ++fake->props;
    fake->dx = dx;
}
void DestroyFake(KDWShape* shape) { delete reinterpret_cast<FakeShape*>(shape); }

TEST_F(KDWRecords, ShapesAreBuiltOnceForTheTypesTheEngineDraws)
{
    gKDWShapeHooks = {CreateFake, ApplyFake, nullptr, nullptr, DestroyFake};
    for (int16_t type : {-1, 204, 329, 213, 400, 402}) {
        KDWTemplate shape;
        shape.shapeType = type;
        EXPECT_EQ(shape.CreateKDWShape(0), nullptr) << type;
    }
    KDWTemplate wordArt;
    wordArt.shapeType = 136;
    wordArt.x = 100;
    wordArt.AddTmplProp(18);
    wordArt.AddReflowData(40, 0, 10, 10);
    KDWShape* built = wordArt.CreateKDWShape(1);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(KDWTemplate::IsWordArtType(136));
    EXPECT_EQ(wordArt.CreateKDWShape(1), built);
    EXPECT_EQ(reinterpret_cast<FakeShape*>(built)->props, 1);
    EXPECT_EQ(reinterpret_cast<FakeShape*>(built)->dx, 60);
    gKDWShapeHooks = {};
    wordArt.shape = nullptr;
    DestroyFake(built);
}

TEST_F(KDWRecords, AnimatedFrames)
{
    KDWImageInfo gif;
    EXPECT_EQ(gif.SetNextImageAGIF(), -1);
    gif.firstFrame = 3;
    gif.lastFrame = 5;
    gif.imageId = 5;
    EXPECT_EQ(gif.GetNextImageIndexAGIF(), 3);
    EXPECT_EQ(gif.SetNextImageAGIF(), 3);
    EXPECT_EQ(gif.GetPreImageIndexAGIF(), 5);
    EXPECT_EQ(gif.SetNextImageAGIF(), 4);
}

// Skip passes an image body over from its length field: the data and the type behind it;
// a forged length gives a count that does not overflow.
TEST_F(KDWRecords, SkippingAnImageBody)
{
    struct Case {
        std::string body;
        int counted;
        uint32_t after;
    };
    for (const Case& c : {Case{std::string("\x05\0\0\0abcde\x01\0\0\0\0\0\0\0", 17), 13, 13},
                          Case{std::string(8, '\0'), 4, 4}, Case{std::string("\xff\xff\xff\x7f", 4), INT32_MAX, 0}}) {
        KDWMemStream s(const_cast<char*>(c.body.data()), static_cast<uint32_t>(c.body.size()));
        KDWImage image;
        EXPECT_EQ(image.Skip(&s), c.counted);
        if (c.after != 0) {
            EXPECT_EQ(s.Tell(), c.after);
        }
    }
}

// A self-drawing picture is written as a handle into the engine's table: a stored stream
// never names an object, and only the engine's own cache resolves one.
TEST_F(KDWRecords, RenderersTravelAsHandles)
{
    CountedRenderer renderer;
    KDWImage image;
    image.SetRenderer(&renderer);
    WrittenRecord w = Write(image);
    uint32_t handle = static_cast<uint8_t>(w.bytes[8]) | static_cast<uint8_t>(w.bytes[9]) << 8;
    EXPECT_EQ(handle, 1u);
    EXPECT_EQ(w.Body().substr(4), std::string("\x01\0\0\0", 4));

    std::string body = w.Body();
    KDWImage fromFile;
    KDWMemStream stored(body.data(), static_cast<uint32_t>(body.size()));
    fromFile.ReadImage(&stored, static_cast<uint32_t>(body.size()));
    EXPECT_EQ(fromFile.renderer, nullptr);

    KDWImage fromCache;
    KDWMemStream cache(body.data(), static_cast<uint32_t>(body.size()));
    cache.SetOwnCache(true);
    fromCache.ReadImage(&cache, static_cast<uint32_t>(body.size()));
    EXPECT_EQ(fromCache.renderer, &renderer);

    std::string forged = std::string("\0\0\0\0", 4) + std::string("\x77\x07\0\0", 4);
    KDWImage unknown;
    KDWMemStream cache2(forged.data(), 8);
    cache2.SetOwnCache(true);
    unknown.ReadImage(&cache2, 8);
    EXPECT_EQ(unknown.renderer, nullptr);

    fromCache.SetRenderer(nullptr);
    image.SetRenderer(nullptr);
    KDWRendererTable::Reset();
    EXPECT_EQ(renderer.references, 1);
}

TEST_F(KDWRecords, TagsReadTheirParagraphOnlyForParagraphTags)
{
    KDWComposer composer;
    KDWPage* page = composer.AddPage();
    auto* tag = static_cast<KDWTag*>(composer.AddData(page, kKDWTag));
    tag->tagKind = 3;
    tag->SetParagraphInfo(1, _TqRect{}, 0, 0, 0, 0, 9);
    composer.AddData(page, kKDWEmbedPage)->x = 55;
    KDWMemStream s(nullptr, 256);
    page->WriteDataStream(&s);
    KDWMemStream in(s.GetDataBuf() + 14, s.HighWaterMark() - 14);
    KDWPage back;
    back.ReadDataStream(&in, s.HighWaterMark() - 14);
    ASSERT_EQ(back.GetDataSize(), 2);
    auto* read = static_cast<KDWTag*>(back.dataObjects[0]);
    EXPECT_EQ(read->paragraph, nullptr);
    EXPECT_EQ(read->hasParagraph, 0);
    EXPECT_EQ(back.dataObjects[1]->x, 55);
}

// ---- sheets

KDWSheet* SheetWithRanges(KDWComposer& composer, KDWPage* page)
{
    auto* sheet = static_cast<KDWSheet*>(composer.AddData(page, kKDWSheet));
    KDWRCInfo* rows = composer.AddRCInfo(sheet);
    rows->isRow = 1;
    rows->first = 0;
    rows->last = 9;
    KDWRCInfo* cols = composer.AddRCInfo(sheet);
    cols->first = 0;
    cols->last = 9;
    return sheet;
}

TEST_F(KDWRecords, FormatLookup)
{
    struct Case {
        int16_t rowFormat;
        int16_t colFormat;
        int expected;
    };
    for (Case c : {Case{15, 20, 20}, Case{18, 20, 18}, Case{20, 20, 20}, Case{18, 15, 18}}) {
        KDWComposer composer;
        KDWSheet* sheet = SheetWithRanges(composer, composer.AddPage());
        sheet->rcInfos[0]->formatId = c.rowFormat;
        sheet->rcInfos[1]->formatId = c.colFormat;
        EXPECT_EQ(sheet->GetTmpFormat(2, 2), c.expected) << c.rowFormat << " " << c.colFormat;
        EXPECT_EQ(sheet->GetFormat(2, 2), c.expected);
        EXPECT_EQ(sheet->GetTmpFormat(20, 20), 15) << "outside every range";
    }
}

// Which neighbours a cell's text may flow into, by its horizontal alignment; wrapped text
// flows nowhere.
TEST_F(KDWRecords, CellTextFlowsByItsAlignment)
{
    struct Case {
        int8_t hAlign;
        bool right;
        bool left;
    };
    for (Case c : {Case{0, true, false}, Case{1, true, false}, Case{2, true, true}, Case{3, false, true},
                   Case{4, false, false}, Case{5, false, false}, Case{6, true, true}, Case{7, false, false}}) {
        KDWSheetFormat format;
        format.hAlign = c.hAlign;
        EXPECT_EQ(format.doesTextFlowRight(), c.right) << int{c.hAlign};
        EXPECT_EQ(format.doesTextFlowLeft(), c.left) << int{c.hAlign};
        format.wrap = 1;
        EXPECT_FALSE(format.doesTextFlowRight());
        EXPECT_FALSE(format.doesTextFlowLeft());
        KDWSheetFormat copy;
        copy.TqCopy(&format);
        EXPECT_EQ(copy.hAlign, c.hAlign);
        EXPECT_EQ(copy.wrap, 1);
    }
}

// Search hits of a cell: every hit, the current one, and a reset that forgets both.
TEST_F(KDWRecords, CellSearchHits)
{
    KDWCell cell;
    cell.AddSearchIndex(2, 4);
    cell.AddSearchIndex(9, 9);
    cell.SetSearchIndex(9, 9);
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(cell.InSearchRange(i), (i >= 2 && i <= 4) || i == 9) << i;
        EXPECT_EQ(cell.InCurrentSearchRange(i), i == 9) << i;
    }
    cell.ResetFindMark();
    EXPECT_FALSE(cell.InSearchRange(3));
    EXPECT_FALSE(cell.InCurrentSearchRange(9));
    EXPECT_EQ(cell.currentFirst, -1);
}

// The reflow layout's lines: set beyond the arrays, they grow; asked beyond them, 0.
TEST_F(KDWRecords, ReflowPositionsOfALine)
{
    KDWTextLine line;
    line.SetReflowPos(2, 100, 200, 300, 1, 7);
    EXPECT_EQ(line.GetReflowPos(2, 1), 100);
    EXPECT_EQ(line.GetReflowPos(2, 0), 200);
    EXPECT_EQ(line.GetReflowLineHeight(2), 300);
    EXPECT_EQ(line.GetReflowKDWTextIndex(2), 1);
    EXPECT_EQ(line.GetReflowTextarrayIndex(2), 7);
    EXPECT_EQ(line.GetReflowPos(0, 1), 0) << "a slot grown over stays 0";
    for (int outside : {-1, 3}) {
        EXPECT_EQ(line.GetReflowPos(outside, 1), 0);
        EXPECT_EQ(line.GetReflowLineHeight(outside), 0);
        EXPECT_EQ(line.GetReflowKDWTextIndex(outside), 0);
        EXPECT_EQ(line.GetReflowTextarrayIndex(outside), 0);
    }
    line.reflowCount = 6;
    line.SetReflowPos(4, 1, 2, 3, 4, 5);
    EXPECT_EQ(line.GetReflowTextarrayIndex(4), 5);
    EXPECT_EQ(line.GetReflowLineHeight(5), 0) << "grown to the reflow count";
    line.SetReflowPos(-1, 9, 9, 9, 9, 9);
    EXPECT_EQ(line.GetReflowPos(0, 1), 0);
}

TEST_F(KDWRecords, SheetsRoundTripWithEmptyParts)
{
    KDWComposer composer;
    KDWPage* page = composer.AddPage();
    auto* sheet = static_cast<KDWSheet*>(composer.AddData(page, kKDWSheet));
    WrittenRecord bare = Write(*sheet);
    // Sheet information, then an empty range list and an empty merged list.
    std::string body = bare.Body();
    size_t info = 4 + (static_cast<uint8_t>(body[0]) | static_cast<uint8_t>(body[1]) << 8);
    EXPECT_EQ(body.substr(info), std::string("\0\0\0\x3C\0\0\0\x3F", 8));

    KDWRow* first = composer.AddRow(sheet, 0);
    composer.AddCell(first, 0)->text = "a";
    composer.AddRow(sheet, 1);
    KDWRow* third = composer.AddRow(sheet, 0);
    KDWCell* cell = composer.AddCell(third, 0);
    cell->text = "c";
    cell->formatWord = 0x3007;
    sheet->setHeader(BString("Page"));
    EXPECT_EQ(sheet->print.headerLength, 4);
    WrittenRecord w = Write(*sheet);
    KDWSheet back;
    ReadBody(back, w.Body(), w.Length());
    ASSERT_EQ(back.GetRowSize(), 3u);
    EXPECT_NE(back.rows[0], nullptr);
    EXPECT_EQ(back.rows[1], nullptr);
    ASSERT_NE(back.rows[2], nullptr);
    EXPECT_EQ(back.rows[2]->cells[0]->text, "c");
    EXPECT_EQ(back.GetFormat(2, 0), 7);
    EXPECT_EQ(back.getHeader(), "Page");
    EXPECT_EQ(back.GetRCInfoSize(), 0);
    EXPECT_EQ(back.GetMergedCellSize(), 0);
}

KDWMergedCell* Range(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    KDWMergedCell* r = KDWNew<KDWMergedCell>();
    *r = KDWMergedCell();
    r->firstCol = firstCol;
    r->firstRow = firstRow;
    r->lastCol = lastCol;
    r->lastRow = lastRow;
    return r;
}

TEST_F(KDWRecords, MergedRangesSortAndLookUpAlikeInTableAndListMode)
{
    KDWMergeCellsManage table;
    KDWMergeCellsManage list;
    // B2:C3 before A1:A1 in the input; a further set of ranges over rows 0 to 30.
    auto fill = [](KDWMergeCellsManage& m) {
        m.Add(Range(1, 1, 2, 2));
        m.Add(Range(0, 0, 0, 0));
        for (int i = 0; i < 10; ++i) {
            m.Add(Range(4 + i % 3, 3 * i, 5 + i % 3, 3 * i + 1));
        }
    };
    fill(table);
    fill(list);
    list.Add(Range(199, 199, 199, 199));  // widens the bounds to 200 x 200: no table
    table.SortMergedCells();
    list.SortMergedCells();
    EXPECT_EQ(table.listMode, 0);
    EXPECT_EQ(list.listMode, 1);
    // By first row, then first column: A1:A1 and E1:F2 (row 0), then B2:C3 (row 1).
    EXPECT_EQ(table.ranges[0]->firstCol, 0);
    EXPECT_EQ(table.ranges[1]->firstCol, 4);
    EXPECT_EQ(table.ranges[2]->firstCol, 1);
    EXPECT_EQ(table.GetMergedCells(2, 2), table.ranges[2]);
    for (int32_t row = -1; row < 40; ++row) {
        for (int32_t col = -1; col < 12; ++col) {
            KDWMergedCell* a = table.GetMergedCells(row, col);
            KDWMergedCell* b = list.GetMergedCells(row, col);
            ASSERT_EQ(a == nullptr, b == nullptr) << row << "," << col;
            if (a != nullptr) {
                EXPECT_EQ(a->firstRow, b->firstRow);
                EXPECT_EQ(a->firstCol, b->firstCol);
            }
        }
    }
}

// Bounds from a file whose product overflows 32 bits, or reversed ranges, make no table.
TEST_F(KDWRecords, MergedRangeTablesStayBounded)
{
    KDWMergeCellsManage wide;
    wide.Add(Range(0, 0, 0x10000, 0));
    wide.Add(Range(0, 0x10000, 0, 0x10000));
    wide.SortMergedCells();
    EXPECT_EQ(wide.listMode, 1);
    EXPECT_EQ(wide.table, nullptr);
    EXPECT_NE(wide.GetMergedCells(0, 5), nullptr);

    KDWMergeCellsManage extreme;
    extreme.Add(Range(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    extreme.Add(Range(5, 5, 1, 1));
    extreme.SortMergedCells();
    EXPECT_EQ(extreme.table, nullptr);
    EXPECT_NE(extreme.GetMergedCells(0, 0), nullptr);

    KDWMergeCellsManage reversed;
    reversed.Add(Range(3, 3, 1, 1));
    reversed.SortMergedCells();
    EXPECT_EQ(reversed.GetMergedCells(2, 2), nullptr);

    // One range of 100 x 100 cells repeated: within the table's bounds, but filling a table
    // would write every cell once per copy.
    KDWMergeCellsManage repeated;
    for (int i = 0; i < 3; ++i) {
        repeated.Add(Range(0, 0, 99, 99));
    }
    repeated.SortMergedCells();
    EXPECT_EQ(repeated.table, nullptr);
    EXPECT_EQ(repeated.GetMergedCells(50, 50), repeated.ranges[2]);
    EXPECT_EQ(repeated.GetMergedCells(100, 0), nullptr);
}

// ---- document and page objects

TEST_F(KDWRecords, DocumentTablesAndMasters)
{
    KDWComposer composer;
    KDWDoc& doc = composer.doc;
    EXPECT_EQ(doc.GetKDWFont(0), nullptr);
    const uint16_t arial[32] = {'A', 'r', 'i', 'a', 'l', 0, 'x', 'y'};
    const uint16_t arialOther[32] = {'A', 'r', 'i', 'a', 'l', 0, 'q'};
    uint16_t full[32];
    std::fill(std::begin(full), std::end(full), 'F');
    int16_t a = -1;
    int16_t b = -1;
    KDWFont* f1 = composer.AddFont(a, 240, 1, 0, 0, 0, 0, arial, 0, -1, -1, 0, 0, 100, 0);
    KDWFont* f2 = composer.AddFont(b, 240, 1, 0, 0, 0, 0, arialOther, 0, -1, -1, 0, 0, 100, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(f1->faceName[6], 0) << "only the name up to its terminator is kept";
    composer.AddFont(b, 240, 1, 0, 0, 0, 0, arial, 0, -1, -1, 0, 0, 90, 0);
    EXPECT_EQ(b, 1);
    composer.AddFont(a, 240, 1, 0, 0, 0, 0, full, 0, -1, -1, 0, 0, 100, 0);
    composer.AddFont(b, 240, 1, 0, 0, 0, 0, full, 0, -1, -1, 0, 0, 100, 0);
    EXPECT_NE(a, b) << "a name of 32 units has no terminator and never matches";
    EXPECT_EQ(doc.GetKDWFont(static_cast<uint32_t>(doc.GetFontSize())), nullptr);

    int16_t index = -1;
    for (int16_t i = 0; i < 5; ++i) {
        composer.AddFormat(index, static_cast<uint16_t>(i), 1, 0, 0, -1, 4095);
    }
    KDWFormat* again = composer.AddFormat(index, 3, 1, 0, 0, -1, 4095);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(again, doc.GetFormat(3));

    int16_t link = -1;
    composer.AddHyperLink(link, BString("x"), 1, 5, -1);
    int16_t same = -1;
    composer.AddHyperLink(same, BString("x"), 99, 5, -1);
    EXPECT_EQ(same, link) << "the length is not compared";

    doc.saveProperty();
    int fonts = doc.GetFontSize();
    for (int i = 0; i < 3; ++i) {
        composer.AddFont();
    }
    doc.restoreProperty();
    EXPECT_EQ(doc.GetFontSize(), fonts);

    KDWPage* master = KDWNew<KDWPage>();
    master->property.masterNumber = 4;
    EXPECT_EQ(doc.AddMasterPage(master), master);
    KDWPage* duplicate = KDWNew<KDWPage>();
    duplicate->property.masterNumber = 4;
    EXPECT_EQ(doc.AddMasterPage(duplicate), master);
    EXPECT_EQ(doc.GetMasterSize(), 1);
    EXPECT_EQ(doc.AddMasterPage(nullptr), nullptr);
    KDWDelete(duplicate);
}

TEST_F(KDWRecords, ResetFreesEveryPageAndMaster)
{
    long before = rt::HeapPoolBlocksInUse();
    {
        KDWDoc doc{BString()};
        for (int i = 0; i < 3; ++i) {
            doc.AddPage(KDWNew<KDWPage>());
        }
        for (int i = 0; i < 5; ++i) {
            KDWPage* master = KDWNew<KDWPage>();
            master->property.masterNumber = i;
            doc.AddMasterPage(master);
        }
        doc.Reset();
        EXPECT_EQ(doc.GetPageSize(), 0);
        EXPECT_EQ(doc.GetMasterSize(), 0);
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

int gDocumentType = 0;
int DocumentType() { return gDocumentType; }

TEST_F(KDWRecords, PageAccess)
{
    KDWComposer composer;
    KDWPage* page = composer.AddPage();
    for (int i = 0; i < 3; ++i) {
        composer.AddImage(page);
    }
    EXPECT_EQ(page->GetImage(3), nullptr);
    EXPECT_NE(page->GetImage(2), nullptr);

    KDWData* a = composer.AddData(page, kKDWGraph);
    KDWData* b = composer.AddData(page, kKDWGraph);
    KDWData* first = composer.AddDataToFirst(page, kKDWEmbedPage);
    EXPECT_EQ(page->dataObjects[0], first);
    EXPECT_EQ(page->dataObjects[1], a);
    EXPECT_EQ(page->dataObjects[2], b);
    EXPECT_EQ(composer.AddData(nullptr, kKDWGraph), nullptr);
    EXPECT_EQ(composer.AddData(page, 60), nullptr);
    EXPECT_EQ(composer.GetObject(page, 3), nullptr);

    page->sortIndex = KDWNew<BArray<uint32_t>>();
    for (uint32_t i : {0u, 2u, 1u}) {
        page->sortIndex->Add(i);
    }
    EXPECT_EQ(page->GetKDWData(2), a);
    KDWDelete(page->sortIndex);
    page->sortIndex = nullptr;
    EXPECT_EQ(page->GetKDWData(2), b);

    // A recorded sheet index is trusted only for document types 1 and 14.
    composer.AddData(page, kKDWSheet);
    KDWData* recorded = composer.AddData(page, kKDWSheet);
    page->SetSheetIndex();
    gKDWPainterHooks.currentDocumentType = DocumentType;
    gDocumentType = 14;
    EXPECT_EQ(page->GetSheet(), recorded);
    gDocumentType = 10;
    EXPECT_EQ(page->GetSheet(), page->dataObjects[3]);

    composer.AddThumbnail(page);
    page->Clear();
    EXPECT_EQ(page->GetDataSize(), 0);
    EXPECT_EQ(page->GetImageSize(), 0);
    EXPECT_NE(page->thumbnail, nullptr);
}

TEST_F(KDWRecords, SpreadsheetPagesGainASheet)
{
    struct Case {
        int8_t type;
        bool sheet;
        int32_t width;
        bool stored = false;  // the page was written holding its sheet
    };
    // A web page stored with its sheet (the viewer's cache) has its width in cells already.
    for (Case c : {Case{10, true, 2550}, Case{1, true, 11}, Case{14, true, 11}, Case{3, false, 2550},
                   Case{1, true, 2550, true}, Case{14, true, 2550, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        KDWPage page;
        page.property.width = 2550;
        if (c.stored) {
            page.dataObjects.Add(KDWNew<KDWSheet>());
        }
        KDWMemStream s(nullptr, 256);
        uint32_t size = static_cast<uint32_t>(page.Write(&s));
        s.Seek(0);
        KDWDoc doc{BString()};
        doc.property.type = c.type;
        doc.ReadPageStream(&s, size);
        KDWPage* read = doc.GetPage();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetDataSize() == 1 && read->dataObjects[0]->GetType() == kKDWSheet, c.sheet);
        EXPECT_EQ(read->property.width, c.width);
        doc.Reset();
    }
}

// A record whose owner cannot grow is freed, also when the growth ends the operation by
// an engine error that unwinds through the composer: every request refused in turn, and
// every one after it.
TEST_F(KDWRecords, RecordsTheOwnerCannotTakeAreFreed)
{
    const std::function<void*(KDWComposer&, KDWPage*)> adds[] = {
        [](KDWComposer& c, KDWPage* page) -> void* { return c.AddData(page, kKDWTextLine); },
        [](KDWComposer& c, KDWPage* page) -> void* { return c.AddDataToFirst(page, kKDWTag); },
        [](KDWComposer& c, KDWPage*) -> void* { return c.AddPage(); },
    };
    // Lists of every length up to past the first growths: some adds must grow them.
    for (size_t which = 0; which < std::size(adds); ++which) {
        int stopped = 0;
        for (int fill = 0; fill < 30; ++fill) {
            for (long n = 1;; ++n) {
                const long before = rt::HeapPoolBlocksInUse();
                bool refused = false;
                {
                    KDWComposer composer;
                    KDWPage* page = composer.AddPage();
                    for (int i = 0; i < fill; ++i) {
                        adds[which](composer, page);
                    }
                    rt::RefuseHeapPoolRequest(n, true);
                    void* added = FennikEscapePoint<void*>(nullptr, [&] { return adds[which](composer, page); });
                    refused = !rt::HeapPoolRefusalPending();
                    rt::RefuseHeapPoolRequest(0);
                    EXPECT_EQ(added == nullptr, refused);
                }
                // The composer's document goes with everything it owns.
                EXPECT_EQ(rt::HeapPoolBlocksInUse(), before)
                    << "add " << which << " after " << fill << ", refusal " << n;
                if (!refused) {
                    break;
                }
                ++stopped;
                ASSERT_LT(n, 100);
            }
        }
        EXPECT_GT(stopped, 30) << which;
    }
}

}  // namespace
