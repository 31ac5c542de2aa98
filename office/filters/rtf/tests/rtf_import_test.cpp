// RTF files written here opened through the import dispatch: the text and attributes each
// control word gives, refusals, and hostile files that must be refused or read partly,
// never crash or hang.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "rtf/rtf.h"
#include "rtf/rtf_reader.h"
#include "rtf/rtf_scanner.h"
#include "scratch_folder.h"
#include "text_import_fixture.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/font_table.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_att.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::Paragraphs;
using wordproc_testing::Utf8;

constexpr const char* kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}";

class RtfImport : public wordproc_testing::RegisteredReader<FennikDoc::kReadRtf, RegisterRtfReader> {
protected:
    // The bytes as a file of the name, opened through the dispatch whole (or its first
    // pages); doOpenDoc's result.
    int Open(const std::string& bytes, const std::string& name = "doc.rtf", int firstPage = INT32_MAX - 8)
    {
        return OpenThroughDispatch(folder.Write(name, bytes), firstPage);
    }
    void ConvertAll() { ConvertEveryPage(); }
    std::vector<std::string> Body(const std::string& body)
    {
        EXPECT_EQ(Open(kHead + body + "}"), 1);
        return Paragraphs(doc);
    }
    // The characters of the body that are not paragraph marks.
    std::vector<const CCharSet*> Chars() const { return BodyChars(); }
    std::u16string Face(uint16_t id) const { return FaceOf(id); }
    const CParaAtt& FirstPara() const { return *doc->paraAttArray.getAttr(doc->getFirstLine()->m_nParaAttrID); }

    base_testing::ScratchFolder folder;
};

TEST(RtfScanner, TokensAndTheirBounds)
{
    const std::string bytes = "{\\b1 x\\'e9\\par\\u-3902?}\\foo12345678901234 y";
    rtf::RtfScanner scanner(bytes.data(), bytes.size());
    std::vector<rtf::Token> tokens;
    for (rtf::Token t = scanner.scannerRtfContents(64); t.kind != rtf::Token::kEnd;
         t = scanner.scannerRtfContents(64)) {
        tokens.push_back(t);
    }
    ASSERT_EQ(tokens.size(), 10u);
    EXPECT_EQ(tokens[1].word, rtf::Word::kB);
    EXPECT_EQ(tokens[2].text, "x");
    EXPECT_EQ(tokens[3].text, "\xe9");
    EXPECT_TRUE(tokens[3].escaped);
    EXPECT_EQ(tokens[5].parameter, -3902);
    // A parameter past 32 bits saturates; the word's delimiting blank is not text.
    EXPECT_EQ(tokens[8].parameter, INT32_MAX);
    EXPECT_EQ(tokens[9].text, "y");
    EXPECT_EQ(rtf::RTFParsingTable("pard"), rtf::Word::kPard);
    EXPECT_EQ(rtf::RTFParsingTable("parx"), rtf::Word::kUnknown);
}

TEST(RtfScanner, ANameOfAMegabyteIsCutAndReadPast)
{
    const std::string bytes = "\\" + std::string(1 << 20, 'a') + "7 z";
    rtf::RtfScanner scanner(bytes.data(), bytes.size());
    const rtf::Token word = scanner.scannerRtfContents(64);
    EXPECT_EQ(word.name.size(), rtf::RtfScanner::kMaxName);
    EXPECT_EQ(word.parameter, 7);
    EXPECT_EQ(scanner.scannerRtfContents(64).text, "z");
}

TEST(RtfPaper, SizeIds)
{
    const struct {
        int32_t width, height;
        int id;
    } kRows[] = {{11906, 16838, 4}, {16838, 11906, 11}, {12246, 15817, 1}, {8391, 11906, 8}, {12240, 15840, 11}};
    for (const auto& row : kRows) {
        EXPECT_EQ(rtf::CRtf::getPaperSizeID(row.width, row.height), row.id) << row.width << " x " << row.height;
    }
}

TEST(RtfFaces, NamesAsTheDocumentKeepsThem)
{
    EXPECT_EQ(rtf::CRtf::faceName("MSMincho;"), "MS Mincho");
    EXPECT_EQ(rtf::CRtf::faceName(" Arial ;"), "Arial");
    EXPECT_EQ(rtf::CRtf::faceName("MSMinchoX"), "MSMinchoX");
}

TEST_F(RtfImport, ParagraphsAndCharacters)
{
    const struct {
        std::string body;
        std::vector<std::string> paragraphs;
    } kRows[] = {
        {"one\\par two\\par", {"one", "two"}},
        {"a\\tab b\\line c", {"a\tb\vc"}},
        {"caf\\'e9 \\'93q\\'94", {"caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d"}},
        // \u with its fallback: \uc1 skips one character, \uc0 none, \uc2 an escape and a
        // letter; the count is the group's.
        {"\\uc1\\u8364?x", {"\xe2\x82\xacx"}},
        {"\\uc0\\u8364 x", {"\xe2\x82\xacx"}},
        {"\\uc2\\u8364\\'80zy", {"\xe2\x82\xacy"}},
        {"{\\uc3 a}\\u8364?b",
         {"a\xe2\x82\xac"
          "b"}},
        {"\\u-10179?\\u-8704?", {Utf8(u"\U0001F600")}},
        {"a{\\*\\unknown skipped {nested}}b{\\v hidden}c", {"abc"}},
        // A picture of a kind the painter does not draw is left out.
        {"x{\\info{\\title T}}{\\stylesheet{\\s1 S;}}{\\pict\\macpict 89504e47}y", {"xy"}},
        {"\\lquote q\\rquote\\emdash\\~\\{\\}\\\\", {"\xe2\x80\x98q\xe2\x80\x99\xe2\x80\x94\xc2\xa0{}\\"}},
        // A page number's field is the page's own number (the engine's code 132), any
        // other field its result.
        {"{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} of", {"\xc2\x84 of"}},
        {"{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}", {"link"}},
        {"{\\field{\\*\\fldinst PAGEREF b}{\\fldrslt 3}}", {"3"}},
        {"\\caps shout", {"SHOUT"}},
        // The data of \bin is read past, braces and NUL bytes in it too.
        {std::string("a\\bin4 {\0}xb", 12), {"ab"}},
    };
    for (const auto& row : kRows) {
        Renew();
        EXPECT_EQ(Body(row.body), row.paragraphs) << row.body;
    }
}

TEST_F(RtfImport, TheTokenAfterTheHeaderIsRead)
{
    // Korean bytes in the code page named straight after \rtf1.
    ASSERT_EQ(Open("{\\rtf1\\ansicpg949 \\'c7\\'d1}"), 1);
    EXPECT_EQ(Paragraphs(doc), std::vector<std::string>{"\xed\x95\x9c"});
    Renew();
    ASSERT_EQ(Open("{\\rtf1\\b bold}"), 1);
    ASSERT_FALSE(Chars().empty());
    EXPECT_NE(AttOf(Chars()[0]).styleBits & CTextAtt::kBold, 0);
}

TEST_F(RtfImport, ANulByteEndsTheImport)
{
    ASSERT_EQ(Open(std::string("{\\rtf1 before\\par af") + '\0' + "ter\\par more}"), 1);
    EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"before", "af"}));
    EXPECT_TRUE(doc->isFullyLoaded());
}

TEST_F(RtfImport, CharacterAttributes)
{
    ASSERT_EQ(Open(std::string(kHead) +
                   "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"
                   "{\\fs23 a}{\\fs24 b}{\\b c\\b0 d}{\\i\\ul e}{\\strike f}{\\cf1 g}{\\cf2 h}{\\cf3 i}{\\super j}}"),
              1);
    const std::vector<const CCharSet*> c = Chars();
    ASSERT_EQ(c.size(), 10u);
    const struct {
        size_t at;
        uint16_t size;
        uint16_t bits;
        uint32_t colour;
    } kRows[] = {{0, 220, 0, 0},
                 {1, 240, 0, 0},
                 {2, 200, CTextAtt::kBold, 0},
                 {3, 200, 0, 0},
                 {4, 200, CTextAtt::kItalic | CTextAtt::kUnderline, 0},
                 {5, 200, CTextAtt::kStrikeout, 0},
                 {6, 200, 0, 0x0000FF},
                 {7, 200, 0, 0xFF8000},
                 {8, 200, 0, 0},  // an index past the table: black
                 {9, 200, CTextAtt::kSuperscript, 0}};
    for (const auto& row : kRows) {
        const CTextAtt& att = AttOf(c[row.at]);
        EXPECT_EQ(att.engSize, row.size) << row.at;
        EXPECT_EQ(att.hanSize, row.size) << row.at;
        EXPECT_EQ(att.styleBits, row.bits) << row.at;
        EXPECT_EQ(att.textColor, row.colour) << row.at;
    }
}

TEST_F(RtfImport, FontsByNumberAndCharset)
{
    ASSERT_EQ(Open("{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil\\fcharset128 MSMincho;}"
                   "{\\f2\\fswiss Arial;}{\\f3\\fswiss Arial;}{\\f4\\fnil\\fcharset129 Gulim;}}"
                   "\\f1 a\\f2 b\\f3 c\\f4 \\'c7\\'d1}"),
              1);
    const std::vector<const CCharSet*> c = Chars();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(Face(AttOf(c[0]).engFontId), u"MS Mincho");
    EXPECT_EQ(Face(AttOf(c[1]).engFontId), u"Arial");
    // Two entries of one face: one face of the document.
    EXPECT_EQ(AttOf(c[1]).engFontId, AttOf(c[2]).engFontId);
    // A Korean charset reads its bytes in the Korean code page.
    EXPECT_EQ(c[3]->code, 0xD55C);
    EXPECT_EQ(Face(AttOf(c[3]).hanFontId), u"Gulim");
}

TEST_F(RtfImport, ParagraphAttributes)
{
    ASSERT_EQ(Open(std::string(kHead) + "\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1"
                                        "\\tqr\\tldot\\tx4320\\tx6000 a\\par\\pard\\qj\\sl-300 b\\par}"),
              1);
    const CParaAtt& first = FirstPara();
    EXPECT_EQ(first.alignment(), 2);
    EXPECT_EQ(first.leftIndent, 720);
    EXPECT_EQ(first.rightIndent, 360);
    EXPECT_EQ(first.firstIndent, -360);
    EXPECT_EQ(first.spaceBefore, 120);
    EXPECT_EQ(first.spaceAfter, 240);
    EXPECT_EQ(first.lineSpaceKind, CParaAtt::kPercent);
    EXPECT_DOUBLE_EQ(first.lineSpace, 150);
    ASSERT_EQ(first.getTabCount(), 2);
    EXPECT_EQ(first.tabPos[0], 4320);
    EXPECT_EQ(first.tabAlign[0], 1);
    EXPECT_EQ(first.tabFill[0], '.');
    EXPECT_EQ(first.tabPos[1], 6000);
    EXPECT_EQ(first.tabAlign[1], 0);
    const CParaAtt& second = *doc->paraAttArray.getAttr(doc->getLastLine()->m_nParaAttrID);
    EXPECT_EQ(second.alignment(), 3);
    EXPECT_EQ(second.lineSpaceKind, CParaAtt::kExact);
    EXPECT_DOUBLE_EQ(second.lineSpace, 300);
    EXPECT_EQ(second.leftIndent, 0);
}

TEST_F(RtfImport, PageBreaksAndPaper)
{
    ASSERT_EQ(Open(std::string(kHead) + "\\paperw11906\\paperh16838\\margl1000 one\\page two\\par"
                                        "\\pard\\pagebb three\\par}"),
              1);
    std::vector<int> subTypes;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->endsWithParagraphMark()) {
            subTypes.push_back(line->getLastLink()->getSubType());
        }
    }
    EXPECT_EQ(subTypes, (std::vector<int>{2, 2, 0}));
    CPage* page = doc->bodyPages.getPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_paper.m_nWidth, 11906);
    EXPECT_EQ(page->m_paper.m_nHeight, 16838);
    EXPECT_EQ(page->m_paper.m_nKind, 4);
}

// The document's first table, its rows as the cells' rectangles and texts.
struct TableCell {
    int32_t left, right, top, bottom;
    std::string text;
    int32_t fill;
    bool operator==(const TableCell&) const = default;
};

std::vector<std::vector<TableCell>> TableOf(FennikDoc* doc)
{
    std::vector<std::vector<TableCell>> rows;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        if (frame->m_nType != CFrame::kTable) {
            continue;
        }
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            rows.emplace_back();
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                std::u16string text;
                for (CLine* line = cell->m_pFrame->lineList()->getFirst(); line != nullptr; line = line->getNext()) {
                    for (int i = 0; i < line->getCharNum(); ++i) {
                        text.push_back(line->getCharSet(i)->code == 10 ? u'|' : line->getCharSet(i)->code);
                    }
                }
                const BRect& r = cell->m_pFrame->m_rcFrame;
                const int32_t fill = cell->m_pFillShape != nullptr && cell->m_pFillShape->isShown()
                                         ? static_cast<int32_t>(cell->m_pFillShape->foreColor)
                                         : -1;
                rows.back().push_back({r.left, r.right, r.top, r.bottom, Utf8(text), fill});
            }
        }
        break;
    }
    return rows;
}

TEST_F(RtfImport, TablesOfMergedAndShadedCells)
{
    // Row 1: a cell two columns wide, then one that starts a vertical merge; row 2: a shaded
    // cell, one without text, and the merge's continuation.
    ASSERT_EQ(
        Open(std::string(kHead) +
             "{\\colortbl;\\red255\\green0\\blue0;}before\\par"
             "\\trowd\\trleft-108\\trgaph108\\cellx2000\\clvmgf\\cellx3000\\pard\\intbl a\\par b\\cell c\\cell\\row"
             "\\trowd\\trleft-108\\clcbpat1\\cellx1000\\cellx2000\\clvmrg\\cellx3000"
             "\\pard\\intbl d\\cell\\cell\\cell\\row\\pard after\\par}"),
        1);
    // The table stands in a paragraph of its own.
    const std::vector<std::string> paragraphs = Paragraphs(doc);
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[0], "before");
    EXPECT_EQ(paragraphs[2], "after");
    const std::vector<std::vector<TableCell>> expected = {
        {{0, 2108, 0, 700, "a|b|", -1}, {2108, 3108, 0, 1050, "c|", -1}},
        {{0, 1108, 350, 700, "d|", 0x0000FF}, {1108, 2108, 350, 700, "|", -1}}};
    const auto rows = TableOf(doc);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), expected[r].size()) << r;
        for (size_t c = 0; c < rows[r].size(); ++c) {
            EXPECT_EQ(rows[r][c].text, expected[r][c].text) << r << ", " << c;
            // Where the layout placed the table, the cells stand as their row defines them.
            EXPECT_EQ(rows[r][c].left - rows[0][0].left, expected[r][c].left) << r << ", " << c;
            EXPECT_EQ(rows[r][c].right - rows[0][0].left, expected[r][c].right) << r << ", " << c;
            EXPECT_EQ(rows[r][c].fill, expected[r][c].fill) << r << ", " << c;
        }
    }
    // The merge's top cell reaches down over the row below.
    EXPECT_EQ(rows[0][1].bottom, rows[1][1].bottom);
}

TEST_F(RtfImport, ATableCutShortStillStands)
{
    ASSERT_EQ(Open(std::string(kHead) + "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b"), 1);
    const auto rows = TableOf(doc);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][1].text, "b|");
}

TEST_F(RtfImport, HeadersAndFootersGoToThePageFurniture)
{
    ASSERT_EQ(Open(std::string(kHead) + "\\headery500{\\header top {\\b words}\\par}{\\footer Page "
                                        "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}{\\headerl left}body\\par}"),
              1);
    EXPECT_EQ(Paragraphs(doc), std::vector<std::string>{"body"});
    const CPageFurniture::Set* set = doc->pageFurniture.set(doc->bodyPages.getPage(1)->m_nFurniture);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->headerDistance, 500);
    const auto text = [&](const CFrame* frame) {
        std::u16string out;
        for (CLine* line = frame != nullptr ? const_cast<CFrame*>(frame)->lineList()->getFirst() : nullptr;
             line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                out.push_back(line->getCharSet(i)->code);
            }
        }
        return Utf8(out);
    };
    const int32_t index = doc->bodyPages.getPage(1)->m_nFurniture;
    EXPECT_EQ(text(doc->pageFurniture.frameAt(index, true, CPageFurniture::kOddPage)), "top words\n");
    EXPECT_EQ(text(doc->pageFurniture.frameAt(index, true, CPageFurniture::kEvenPage)), "left\n");
    EXPECT_EQ(text(doc->pageFurniture.frameAt(index, false, CPageFurniture::kOddPage)), "Page \xc2\x84\n");
}

// The document's pictures: their frames' sizes and the bytes of the files they name.
struct Picture {
    int32_t width, height;
    std::string path, bytes;
};

std::vector<Picture> PicturesOf(FennikDoc* doc)
{
    std::vector<Picture> out;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        if (auto* picture = dynamic_cast<CImageObject*>(frame); picture != nullptr) {
            const std::string path = picture->getImageName().latin1();
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const BRect& r = frame->m_rcFrame;
            out.push_back({r.right - r.left, r.bottom - r.top, path, bytes.str()});
        }
    }
    return out;
}

TEST_F(RtfImport, PicturesGoToFilesOfTheImportsOwn)
{
    const std::string body =
        "a{\\pict\\pngblip\\picw96\\pich48\\picwgoal2880\\pichgoal1440 89504E47\r\n0D0A1a0a}b"
        "{\\pict\\jpegblip\\picscalex50\\picscaley200\\picwgoal1000\\pichgoal1000\\bin3 \xff\xd8\xff}"
        "{\\pict\\wmetafile8\\picwgoal1440\\pichgoal720 0100}";
    const std::string file = kHead + body + "}";
    ASSERT_EQ(Open(file), 1);
    const std::vector<Picture> first = PicturesOf(doc);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].width, 2800);
    EXPECT_EQ(first[0].height, 1400);
    EXPECT_EQ(first[0].bytes, "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(first[0].path.substr(first[0].path.size() - 9), "/rtf1.png");
    EXPECT_EQ(first[1].width, 500);
    EXPECT_EQ(first[1].height, 2000);
    EXPECT_EQ(first[1].bytes, "\xff\xd8\xff");
    // A Windows metafile behind its placeable header, whose checksum is the XOR of its words.
    ASSERT_EQ(first[2].bytes.size(), 24u);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) {
        sum ^= static_cast<uint16_t>(static_cast<uint8_t>(first[2].bytes[i]) |
                                     static_cast<uint8_t>(first[2].bytes[i + 1]) << 8);
    }
    EXPECT_EQ(static_cast<uint8_t>(first[2].bytes[20]) | static_cast<uint8_t>(first[2].bytes[21]) << 8, sum);
    EXPECT_EQ(first[2].bytes.substr(0, 4), "\xd7\xcd\xc6\x9a");
    // A second import of the same file writes into a folder of its own.
    const std::string firstFolder = first[0].path.substr(0, first[0].path.rfind('/'));
    rtf::CRtf other(*doc);
    ASSERT_EQ(other.readRtf(file.data(), file.size(), INT_MAX), 1);
    const std::vector<Picture> both = PicturesOf(doc);
    ASSERT_EQ(both.size(), 6u);
    EXPECT_NE(both[3].path.substr(0, both[3].path.rfind('/')), firstFolder);
    EXPECT_EQ(both[3].bytes, first[0].bytes);
}

// The import's folder of pictures lasts while the document does, and goes with its files
// when the document goes: also when a picture's file could not be written whole (the file
// is then removed at once and the picture left out).
TEST_F(RtfImport, ThePicturesFolderGoesWithTheDocument)
{
    const std::string temp = folder.path() + "/temp/";
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    porting::SetTempPath(temp.c_str());  // the seam keeps the pointer
    const std::string file = folder.Write(
        "pictures.rtf", std::string(kHead) + "a{\\pict\\pngblip\\picwgoal2880\\pichgoal1440 " + std::string(64, 'A') +
                            "}b{\\pict\\jpegblip\\picwgoal100\\pichgoal100 ffd8ff}}");
    const struct {
        const char* what;
        rlim_t fileLimit;
        size_t pictures;
        const char* text;  // a picture's anchor stands as its frame's number
    } kRows[] = {{"written", RLIM_INFINITY, 2,
                  "a\x04"
                  "b\x05"},
                 {"writes cut short", 8, 1, "ab\x04"}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before;
        limit.rlim_cur = std::min(row.fileLimit, before.rlim_max);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const int opened = OpenThroughDispatch(file);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{row.text}));
        const std::vector<Picture> pictures = PicturesOf(doc);
        EXPECT_EQ(pictures.size(), row.pictures);
        const std::set<std::string> during = base_testing::EntriesOf(temp);
        ASSERT_EQ(during.size(), 1u);
        EXPECT_EQ(base_testing::EntriesOf(temp + *during.begin()).size(), row.pictures);
        DropDocument();
        EXPECT_EQ(base_testing::EntriesOf(temp), std::set<std::string>());
        MakeDocument();
    }
    porting::SetTempPath(nullptr);
}

// Two documents open at once keep folders of their own: closing one leaves the other's
// pictures readable, and a document opened again drops the folder of what it held before.
TEST_F(RtfImport, EachDocumentKeepsItsOwnPicturesFolder)
{
    const std::string temp = folder.path() + "/temp/";
    ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
    porting::SetTempPath(temp.c_str());
    const std::string file = folder.Write(
        "picture.rtf", std::string(kHead) + "a{\\pict\\pngblip\\picwgoal2880\\pichgoal1440 89504e470d0a1a0a}}");
    ASSERT_EQ(OpenThroughDispatch(file), 1);
    FennikDoc* first = doc;
    doc = nullptr;  // kept open beside the next
    ASSERT_EQ(OpenThroughDispatch(file), 1);
    EXPECT_EQ(base_testing::EntriesOf(temp).size(), 2u);
    std::swap(first, doc);
    DropDocument();
    doc = first;
    theDOvizDoc = doc;
    ASSERT_EQ(base_testing::EntriesOf(temp).size(), 1u);
    const std::vector<Picture> kept = PicturesOf(doc);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].bytes, "\x89PNG\r\n\x1a\n");
    int16_t status = 0;
    ASSERT_EQ(doc->doOpenDoc(nullptr, BString::fromLatin1(file.c_str()), status, INT32_MAX - 8), 1);
    const std::set<std::string> reopened = base_testing::EntriesOf(temp);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(PicturesOf(doc).size(), 1u);
    EXPECT_EQ(base_testing::EntriesOf(temp + *reopened.begin()).size(), 1u);
    DropDocument();
    EXPECT_EQ(base_testing::EntriesOf(temp), std::set<std::string>());
    // An open failing at any allocation leaves nothing behind once its document goes.
    const std::string two = folder.Write("two.rtf", std::string(kHead) +
                                                        "a{\\pict\\pngblip\\picwgoal100\\pichgoal100 89504e47}"
                                                        "b{\\pict\\jpegblip\\picwgoal100\\pichgoal100 ffd8ff}c}");
    for (long n = 1;; ++n) {
        SCOPED_TRACE(n);
        rt::RefuseHeapPoolRequest(n);
        int opened = 0;
        FennikEscapePoint(0, [&] {
            opened = OpenThroughDispatch(two);
            return 1;
        });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 1;
        Tqcontext.fatalErrorPending = 0;
        DropDocument();
        ASSERT_EQ(base_testing::EntriesOf(temp), std::set<std::string>());
        if (!refused) {
            EXPECT_EQ(opened, 1);
            break;
        }
    }
    MakeDocument();
    porting::SetTempPath(nullptr);
}

TEST_F(RtfImport, FootnotesGoToThePagesNoteFrame)
{
    // Some writers mark each note as a destination readers may skip; it is read all the same.
    for (const std::string mark : {"\\footnote", "\\*\\footnote"}) {
        SCOPED_TRACE(mark);
        Renew();
        ASSERT_EQ(Open(std::string(kHead) + "one{\\super\\chftn}{" + mark +
                       "\\pard{\\super\\chftn} first note\\par}"
                       " two{\\super\\chftn}{" +
                       mark +
                       "{\\super\\chftn} second}\\par"
                       "{\\header {" +
                       mark + " inside}head}}"),
                  1);
        // The references stand in the body; a note inside a header has no place.
        const std::vector<std::pair<int, int>> references = wordproc_testing::NoteMarks(doc);
        EXPECT_EQ(references,
                  (std::vector<std::pair<int, int>>{{1, CTextProc::kFootnoteRef}, {2, CTextProc::kFootnoteRef}}));
        EXPECT_EQ(Paragraphs(doc).size(), 1u);
        const wordproc_testing::NoteParagraphs notes = wordproc_testing::FootnoteParagraphs(doc);
        EXPECT_EQ(notes.texts, (std::vector<std::string>{"1 first note\n", "2 second\n"}));
        EXPECT_EQ(notes.numbers, (std::vector<int>{1, 2}));
    }
}

// Endnotes are numbered on their own; their paragraphs, their numbers standing in them,
// follow the body's text of the page they were read on: at a page break (which then ends
// the last of them), a section's end or the document's end.
TEST_F(RtfImport, EndnotesFollowTheirPagesText)
{
    ASSERT_EQ(Open(std::string(kHead) + "one{\\super\\chftn}{\\footnote\\ftnalt{\\super\\chftn} end one}two\\page "
                                        "three{\\super\\chftn}{\\footnote\\ftnalt\\pard{\\super\\chftn} end two\\par}"
                                        " and{\\super\\chftn}{\\footnote{\\super\\chftn} foot}\\par"
                                        " four{\\super\\chftn}{\\footnote\\ftnalt{\\super\\chftn} last}}"),
              1);
    const std::vector<std::pair<int, int>> marks = wordproc_testing::NoteMarks(doc);
    using P = std::pair<int, int>;
    EXPECT_EQ(marks, (std::vector<P>{{1, CTextProc::kEndnoteRef},
                                     {1, CTextProc::kEndnoteNumber},
                                     {2, CTextProc::kEndnoteRef},
                                     {1, CTextProc::kFootnoteRef},
                                     {3, CTextProc::kEndnoteRef},
                                     {2, CTextProc::kEndnoteNumber},
                                     {3, CTextProc::kEndnoteNumber}}));
    EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"one\x01two", "\x01 end one", "three\x02 and\x01", "four\x03",
                                                         "\x02 end two", "\x03 last"}));
    std::vector<int> breaks;
    std::vector<int> numbers;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        breaks.push_back(line->getLastLink()->getSubType());
        numbers.push_back(line->m_nNoteNum);
    }
    EXPECT_EQ(breaks, (std::vector<int>{0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 0, 0, 2, 3}));
    // The footnote went to the note frame as before (of the page its text is on).
    CFrame* notes = CTextProc::getFootnoteFrame(doc->bodyPages.getPage(doc->bodyPages.count())->getFirstBasic());
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(notes->lineList()->getFirst(), nullptr);
    EXPECT_EQ(notes->lineList()->getFirst()->m_nNoteNum, 1);
}

TEST_F(RtfImport, RefusedFiles)
{
    const std::string kRows[] = {"", "plain text", "{\\rtx1 a}", "\\rtf1 a", "{{\\rtf1 a}}", "{"};
    for (const std::string& bytes : kRows) {
        Renew();
        EXPECT_EQ(Open(bytes), 0) << bytes;
        EXPECT_EQ(doc->resultCode, -4) << bytes;
    }
}

TEST_F(RtfImport, AFileNamedDocxThatIsNoPackageIsReadAsRtf)
{
    ASSERT_EQ(Open("{\\rtf1 in disguise}", "doc.docx"), 1);
    EXPECT_EQ(Paragraphs(doc), std::vector<std::string>{"in disguise"});
}

TEST_F(RtfImport, PageByPageGivesTheWholeText)
{
    std::string body;
    std::vector<std::string> expected;
    for (int i = 0; i < 400; ++i) {
        const std::string text = "paragraph " + std::to_string(i) + std::string(300, 'w');
        body += "{\\b" + std::to_string(i % 2) + " " + text + "}\\par ";
        expected.push_back(text);
    }
    ASSERT_EQ(Open(kHead + body + "}", "long.rtf", 1), 1);
    EXPECT_FALSE(doc->isFullyLoaded());
    ConvertAll();
    EXPECT_TRUE(doc->isFullyLoaded());
    EXPECT_EQ(Paragraphs(doc), expected);
    // The formatting of the groups goes on across the steps.
    const std::vector<const CCharSet*> c = Chars();
    EXPECT_EQ(AttOf(c.back()).styleBits & CTextAtt::kBold, CTextAtt::kBold);
}

TEST_F(RtfImport, ALongTextGoesInPiecesWithNothingLost)
{
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    // Korean double-byte characters across the run's bounds: none is split.
    std::string korean;
    for (int i = 0; i < 3001; ++i) {
        korean += "\\'c7\\'d1";
    }
    ASSERT_EQ(Open("{\\rtf1\\ansi\\ansicpg949 " + text + "\\par " + korean + "}"), 1);
    const std::vector<std::string> paragraphs = Paragraphs(doc);
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0], text);
    std::string hangul;
    for (int i = 0; i < 3001; ++i) {
        hangul += "\xed\x95\x9c";
    }
    EXPECT_EQ(paragraphs[1], hangul);
}

// Files whose structures would cost far more than their bytes: each opens within seconds,
// reading what it can.
TEST_F(RtfImport, HostileFilesAreReadPartlyOrRefused)
{
    const std::string deep = std::string(100000, '{') + "deep" + std::string(100000, '}');
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> paragraphs;
    } kRows[] = {
        {"groups nested 100,000 deep", "{\\rtf1 a" + deep + "b}", {"ab"}},
        {"groups never closed", "{\\rtf1 a" + std::string(100000, '{') + "z", {"a"}},
        {"a token of a megabyte", "{\\rtf1 " + std::string(1 << 20, 'x') + "}", {std::string(1 << 20, 'x')}},
        {"a control word of a megabyte", "{\\rtf1 a\\" + std::string(1 << 20, 'q') + " b}", {"ab"}},
        {"\\bin of 2^31", "{\\rtf1 a\\bin2147483648 bcd}", {"a"}},
        {"\\bin of -1", "{\\rtf1 a\\bin-1 b}", {"ab"}},
        {"\\cellx 10,000 times",
         "{\\rtf1\\trowd" +
             [] {
                 std::string s;
                 for (int i = 0; i < 10000; ++i) {
                     s += "\\cellx" + std::to_string(i * 10);
                 }
                 return s;
             }() +
             " c\\cell\\row}",
         {"c"}},
        {"\\uc past the text", "{\\rtf1\\uc2147483647\\u65 abc}", {"A"}},
        {"a hex escape cut short", "{\\rtf1 a\\'", {"a"}},
        {"margins of 2^31 - 1 under a shape",
         "{\\rtf1\\margl2147483647\\margt2147483647{\\shp{\\*\\shpinst\\shpleft1\\shptop1\\shpright9\\shpbottom9}}x}",
         {"\x04x"}},
        {"margins of 2^31 - 1 beside a frame",
         "{\\rtf1\\margl2147483647\\margt2147483647\\pard\\posx100\\posy100\\absw100 x\\par}",
         {"\x04"}},
    };
    for (const auto& row : kRows) {
        Renew();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(Open(row.bytes), 1) << row.what;
        ConvertAll();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 30.0) << row.what;
        EXPECT_EQ(Paragraphs(doc), row.paragraphs) << row.what;
    }
}

TEST_F(RtfImport, EveryCutOfADocumentOpens)
{
    const std::string whole = std::string(kHead) +
                              "{\\colortbl;\\red1\\green2\\blue3;}\\paperw11906\\paperh16838 "
                              "{\\b\\cf1 a\\'e9\\u8364?}\\tab{\\*\\x y}\\par\\sect\\sectd\\cols2 b\\page c}";
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Renew();
        const int opened = Open(whole.substr(0, cut));
        // Everything from "{\rtf" on opens; less is not an RTF file.
        EXPECT_EQ(opened, cut >= 5 ? 1 : 0) << cut;
        if (opened != 0) {
            EXPECT_TRUE(doc->isFullyLoaded()) << cut;
        }
    }
}

// python-docx writes a document of formatted runs and a table of merged cells; LibreOffice
// writes it as RTF and that RTF again as DOCX, and python-docx reads the second: each run's
// text, bold, italic, underline, size (twips) and colour, and each table cell's edges on
// the grid (twips from the table's left), the rows it covers and its text. The engine's
// import of the RTF must give the same.
constexpr char kRunsAndGrid[] = R"py(
import os, subprocess
import docx
from docx.shared import Pt, RGBColor, Twips
from docx.oxml.ns import qn
out = os.path.dirname(path)
d = docx.Document()
p = d.add_paragraph()
for text, bold, italic, under, size, colour in (
        ("plain ", 0, 0, 0, 0, None), ("bold ", 1, 0, 0, 0, None), ("italic ", 0, 1, 0, 0, None),
        ("under ", 0, 0, 1, 0, None), ("big ", 0, 0, 0, 16, None), ("red ", 0, 0, 0, 0, "FF0000"),
        ("all", 1, 1, 1, 9, "008000")):
    r = p.add_run(text)
    r.bold, r.italic, r.underline = bool(bold), bool(italic), bool(under)
    if size:
        r.font.size = Pt(size)
    if colour:
        r.font.color.rgb = RGBColor.from_string(colour)
d.add_paragraph().add_run("second").font.size = Pt(20)
t = d.add_table(rows=3, cols=3)
t.style = "Table Grid"
t.autofit = False
for c, w in enumerate((1440, 2880, 2160)):
    t.columns[c].width = Twips(w)
    for row in t.rows:
        row.cells[c].width = Twips(w)
for r in range(3):
    for c in range(3):
        t.cell(r, c).text = "c%d%d" % (r, c)
t.cell(0, 0).merge(t.cell(0, 1))
t.cell(1, 2).merge(t.cell(2, 2))
d.add_paragraph("after")
d.save(path)
def convert(sources, kind, dest):
    os.makedirs(dest, exist_ok=True)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to",
                    kind, "--outdir", dest] + sources, check=True, capture_output=True)
convert([path], "rtf", out + "/rtf")
convert([out + "/rtf/seed.rtf", out + "/frames.rtf", out + "/shapes.rtf"], "docx", out + "/back")
b = docx.Document(out + "/back/seed.docx")
default = b.styles.element.xpath("w:docDefaults/w:rPrDefault/w:rPr/w:sz/@w:val")
def size_of(run, para):
    if run.font.size is not None:
        return run.font.size.twips
    style = para.style
    while style is not None:
        if style.font.size is not None:
            return style.font.size.twips
        style = style.base_style
    return int(default[0]) * 10 if default else 240
runs = []
for para in b.paragraphs:
    for run in para.runs:
        colour = run.font.color.rgb if run.font.color.type is not None else None
        att = (bool(run.bold), bool(run.italic), bool(run.underline), size_of(run, para), str(colour or "000000"))
        text = "".join(ch for ch in run.text if " " <= ch <= "~")
        if runs and runs[-1][1] == att:
            runs[-1][0] += text
        elif text:
            runs.append([text, att])
for text, (bold, italic, under, size, colour) in runs:
    print("run %r %d %d %d %d %s" % (text, bold, italic, under, size, colour))
tbl = b.tables[0]._tbl
edges = [0]
for w in tbl.xpath("w:tblGrid/w:gridCol/@w:w"):
    edges.append(edges[-1] + int(w))
def cells(tr):
    at = 0
    for tc in tr.xpath("w:tc"):
        span = int((tc.xpath("w:tcPr/w:gridSpan/@w:val") or ["1"])[0])
        merge = tc.xpath("w:tcPr/w:vMerge")
        kind = "" if not merge else (merge[0].get(qn("w:val")) or "continue")
        yield at, span, kind, tc
        at += span
trs = tbl.xpath("w:tr")
for r, tr in enumerate(trs):
    for at, span, kind, tc in cells(tr):
        if kind == "continue":
            continue
        down = 1
        if kind == "restart":
            for below in trs[r + 1:]:
                if not any(a == at and k == "continue" for a, s, k, _ in cells(below)):
                    break
                down += 1
        text = "".join("".join(p.xpath(".//w:t/text()")) + "|" for p in tc.xpath("w:p"))
        print("cell %d %d %d %d %s" % (r, edges[at], edges[at + span], down, text))
# The hand-written RTF of borders, frames, bookmarks and special characters, as LibreOffice
# reads it: each body paragraph's text (a non-breaking hyphen as U+2011, an optional one as
# nothing), its border, its keeping; each text frame's place, size and paragraphs; the
# bookmarks' names.
print("--- frames")
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
def text_of(p):
    out = ""
    for e in p.iter():
        if e.tag == W + "t" and not any(a.tag == W + "txbxContent" for a in e.iterancestors()
                                        if a is not p and p in a.iterancestors()):
            out += e.text or ""
        elif e.tag == W + "tab":
            out += "\t"
        elif e.tag == W + "noBreakHyphen":
            out += "\u2011"
    return out
f = docx.Document(out + "/back/frames.docx")
for para in f.paragraphs:
    print("para %s" % text_of(para._p).encode("unicode_escape").decode())
    sides = para._p.xpath("w:pPr/w:pBdr/*")
    if sides:
        names = {"top": "t", "bottom": "b", "left": "l", "right": "r"}
        shown = sorted((s for s in sides if s.get(W + "val") not in ("nil", "none")),
                       key=lambda s: "tblr".index(names[s.tag[len(W):]]))
        last = shown[-1]
        print("border %s %s %d %s %s" % ("".join(names[s.tag[len(W):]] for s in shown), last.get(W + "val"),
                                        int(last.get(W + "sz")) * 20 // 8, last.get(W + "color"),
                                        " ".join(str(int(s.get(W + "space")) * 20) for s in shown)))
    pf = para.paragraph_format
    if pf.keep_together or pf.keep_with_next:
        print("keep %d %d" % (bool(pf.keep_together), bool(pf.keep_with_next)))
WP = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
for anchor in f.element.body.iter(WP + "anchor"):
    h, v = anchor.find(WP + "positionH"), anchor.find(WP + "positionV")
    extent = anchor.find(WP + "extent")
    texts = "|".join(text_of(p) for p in anchor.iter(W + "p"))
    print("frame %s %s %s %d %d %d %d" % (texts, h.get("relativeFrom"), v.get("relativeFrom"),
                                         int(h.find(WP + "posOffset").text) // 635,
                                         int(v.find(WP + "posOffset").text) // 635,
                                         int(extent.get("cx")) // 635, int(extent.get("cy")) // 635))
for name in f.element.body.xpath(".//w:bookmarkStart/@w:name"):
    print("bookmark %s" % name)
# The shapes' RTF: each shape's place, size, preset, fill, line (width to 5 twips) and wrap,
# and its paragraphs.
print("--- shapes")
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
WPS = "{http://schemas.microsoft.com/office/word/2010/wordprocessingShape}"
g = docx.Document(out + "/back/shapes.docx")
for anchor in g.element.body.iter(WP + "anchor"):
    h, v = anchor.find(WP + "positionH"), anchor.find(WP + "positionV")
    extent = anchor.find(WP + "extent")
    shape = anchor.find(".//" + WPS + "spPr")
    fill = shape.find(A + "solidFill")
    flips = shape.find(A + "xfrm")
    line = shape.find(A + "ln")
    colour = line.find(".//" + A + "srgbClr") if line is not None else None
    wrap = [c.tag[len(WP):] for c in anchor if c.tag.startswith(WP + "wrap")]
    print("shape %s %s %d %d %d %d %s%s %s %d %s %s %s" % (
        h.get("relativeFrom"), v.get("relativeFrom"), int(h.find(WP + "posOffset").text) // 635,
        int(v.find(WP + "posOffset").text) // 635, int(extent.get("cx")) // 635, int(extent.get("cy")) // 635,
        shape.find(A + "prstGeom").get("prst"), " flipped" if flips is not None and flips.get("flipV") == "1" else "",
        fill.find(A + "srgbClr").get("val").upper() if fill is not None else "none",
        round(int(line.get("w", "0")) / 635 / 5) * 5 if line is not None else 0,
        colour.get("val").upper() if colour is not None else "none", wrap[0],
        "|".join(text_of(p) for p in anchor.iter(W + "p"))))
)py";

// Borders of each line kind with their widths, spaces and colours, kept paragraphs, a
// bookmark, two positioned frames (one of two paragraphs), the special characters and a
// hidden comment.
constexpr char kFramesAndBorders[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440\n"
    "\\pard\\brdrt\\brdrs\\brdrw30\\brsp80\\brdrcf1\\brdrb\\brdrs\\brdrw30\\brsp80\\brdrcf1 top and bottom\\par\n"
    "\\pard\\box\\brdrdb\\brdrw15\\brsp40\\brdrcf2 boxed\\par\n"
    "\\pard\\brdrl\\brdrdot\\brdrw10\\brdrr\\brdrdot\\brdrw10 dotted sides\\par\n"
    "\\pard\\brdrb\\brdrdash\\brdrw20\\brsp20 dashed below\\par\n"
    "\\pard\\keep\\keepn kept {\\*\\bkmkstart here}marked{\\*\\bkmkend here} text\\par\n"
    "\\pard\\phpg\\pvpg\\posx2000\\posy3000\\absw3000\\absh1500 framed one\\par framed two\\par\n"
    "\\pard\\phmrg\\pvmrg\\posx500\\posy700\\absw2000\\absh800\\nowrap on the margin\\par\n"
    "\\pard special \\emdash\\endash\\bullet\\lquote q\\rquote\\ldblquote d\\rdblquote a\\~b c\\_d e\\-f "
    "{\\uc1\\u8364?}{\\uc0\\u8364 }g\\par\n"
    "\\pard {\\*\\atnid A}{\\*\\atnauthor Ann}\\chatn{\\*\\annotation{\\*\\atnref 1}hidden comment}seen\\par\n"
    "}";

// Shapes of their properties and older drawing objects: a filled rectangle of a wide
// coloured line, an ellipse without fill on the page, a text box of two paragraphs, lines.
constexpr char kShapes[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
    "\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440\n"
    "\\pard before{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright2100\\shpbottom1200\\shpbxcolumn\\shpbypara"
    "\\shpwr2\\shpz0{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn lineColor}{\\sv 16711680}}"
    "{\\sp{\\sn lineWidth}{\\sv 25400}}}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara\\dprect\\dpx100\\dpy200"
    "\\dpxsize2000\\dpysize1000}}} after\\par\n"
    "\\pard {\\shp{\\*\\shpinst\\shpleft3000\\shptop500\\shpright4500\\shpbottom1500\\shpbxpage\\shpbypage\\shpwr3"
    "{\\sp{\\sn shapeType}{\\sv 3}}{\\sp{\\sn fFilled}{\\sv 0}}}}second\\par\n"
    "\\pard {\\shp{\\*\\shpinst\\shpleft500\\shptop300\\shpright3500\\shpbottom1300\\shpbxcolumn\\shpbypara"
    "{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard in the box\\par second line}}}third\\par\n"
    "\\pard {\\*\\do\\dobxpage\\dobypage\\dpellipse\\dpx6000\\dpy7000\\dpxsize1500\\dpysize800\\dplinecor0"
    "\\dplinecog0\\dplinecob255}fourth\\par\n"
    "\\pard {\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright2100\\shpbottom1200\\shpbxcolumn\\shpbypara\\shpwr3"
    "{\\sp{\\sn shapeType}{\\sv 20}}{\\sp{\\sn lineColor}{\\sv 255}}{\\sp{\\sn lineWidth}{\\sv 19050}}"
    "{\\sp{\\sn fFlipV}{\\sv 1}}}}line\\par\n"
    "\\pard {\\*\\do\\dobxpage\\dobypage\\dpline\\dpptx0\\dppty0\\dpptx1000\\dppty500\\dpx6000\\dpy7000"
    "\\dpxsize1000\\dpysize500\\dplinecor0\\dplinecog0\\dplinecob255}old\\par\n"
    "}";

// Text as Python's unicode_escape writes it.
std::string Escaped(const std::u16string& text)
{
    std::string out;
    for (const char16_t c : text) {
        char code[8];
        if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            std::snprintf(code, sizeof code, c < 0x100 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out;
}

// The lines of a list as the judge prints them: each paragraph's text (anchors and marks
// left out), its border and its keeping.
void PrintParagraphs(FennikDoc* doc, CLine* first, std::ostream& out, bool attributes)
{
    std::u16string text;
    for (CLine* line = first; line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->code != 10 && c->getLinkType() == CCharSet::kText) {
                text.push_back(static_cast<char16_t>(c->code));
            }
        }
        if (!line->endsWithParagraphMark()) {
            continue;
        }
        if (!attributes) {
            out << (out.tellp() > 0 ? "|" : "") << Escaped(text);
            text.clear();
            continue;
        }
        out << "para " << Escaped(text) << '\n';
        text.clear();
        const CParaAtt& para = *doc->paraAttArray.getAttr(line->m_nParaAttrID);
        const tagPARABORDER& b = para.border;
        if (b.sides() != 0) {
            static constexpr struct {
                int8_t dash, compound;
                const char* name;
            } kKinds[] = {{1, 1, "single"},  {2, 1, "dotted"},     {4, 1, "dashed"},
                          {5, 1, "dotDash"}, {9, 1, "dotDotDash"}, {1, 2, "double"}};
            const char* kind = "?";
            for (const auto& k : kKinds) {
                kind = k.dash == b.lineStyle && k.compound == b.penType ? k.name : kind;
            }
            const uint32_t c = static_cast<uint32_t>(b.lineColor);
            char colour[8];
            std::snprintf(colour, sizeof colour, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            std::string sides, spaces;
            const struct {
                uint8_t bit;
                char name;
                int32_t space;
            } kSides[] = {{tagPARABORDER::kTop, 't', b.spaceTop},
                          {tagPARABORDER::kBottom, 'b', b.spaceBottom},
                          {tagPARABORDER::kLeft, 'l', b.spaceLeft},
                          {tagPARABORDER::kRight, 'r', b.spaceRight}};
            for (const auto& side : kSides) {
                if ((b.sides() & side.bit) != 0) {
                    sides.push_back(side.name);
                    spaces += (spaces.empty() ? "" : " ") + std::to_string(side.space);
                }
            }
            out << "border " << sides << ' ' << kind << ' ' << b.lineWidth << ' ' << colour << ' ' << spaces << '\n';
        }
        const uint32_t keep = para.keepBits();
        if ((keep & (CParaAtt::kKeepTogether | CParaAtt::kKeepWithNext)) != 0) {
            out << "keep " << ((keep & CParaAtt::kKeepTogether) != 0) << ' ' << ((keep & CParaAtt::kKeepWithNext) != 0)
                << '\n';
        }
    }
}

TEST_F(RtfImport, RunsAndTableGridsAsPythonDocxReadsLibreOfficesDocx)
{
    const std::string seed = folder.path() + "/seed.docx";
    folder.Write("frames.rtf", kFramesAndBorders);
    folder.Write("shapes.rtf", kShapes);
    const std::string both = wordproc_testing::RunPython("path = '" + seed + "'" + kRunsAndGrid);
    const size_t split = both.find("--- frames\n");
    ASSERT_NE(split, std::string::npos) << both;
    const std::string judged = both.substr(0, split);
    std::ifstream in(folder.path() + "/rtf/seed.rtf", std::ios::binary);
    ASSERT_TRUE(in) << judged;
    ASSERT_EQ(OpenThroughDispatch(folder.path() + "/rtf/seed.rtf"), 1);

    std::ostringstream ours;
    // The body's printable characters, run by run as their attributes change.
    std::string text;
    const CTextAtt* last = nullptr;
    const auto flush = [&] {
        if (last != nullptr && !text.empty()) {
            const uint32_t c = last->textColor;
            char colour[8];
            std::snprintf(colour, sizeof colour, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            ours << "run '" << text << "' " << ((last->styleBits & CTextAtt::kBold) != 0) << ' '
                 << ((last->styleBits & CTextAtt::kItalic) != 0) << ' '
                 << ((last->styleBits & CTextAtt::kUnderline) != 0) << ' ' << last->engSize << ' ' << colour << '\n';
        }
        text.clear();
    };
    const auto same = [](const CTextAtt* a, const CTextAtt* b) {
        constexpr uint16_t kJudged = CTextAtt::kBold | CTextAtt::kItalic | CTextAtt::kUnderline;
        return (a->styleBits & kJudged) == (b->styleBits & kJudged) && a->engSize == b->engSize &&
               a->textColor == b->textColor;
    };
    for (const CCharSet* c : Chars()) {
        if (c->code < u' ' || c->code > u'~') {
            continue;
        }
        const CTextAtt* att = &AttOf(c);
        if (last == nullptr || !same(att, last)) {
            flush();
            last = att;
        }
        text.push_back(static_cast<char>(c->code));
    }
    flush();

    const auto rows = TableOf(doc);
    ASSERT_FALSE(rows.empty());
    const int32_t left = rows[0][0].left;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (const TableCell& cell : rows[r]) {
            // The rows a cell covers: those that start above its bottom.
            int down = 0;
            for (size_t below = r; below < rows.size() && rows[below][0].top < cell.bottom; ++below) {
                ++down;
            }
            ours << "cell " << r << ' ' << cell.left - left << ' ' << cell.right - left << ' ' << down << ' '
                 << cell.text << '\n';
        }
    }
    EXPECT_EQ(ours.str(), judged);

    // The frames' document: its body, its text boxes, its bookmarks.
    Renew();
    ASSERT_EQ(OpenThroughDispatch(folder.path() + "/frames.rtf"), 1);
    std::ostringstream frames;
    PrintParagraphs(doc, doc->getFirstLine(), frames, true);
    static constexpr const char* kReferences[] = {"page", "margin", "paragraph", "line", "column"};
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        if (frame->m_nType != CFrame::kTextBox) {
            continue;
        }
        std::ostringstream texts;
        PrintParagraphs(doc, frame->getFirstLine(), texts, false);
        frames << "frame " << texts.str() << ' ' << kReferences[std::min<int>(frame->m_nHorzRel, 4)] << ' '
               << kReferences[std::min<int>(frame->m_nVertRel, 4)] << ' ' << frame->m_nOffsetX << ' '
               << frame->m_nOffsetY << ' ' << frame->m_rcFrame.GetWidth() << ' ' << frame->m_rcFrame.GetHeight()
               << '\n';
    }
    for (uint32_t i = 0; i < doc->bookmarkArray.count(); ++i) {
        const BString& name = doc->bookmarkArray.itemAt(i)->name;
        std::u16string units;
        for (uint32_t at = 0; at < name.length(); ++at) {
            units.push_back(static_cast<char16_t>(name.at(at).unicode));
        }
        frames << "bookmark " << Utf8(units) << '\n';
    }
    const size_t shapesAt = both.find("--- shapes\n");
    ASSERT_NE(shapesAt, std::string::npos) << both;
    EXPECT_EQ(frames.str(), both.substr(split + 11, shapesAt - split - 11));

    // The shapes' document: each shape's frame.
    Renew();
    ASSERT_EQ(OpenThroughDispatch(folder.path() + "/shapes.rtf"), 1);
    std::ostringstream shapes;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        auto* shape = dynamic_cast<CShape*>(frame->getTemplate());
        const bool line = frame->m_nType == CFrame::kLine;
        const CGrapAtt* drawn = line ? static_cast<const CGrapAtt*>(frame->getDrawObj()) : shape;
        if ((frame->m_nType != CFrame::kTextBox || shape == nullptr) && !line) {
            continue;
        }
        const auto hex = [](uint32_t c) {
            char text[8];
            std::snprintf(text, sizeof text, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            return std::string(text);
        };
        static constexpr const char* kWraps[] = {"wrapNone", "wrapSquare", "wrapTopAndBottom", "?"};
        std::ostringstream texts;
        PrintParagraphs(doc, frame->getFirstLine(), texts, false);
        const bool lined = drawn->m_Pen.m_nLineStyle != 0;
        const char* preset = line                    ? "line"
                             : shape->shapeType == 3 ? "ellipse"
                             : shape->shapeType == 2 ? "roundRect"
                                                     : "rect";
        const bool filled = !line && shape->m_Brush.m_nFillType != CBrushObj::kFillNone;
        shapes << "shape " << kReferences[std::min<int>(frame->m_nHorzRel, 4)] << ' '
               << kReferences[std::min<int>(frame->m_nVertRel, 4)] << ' ' << frame->m_nOffsetX << ' '
               << frame->m_nOffsetY << ' ' << frame->m_rcFrame.GetWidth() << ' ' << frame->m_rcFrame.GetHeight() << ' '
               << preset << (drawn->m_bFlip1 != 0 ? " flipped" : "") << ' '
               << (filled ? hex(shape->m_Brush.m_nForeColor) : "none") << ' '
               << (lined ? (drawn->m_Pen.m_nWidth + 2) / 5 * 5 : 0) << ' '
               << (lined ? hex(drawn->m_Pen.m_nColor) : "none") << ' ' << kWraps[frame->wrapType()] << ' '
               << (line ? "" : texts.str()) << '\n';
    }
    EXPECT_EQ(shapes.str(), both.substr(shapesAt + 11));
}

// Positioned paragraphs: each frame's box holds its paragraphs and is anchored in the
// body's line after them (a document of frames alone gets a line for their anchors); a
// table's paragraphs stay in their cells; sizes and positions out of reason are held.
TEST_F(RtfImport, PositionedParagraphsStandInTextBoxes)
{
    const struct {
        const char* what;
        std::string body;
        std::vector<std::string> paragraphs;
        std::vector<std::string> boxes;
        int32_t x, width;
    } kRows[] = {
        {"a frame between paragraphs",
         "a\\par\\pard\\posx100\\absw900 in\\par\\pard b\\par",
         {"a",
          "\x01"
          "b"},
         {"in|"},
         100,
         900},
        {"frames alone",
         "\\pard\\phpg\\posx5\\absw10 one\\par\\pard\\phpg\\posx5\\absw10\\absh99 two\\par",
         {"\x01\x02"},
         {"one|", "two|"},
         5,
         10},
        {"a positioned cell",
         "\\trowd\\cellx1000\\pard\\intbl\\posx50 c\\cell\\row\\pard d\\par",
         {"\x01", "d"},
         {},
         0,
         0},
        {"out of reason", "\\pard\\posnegx-99999\\absw-2147483648 far\\par", {"\x01"}, {"far|"}, -31680, 31680},
    };
    for (const auto& row : kRows) {
        Renew();
        ASSERT_EQ(Open(kHead + row.body + "}"), 1) << row.what;
        std::vector<std::string> body;
        std::u16string text;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                if (c->getLinkType() == CCharSet::kAnchor) {
                    text.push_back(static_cast<char16_t>(text.size() + 1));  // the anchors in order
                } else if (c->code != 10) {
                    text.push_back(c->code);
                }
            }
            if (line->endsWithParagraphMark()) {
                body.push_back(Utf8(text));
                text.clear();
            }
        }
        std::vector<std::string> boxes;
        for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
            if (frame->m_nType != CFrame::kTextBox) {
                continue;
            }
            std::ostringstream out;
            PrintParagraphs(doc, frame->getFirstLine(), out, false);
            boxes.push_back(out.str() + "|");
            EXPECT_EQ(frame->m_nOffsetX, row.x) << row.what;
            EXPECT_EQ(frame->m_rcFrame.GetWidth(), row.width) << row.what;
            EXPECT_NE(frame->m_pAnchorLine, nullptr) << row.what;
        }
        EXPECT_EQ(boxes, row.boxes) << row.what;
        EXPECT_EQ(body, row.paragraphs) << row.what;
    }
}

// Bookmarks: a start and its end mark the text between; an end without a start, a second
// start of a name and a mark in a header mark nothing.
TEST_F(RtfImport, BookmarksMarkTheirText)
{
    ASSERT_EQ(Open(std::string(kHead) + "a{\\*\\bkmkstart one}b{\\*\\bkmkstart one}{\\*\\bkmkend one}c"
                                        "{\\*\\bkmkend none}{\\header {\\*\\bkmkstart head}h}"
                                        "{\\*\\bkmkstart \\'e9t\\'e9}d{\\*\\bkmkend \\'e9t\\'e9}\\par}"),
              1);
    std::string marks;
    for (const CCharSet* c : Chars()) {
        marks += c->isBookmarkStartLink() ? "[" + std::to_string(c->code)
                 : c->isBookmarkEndLink() ? std::to_string(c->code) + "]"
                                          : std::string(1, static_cast<char>(c->code));
    }
    EXPECT_EQ(marks, "a[0b0]c[1d1]");
    ASSERT_EQ(doc->bookmarkArray.count(), 2u);
    EXPECT_EQ(doc->bookmarkArray.itemAt(1)->name.at(0).unicode, 0xE9);
}

// A file of 50,000 fonts and 50,000 bookmarks: each look-up compares a few entries, not all
// before it, and the ids and their order are the file's.
TEST_F(RtfImport, ManyFontsAndBookmarksCostWorkInProportion)
{
    constexpr int kMany = 50000;
    std::string bytes = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int i = 0; i < kMany; ++i) {
        bytes += "{\\f" + std::to_string(i) + " F" + std::to_string(i) + ";}";
    }
    bytes += "}\\f49999 a\\f7 b";
    for (int i = 0; i < kMany; ++i) {
        const std::string name = "m" + std::to_string(i);
        bytes += "\\par{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + "}";
    }
    ASSERT_EQ(Open(bytes + "\\par}"), 1);
    // Entry 0 is the document's base face; the file's follow in its order.
    ASSERT_EQ(doc->fontArray.count(), kMany + 1u);
    std::vector<const CCharSet*> c;
    for (const CCharSet* each : Chars()) {
        if (!each->isBookmarkStartLink() && !each->isBookmarkEndLink()) {
            c.push_back(each);
        }
    }
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(AttOf(c[0]).engFontId, kMany);
    EXPECT_EQ(Face(AttOf(c[0]).engFontId), u"F49999");
    EXPECT_EQ(Face(AttOf(c[1]).engFontId), u"F7");
    EXPECT_LT(doc->fontArray.faceComparisons(), 8u * kMany);
    ASSERT_EQ(doc->bookmarkArray.count(), static_cast<uint32_t>(kMany));
    for (int i : {0, 1, kMany / 2, kMany - 1}) {
        const CBookMark* mark = doc->bookmarkArray.itemAt(static_cast<uint32_t>(i));
        EXPECT_EQ(mark->id, i);
        EXPECT_EQ(mark->name.length(), 1 + std::to_string(i).size());
        EXPECT_EQ(doc->bookmarkArray.getItem(mark->name), mark);
        EXPECT_EQ(doc->bookmarkArray.getItem(i), mark);
    }
    EXPECT_LT(doc->bookmarkArray.comparisons(), 8u * kMany);
}

// Borders and keeping as the words leave them: the side named last gives the line, a cell's
// border words do not reach the paragraph, `\brdrnone` takes its side away, values out of
// reason are held; `\pard` starts afresh.
TEST_F(RtfImport, BordersAndKeepingOfParagraphs)
{
    const struct {
        const char* body;
        uint8_t sides;
        int lineStyle, penType, width;
        int32_t spaceTop;
        uint32_t keep;
    } kRows[] = {
        {"\\pard\\brdrt\\brdrdot\\brdrw10\\brdrb\\brdrdb\\brdrw40 x\\par", tagPARABORDER::kTop | tagPARABORDER::kBottom,
         1, 2, 40, 0, 0},
        {"\\trowd\\clbrdrt\\brdrs\\brdrw60\\cellx100\\pard\\brdrl\\brdrdash x\\par", tagPARABORDER::kLeft, 4, 1, 15, 0,
         0},
        {"\\pard\\box\\brdrs\\brdrt\\brdrnone x\\par",
         tagPARABORDER::kBottom | tagPARABORDER::kLeft | tagPARABORDER::kRight, 1, 1, 15, 0, 0},
        {"\\pard\\brdrt\\brdrs\\brdrw99999\\brsp-5 x\\par", tagPARABORDER::kTop, 1, 1, 255, 0, 0},
        {"\\pard\\brdrt\\brsp2147483647 x\\par", tagPARABORDER::kTop, 1, 1, 15, 31680, 0},
        {"\\pard\\keep\\keepn\\widctlpar x\\par", 0, 1, 1, 20, 0,
         CParaAtt::kKeepTogether | CParaAtt::kKeepWithNext | CParaAtt::kWidowControl},
        {"\\pard\\widctlpar\\nowidctlpar\\keepn x\\par", 0, 1, 1, 20, 0, CParaAtt::kKeepWithNext},
        {"\\pard\\box\\keep\\pard x\\par", 0, 1, 1, 20, 0, 0},
    };
    for (const auto& row : kRows) {
        Renew();
        ASSERT_EQ(Open(std::string(kHead) + row.body + "}"), 1) << row.body;
        CLine* line = doc->getLastLine();
        ASSERT_NE(line, nullptr) << row.body;
        const CParaAtt& para = *doc->paraAttArray.getAttr(line->m_nParaAttrID);
        EXPECT_EQ(para.border.sides(), row.sides) << row.body;
        EXPECT_EQ(para.border.lineStyle, row.lineStyle) << row.body;
        EXPECT_EQ(para.border.penType, row.penType) << row.body;
        EXPECT_EQ(para.border.lineWidth, row.width) << row.body;
        EXPECT_EQ(para.border.spaceTop, row.spaceTop) << row.body;
        EXPECT_EQ(para.keepBits(), row.keep) << row.body;
    }
}

// A border at a page's foot or top stays inside the page's text area wherever the page
// cuts: below a paragraph's last line, above the notes, inside a long paragraph, inside a box
// of many. And the cut leaves no room for one more line: the room is not taken twice.
TEST_F(RtfImport, BordersStayInsideThePageWhereItCuts)
{
    const std::string box =
        "\\brdrt\\brdrs\\brdrw40\\brsp200 \\brdrb\\brdrs\\brdrw40\\brsp200 "
        "\\brdrl\\brdrs\\brdrw40\\brsp200 \\brdrr\\brdrs\\brdrw40\\brsp200 ";
    std::string rules, noted, boxed, text;
    for (int i = 1; i <= 60; ++i) {
        const std::string ruled = "\\pard\\li" + std::to_string(i % 2 * 40) +
                                  "\\brdrb\\brdrs\\brdrw40\\brsp600 Paragraph " + std::to_string(i);
        rules += ruled + "\\par";
        noted += ruled + (i % 4 == 0 ? "{\\footnote\\pard note\\par}\\par" : "\\par");
        boxed += "\\pard" + box + "Boxed " + std::to_string(i) + "\\par";
    }
    for (int i = 0; i < 900; ++i) {
        text += i % 3 == 0 ? "lorem " : i % 3 == 1 ? "ipsum " : "dolor ";
    }
    const std::string split =
        "\\pard a\\par\\pard b\\par\\pard\\brdrt\\brdrs\\brdrw40\\brsp200 "
        "\\brdrb\\brdrs\\brdrw40\\brsp200 " +
        text + "\\par\\pard after\\par";
    const struct {
        const char* what;
        int top;      // the top margin
        bool closes;  // each paragraph's rule its own: one more line brings its rule's room
        std::string body;
    } kRows[] = {
        {"ruled paragraphs", 1440, true, rules},        {"ruled paragraphs with notes", 1440, true, noted},
        {"a box of many", 1440, false, boxed},          {"a long paragraph", 1440, false, split},
        {"a long paragraph lower", 1340, false, split}, {"a long paragraph higher", 1540, false, split},
    };
    for (const auto& row : kRows) {
        Renew();
        ASSERT_EQ(Open(std::string(kHead) + "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt" +
                       std::to_string(row.top) + "\\margb1440\\fs24 " + row.body + "}"),
                  1)
            << row.what;
        ASSERT_GE(doc->bodyPages.count(), 2u) << row.what;
        uint32_t pagesWithNotes = 0;
        for (uint32_t number = 1; number <= doc->bodyPages.count(); ++number) {
            CFrame* frame = doc->bodyPages.getPage(number)->getFirstBasic();
            ASSERT_NE(frame, nullptr) << row.what;
            int32_t foot = frame->m_rcFrame.bottom + 1;  // the rectangle holds its last twip
            const CFrame* notes = CTextProc::getFootnoteFrame(frame);
            if (notes != nullptr && notes->getFirstLine() != nullptr && !notes->getFirstLine()->isOverFrame()) {
                foot = notes->m_rcFrame.top - notes->m_rcDist.top;
                ++pagesWithNotes;
            }
            CLine* last = frame->getLastLine();
            for (CLine* start = CTextProc::getParaDecoLineStart(&doc->paraAttArray, nullptr, frame->getFirstLine());
                 start != nullptr;) {
                CLine* end = CTextProc::getParaDecoLineEnd(&doc->paraAttArray, nullptr, start);
                BRect rect;
                ASSERT_EQ(CTextProc::getParaDecoBorderArea(doc, frame, start, end, rect), 1) << row.what;
                const CParaAtt* para = doc->paraAttArray.getAttr(end->m_nParaAttrID);
                const int32_t half = para->border.drawnWidth() / 2;
                EXPECT_LE(rect.bottom + half, foot) << row.what << ", page " << number;
                if ((para->border.sides() & tagPARABORDER::kTop) != 0) {
                    EXPECT_GE(rect.top - half, frame->m_rcFrame.top) << row.what << ", page " << number;
                }
                if (end == last && number < doc->bodyPages.count()) {
                    const int32_t more =
                        last->m_nAscent + last->m_nDescent + (row.closes ? para->borderSpaceBelow(nullptr) : 0);
                    EXPECT_GT(rect.bottom + half + more, foot)
                        << row.what << ", page " << number << ": room for one more line";
                }
                start = end == last
                            ? nullptr
                            : CTextProc::getParaDecoLineStart(&doc->paraAttArray, nullptr, end->getNextInFrame());
            }
        }
        EXPECT_EQ(pagesWithNotes, row.body == noted ? doc->bodyPages.count() : 0u) << row.what;
    }
}

// Shapes by hand: turn and flips, a picture shape shown by its result, a shape in a header
// left out, values out of reason held, text by number with its fallback skipped; and every
// cut of a shape's document opens.
TEST_F(RtfImport, ShapesTakeTheirPropertiesAndSurviveCuts)
{
    const struct {
        const char* what;
        std::string body;
        int shapes;
        int rotation;
        bool flipped;
        std::string text;  // as the judge's escapes write it
        std::vector<std::string> paragraphs;
    } kRows[] = {
        {"turned and flipped",
         "a{\\shp{\\*\\shpinst\\shpright100\\shpbottom100{\\sp{\\sn rotation}{\\sv -5898240}}"
         "{\\sp{\\sn fFlipV}{\\sv 1}}{\\sp{\\sn shapeType}{\\sv 3}}}}b",
         1,
         90,
         true,
         "",
         {"a\x01"
          "b"}},
        {"a picture shape",
         "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 89}}}}{\\shprslt shown}}",
         0,
         0,
         false,
         "",
         {"shown"}},
        {"in a header", "{\\header {\\shp{\\*\\shpinst\\shpright9}}h}x", 0, 0, false, "", {"x"}},
        {"out of reason",
         "{\\shp{\\*\\shpinst\\shpleft-2147483648\\shpright2147483647{\\sp{\\sn shapeType}{\\sv 99999999999}}"
         "{\\sp{\\sn lineWidth}{\\sv -7}}{\\sp{\\sn rotation}{\\sv -2147483648}}"
         "{\\sp{\\sn fillColor}{\\sv " +
             std::string(100000, '9') + "}}{\\shptxt \\uc2\\u8364 ab\\'e9c\\tab d}}}",
         1,
         32767 % 360,
         false,
         "\\u20ac\\xe9c\\td",
         {"\x01"}},
        {"a drawing object's text box",
         "{\\*\\do\\dptxbx\\dpx10\\dpxsize500{\\dptxbxtext one\\par two}}",
         1,
         0,
         false,
         "one|two",
         {"\x01"}},
    };
    for (const auto& row : kRows) {
        Renew();
        ASSERT_EQ(Open(kHead + row.body + "}"), 1) << row.what;
        int shapes = 0;
        for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
            auto* shape = dynamic_cast<CShape*>(frame->getTemplate());
            if (shape == nullptr) {
                continue;
            }
            ++shapes;
            EXPECT_EQ(shape->m_nRotation, row.rotation) << row.what;
            EXPECT_EQ(shape->m_bFlip1 != 0, row.flipped) << row.what;
            EXPECT_GE(shape->m_Pen.m_nWidth, 0) << row.what;
            EXPECT_GT(frame->m_rcFrame.GetWidth(), 0) << row.what;
            EXPECT_NE(frame->m_pAnchorLine, nullptr) << row.what;
            std::ostringstream text;
            PrintParagraphs(doc, frame->getFirstLine(), text, false);
            EXPECT_EQ(text.str(), row.text) << row.what;
        }
        EXPECT_EQ(shapes, row.shapes) << row.what;
        std::vector<std::string> body;
        std::u16string line;
        for (const CCharSet* c : Chars()) {
            line.push_back(c->getLinkType() == CCharSet::kAnchor ? u'\x01' : static_cast<char16_t>(c->code));
        }
        EXPECT_EQ(std::vector<std::string>{Utf8(line)}, row.paragraphs) << row.what;
    }
    const std::string whole = kShapes;
    for (size_t cut = 5; cut < whole.size(); ++cut) {
        Renew();
        ASSERT_EQ(Open(whole.substr(0, cut)), 1) << cut;
        EXPECT_TRUE(doc->isFullyLoaded()) << cut;
    }
}

}  // namespace
