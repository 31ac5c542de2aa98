// Paragraph shading and borders in the exported pages: which graphs a bordered or shaded
// run of lines gives, where they lie against its text, and what the saved page stream holds
// of them when the model's independent codec reads it back.
#include <sstream>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "scratch_folder.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/viewer_request.h"
#include "viewer_graphs.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

// The y of every text line on the page.
std::vector<int32_t> TextLineYs(const KDWPage& page)
{
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i]->GetType() == kKDWTextLine) {
            out.push_back(static_cast<KDWTextLine*>(page.dataObjects[i])->y);
        }
    }
    return out;
}

size_t LinesOf(const CFrame* frame)
{
    size_t n = 0;
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        ++n;
    }
    return n;
}

constexpr int32_t kBlack = 0;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGrey = 0x808080;
constexpr int32_t kShade = 0x00E0F0FF;

class ParaDecorations : public FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        att = Att(u"Times New Roman", 240);
    }

    // A paragraph attribute with this border (and shading).
    int Decorated(uint8_t sides, int32_t lineColor, int32_t shading = -1, uint16_t shadow = 0)
    {
        CParaAtt para;
        para.border.flagWord = sides;
        para.border.lineColor = lineColor;
        para.border.lineWidth = 30;
        para.border.shadowSize = shadow;
        para.border.shadowColor = kGrey;
        para.border.shadeForeColor = shading;
        para.leftIndent = 400;
        para.rightIndent = 200;
        para.border.spaceLeft = 100;
        para.border.spaceRight = 60;
        return doc->paraAttArray.getAttrID(para);
    }

    // Page 1 exported alone; its graphs.
    std::vector<Graph> Exported()
    {
        ViewerPageRequest request;
        EXPECT_EQ(GetKDWExport_ZAD()->DoPageSaveFile(3, 1, &request, 0), 1);
        if (request.page == nullptr) {
            return {};
        }
        std::vector<Graph> graphs = GraphsOf(*request.document, *request.page);
        ys = TextLineYs(*request.page);
        KDWDelete(request.page);
        KDWDelete(request.document);
        return graphs;
    }

    const std::u16string kLong =
        u"Bordered words that wrap over the width of the body at least once or twice before "
        u"the paragraph comes to its end with a mark";
    int32_t frameTop() { return BodyFrame()->m_rcFrame.top; }

    uint16_t att = 0;
    std::vector<int32_t> ys;
};

TEST_F(ParaDecorations, ABoxEnclosesItsParagraphsTextBetweenTheIndentsAndItsSpacing)
{
    AddParagraph(u"Plain text above.", att);
    CLine* bordered = AddParagraph(kLong, att, Decorated(tagPARABORDER::kBox, kRed));
    AddParagraph(u"Plain text below.", att);
    Arrange();
    const std::vector<Graph> graphs = Exported();
    ASSERT_EQ(graphs.size(), 1u);
    const Graph& box = graphs[0];
    const CFrame* frame = BodyFrame();
    EXPECT_EQ(box.kind, 1);
    EXPECT_EQ(box.x, frame->m_rcFrame.left + 400 - 100) << "left indent less the spacing";
    EXPECT_EQ(box.x + box.w, frame->m_rcFrame.right - 200 + 60) << "right indent plus the spacing";
    // The top and bottom through the middle of their lines, which the layout leaves room for
    // beside the text.
    EXPECT_EQ(box.y, frame->m_rcFrame.top + bordered->m_nBase - bordered->m_nAscent - 30 / 2) << "over the first line";
    EXPECT_EQ(box.penColor, kRed);
    EXPECT_EQ(box.fillColor, -1);
    EXPECT_EQ(box.penWidth, 30);
    // The paragraph's lines lie inside, clear of the lines; the others outside.
    size_t at = 0;
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame(), ++at) {
        const int32_t top = frame->m_rcFrame.top + line->m_nBase - line->m_nAscent;
        const int32_t bottom = frame->m_rcFrame.top + line->m_nBase + line->m_nDescent;
        const bool ownLine = line->m_nParaAttrID == bordered->m_nParaAttrID;
        const bool inside = top >= box.y + 30 / 2 && bottom <= box.y + box.h - 30 / 2;
        const bool outside = bottom <= box.y - 30 / 2 || top >= box.y + box.h + 30 / 2;
        EXPECT_TRUE(ownLine ? inside : outside) << "line " << at << " from " << top << " to " << bottom;
    }
    EXPECT_GE(at, 4u);
}

TEST_F(ParaDecorations, EachKindOfBorderGivesItsSides)
{
    struct Row {
        uint8_t sides;
        int32_t colour;
        uint16_t shadow;
        // Expected graphs on the run's rectangle R: 'B' box, 'S' the two shadow strips,
        // 't', 'b', 'l', 'r' the sides, 'u' one rule per laid-out line.
        const char* shape;
        const char* why;
    };
    const Row rows[] = {
        {0, kRed, 0, "", "no sides"},
        {tagPARABORDER::kBox, kRed, 0, "B", "a box"},
        {tagPARABORDER::kBox | tagPARABORDER::kShadow, kRed, 90, "SB", "a box with its shadow"},
        {tagPARABORDER::kBox | tagPARABORDER::kShadow, kRed, 0, "B", "a shadow of size 0"},
        {tagPARABORDER::kBox | tagPARABORDER::kShadow, -1, 90, "S", "a shadow without lines"},
        {tagPARABORDER::kBox, -1, 0, "", "a box without colour"},
        {tagPARABORDER::kTop | tagPARABORDER::kBottom, kRed, 0, "tb", "top and bottom"},
        {tagPARABORDER::kLeft | tagPARABORDER::kRight, kRed, 0, "lr", "left and right"},
        {tagPARABORDER::kTop | tagPARABORDER::kLeft | tagPARABORDER::kRight, kRed, 0, "tlr", "three sides"},
        {tagPARABORDER::kUnderEveryLine, kRed, 0, "u", "a rule under each line"},
        {tagPARABORDER::kTop | tagPARABORDER::kUnderEveryLine, -1, 0, "", "rules without colour"},
    };
    // R, from the box of the same paragraph.
    AddParagraph(kLong, att, Decorated(tagPARABORDER::kBox, kRed));
    Arrange();
    const Graph reference = Exported().at(0);
    const int32_t L = reference.x, R = reference.x + reference.w;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Renew();
        AddParagraph(kLong, att, Decorated(row.sides, row.colour, -1, row.shadow));
        Arrange();
        // Without a top line the text, and R with it, stands higher by the line's width.
        const int32_t raised = (row.sides & tagPARABORDER::kTop) == 0 ? 30 : 0;
        const int32_t T = reference.y - raised, B = reference.y + reference.h - raised;
        const int lines = static_cast<int>(LinesOf(BodyFrame()));
        const std::vector<Graph> got = Exported();
        std::vector<Graph> want;
        auto side = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            want.push_back({20, x1, y1, x2, y2, 30, 1, kRed, -1});
        };
        for (const char* c = row.shape; *c != '\0'; ++c) {
            switch (*c) {
                case 'S':
                    want.push_back({1, L + 90, B, R - L, 90, 0, 0, -1, kGrey});
                    want.push_back({1, R, T + 90, 90, B - T, 0, 0, -1, kGrey});
                    break;
                case 'B': want.push_back({1, L, T, R - L, B - T, 30, 1, kRed, -1}); break;
                case 't': side(L, T, R, T); break;
                case 'b': side(L, B, R, B); break;
                case 'l': side(L, T, L, B); break;
                case 'r': side(R, T, R, B); break;
                default: break;
            }
        }
        if (row.shape[0] == 'u') {
            // Rules go by each line's own decoration area.
            BRect area;
            ASSERT_EQ(CTextProc::getParaDecoDrawArea(doc, BodyFrame(), BodyFrame()->getLastLine(), area), 1);
            const int32_t foot = area.bottom;
            ASSERT_EQ(static_cast<int>(got.size()), lines) << "one rule for each of the " << lines << " lines";
            for (int i = 0; i < lines; ++i) {
                EXPECT_EQ(got[i].kind, 20);
                EXPECT_EQ(got[i].x, L);
                EXPECT_EQ(got[i].w, R) << "a rule across the area";
                EXPECT_EQ(got[i].y, got[i].h) << "horizontal";
                EXPECT_GT(got[i].y, i == 0 ? T : got[i - 1].y);
                EXPECT_LT(got[i].y, foot);
            }
            EXPECT_EQ(got.back().y, foot - 30 / 2 - 1) << "the last rule at the area's foot";
            continue;
        }
        EXPECT_EQ(got, want);
    }
}

// A run's rules stop at its last line; thin pens and shadows are widened; a run over two
// paragraphs of other pens makes a box of each.
TEST_F(ParaDecorations, ARunsPenAndRulesComeFromItsOwnLines)
{
    const int ruled = Decorated(tagPARABORDER::kUnderEveryLine, kRed);
    CLine* plain = AddParagraph(kLong, att);
    AddParagraph(kLong, att, ruled);
    AddParagraph(kLong, att);
    Arrange();
    int ruledLines = 0;
    for (CLine* l = BodyFrame()->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        ruledLines += l->m_nParaAttrID == ruled ? 1 : 0;
    }
    std::vector<Graph> got = Exported();
    EXPECT_EQ(static_cast<int>(got.size()), ruledLines) << "no rule under the plain paragraphs";
    ASSERT_FALSE(got.empty());
    EXPECT_GT(got.front().y, frameTop() + plain->m_nBase);

    Renew();
    CParaAtt thin;
    thin.border.flagWord = tagPARABORDER::kBox | tagPARABORDER::kShadow;
    thin.border.lineColor = kRed;
    thin.border.lineWidth = 5;
    thin.border.shadowSize = 1;
    thin.border.shadowColor = kGrey;
    CParaAtt wide = thin;
    wide.leftIndent = 300;
    wide.border.lineWidth = 60;
    wide.border.shadowSize = 1;
    AddParagraph(u"Thin pen.", att, doc->paraAttArray.getAttrID(thin));
    Arrange();
    got = Exported();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].h, 2) << "a shadow of at least 2";
    EXPECT_EQ(got[1].w, 2);
    EXPECT_EQ(got[2].penWidth, 20) << "a pen of at least 20";

    Renew();
    AddParagraph(u"Thin pen first.", att, doc->paraAttArray.getAttrID(thin));
    AddParagraph(u"Wide pen last.", att, doc->paraAttArray.getAttrID(wide));
    Arrange();
    got = Exported();
    ASSERT_EQ(got.size(), 6u) << "a box and its shadow each: their lines differ";
    EXPECT_EQ(got[2].penWidth, 20);
    EXPECT_EQ(got[5].penWidth, 60) << "each box its own pen";
    EXPECT_LE(got[2].y + got[2].h, got[5].y) << "one box below the other";
}

TEST_F(ParaDecorations, ShadingIsOneRectanglePerRunOfEqualShading)
{
    // Two attributes (their indents differ) with one shading make one run; a third shading
    // starts another; unshaded text none.
    CParaAtt a;
    a.border.shadeForeColor = kShade;
    CParaAtt b = a;
    b.leftIndent = 200;
    CParaAtt c = a;
    c.border.shadeForeColor = kGrey;
    AddParagraph(u"Unshaded.", att);
    CLine* first = AddParagraph(u"Shaded one.", att, doc->paraAttArray.getAttrID(a));
    AddParagraph(u"Shaded two, other indent.", att, doc->paraAttArray.getAttrID(b));
    CLine* third = AddParagraph(u"Shaded grey.", att, doc->paraAttArray.getAttrID(c));
    AddParagraph(u"Unshaded again.", att);
    Arrange();
    const std::vector<Graph> got = Exported();
    ASSERT_EQ(got.size(), 2u);
    const CFrame* frame = BodyFrame();
    EXPECT_EQ(got[0].kind, 1);
    EXPECT_EQ(got[0].fillColor, kShade);
    EXPECT_EQ(got[0].penColor, -1);
    EXPECT_EQ(got[0].penType, 0);
    EXPECT_EQ(got[0].y, frame->m_rcFrame.top + first->m_nBase - first->m_nAscent);
    EXPECT_EQ(got[0].x, frame->m_rcFrame.left) << "the union of both paragraphs' areas";
    EXPECT_EQ(got[1].fillColor, kGrey);
    EXPECT_EQ(got[1].y, frame->m_rcFrame.top + third->m_nBase - third->m_nAscent);
    EXPECT_LE(got[0].y + got[0].h, got[1].y + 60) << "runs follow each other down the page";
}

// A bordered paragraph holding nothing but its mark writes no text line; its border and the
// borders after it are exported all the same.
TEST_F(ParaDecorations, AnEmptyBorderedParagraphKeepsItsBorderAndThoseAfterIt)
{
    const int boxed = Decorated(tagPARABORDER::kBox, kRed);
    const int ruled = Decorated(tagPARABORDER::kTop, kBlack);
    AddParagraph(u"", att, boxed);
    AddParagraph(u"Text between.", att);
    AddParagraph(u"Topped paragraph.", att, ruled);
    Arrange();
    const std::vector<Graph> got = Exported();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, 1) << "the empty paragraph's box";
    EXPECT_EQ(got[1].kind, 20) << "the later paragraph's top side";
    EXPECT_EQ(got[1].penColor, kBlack);
}

TEST_F(ParaDecorations, TheSavedStreamHoldsTheDecorationsAsExported)
{
    AddParagraph(u"Shaded and boxed with a shadow.", att,
                 Decorated(tagPARABORDER::kBox | tagPARABORDER::kShadow, kRed, kShade, 60));
    AddParagraph(kLong, att, Decorated(tagPARABORDER::kUnderEveryLine | tagPARABORDER::kLeft, kBlack));
    Arrange();
    const std::vector<Graph> exported = Exported();
    ASSERT_EQ(exported.size(), 1u + 2u + 1u + 1u + LinesOf(BodyFrame()) - 1u);
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/deco.kdw";
    ASSERT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 3, 0, 0), 1);
    std::istringstream judged(RunOnDecodedStream(
        path,
        "formats = [r['fields'] for b in doc['blocks'] if b['type'] == 1 for r in b['records'] if r['kind'] == 52]\n"
        "for b in doc['blocks']:\n"
        "    if b['type'] != 2: continue\n"
        "    for s in b['page']['subs']:\n"
        "        for r in s.get('records', []):\n"
        "            if r['kind'] == 57:\n"
        "                g = r['fields']; f = formats[g['formatId']]\n"
        "                print(g['kind'], g['x'], g['y'], g['width'], g['height'], f['penWidth'], f['penType'],"
        " f['penColor'], f['fillColor'])\n"));
    std::vector<Graph> decoded;
    Graph g{};
    while (judged >> g.kind >> g.x >> g.y >> g.w >> g.h >> g.penWidth >> g.penType >> g.penColor >> g.fillColor) {
        decoded.push_back(g);
    }
    EXPECT_EQ(decoded, exported);
}

}  // namespace
}  // namespace wordproc_testing
