// Shared viewer records: equal fonts, formats and hyperlinks stored once, face names kept
// within their 32 units; the field table's ids; hyperlinks of exported text.
#include <algorithm>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_link.h"
#include "wordproc/field.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/para_att.h"
#include "wordproc/xse_composer.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class ViewerRecords : public base_testing::EngineBase {};
class Fields : public base_testing::EngineBase {};

TEST_F(ViewerRecords, EqualFontsShareARecordAndFacesCountTheirFirst32Units)
{
    KDWDoc doc{BString()};
    std::u16string arial = u"Arial";
    ViewerFontValues v;
    v.size = 200;
    v.faceName = reinterpret_cast<const uint16_t*>(arial.c_str());
    int16_t first = -1;
    int16_t again = -1;
    ASSERT_NE(AddSharedFont(doc, first, v), nullptr);
    ASSERT_NE(AddSharedFont(doc, again, v), nullptr);
    EXPECT_EQ(first, again);
    std::u16string times = u"Times";
    v.faceName = reinterpret_cast<const uint16_t*>(times.c_str());
    int16_t other = -1;
    AddSharedFont(doc, other, v);
    EXPECT_NE(other, first) << "a face alone tells two fonts apart";
    // Names of 32 units and more: stored and compared in their first 32, never past them.
    const std::u16string longA = std::u16string(32, u'a') + u"-one";
    const std::u16string longB = std::u16string(32, u'a') + u"-two";
    v.faceName = reinterpret_cast<const uint16_t*>(longA.c_str());
    int16_t a = -1;
    int16_t b = -1;
    ASSERT_NE(AddSharedFont(doc, a, v), nullptr);
    v.faceName = reinterpret_cast<const uint16_t*>(longB.c_str());
    ASSERT_NE(AddSharedFont(doc, b, v), nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(doc.fonts.count(), 3u);
    EXPECT_EQ(doc.fonts[static_cast<uint32_t>(a)].faceName[31], u'a');
    // The text filter's comparison leaves the position out.
    v.position = 1;
    int16_t raised = -1;
    AddSharedFont(doc, raised, v, false);
    EXPECT_EQ(raised, a);
    AddSharedFont(doc, raised, v);
    EXPECT_NE(raised, a);
    doc.Reset();
}

TEST_F(ViewerRecords, FormatsCompareAllSixValuesAndLinksOnlyTheirTarget)
{
    KDWDoc doc{BString()};
    int16_t f1 = -1;
    int16_t f2 = -1;
    int16_t f3 = -1;
    AddSharedFormat(doc, f1, 20, 1, 1, 0, -1, 4095);
    AddSharedFormat(doc, f2, 20, 1, 1, 0, -1, 4095);
    AddSharedFormat(doc, f3, 20, 1, 1, 0, -1, 4094);
    EXPECT_EQ(f1, f2);
    EXPECT_NE(f1, f3);
    int16_t l1 = -1;
    int16_t l2 = -1;
    int16_t l3 = -1;
    AddSharedHyperLink(doc, l1, BString("http://a.example/"), 17, 5, 0);
    AddSharedHyperLink(doc, l2, BString("http://a.example/"), 17, 9, 3);
    AddSharedHyperLink(doc, l3, BString("mailto:b@example"), 16, 9, 0);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(doc.hyperlinks[static_cast<uint32_t>(l1)]->linkKind, 5) << "the first keeps its own kind";
    EXPECT_NE(l3, l1);
    EXPECT_EQ(doc.hyperlinks.count(), 2u);
    doc.Reset();
}

BString LinkTarget(int n) { return BString(("http://site.example/page/" + std::to_string(n)).c_str()); }

// A page of thousands of links: each is found by its target in a few probes however many
// came before, doubling the links at most doubles the work.
TEST_F(ViewerRecords, ManyLinksAreSharedByTargetInBoundedWork)
{
    double perLinkAtHalf = 0;
    for (const int n : {10000, 20000}) {
        KDWDoc doc{BString()};
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < n; ++i) {
                int16_t index = -1;
                ASSERT_NE(AddSharedHyperLink(doc, index, LinkTarget(i), 0, 5, 0), nullptr) << i;
                ASSERT_EQ(index, i) << "round " << round << ": the second meets the first's record";
            }
        }
        ASSERT_EQ(doc.hyperlinks.count(), static_cast<uint32_t>(n));
        const double perLink = static_cast<double>(doc.hyperlinkIndex.probes()) / (2 * n);
        EXPECT_GE(perLink, 1.0) << "every link is looked up in the index";
        EXPECT_LE(perLink, 8.0) << n << " links";
        if (perLinkAtHalf > 0) {
            EXPECT_LE(perLink, perLinkAtHalf * 1.5) << "twice the links, about the same work each";
        }
        perLinkAtHalf = perLink;
        doc.Reset();
    }
}

// A page names a link by a 16-bit index: the 32,768th distinct target is refused (nothing
// stored, index -1), the ones before it keep theirs, and a repeated one is still found.
TEST_F(ViewerRecords, LinksPastWhatAPageCanNameAreRefusedAndTheRestKept)
{
    KDWDoc doc{BString()};
    constexpr int kLinks = 40000;
    for (int i = 0; i < kLinks; ++i) {
        int16_t index = 7;
        KDWHyperLink* link = AddSharedHyperLink(doc, index, LinkTarget(i), 0, 5, 0);
        if (i < INT16_MAX) {
            ASSERT_NE(link, nullptr) << i;
            ASSERT_EQ(index, i);
        } else {
            ASSERT_EQ(link, nullptr) << i;
            ASSERT_EQ(index, -1) << i;
        }
    }
    ASSERT_EQ(doc.hyperlinks.count(), static_cast<uint32_t>(INT16_MAX));
    EXPECT_EQ(doc.GetHyperLinkSize(), INT16_MAX);
    for (int i = 0; i < INT16_MAX; ++i) {
        ASSERT_TRUE(doc.hyperlinks[static_cast<uint32_t>(i)]->target == LinkTarget(i)) << i;
    }
    for (const int i : {0, 12345, INT16_MAX - 1}) {
        int16_t index = -1;
        EXPECT_EQ(AddSharedHyperLink(doc, index, LinkTarget(i), 0, 9, 0), doc.hyperlinks[static_cast<uint32_t>(i)]);
        EXPECT_EQ(index, i) << "a stored target is found past the limit";
    }
    doc.Reset();
}

// The index follows the table when it is emptied, read again or changed behind it, and a
// refused request leaves nothing half filed: every link is still found after it.
TEST_F(ViewerRecords, TheLinkIndexFollowsItsTableAndSurvivesRefusals)
{
    KDWDoc doc{BString()};
    constexpr int kLinks = 70;  // past two growths of the index
    const auto addAll = [&] {
        for (int i = 0; i < kLinks; ++i) {
            const BString target = LinkTarget(i);
            if (target.isEmpty()) {
                return;  // the target's own text was refused
            }
            int16_t index = -1;
            if (AddSharedHyperLink(doc, index, target, 0, 5, 0) == nullptr) {
                EXPECT_EQ(index, -1);
                return;
            }
        }
    };
    const auto allFound = [&] {
        for (int i = 0; i < kLinks; ++i) {
            int16_t index = -1;
            AddSharedHyperLink(doc, index, LinkTarget(i), 0, 5, 0);
            ASSERT_GE(index, 0) << i;
            ASSERT_TRUE(doc.hyperlinks[static_cast<uint32_t>(index)]->target == LinkTarget(i)) << i;
        }
        EXPECT_EQ(doc.hyperlinks.count(), static_cast<uint32_t>(kLinks)) << "no target stored twice";
    };
    addAll();
    allFound();
    doc.Reset();
    EXPECT_EQ(doc.hyperlinks.count(), 0u);
    // Another table of as many links, added behind the index's back, in reverse order.
    for (int i = kLinks - 1; i >= 0; --i) {
        KDWHyperLink* link = KDWNew<KDWHyperLink>();
        link->target = LinkTarget(i);
        doc.hyperlinks.Add(link);
    }
    int16_t last = -1;
    AddSharedHyperLink(doc, last, LinkTarget(0), 0, 5, 0);
    EXPECT_EQ(last, kLinks - 1) << "the table's own record, not a second one";
    doc.Reset();
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = addAll;
    sweep.check = allFound;
    sweep.release = [&] { doc.Reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 3);
}

// A font of the export's values: `face` at `size`, in `colour`, bold when asked.
ViewerFontValues FontOf(const std::u16string& face, int16_t size, int32_t colour, bool bold = false)
{
    ViewerFontValues v;
    v.faceName = reinterpret_cast<const uint16_t*>(face.c_str());
    v.size = size;
    v.color = colour;
    v.bold = static_cast<int8_t>(bold);
    return v;
}

// A paragraph of thousands of runs, each in its own colour: each font is found or added in
// a few probes however many came before, doubling the fonts at most doubles the work.
TEST_F(ViewerRecords, ManyFontsOfTheirOwnColoursAreSharedInBoundedWork)
{
    const std::u16string arial = u"Arial";
    double perFontAtHalf = 0;
    for (const int n : {10000, 20000}) {
        KDWDoc doc{BString()};
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < n; ++i) {
                int16_t index = -1;
                ASSERT_NE(AddSharedFont(doc, index, FontOf(arial, 200, i)), nullptr) << i;
                ASSERT_EQ(index, i) << "round " << round << ": the second meets the first's record";
            }
        }
        ASSERT_EQ(doc.fonts.count(), static_cast<uint32_t>(n));
        const double perFont = static_cast<double>(doc.fontIndex.probes()) / (2 * n);
        EXPECT_GE(perFont, 1.0) << "every font is looked up in the index";
        EXPECT_LE(perFont, 8.0) << n << " fonts";
        if (perFontAtHalf > 0) {
            EXPECT_LE(perFont, perFontAtHalf * 1.5) << "twice the fonts, about the same work each";
        }
        perFontAtHalf = perFont;
    }
}

// A run names its font by a 16-bit index: once the document holds INT16_MAX fonts a new
// one is not stored and never wraps to a negative index; the run takes the likest stored
// font (same face, size and style in another colour, else same face and size, else the
// first), and stored fonts are still found as they are.
TEST_F(ViewerRecords, FontsPastWhatAPageCanNameTakeTheLikestStoredOne)
{
    KDWDoc doc{BString()};
    const std::u16string times = u"Times";
    const std::u16string arial = u"Arial";
    const std::u16string courier = u"Courier";
    constexpr int kBold = 5;
    for (int i = 0; i < INT16_MAX; ++i) {
        int16_t index = -1;
        const ViewerFontValues v = i == 0 ? FontOf(times, 300, 0) : FontOf(arial, 200, i, i == kBold);
        ASSERT_NE(AddSharedFont(doc, index, v), nullptr) << i;
        ASSERT_EQ(index, i);
    }
    struct Case {
        const char* name;
        ViewerFontValues values;
        bool withPosition;
        int16_t expected;
    };
    ViewerFontValues raised = FontOf(arial, 200, 777);
    raised.position = 1;
    ViewerFontValues italic = FontOf(arial, 200, 0x123456);
    italic.italic = 1;
    const Case cases[] = {
        {"another colour takes the first of its layout", FontOf(arial, 200, 0x654321), true, 1},
        {"bold in another colour takes the bold one", FontOf(arial, 200, 0x654321, true), true, kBold},
        {"italic, stored in no colour, takes its face and size", italic, true, 1},
        {"a face and size never stored take the first font", FontOf(courier, 100, 1), true, 0},
        {"a stored font is found as it is", FontOf(arial, 200, 777), true, 777},
        {"and without its position when asked", raised, false, 777},
        {"raised, with no raised one stored, it takes its face and size", raised, true, 1},
    };
    for (const Case& c : cases) {
        int16_t index = -1;
        const KDWFont* font = AddSharedFont(doc, index, c.values, c.withPosition);
        EXPECT_EQ(index, c.expected) << c.name;
        EXPECT_EQ(font, doc.GetKDWFont(static_cast<uint32_t>(c.expected))) << c.name;
    }
    EXPECT_EQ(doc.fonts.count(), static_cast<uint32_t>(INT16_MAX)) << "nothing stored past the limit";
    EXPECT_EQ(doc.GetFontSize(), INT16_MAX);
}

// The font index follows its table when it is resized or refilled behind it, and a refused
// request leaves nothing half filed: every font is still found, none stored twice.
TEST_F(ViewerRecords, TheFontIndexFollowsItsTableAndSurvivesRefusals)
{
    KDWDoc doc{BString()};
    const std::u16string arial = u"Arial";
    constexpr int kFonts = 70;  // past two growths of the index
    const auto addAll = [&] {
        for (int i = 0; i < kFonts; ++i) {
            int16_t index = -1;
            if (AddSharedFont(doc, index, FontOf(arial, 200, i)) == nullptr) {
                return;
            }
        }
    };
    const auto allFound = [&] {
        for (int i = 0; i < kFonts; ++i) {
            int16_t index = -1;
            AddSharedFont(doc, index, FontOf(arial, 200, i));
            ASSERT_GE(index, 0) << i;
            ASSERT_EQ(doc.fonts[static_cast<uint32_t>(index)].color, i) << i;
        }
        EXPECT_EQ(doc.fonts.count(), static_cast<uint32_t>(kFonts)) << "no font stored twice";
    };
    addAll();
    allFound();
    // Another table of as many fonts, filled behind the index's back, in reverse order.
    ASSERT_EQ(doc.FontReSize(0), 1);
    for (int i = kFonts - 1; i >= 0; --i) {
        KDWFont font;
        font.size = 200;
        std::copy(arial.begin(), arial.end(), font.faceName);
        font.color = i;
        doc.fonts.Add(font);
    }
    int16_t last = -1;
    AddSharedFont(doc, last, FontOf(arial, 200, 0));
    EXPECT_EQ(last, kFonts - 1) << "the table's own record, not a second one";
    ASSERT_EQ(doc.FontReSize(0), 1);
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = addAll;
    sweep.check = allFound;
    sweep.release = [&] { doc.FontReSize(0); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 3);
}

TEST_F(ViewerRecords, TheDocumentStaysAcrossPagesAndFreeingForgetsBoth)
{
    CXSeComposer composer;
    ASSERT_EQ(composer.createXSeData(), 1);
    KDWDoc* doc = composer.getDoc();
    KDWPage* page = composer.getPage();
    ASSERT_EQ(composer.createXSeData(), 1);
    EXPECT_EQ(composer.getDoc(), doc) << "the document stays; a new page each time";
    EXPECT_NE(composer.getPage(), page);
    KDWDelete(page);
    composer.freeXSeData();
    EXPECT_EQ(composer.getDoc(), nullptr);
    EXPECT_EQ(composer.getPage(), nullptr);
}

// Gaps at the start, together, alone and at the end of a long table: each new field takes
// the lowest free id, then the ids after the last.
TEST_F(Fields, NewFieldsTakeTheGapsLowestFirstThenTheEnd)
{
    for (const std::vector<int>& removed : std::vector<std::vector<int>>{{1}, {5, 17, 18, 39}, {40}, {2, 3, 4, 40}}) {
        CFieldArray table;
        for (int i = 1; i <= 40; ++i) {
            ASSERT_EQ(table.insertField(CFieldArray::newFieldByType(CField::kHyperlink), 0), i);
        }
        for (const int id : removed) {
            table.removeField(id);
        }
        for (int id = -1; id <= 41; ++id) {
            const bool gone = id < 0 || id > 40 || std::find(removed.begin(), removed.end(), id) != removed.end();
            const CField* field = table.getField(id);
            ASSERT_EQ(field == nullptr, gone) << "id " << id << ", gaps from " << removed.front();
            if (field != nullptr) {
                EXPECT_EQ(field->id, id);
            }
        }
        std::vector<int> taken;
        for (size_t i = 0; i < removed.size() + 2; ++i) {
            taken.push_back(table.insertField(CFieldArray::newFieldByType(CField::kHyperlink), 0));
        }
        std::vector<int> expected = removed;
        expected.push_back(41);
        expected.push_back(42);
        EXPECT_EQ(taken, expected) << "gaps from " << removed.front();
        for (int id = 0; id <= 42; ++id) {
            ASSERT_NE(table.getField(id), nullptr) << id;
            EXPECT_EQ(table.getField(id)->id, id);
        }
    }
}

TEST_F(Fields, IdsFillTheFirstGapAndUnnamedFieldsAreNamedField)
{
    CFieldArray table;
    ASSERT_EQ(table.count(), 1u);
    EXPECT_EQ(table.getField(0)->kind, CField::kPlain);
    int ids[3];
    for (int& id : ids) {
        id = table.insertField(CFieldArray::newFieldByType(CField::kHyperlink), 0);
    }
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 3);
    EXPECT_EQ(std::string(table.getField(2)->name.latin1()), "FIELD");
    table.removeField(2);
    EXPECT_EQ(table.getField(2), nullptr);
    CField* named = CFieldArray::newFieldByType(CField::kRecord);
    named->setFieldName(BString("HyperLink"));
    EXPECT_EQ(table.insertField(named, 0), 2);
    EXPECT_EQ(std::string(named->name.latin1()), "HyperLink");
    EXPECT_EQ(table.getMaxID(), 3);
    EXPECT_EQ(table.isLinkToStartDoc(), 1) << "new hyperlinks point at the document's start";
    static_cast<CFieldHyper*>(table.getField(1))->linkType = CFieldHyper::kAddress;
    static_cast<CFieldHyper*>(table.getField(3))->linkType = CFieldHyper::kEmail;
    EXPECT_EQ(table.isLinkToStartDoc(), 0);
    CField* copy = table.TqDuplicate(*table.getField(3));
    EXPECT_EQ(copy->kind, CField::kHyperlink);
    EXPECT_EQ(static_cast<CFieldHyper*>(copy)->linkType, CFieldHyper::kEmail);
    delete copy;
}

TEST_F(TextRecords, FontRecordsFollowTheAttributesFaceSizeAndStyles)
{
    CKDWExport exporter;
    ASSERT_EQ(exporter.SetExportInit(3, 0), 1);
    struct Row {
        const char16_t* face;
        uint16_t size;
        uint16_t ratio;
        uint16_t style;
        int latin;
        int16_t wantSize;
        uint16_t wantRatio;
        int8_t wantPosition;
    };
    const Row rows[] = {
        {u"\uC11C\uC6B8\uB3C4\uC2DC", 240, 100, 0, 0, 240, 81, 0},
        {u"\uC11C\uC6B8\uB3C4\uC2DC", 240, 50, 0, 0, 240, 41, 0},
        {u"\uC11C\uC6B8\uB3C4\uC2DC", 240, 0, 0, 0, 240, 81, 0},
        {u"\uC11C\uC6B8\uB3C4\uC2DC", 240, 50, 0, 1, 240, 50, 0},  // the Latin face keeps it
        {u"-\uC724\uBA85\uC870130", 240, 100, 0, 0, 240, 77, 0},
        {u"Arial", 0, 100, CTextAtt::kSuperscript, 0, 100, 100, 1},
        {u"Arial", 300, 100, CTextAtt::kSubscript, 0, 150, 100, 2},
        {u"Arial", 0, 100, 0, 0, 200, 100, 0},
    };
    for (const Row& r : rows) {
        CTextAtt att;
        att.hanFontId = att.engFontId = static_cast<uint16_t>(doc->fontArray.getFontID(r.face));
        att.hanSize = att.engSize = r.size;
        att.hanWidthRatio = r.ratio;
        att.styleBits = r.style;
        const int16_t index = exporter.GetFontIndex(&att, r.latin);
        const KDWFont& font = exporter.TargetDoc()->fonts[static_cast<uint32_t>(index)];
        EXPECT_EQ(font.size, r.wantSize) << Utf8(r.face) << " " << r.ratio;
        EXPECT_EQ(font.widthRatio, r.wantRatio) << Utf8(r.face) << " " << r.ratio;
        EXPECT_EQ(font.position, r.wantPosition) << Utf8(r.face);
    }
    CTextAtt styled;
    styled.styleBits = CTextAtt::kBold | CTextAtt::kItalic | CTextAtt::kShadow | CTextAtt::kOutline;
    styled.backColorSet = 1;
    styled.backColor = 0x00ABCDEF;
    const KDWFont& font = exporter.TargetDoc()->fonts[static_cast<uint32_t>(exporter.GetFontIndex(&styled, 1))];
    EXPECT_EQ(font.bold, 1);
    EXPECT_EQ(font.italic, 1);
    EXPECT_EQ(font.outline, 1);
    EXPECT_EQ(font.shadowColor, 0xC0C0C0);
    EXPECT_EQ(font.backColor, 0x00ABCDEF);
}

TEST_F(TextRecords, TabsSplitTextLinesAndLeadersAndLoneBreaksWriteNothing)
{
    const uint16_t plain = Att(u"Arial", 200);
    CParaAtt dots;
    dots.addOneTab(3000, '.', 1);
    const int para = doc->paraAttArray.getAttrID(dots);
    AddParagraph(u"left\tright", plain, para);
    AddParagraph(u"", plain);  // a lone paragraph mark
    AddParagraph(u"   spaced", plain);
    CTextAtt lined = *doc->textAttArray.getAttr(plain);
    lined.styleBits = CTextAtt::kUnderline;
    AddParagraph(u" under", doc->textAttArray.getAttrID(lined));
    Arrange();
    CKDWExport exporter;
    ViewerPageRequest request;
    ASSERT_EQ(exporter.DoPageSaveFile(3, 1, &request, 0), 1);
    std::vector<std::pair<std::string, int>> lines;
    for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
        if (request.page->dataObjects[i]->GetType() != kKDWTextLine) {
            continue;
        }
        auto* t = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
        std::u16string text;
        for (uint32_t r = 0; r < t->runs.count(); ++r) {
            for (uint32_t k = 0; k < t->runs[r]->chars.count(); ++k) {
                text.push_back(static_cast<char16_t>(t->runs[r]->chars[k]));
            }
        }
        lines.emplace_back(Utf8(text), t->align);
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].first, "left");
    EXPECT_NE(lines[1].first.find_first_not_of('.'), 0u) << lines[1].first;
    EXPECT_EQ(lines[1].first.find_first_not_of('.'), std::string::npos) << "a leader of dots";
    EXPECT_GT(lines[1].first.size(), 1u);
    EXPECT_EQ(lines[1].second, 2);
    EXPECT_EQ(lines[2].first, "right\u00a0");
    EXPECT_EQ(lines[3].first, "spaced\u00a0") << "plain leading spaces open no text line";
    EXPECT_EQ(lines[4].first, " under\u00a0") << "an underlined space does";
    KDWDelete(request.page);
    KDWDelete(request.document);
}

TEST_F(TextRecords, AddressAndMailLinksBecomeViewerLinksSharedByTarget)
{
    CKDWExport exporter;
    ASSERT_EQ(exporter.SetExportInit(3, 0), 1);
    struct Row {
        int32_t linkType;
        const char* target;
        int index;
        int8_t kind;
    };
    const Row rows[] = {
        {CFieldHyper::kAddress, "http://vorn.example/a", 0, 5},
        {CFieldHyper::kEmail, "mailto:x@vorn.example", 1, 9},
        {CFieldHyper::kEmail, "http://vorn.example/a", 0, 5},
        {CFieldHyper::kDocumentStart, "#_top", -1, 0},
        {CFieldHyper::kBookmark, "mark", -1, 0},
        {CFieldHyper::kScript, "javascript:go()", -1, 0},
    };
    for (const Row& r : rows) {
        CFieldHyper link(r.linkType, 0, BString("shown"), BString(r.target), BString());
        EXPECT_EQ(exporter.GetHyperLinkIndex(&link), r.index) << r.target;
        if (r.index >= 0) {
            const KDWHyperLink* record = exporter.TargetDoc()->hyperlinks[static_cast<uint32_t>(r.index)];
            EXPECT_EQ(record->linkKind, r.kind) << r.target;
            EXPECT_EQ(record->page, 0);
            EXPECT_EQ(record->targetLength, static_cast<int16_t>(std::string(r.target).size()));
        }
    }
    EXPECT_EQ(exporter.GetHyperLinkIndex(static_cast<const CFieldHyper*>(nullptr)), -1);
    // A frame that carries a link.
    CFrame frame;
    frame.m_nID = 77;
    EXPECT_EQ(exporter.GetHyperLinkIndex(&frame), -1);
    auto* link = new CFieldHyper(CFieldHyper::kEmail, 0, BString(), BString("mailto:y@vorn.example"), BString());
    ASSERT_GT(doc->fieldArray.insertField(link, &frame, 0), 0);
    EXPECT_EQ(link->value, 77);
    EXPECT_EQ(exporter.GetHyperLinkIndex(&frame), 2);
}

// The paragraphs, the first with a link over its units [from, to), exported as viewer text
// lines: each line's text and the link of its first run.
class LinkedTextRecords : public TextRecords {
protected:
    using Lines = std::vector<std::pair<std::string, int>>;
    Lines Exported(const std::u16string& text, int from, int to, const std::vector<std::u16string>& after = {})
    {
        const uint16_t plain = Att(u"Arial", 200);
        CTextAtt fieldAtt = *doc->textAttArray.getAttr(plain);
        fieldAtt.linkType = CCharSet::kField;
        fieldAtt.textColor = 0xFF000000;
        const uint16_t data = doc->textAttArray.getAttrID(fieldAtt);
        auto* link =
            new CFieldHyper(CFieldHyper::kAddress, 0, BString("site"), BString("http://vorn.example/"), BString());
        const int id = doc->fieldArray.insertField(link, 0);
        EXPECT_GT(id, 0);
        CLine* line = AddParagraph(text, plain);
        for (const std::u16string& next : after) {
            AddParagraph(next, plain);
        }
        CCharSetArray& chars = *line->charSets();
        // The text before, a start mark, the linked text as field data, an end mark, the rest.
        CCharSetArray rebuilt;
        rebuilt.resize(0);
        for (int i = 0; i < from; ++i)
            rebuilt.Add(chars[i]);
        rebuilt.Add(CCharSet(static_cast<uint16_t>(id), plain, CCharSet::kField, 1));
        for (int i = from; i < to; ++i)
            rebuilt.Add(CCharSet(chars[i].code, data, CCharSet::kField, 4));
        rebuilt.Add(CCharSet(static_cast<uint16_t>(id), plain, CCharSet::kField, 2));
        for (int i = to; i < static_cast<int>(chars.count()); ++i)
            rebuilt.Add(chars[i]);
        chars.TqDuplicate(rebuilt);
        Arrange();
        CKDWExport exporter;
        ViewerPageRequest request;
        EXPECT_EQ(exporter.DoPageSaveFile(3, 1, &request, 0), 1);
        Lines lines;
        for (uint32_t i = 0; request.page != nullptr && i < request.page->dataObjects.count(); ++i) {
            if (request.page->dataObjects[i]->GetType() != kKDWTextLine)
                continue;
            auto* t = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
            std::u16string text;
            for (uint32_t r = 0; r < t->runs.count(); ++r)
                for (uint32_t k = 0; k < t->runs[r]->chars.count(); ++k)
                    text.push_back(t->runs[r]->chars[k]);
            lines.emplace_back(Utf8(text), t->runs[0]->linkId);
        }
        linkKinds.clear();
        fontsBlue = false;
        for (uint32_t k = 0; request.document != nullptr && k < request.document->hyperlinks.count(); ++k) {
            linkKinds.push_back(request.document->hyperlinks[k]->linkKind);
        }
        for (uint32_t f = 0; request.document != nullptr && f < request.document->fonts.count(); ++f) {
            const KDWFont& font = request.document->fonts[f];
            fontsBlue = fontsBlue || (font.color == 0xFF0000 && font.underline == 1);
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
        return lines;
    }
    std::vector<int> linkKinds;
    bool fontsBlue = false;
};

TEST_F(LinkedTextRecords, TheTextOfALinkIsItsOwnTextLineWithTheLinkAndAutomaticBlue)
{
    const Lines lines = Exported(u"see site now", 4, 8);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("see "), -1));
    EXPECT_EQ(lines[1], std::make_pair(std::string("site"), 0));
    EXPECT_EQ(lines[2].second, -1);
    EXPECT_EQ(linkKinds, std::vector<int>{5});
    EXPECT_TRUE(fontsBlue) << "an automatic-coloured link is underlined in 0xFF0000";
}

// A link ending its paragraph: the paragraph's line end is still written, in a line of its
// own after the link's, so that the text after reads on the next row.
TEST_F(LinkedTextRecords, ALinkEndingItsParagraphKeepsTheParagraphsEnd)
{
    const std::string end = "\xc2\xa0";  // the viewer's line end
    const struct {
        const char* what;
        std::u16string text;
        int from, to;
        Lines lines;
    } kRows[] = {
        {"after text", u"see site", 4, 8, {{"see ", -1}, {"site", 0}, {end, -1}, {"next" + end, -1}}},
        {"the whole paragraph", u"site", 0, 4, {{"site", 0}, {end, -1}, {"next" + end, -1}}},
        {"text after it", u"site now", 0, 4, {{"site", 0}, {"now" + end, -1}, {"next" + end, -1}}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        TearDown();  // a document of its own for each row
        SetUp();
        EXPECT_EQ(Exported(row.text, row.from, row.to, {u"next"}), row.lines);
    }
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

TEST_F(TextRecords, IdsAreNeverReusedAndNamesFindTheFirst)
{
    CBookMarkArray table;
    const CLocation nowhere;
    EXPECT_EQ(table.addItem(BString("a"), nowhere, nowhere)->id, 0);
    EXPECT_EQ(table.addItem(BString("b"), nowhere, nowhere)->id, 1);
    EXPECT_EQ(table.addItem(BString("a"), nowhere, nowhere)->id, 2);
    int index = -1;
    EXPECT_EQ(table.getItem(BString("a"), index)->id, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(table.getItem(BString("zz"), index), nullptr);
    EXPECT_EQ(table.getItem(1)->id, 1);
    EXPECT_EQ(table.getItem(7), nullptr);
}

TEST_F(TextRecords, MarksAreFoundAlongTheFlowAndExportedAtTheirPlace)
{
    const uint16_t plain = Att(u"Arial", 200);
    CBookMark* mark = doc->bookmarkArray.addItem(BString("intro"), CLocation(), CLocation());
    CLine* first = AddParagraph(u"plain words", plain);
    CLine* second = AddParagraph(u"marked words", plain);
    CCharSetArray& chars = *second->charSets();
    chars.InsertAt(0, CCharSet(static_cast<uint16_t>(mark->id), plain, CCharSet::kBookmark, 1));
    chars.InsertAt(7, CCharSet(static_cast<uint16_t>(mark->id), plain, CCharSet::kBookmark, 2));
    second->setStatus(CLine::kBookmarks, 1);
    Arrange();
    ASSERT_EQ(doc->bookmarkArray.getRangeOfBookMarkItem(first, mark), 1);
    EXPECT_EQ(mark->start.line, second);
    EXPECT_EQ(mark->start.index, 0);
    EXPECT_EQ(mark->end.index, 7);
    CBookMark* lost = doc->bookmarkArray.addItem(BString("lost"), CLocation(), CLocation());
    EXPECT_EQ(doc->bookmarkArray.getRangeOfBookMarkItem(doc, lost), 0);
    EXPECT_EQ(doc->bookmarkArray.getRangeOfBookMarkItem(doc, mark), 1);
    // The span as a range; a bookmark in an anchored text box is found there.
    CRange range;
    ASSERT_EQ(CTextProc::getBookMarkItemRange(doc, static_cast<uint16_t>(mark->id), range), 1);
    EXPECT_EQ(range.start.line, second);
    EXPECT_EQ(range.end.index, 7);
    EXPECT_EQ(CTextProc::getBookMarkItemRange(doc, static_cast<uint16_t>(lost->id), range), 0);
    auto* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_pContent = box->newElementByType(CFrame::kTextBox);
    auto* boxLine = new CLine();
    boxLine->charSets()->Add(CCharSet(static_cast<uint16_t>(lost->id), plain, CCharSet::kBookmark, 1));
    boxLine->charSets()->Add(CCharSet('x', plain, 0, 0));
    boxLine->charSets()->Add(CCharSet(static_cast<uint16_t>(lost->id), plain, CCharSet::kBookmark, 2));
    boxLine->setStatus(CLine::kBookmarks, 1);
    box->lineList()->insertAtTail(boxLine);
    doc->frameList.insertAtTail(box);
    box->m_pPage = doc->getEditingPage(1);
    ASSERT_EQ(CTextProc::getBookMarkItemRange(doc, static_cast<uint16_t>(lost->id), range), 1);
    EXPECT_EQ(range.start.line, boxLine);
    EXPECT_EQ(range.end.index, 2);
    doc->frameList.remove(box);

    CKDWExport exporter;
    ViewerPageRequest request;
    ASSERT_EQ(exporter.DoPageSaveFile(3, 1, &request, 0), 1);
    const KDWBookMark* record = nullptr;
    std::u16string text;
    for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
        KDWData* data = request.page->dataObjects[i];
        if (data->GetType() == kKDWBookMark) {
            record = static_cast<const KDWBookMark*>(data);
        } else if (data->GetType() == kKDWTextLine) {
            auto* t = static_cast<KDWTextLine*>(data);
            for (uint32_t r = 0; r < t->runs.count(); ++r) {
                for (uint32_t k = 0; k < t->runs[r]->chars.count(); ++k) {
                    text.push_back(static_cast<char16_t>(t->runs[r]->chars[k]));
                }
            }
        }
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->name.latin1()), "intro");
    EXPECT_EQ(record->nameLength, 5);
    CFrame* frame = BodyFrame();
    EXPECT_EQ(record->x, frame->m_rcFrame.left + static_cast<int32_t>(second->m_arPos[0]));
    EXPECT_EQ(record->y, frame->m_rcFrame.top + second->m_nBase);
    EXPECT_EQ(Utf8(text), "plain words\u00a0marked words\u00a0") << "marks write no text";
    KDWDelete(request.page);
    KDWDelete(request.document);
}

}  // namespace
}  // namespace wordproc_testing
