// The filter face and the page export: a document made through the face and filled
// through the document's own calls, asked page by page and saved whole, each page's text
// lines judged against the laid-out lines, the page stream decoded by the model's
// independent codec.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "rt/engine_context.h"
#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "scratch_folder.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

constexpr char16_t kLineEndMark = u'\u00a0';

// One viewer text line as the tests read it.
struct ViewerLine {
    int32_t x;
    std::u16string text;
};

std::vector<ViewerLine> TextLinesOf(const KDWPage& page)
{
    std::vector<ViewerLine> out;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        KDWData* data = page.dataObjects[i];
        if (data->GetType() != kKDWTextLine) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(data);
        ViewerLine v{line->x, {}};
        for (uint32_t r = 0; r < line->runs.count(); ++r) {
            for (uint32_t k = 0; k < line->runs[r]->chars.count(); ++k) {
                v.text.push_back(static_cast<char16_t>(line->runs[r]->chars[k]));
            }
        }
        out.push_back(v);
    }
    return out;
}

class WordFace : public FaceDocument {
protected:
    // Paragraphs in two fonts, long enough for three pages.
    void FillThreePages()
    {
        const uint16_t plain = Att(u"Times New Roman", 240);
        const uint16_t bold = Att(u"Arial", 240, true);
        for (int i = 0; i < 70; ++i) {
            std::u16string text = u"Paragraph " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                  u" holds enough words to wrap over the width of the page body, twice or more "
                                  u"when the face is wide";
            CLine* line = AddParagraph(text, i % 3 == 0 ? bold : plain);
            if (i % 7 == 0) {
                (*line->charSets())[10] = CCharSet(11, plain, 0, 0);  // a line break inside
            }
        }
        Arrange();
        pages = doc->getEditingTotalPage();
        ASSERT_GE(pages, 3);
    }

    // What a page's text lines must hold: its laid-out lines' characters, breaks as U+00A0,
    // the spaces that open a line left out, one text line per laid-out line.
    std::vector<ViewerLine> Expected(int n)
    {
        std::vector<ViewerLine> out;
        CPage* page = doc->getEditingPage(n);
        CFrame* frame = page->getFirstBasic();
        for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            if (line->getCharNum() == 1 && line->getCharSet(0)->code == 10) {
                continue;
            }
            ViewerLine v{0, {}};
            int first = -1;
            for (int i = 0; i < line->getCharNum(); ++i) {
                const uint16_t code = line->getCharSet(i)->code;
                const CTextAtt* att = line->getCharSet(i)->attr();
                if (first < 0 && code == 32 && att->styleBits == 0 && att->backColorSet == 0) {
                    continue;
                }
                if (first < 0) {
                    first = i;
                }
                v.text.push_back(code == 10 || code == 11 ? kLineEndMark : static_cast<char16_t>(code));
            }
            if (first >= 0) {
                v.x = frame->m_rcFrame.left + static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(first)]);
                out.push_back(v);
            }
        }
        return out;
    }

    int pages = 0;

    void ExpectPage(const KDWPage& page, int n)
    {
        SCOPED_TRACE("page " + std::to_string(n));
        // Paragraph tags open and close in turn, with no size of their own.
        int open = 0;
        for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
            if (page.dataObjects[i]->GetType() != kKDWTag) {
                continue;
            }
            auto* tag = static_cast<KDWTag*>(page.dataObjects[i]);
            ASSERT_EQ(tag->tagKind, open == 0 ? 4u : 5u) << "tag " << i;
            EXPECT_EQ(tag->width, 0);
            EXPECT_EQ(tag->hasParagraph != 0 || tag->tagKind == 5, true);
            open = 1 - open;
        }
        EXPECT_EQ(open, 0);
        EXPECT_EQ(page.property.width, 11906);
        EXPECT_EQ(page.property.height, 16838);
        const std::vector<ViewerLine> got = TextLinesOf(page);
        const std::vector<ViewerLine> want = Expected(n);
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(Utf8(got[k].text), Utf8(want[k].text)) << "line " << k;
            EXPECT_EQ(got[k].x, want[k].x) << "line " << k;
        }
    }
};

TEST_F(WordFace, EachPageAskedHoldsItsLaidOutLinesAndTheLargestIntGivesTheLast)
{
    FillThreePages();
    for (int n : {1, 2, pages, INT_MAX, pages + 5}) {
        ViewerPageRequest request;
        g_FennikThreadAtom.errorCode = 1;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "ignored.doc", n, &request), 1) << n;
        ASSERT_NE(request.page, nullptr);
        ASSERT_NE(request.document, nullptr);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
        EXPECT_EQ(request.document->property.pageCount, pages);
        EXPECT_EQ(request.document->property.charsetName.latin1(), std::string("UNICODE"));
        ExpectPage(*request.page, n == INT_MAX || n > pages ? pages : n);
        // Two attributes: two font records, whatever the number of runs.
        EXPECT_EQ(request.document->fonts.count(), 2u);
        KDWDelete(request.page);
        KDWDelete(request.document);
    }
}

// Words of text, line breaks (U+00A0) and spaces alike between them.
std::vector<std::string> WordsOf(const std::u16string& text)
{
    std::vector<std::string> out;
    std::u16string word;
    for (char16_t c : text) {
        if (c == u' ' || c == kLineEndMark || c == u'\n' || c == 10 || c == 11) {
            if (!word.empty()) {
                out.push_back(Utf8(word));
            }
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) {
        out.push_back(Utf8(word));
    }
    return out;
}

// A text line opened by a bullet character is flagged as a bullet only when the line has its
// bullet and the character is not a space; the flagged line holds the mark alone, so that
// readers passing it over still read the paragraph's text.
TEST_F(WordFace, ABulletFlagsItsTextLineOnlyWhenTheLineHasItsBullet)
{
    const auto readText = [](const KDWPage* page) {
        std::u16string text;
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            if (page->dataObjects[i]->GetType() != kKDWTextLine) {
                continue;
            }
            const auto* textLine = static_cast<const KDWTextLine*>(page->dataObjects[i]);
            for (int r = 0; textLine->IsBulletChar() == 0 && r < textLine->GetTextSize(); ++r) {
                for (uint32_t c = 0; c < textLine->GetText(r)->chars.count(); ++c) {
                    text.push_back(static_cast<char16_t>(textLine->GetText(r)->chars[c]));
                }
            }
        }
        return text;
    };
    struct Row {
        uint16_t code;
        uint16_t bulletId;
        int flag;
        const char* why;
    };
    for (const Row& row : {Row{108, 1, 1, "a bullet of the line's own"}, Row{32, 1, 0, "a space as the bullet"},
                           Row{108, 0, 0, "the line has no bullet"}}) {
        SCOPED_TRACE(row.why);
        Renew();
        doc->bulletArray.makeDefaultBullets(g_pAppConfig);
        const uint16_t att = Att(u"Arial", 200);
        CLine* line = AddParagraph(u"xitem text", att);
        (*line->charSets())[0] = CCharSet(row.code, att, 0, 0x8);
        line->m_nBulletID = row.bulletId;
        Arrange();
        ViewerPageRequest request;
        ASSERT_EQ(GetKDWExport_ZAD()->DoPageSaveFile(3, 1, &request, 0), 1);
        const KDWTextLine* first = nullptr;
        for (uint32_t i = 0; first == nullptr && i < request.page->dataObjects.count(); ++i) {
            if (request.page->dataObjects[i]->GetType() == kKDWTextLine) {
                first = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
            }
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->IsBulletChar(), row.flag);
        EXPECT_NE(readText(request.page).find(u"item text"), std::u16string::npos);
        KDWDelete(request.page);
        KDWDelete(request.document);
    }
}

TEST_F(WordFace, ALaterPageCallWithAReflowWidthLaysTheWholeTextOutToIt)
{
    FillThreePages();
    const std::vector<std::string> words = WordsOf(BodyText());
    ViewerPageRequest request;
    request.reflowWidth = 4000;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "ignored.doc", 1, &request), 1);
    ASSERT_NE(request.page, nullptr);
    EXPECT_EQ(request.page->property.height, FennikDoc::kWebPageHeight) << "one endless page";
    EXPECT_EQ(request.page->property.width, 11906) << "a reflow width never widens the paper";
    EXPECT_EQ(request.document->property.pageCount, 1);
    std::u16string text;
    for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
        if (request.page->dataObjects[i]->GetType() != kKDWTextLine) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
        EXPECT_GE(line->x, FennikDoc::kWebMargin);
        EXPECT_LE(line->x + line->width, 4000 - 120) << "within the reflow width less 120";
        for (uint32_t r = 0; r < line->runs.count(); ++r) {
            for (uint32_t k = 0; k < line->runs[r]->chars.count(); ++k) {
                text.push_back(static_cast<char16_t>(line->runs[r]->chars[k]));
            }
        }
        text.push_back(u' ');
    }
    const std::vector<std::string> got = WordsOf(text);
    ASSERT_EQ(got.size(), words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(got[i], words[i]) << "word " << i << ": every word of the document, in order, on page 1";
    }
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// A second reflow to another width breaks every line as a first reflow to that width would:
// none keeps the breaks of the width before.
TEST_F(WordFace, ASecondReflowBreaksTheTextAsAFirstWouldAtItsWidth)
{
    auto reflowed = [&](std::initializer_list<int32_t> widths) {
        Renew();
        FillThreePages();
        for (int32_t width : widths) {
            doc->htmlPageWidth = width;
            EXPECT_EQ(doc->changePageWidth(), 1);
        }
        std::vector<std::u16string> out;
        for (const LaidLine& l : Lines()) {
            out.push_back(l.text);
        }
        return out;
    };
    const std::vector<std::u16string> narrow = reflowed({4000});
    const std::vector<std::u16string> wide = reflowed({8000});
    ASSERT_GT(narrow.size(), wide.size());
    EXPECT_EQ(reflowed({4000, 8000}), wide) << "widened";
    EXPECT_EQ(reflowed({8000, 4000}), narrow) << "narrowed";
}

TEST_F(WordFace, AReflowWidthSetsTheFramesRightEdgeAndKeepsThePaperWidth)
{
    const uint16_t att = Att(u"Arial", 200);
    AddParagraph(u"a", att);
    Arrange();
    auto* wide = new CFrame();
    wide->m_nType = CFrame::kRect;
    wide->m_flags[1] |= 0x01;  // inline
    wide->m_rcFrame = BRect(0, 0, 20000, 500);
    doc->frameList.insertAtTail(wide);
    auto* floating = new CFrame();  // wider still, but not in the text: it never widens the page
    floating->m_nType = CFrame::kRect;
    floating->m_rcFrame = BRect(0, 0, 30000, 500);
    doc->frameList.insertAtTail(floating);
    struct Row {
        int32_t reflow;
        int32_t right;
        int32_t paperWidth;
    };
    // Without a reflow width, the page widens to hold the widest inline object.
    const int32_t wider = 11906 + (20000 - (11906 - 2 * 113));
    for (const Row& row :
         {Row{4000, 3880, 11906}, Row{121, 1, 11906}, Row{120, 120, 11906}, Row{0, 11906 - 113, wider}}) {
        SCOPED_TRACE(row.reflow);
        doc->getEditingPage(1)->m_paper.m_nWidth = 11906;
        doc->htmlPageWidth = row.reflow;
        ASSERT_EQ(doc->changePageWidth(), 1);
        CPage* page = doc->getEditingPage(1);
        const BRect& body = page->getFirstBasic()->m_rcFrame;
        EXPECT_EQ(body.right, row.right);
        EXPECT_EQ(page->m_paper.m_nWidth, row.paperWidth);
        EXPECT_EQ(page->m_paper.m_nHeight, FennikDoc::kWebPageHeight);
        EXPECT_EQ(body.left, 113);
        EXPECT_EQ(body.top, 113);
        EXPECT_EQ(body.bottom, FennikDoc::kWebPageHeight - 2 * 113);
        EXPECT_EQ(page->getFirstLine()->getCharSet(0)->code, u'a') << "the text moved along";
    }
}

TEST_F(WordFace, TheSavedPageStreamDecodesToTheSamePages)
{
    FillThreePages();
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/doc.kdw";
    ASSERT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 3, 0, 0), 1);
    std::istringstream judged(RunOnDecodedStream(
        path,
        "fonts = [r for b in doc['blocks'] if b['type'] == 1 for r in b['records'] if r['kind'] == 51]\n"
        "print('FONTS', len(fonts))\n"
        "for b in doc['blocks']:\n"
        "    if b['type'] != 2: continue\n"
        "    p = b['page']['property']['fields']\n"
        "    print('PAGE', p['width'], p['height'])\n"
        "    for s in b['page']['subs']:\n"
        "        for r in s.get('records', []):\n"
        "            if r['kind'] == 55:\n"
        "                f = r['fields']\n"
        "                print('LINE', f['x'], ''.join(run['text'] for run in f['runs']).encode('utf-8').hex())\n"));
    std::string word;
    int fonts = 0;
    std::vector<std::vector<ViewerLine>> decoded;
    std::vector<std::pair<int, int>> sizes;
    while (judged >> word) {
        if (word == "FONTS") {
            judged >> fonts;
        } else if (word == "PAGE") {
            int w = 0;
            int h = 0;
            judged >> w >> h;
            sizes.emplace_back(w, h);
            decoded.emplace_back();
        } else if (word == "LINE") {
            ViewerLine v{0, {}};
            std::string hex;
            judged >> v.x >> hex;
            std::string bytes;
            for (size_t i = 0; i + 1 < hex.size(); i += 2) {
                bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            }
            decoded.back().push_back(v);
            decoded.back().back().text = std::u16string();
            // Kept as UTF-8 for the comparison.
            decoded.back().back().text.assign(bytes.begin(), bytes.end());
        }
    }
    EXPECT_EQ(fonts, 2);
    ASSERT_EQ(static_cast<int>(decoded.size()), pages);
    for (int n = 1; n <= pages; ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        EXPECT_EQ(sizes[n - 1], std::make_pair(11906, 16838));
        const std::vector<ViewerLine> want = Expected(n);
        ASSERT_EQ(decoded[n - 1].size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            const std::u16string& raw = decoded[n - 1][k].text;
            EXPECT_EQ(std::string(raw.begin(), raw.end()), Utf8(want[k].text)) << "line " << k;
            EXPECT_EQ(decoded[n - 1][k].x, want[k].x);
        }
    }
}

TEST_F(WordFace, AVerticalFrameWritesEachCharacterAloneLatinTurnedBy90)
{
    const uint16_t att = Att(u"Arial", 240);
    AddParagraph(u"ab c\u4E00", att);
    Arrange();
    BodyFrame()->m_nTextDir = 1;
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "ignored.doc", 1, &request), 1);
    std::vector<std::pair<std::u16string, int>> lines;
    for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
        if (request.page->dataObjects[i]->GetType() != kKDWTextLine) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
        ASSERT_EQ(line->runs.count(), 1u);
        lines.emplace_back(std::u16string(1, static_cast<char16_t>(line->runs[0]->chars[0])), line->rotation);
    }
    const std::vector<std::pair<std::u16string, int>> want = {{u"a", 90}, {u"b", 90}, {u"c", 90}, {u"\u4E00", 0}};
    EXPECT_EQ(lines, want) << "spaces and the paragraph mark write nothing";
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// The stream is written beside the target: a write that fails leaves the old file whole.
TEST_F(WordFace, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    FillThreePages();
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/doc.kdw";
    std::ofstream(path) << "old bytes";
    // The temporary name is taken by a folder: the stream cannot be written.
    ASSERT_EQ(mkdir((path + ".qbk").c_str(), 0700), 0);
    EXPECT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 3, 0, 0), 0);
    std::ifstream kept(path);
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "old bytes");
    // A refused temporary is taken away (here the empty folder in its place).
    EXPECT_NE(access((path + ".qbk").c_str(), F_OK), 0);
    ASSERT_EQ(mkdir((path + ".qbk").c_str(), 0700), 0);
    EXPECT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 3, 1, 0), 0) << "page by page as well";
    std::ifstream still(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(still)), std::istreambuf_iterator<char>()), "old bytes");
    EXPECT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 3, 1, 0), 1);
    EXPECT_NE(access((path + ".qbk").c_str(), F_OK), 0) << "no temporary left";
}

TEST_F(WordFace, GraphsKeepTheirEndPointsAndTheMasterHoldsThePageColour)
{
    CKDWExport* exporter = GetKDWExport_ZAD();
    ASSERT_EQ(exporter->SetExportInit(3, 0), 1);  // into the whole-document composer
    KDWPage page;
    exporter->SetDrawLine(&page, 10, 20, 300, 400, 0x123456, 20, 1, 13);
    exporter->SetDrawLine(&page, 0, 0, 5, 5, -1, 20, 1, 1);  // no colour: nothing
    exporter->SetDrawLine(&page, 0, 0, 5, 5, 0, 20, 1, 0);   // no pen: nothing
    exporter->SetDrawRect(&page, 100, 200, 400, 260, 0, 1, 0, -1, 0xFF, 0);
    exporter->SetDrawEllipse(&page, 100, 200, 400, 260, 0, 1, 0, -1, 0xFF, 0);
    ASSERT_EQ(page.dataObjects.count(), 3u);
    auto* line = static_cast<KDWGraph*>(page.dataObjects[0]);
    EXPECT_EQ(line->kind, 20);
    EXPECT_EQ(line->x, 10);
    EXPECT_EQ(line->y, 20);
    EXPECT_EQ(line->width, 300) << "the end point, not a size";
    EXPECT_EQ(line->height, 400);
    const KDWFormat* format = exporter->TargetDoc()->GetFormat(static_cast<uint32_t>(line->formatId));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->penType, 1) << "pen type 13 is written as 1";
    EXPECT_EQ(format->penColor, 0x123456);
    EXPECT_EQ(format->fillColor, -1);
    EXPECT_EQ(format->extra, 4095);
    auto* rect = static_cast<KDWGraph*>(page.dataObjects[1]);
    EXPECT_EQ(rect->kind, 1);
    EXPECT_EQ(rect->width, 300);
    EXPECT_EQ(rect->height, 60);
    EXPECT_EQ(static_cast<KDWGraph*>(page.dataObjects[2])->kind, 3);
    EXPECT_EQ(static_cast<KDWGraph*>(page.dataObjects[2])->formatId, rect->formatId) << "one format record";
    KDWDeleteAll(page.dataObjects);
    exporter->Reset();

    // A page colour gives the saved stream a master page of one filled rectangle.
    for (int32_t colour : {0x00FFFFFF, -1, 0x00E0F0FF}) {
        doc->backgroundColor = colour;
        ASSERT_EQ(exporter->SetExportInit(3, 0), 1);
        exporter->SetMasterPage(0);
        const bool master = colour == 0x00E0F0FF;
        ASSERT_EQ(exporter->wholeDocument().doc.GetMasterSize(), master ? 1 : 0) << std::hex << colour;
        if (master) {
            KDWPage* m = exporter->wholeDocument().doc.masterPages[0];
            ASSERT_NE(m, nullptr);
            ASSERT_EQ(m->dataObjects.count(), 1u);
            auto* fill = static_cast<KDWGraph*>(m->dataObjects[0]);
            EXPECT_EQ(fill->width, 11906);
            EXPECT_EQ(fill->height, 16838);
            EXPECT_EQ(exporter->wholeDocument().doc.GetFormat(static_cast<uint32_t>(fill->formatId))->fillColor,
                      colour);
        }
        EXPECT_EQ(exporter->masterDone, 1);
        exporter->Reset();
    }
}

// Such pages have the page colour, but a page of a type 2 document only when it applies its
// master page.
TEST_F(WordFace, SizeOnlyAndEditorPagesHoldNoObjects)
{
    FillThreePages();
    doc->backgroundColor = 0x00E0F0FF;
    CKDWExport* exporter = GetKDWExport_ZAD();
    struct Row {
        int onlySize;
        int editor;
        int docType;
        uint32_t pageFlags;
        int32_t backColor;
        const char* what;
    };
    const uint32_t master = CPage::kAppliesMaster;
    for (const Row& r : {Row{1, 0, 3, master, -1, "only its size"}, Row{0, 1, 3, master, 0x00E0F0FF, "size and colour"},
                         Row{0, 1, 3, 0, 0x00E0F0FF, "type 3 without its master"},
                         Row{0, 1, 2, master, 0x00E0F0FF, "type 2 with its master"},
                         Row{0, 1, 2, 0, -1, "type 2 without its master"}}) {
        doc->docType = r.docType;
        doc->getEditingPage(2)->m_flags = r.pageFlags;
        ViewerPageRequest request;
        ASSERT_EQ(exporter->DoPageSaveFile(3, 2, &request, r.onlySize, r.editor), 1) << r.what;
        EXPECT_EQ(request.page->property.width, 11906) << r.what;
        EXPECT_EQ(request.page->property.height, 16838) << r.what;
        EXPECT_EQ(request.page->property.backColor, r.backColor) << r.what;
        EXPECT_EQ(request.page->dataObjects.count(), 0u) << r.what;
        KDWDelete(request.page);
        KDWDelete(request.document);
    }
}

TEST_F(WordFace, GroupsBracketTheirChildrenAndFramesOffThePageYieldNothing)
{
    const uint16_t att = Att(u"Arial", 200);
    CKDWExport* exporter = GetKDWExport_ZAD();
    ASSERT_EQ(exporter->SetExportInit(3, 0), 1);
    auto* group = new CFrame();
    group->m_nType = CFrame::kGroup;
    group->m_pContent = group->newElementByType(CFrame::kGroup);
    group->m_rcFrame = BRect(100, 200, 2100, 1200);
    auto* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_pContent = box->newElementByType(CFrame::kTextBox);
    box->m_rcFrame = BRect(150, 250, 2000, 1100);
    auto* line = new CLine();
    line->charSets()->Add(CCharSet('x', att, 0, 0));
    line->charSets()->Add(CCharSet(10, att, 0, 0));
    box->lineList()->insertAtTail(line);
    group->getChildList()->insertAtTail(box);
    doc->frameList.insertAtTail(group);
    group->m_pPage = box->m_pPage = doc->getEditingPage(1);
    KDWPage page;
    exporter->SetAFrame(&page, doc->getEditingPage(1), group);
    std::vector<uint32_t> tags;
    bool text = false;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i]->GetType() == kKDWTag) {
            auto* tag = static_cast<KDWTag*>(page.dataObjects[i]);
            tags.push_back(tag->tagKind);
            if (tag->tagKind == 0 || tag->tagKind == 1) {
                EXPECT_EQ(tag->x, 100);
                EXPECT_EQ(tag->y, 200);
                EXPECT_EQ(tag->width, group->width());
                EXPECT_EQ(tag->height, group->height());
            }
        } else if (page.dataObjects[i]->GetType() == kKDWTextLine) {
            text = true;
        }
    }
    EXPECT_EQ(tags, (std::vector<uint32_t>{0, 2, 4, 5, 3, 1}));
    EXPECT_TRUE(text) << "the box's line";
    KDWDeleteAll(page.dataObjects);
    group->m_rcFrame = BRect(-3000, 200, -1, 1200);
    exporter->SetAFrame(&page, doc->getEditingPage(1), group);
    EXPECT_EQ(page.dataObjects.count(), 0u) << "left of the page";
    group->m_rcFrame = BRect(100, -3000, 2100, -5);
    exporter->SetAFrame(&page, doc->getEditingPage(1), group);
    EXPECT_EQ(page.dataObjects.count(), 0u) << "above the page";
    exporter->Reset();
}

TEST_F(WordFace, AGrowingHtmlPageIsExportedAgainOnlyIntoThePageShown)
{
    const uint16_t att = Att(u"Arial", 200);
    AddParagraph(u"first part", att);
    AddParagraph(u"second part", att);
    Arrange();
    CKDWExport* exporter = GetKDWExport_ZAD();
    ViewerPageRequest request;
    ASSERT_EQ(exporter->DoPageSaveFile(1, 1, &request, 0), 1);
    KDWPage* shown = request.page;
    const uint32_t before = shown->dataObjects.count();
    KDWPage other;
    EXPECT_EQ(exporter->DoNextPageSaveFileForHtml(&other), 0) << "not the composer's page";
    EXPECT_EQ(other.dataObjects.count(), 0u);
    // What was exported is marked; the page grows by the new text only.
    ASSERT_EQ(doc->SetDoneKDWFlag(1), 1);
    CTextProc::arrangeMarkingLines(doc, AddParagraph(u"third part", att), nullptr);
    EXPECT_EQ(exporter->DoNextPageSaveFileForHtml(shown), 1);
    std::u16string added;
    for (uint32_t i = before; i < shown->dataObjects.count(); ++i) {
        if (shown->dataObjects[i]->GetType() != kKDWTextLine) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(shown->dataObjects[i]);
        for (uint32_t r = 0; r < line->runs.count(); ++r) {
            for (uint32_t k = 0; k < line->runs[r]->chars.count(); ++k) {
                added.push_back(static_cast<char16_t>(line->runs[r]->chars[k]));
            }
        }
    }
    EXPECT_EQ(Utf8(added).find("first"), std::string::npos) << Utf8(added);
    EXPECT_NE(Utf8(added).find("third part"), std::string::npos) << Utf8(added);
    // An HTML page stays the composer's (it grows); the exporter's reset frees it.
    exporter->Reset();
}

// A web page keeps the records of every paragraph beside its lines, where a paged document
// keeps the records of the pages shown only: a paragraph on the web page, lines and records,
// costs the pool at most twice and a quarter what its laid-out lines alone cost (which keep
// no room to spare: the records come to a little more than the lines).
TEST_F(WordFace, AWebPagesParagraphCostsAtMostTwiceAndAQuarterItsLaidOutLines)
{
    constexpr int kParagraphs = 3000;
    const uint16_t att = Att(u"Arial", 200);
    const long empty = GetCurrentAvailableMemory();
    for (int k = 0; k < kParagraphs; ++k) {
        AddParagraph(u"x", att);
    }
    Arrange();
    const long laidOut = empty - GetCurrentAvailableMemory();
    ViewerPageRequest request;
    request.reflowWidth = 8000;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "ignored.doc", 1, &request), 1);
    ASSERT_NE(request.page, nullptr);
    uint32_t lines = 0;
    for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
        lines += request.page->dataObjects[i]->GetType() == kKDWTextLine ? 1 : 0;
    }
    EXPECT_EQ(lines, static_cast<uint32_t>(kParagraphs)) << "every paragraph on the one page";
    const long shown = empty - GetCurrentAvailableMemory();
    EXPECT_LE(shown, 9 * laidOut / 4) << shown / kParagraphs << " bytes a paragraph on the page against "
                                      << laidOut / kParagraphs << " laid out";
    KDWDelete(request.page);
    KDWDelete(request.document);
}

TEST_F(WordFace, ANewDocumentWhileOneIsOpenChangesNothing)
{
    FennikDoc* before = theDOvizDoc;
    ViewerPageRequest request;
    EXPECT_EQ(DezizEvavido_NewPagePtr_Zad(nullptr, &request, 1, 0), 0);
    EXPECT_EQ(theDOvizDoc, before);
    EXPECT_EQ(request.page, nullptr);
    EXPECT_EQ(theDOvizDoc->docType, 3);
}

TEST_F(WordFace, AFailedFirstCallLeavesTheImportersCodeAndCloseFreesEverything)
{
    DezizEvavido_Close_Zad();
    EXPECT_EQ(s_pConv2Filter, nullptr);
    EXPECT_EQ(theDOvizDoc, nullptr);
    EXPECT_EQ(g_pAppConfig, nullptr);
    EXPECT_EQ(g_pSysFontInfo, nullptr);
    EXPECT_EQ(g_pAppStatic, nullptr);
    doc = nullptr;
    ViewerPageRequest request;
    g_FennikThreadAtom.errorCode = 1;
    EXPECT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "/nowhere/report.doc", 1, &request), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
    EXPECT_EQ(request.page, nullptr);
    EXPECT_NE(s_pConv2Filter, nullptr) << "the face stays until the painter closes it";
    EXPECT_NE(theDOvizDoc, nullptr);
    DezizEvavido_Close_Zad();
    // An error the painter already holds is kept.
    g_FennikThreadAtom.errorCode = -5;
    EXPECT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "/nowhere/report.doc", 1, &request), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -5);
    DezizEvavido_Close_Zad();
    EXPECT_EQ(s_pConv2Filter, nullptr);
    EXPECT_EQ(theDOvizDoc, nullptr);
    EXPECT_EQ(g_pAppConfig, nullptr);
    EXPECT_EQ(g_pSysFontInfo, nullptr);
    EXPECT_EQ(g_pAppStatic, nullptr);
    DezizEvavido_Close_Zad();  // safe when none exists
    EXPECT_EQ(DezizEvavido_IsFinishedLoading(), 1);
    EXPECT_EQ(DezizEvavido_ReadOnlyPage_Zad(nullptr, 1), 0);
}

TEST_F(WordFace, BackgroundStepsBringThePageCountUpToTheDocuments)
{
    FillThreePages();
    // A document loaded whole whose layout stopped after page 1.
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        line->setStatus(CLine::kDirty, 1);
    }
    doc->loadFlags = FennikDoc::kFullyLoaded;
    doc->arrangeFromPage = 1;
    KDWDoc viewer{BString()};
    viewer.property.pageCount = 1;
    int steps = 0;
    while (DezizEvavido_IsFinishedOnlyLoading() == 1 && !doc->isAllArranged() && steps < 20) {
        ASSERT_EQ(DezizEvavido_ReadOnlyPage_Zad(&viewer, 1), 1);
        ++steps;
    }
    EXPECT_TRUE(doc->isAllArranged());
    EXPECT_LT(steps, 20);
    EXPECT_EQ(viewer.property.pageCount, doc->getEditingTotalPage());
    EXPECT_EQ(doc->getEditingTotalPage(), pages);
    viewer.Reset();
}

TEST_F(WordFace, EveryRefusedHeapRequestOfAPageExportLeavesNothingBehind)
{
    FillThreePages();
    EXPECT_GT(SweepRefusedPageExports(3, 2), 10);
}

}  // namespace
}  // namespace wordproc_testing
