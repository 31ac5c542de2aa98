// The page stream judged by a Python decoder and encoder written from its byte layouts
// alone (kdw_codec.py): streams the Python encoder makes are read by the model and written
// again byte for byte; records of older and newer writers and unknown kinds read as the
// layout says; streams the model writes decode in Python.
#include <zlib.h>

#include <random>

#include "model/kdw_composer.h"
#include "model/kdw_template.h"
#include "model_fixture.h"

namespace {

using model_testing::Codec;
using model_testing::Fixture;
using model_testing::ModelTest;
using model_testing::ReadFile;
using model_testing::StreamOf;
using model_testing::WriteFile;

class KDWJudge : public ModelTest {};

// The first offset where two byte strings differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(i);
}

TEST_F(KDWJudge, EveryRecordKindReadsAndWritesAgainByteForByte)
{
    std::string path = Encoded("full");
    std::string encoded = ReadFile(path);

    KDWDoc doc{BString()};
    doc.streamFile = BString(path.c_str());
    KDWDecomposer decomposer(doc.streamFile, 0);
    ASSERT_EQ(decomposer.ReadDoc(&doc), 1);
    ASSERT_EQ(doc.GetMasterSize(), 2);
    ASSERT_EQ(doc.GetPageSize(), 1);
    KDWPage* first = doc.GetPage();
    KDWPage* second = doc.ReadPage(2);
    ASSERT_NE(second, nullptr);
    doc.PageReSize(0);
    doc.AddPage(first);
    doc.AddPage(second);
    ASSERT_EQ(doc.GetLinkedFileCount(), 2);
    ASSERT_NE(doc.ReadLinkedFile(1), nullptr);
    ASSERT_NE(doc.ReadLinkedFile(2), nullptr);

    // A few fields seen through the model, beyond the byte identity below.
    EXPECT_EQ(doc.property.charsetName, "UNICODE");
    ASSERT_EQ(doc.GetFontSize(), 2);
    EXPECT_EQ(doc.GetKDWFont(0)->widthRatio, 90);
    EXPECT_EQ(doc.GetKDWFont(1)->faceName[31], 'X');
    ASSERT_EQ(first->GetDataSize(), 22);
    auto* shape = static_cast<KDWTemplate*>(first->dataObjects[10]);
    ASSERT_EQ(shape->GetType(), kKDWTemplate);
    ASSERT_EQ(shape->GetTmplPropSize(), 24);
    for (int kind = 0; kind < 24; ++kind) {
        EXPECT_EQ(shape->props[kind]->kind, kind);
    }
    auto* geometry = static_cast<KDWGeometryAtts*>(shape->props[23]);
    ASSERT_NE(geometry->segments, nullptr);
    EXPECT_EQ(geometry->segments->count(), 3u);
    EXPECT_EQ((*geometry->segments)[2].kind, 0x6001);
    EXPECT_EQ(*geometry->yLock, -5400);
    EXPECT_EQ(first->slideNote, "first note");
    EXPECT_EQ(doc.GetMasterPage(2)->property.masterNumber, 2);

    std::string rewritten = StreamOf(doc);
    EXPECT_TRUE(rewritten == encoded) << FirstDifference(rewritten, encoded);
    doc.Reset();
}

TEST_F(KDWJudge, OlderAndNewerRecordsAndUnknownKindsReadAsTheLayoutSays)
{
    std::string path = Encoded("versions");
    KDWDoc doc{BString()};
    doc.streamFile = BString(path.c_str());
    KDWDecomposer decomposer(doc.streamFile, 0);
    ASSERT_EQ(decomposer.ReadDoc(&doc), 1);

    // Block 1: the 74-byte font keeps the defaults of its later groups, the longer one is
    // read up to its own fields; 33- and 43-byte sheet formats; an unknown kind skipped.
    ASSERT_EQ(doc.GetFontSize(), 2);
    const KDWFont& old = *doc.GetKDWFont(0);
    EXPECT_EQ(old.color, 0x0A0B0C);
    EXPECT_EQ(old.outline, 0);
    EXPECT_EQ(old.shadowColor, -1);
    EXPECT_EQ(old.widthRatio, 100);
    EXPECT_EQ(old.backColor, -1);
    EXPECT_EQ(old.position, 0);
    const KDWFont& newer = *doc.GetKDWFont(1);
    EXPECT_EQ(newer.position, 2);
    EXPECT_EQ(newer.backColor, 7);
    ASSERT_EQ(doc.GetSheetFormatSize(), 2);
    const KDWSheetFormat& f33 = *doc.GetSheetFormat(0);
    EXPECT_EQ(f33.bottomColor, 4);
    EXPECT_EQ(f33.fillBackColor, 0);
    EXPECT_EQ(f33.diagonalKind, 0);
    EXPECT_EQ(f33.diagonalColor, 0);
    EXPECT_EQ(f33.numberFormat, 0);
    const KDWSheetFormat& f43 = *doc.GetSheetFormat(1);
    EXPECT_EQ(f43.diagonalColor, 6);
    EXPECT_EQ(f43.numberFormat, 0);
    EXPECT_EQ(f43.extraFlag, 0);
    ASSERT_EQ(doc.GetHyperLinkSize(), 1);
    EXPECT_EQ(doc.GetHyperLink(0)->target, "mailto:a@b");

    // Three masters, each read from its own block whatever its size.
    ASSERT_EQ(doc.GetMasterSize(), 3);
    EXPECT_EQ(doc.GetMasterPage(1)->slideNote, "a");
    EXPECT_EQ(doc.GetMasterPage(2)->slideNote, "bb");
    EXPECT_EQ(doc.GetMasterPage(3)->slideNote, "cccc");
    EXPECT_EQ(doc.GetMasterPage(3)->GetDataSize(), 1);

    // Only the current page (2) was read; its 8-byte property keeps three defaults.
    ASSERT_EQ(doc.GetPageSize(), 1);
    KDWPage* page = doc.GetPage();
    EXPECT_EQ(page->slideNote, "current");
    EXPECT_EQ(page->property.width, 12240);
    EXPECT_EQ(page->property.masterFlags, 7);
    EXPECT_EQ(page->property.backColor, -1);
    EXPECT_EQ(page->property.masterNumber, -1);
    // The unknown data kind is skipped; the unknown sub-block between 4 and 16 too.
    ASSERT_EQ(page->GetDataSize(), 4);
    auto* placement = static_cast<KDWImageInfo*>(page->dataObjects[1]);
    EXPECT_EQ(placement->linkId, -1);
    EXPECT_EQ(placement->flipH, 0);
    auto* graph = static_cast<KDWGraph*>(page->dataObjects[2]);
    EXPECT_EQ(graph->GetType(), kKDWGraph);
    EXPECT_EQ(graph->fillAlpha, 9);
    auto* shape = static_cast<KDWTemplate*>(page->dataObjects[3]);
    ASSERT_EQ(shape->GetTmplPropSize(), 3) << "property kind 30 is skipped by its length";
    auto* shadow = static_cast<KDWTmplPropShadow*>(shape->props[1]);
    EXPECT_EQ(shadow->kind, 7);
    EXPECT_EQ(shadow->value, 3);
    EXPECT_EQ(shadow->opacity, 255);
    EXPECT_EQ(shape->props[2]->kind, 16);
    EXPECT_EQ(page->GetTextImageSize(), 1);

    // ReadPage takes each page from the file by number.
    KDWPage* three = doc.ReadPage(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(static_cast<KDWTextLine*>(three->dataObjects[0])->toString(), "three");
    EXPECT_EQ(doc.ReadPage(5), nullptr);
    KDWDelete(page);
    doc.Reset();

    // The master pages taken from the file one block at a time, and a page found by
    // walking an open stream.
    KDWDoc masters{BString()};
    masters.streamFile = BString(path.c_str());
    ASSERT_EQ(masters.ReadMasterPages()->count(), 3u);
    EXPECT_EQ(masters.GetMasterPage(2)->slideNote, "bb");
    std::string bytes = ReadFile(path);
    model_testing::BytesStream in(bytes);
    EXPECT_GT(masters.ReadPage(&in.stream, static_cast<uint32_t>(bytes.size()), 1), 0);
    ASSERT_NE(masters.GetPage(), nullptr);
    EXPECT_EQ(static_cast<KDWTextLine*>(masters.GetPage()->dataObjects[0])->toString(), "one");
    EXPECT_EQ(masters.ReadPage(&in.stream, static_cast<uint32_t>(bytes.size()), 9), 0);
    masters.Reset();
}

// A document with one of each thing the composer adds, written to a file through the
// composer; the Python decoder reads every record and its encoder gives the same bytes.
TEST_F(KDWJudge, AComposedDocumentDecodesInPythonAndEncodesToTheSameBytes)
{
    KDWComposer composer;
    composer.doc.property.type = 3;
    composer.doc.property.pageCount = 1;
    composer.doc.property.currentPage = 1;
    composer.doc.property.charsetName = "UNICODE";
    int16_t font = -1;
    const uint16_t arial[] = {'A', 'r', 'i', 'a', 'l', 0};
    composer.AddFont(font, 240, 1, 0, 0, 0, 0, arial, 0, -1, -1, 0, 0, 100, 0);
    int16_t format = -1;
    composer.AddFormat(format, 20, 1, 0, 0, -1, 4095);
    int16_t link = -1;
    composer.AddHyperLink(link, BString("http://a/"), 9, 5, -1);
    const char glyph[4] = {'\xff', '\x80', 0, 0};
    composer.AddBitmapFont(9, 2, glyph, 4);
    *composer.AddSheetFormat() = KDWNew<KDWSheetFormat>();
    composer.AddCacheImage()->SetData("GIF8", 4);
    composer.AddLinkedFile()->SetData("zz", 2);

    KDWPage* page = composer.AddPage();
    page->property.width = 12240;
    for (int kind : {55, 56, 57, 58, 64, 78, 79, 94, 96, 98, 101, 102, 104, 105, 106, 107, 108, 109}) {
        ASSERT_NE(composer.AddData(page, static_cast<int8_t>(kind)), nullptr) << kind;
    }
    KDWText* text = composer.AddText(composer.GetObject(page, 0));
    for (char c : std::string("composed")) {
        text->chars.Add(static_cast<uint16_t>(c));
    }
    text->linkId = link;
    auto* shape = static_cast<KDWTemplate*>(composer.GetObject(page, 10));
    shape->shapeType = 1;
    for (uint16_t kind = 0; kind <= 23; ++kind) {
        ASSERT_NE(shape->AddTmplProp(kind), nullptr) << kind;
    }
    KDWData* sheet = composer.GetObject(page, 3);
    KDWRow* row = composer.AddRow(sheet, 0);
    composer.AddCell(row, 0)->text = "cell";
    composer.AddCell(row, 1);
    composer.AddRow(sheet, 1);
    KDWMergedCell* merged = composer.AddMergedCell(sheet);
    merged->lastCol = 1;
    composer.AddRCInfo(sheet)->isRow = 1;
    composer.AddBitmapFontText(composer.GetObject(page, 7), 0x112233)->chars.Add('g');
    composer.AddImage(page)->SetData("\x89PNG", 4);
    composer.AddTextImage(page);
    composer.AddFile(page)->SetData("f", 1);
    composer.AddThumbnail(page)->SetData("BM", 2);

    std::string path = Scratch("composed.kdw");
    ASSERT_EQ(composer.Write(BString(path.c_str()), 0), 1);
    std::string again = Scratch("again.kdw");
    Codec("reencode '" + path + "' '" + again + "'");
    std::string written = ReadFile(path);
    std::string encoded = ReadFile(again);
    EXPECT_TRUE(written == encoded) << FirstDifference(written, encoded);
    std::string json = Codec("decode '" + path + "'");
    EXPECT_NE(json.find("\"text\": \"composed\""), std::string::npos);
    EXPECT_NE(json.find("\"target\": \"http://a/\""), std::string::npos);
}

// Every field of the main records set through the model to a value of its own: the Python
// decoder finds each under its own name, so no two fields trade places in the writer (a
// reader and a writer that swapped two fields alike would still give the same bytes back).
TEST_F(KDWJudge, EveryFieldWrittenFromTheModelDecodesUnderItsOwnName)
{
    KDWComposer composer;
    KDWDoc& doc = composer.doc;
    doc.property.type = 39;
    doc.property.pageCount = 1801;
    doc.property.resolution = 1802;
    doc.property.currentPage = 1803;
    KDWFont* font = composer.AddFont();
    font->size = 1101;
    font->bold = 11;
    font->italic = 12;
    font->underline = 13;
    font->strikeOut = 14;
    font->color = 1102;
    font->outline = 15;
    font->shadowColor = 1103;
    font->emboss = 16;
    font->engrave = 17;
    font->widthRatio = 1104;
    font->backColor = 1105;
    font->position = 18;
    int16_t index = 0;
    composer.AddFormat(index, 1201, 21, 22, 1202, 1203, 1204);
    auto* cell = KDWNew<KDWSheetFormat>();
    *composer.AddSheetFormat() = cell;
    cell->hAlign = 23;
    cell->vAlign = 24;
    cell->fillPattern = 1301;
    cell->fontId = 1302;
    cell->textOption = 25;
    cell->wrap = 26;
    cell->fillColor = 1303;
    cell->fillBackColor = 1304;
    cell->leftStyle = 27;
    cell->topStyle = 28;
    cell->rightStyle = 29;
    cell->bottomStyle = 30;
    cell->diagonalStyle = 31;
    cell->diagonalKind = 32;
    cell->leftColor = 1305;
    cell->topColor = 1306;
    cell->rightColor = 1307;
    cell->bottomColor = 1308;
    cell->diagonalColor = 1309;
    cell->numberFormat = 1310;
    cell->extraFlag = 33;

    KDWPage* page = composer.AddPage();
    page->property.width = 1701;
    page->property.height = 1702;
    page->property.masterFlags = 38;
    page->property.backColor = 1703;
    page->property.masterNumber = 1704;
    auto* line = static_cast<KDWTextLine*>(composer.AddData(page, kKDWTextLine));
    line->x = 1911;
    line->y = 1912;
    line->width = 1913;
    line->height = 1914;
    line->align = 40;
    line->decoration = 41;
    line->horzScale = 1901;
    line->rotation = 1902;
    line->vertical = 42;
    line->centerX = 1903;
    line->centerY = 1904;
    line->bulletFlag = 43;
    line->lineGap = 1905;
    line->descent = 1906;
    KDWText* run = composer.AddText(line);
    run->fontId = 1601;
    run->linkId = 1602;
    run->runMode = 1603;
    run->runFlag = 37;
    run->chars.Add('r');
    auto* placement = static_cast<KDWImageInfo*>(composer.AddData(page, kKDWImageInfo));
    placement->x = 1501;
    placement->y = 1502;
    placement->width = 1503;
    placement->height = 1504;
    placement->imageId = 1505;
    placement->linkId = 1506;
    placement->flipH = 35;
    placement->flipV = 36;
    auto* graph = static_cast<KDWGraph*>(composer.AddData(page, kKDWGraph));
    graph->x = 1401;
    graph->y = 1402;
    graph->width = 1403;
    graph->height = 1404;
    graph->formatId = 1405;
    graph->kind = 34;
    graph->linkId = 1406;
    graph->fillAlpha = 200;

    std::string path = Scratch("fields.kdw");
    ASSERT_EQ(composer.Write(BString(path.c_str()), 0), 1);
    std::string json = Codec("decode '" + path + "'");
    struct Field {
        const char* name;
        long value;
    };
    const Field fields[] = {
        {"type", 39},
        {"pageCount", 1801},
        {"resolution", 1802},
        {"currentPage", 1803},
        {"size", 1101},
        {"bold", 11},
        {"italic", 12},
        {"underline", 13},
        {"strikeOut", 14},
        {"color", 1102},
        {"outline", 15},
        {"shadowColor", 1103},
        {"emboss", 16},
        {"engrave", 17},
        {"widthRatio", 1104},
        {"backColor", 1105},
        {"position", 18},
        {"penWidth", 1201},
        {"lineStyle", 21},
        {"penType", 22},
        {"penColor", 1202},
        {"fillColor", 1203},
        {"extra", 1204},
        {"hAlign", 23},
        {"vAlign", 24},
        {"fillPattern", 1301},
        {"fontId", 1302},
        {"textOption", 25},
        {"wrap", 26},
        {"fillColor", 1303},
        {"fillBackColor", 1304},
        {"leftStyle", 27},
        {"topStyle", 28},
        {"rightStyle", 29},
        {"bottomStyle", 30},
        {"diagonalStyle", 31},
        {"diagonalKind", 32},
        {"leftColor", 1305},
        {"topColor", 1306},
        {"rightColor", 1307},
        {"bottomColor", 1308},
        {"diagonalColor", 1309},
        {"numberFormat", 1310},
        {"extraFlag", 33},
        {"width", 1701},
        {"height", 1702},
        {"masterFlags", 38},
        {"backColor", 1703},
        {"masterNumber", 1704},
        {"x", 1911},
        {"y", 1912},
        {"width", 1913},
        {"height", 1914},
        {"align", 40},
        {"decoration", 41},
        {"horzScale", 1901},
        {"rotation", 1902},
        {"vertical", 42},
        {"centerX", 1903},
        {"centerY", 1904},
        {"bulletFlag", 43},
        {"lineGap", 1905},
        {"descent", 1906},
        {"fontId", 1601},
        {"linkId", 1602},
        {"runMode", 1603},
        {"runFlag", 37},
        {"x", 1501},
        {"y", 1502},
        {"width", 1503},
        {"height", 1504},
        {"imageId", 1505},
        {"linkId", 1506},
        {"flipH", 35},
        {"flipV", 36},
        {"x", 1401},
        {"y", 1402},
        {"width", 1403},
        {"height", 1404},
        {"formatId", 1405},
        {"kind", 34},
        {"linkId", 1406},
        {"fillAlpha", 200},
    };
    for (const Field& f : fields) {
        std::string pair = "\"" + std::string(f.name) + "\": " + std::to_string(f.value) + ",";
        std::string last = "\"" + std::string(f.name) + "\": " + std::to_string(f.value) + "\n";
        EXPECT_TRUE(json.find(pair) != std::string::npos || json.find(last) != std::string::npos) << pair;
    }
}

}  // namespace
