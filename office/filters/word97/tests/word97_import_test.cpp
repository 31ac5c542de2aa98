// LibreOffice's Word 97 documents opened through the dispatch, judged by LibreOffice's text
// and python-docx's reading of the same documents; refusals and hostile copies.
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base_fixture.h"
#include "cfb/load_ole_file.h"
#include "column_words_judge.h"
#include "porting/host_seams.h"
#include "word97/dviz_doc.h"
#include "word97/dviz_to_fennik.h"
#include "word97/word97_props.h"
#include "word97_fixture.h"
#include "wordproc/bullet.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/section_info.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace {

using namespace word97_testing;

// The face name of a font id of the document, in UTF-8.
std::string FaceName(const FennikDoc* doc, uint16_t fontId)
{
    const uint16_t* units = doc->fontArray.getFaceName(fontId);
    std::u16string face;
    for (; units != nullptr && *units != 0; ++units) {
        face.push_back(static_cast<char16_t>(*units));
    }
    return wordproc_testing::Utf8(face);
}

// A table's text reads as its cells' paragraphs, as LibreOffice's text gives it; a field's
// as its result.
const char* const kNames[] = {"attributes", "spacing", "styles",  "sections", "hangul",
                              "long",       "table",   "borders", "fields"};

// LibreOffice's text of a document: one paragraph a line, without its byte-order mark.
std::vector<std::string> LibreOfficeText(const std::string& name)
{
    std::string text = FileText(Documents() + "/" + name + ".txt");
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line.size() > 0 && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    }
    return lines;
}

std::vector<std::vector<std::string>> Judged(const std::string& name, const std::string& kind)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(FileText(Documents() + "/" + name + ".judge"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) {
            row.push_back(w);
        }
        if (!row.empty() && row[0] == kind) {
            rows.push_back(row);
        }
    }
    return rows;
}

int Int(const std::string& s) { return std::stoi(s); }

TEST_F(Word97Open, ParagraphTextsAreLibreOfficesText)
{
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Open(DocumentPath(name)), 1) << doc->resultCode;
        ConvertAll();
        EXPECT_EQ(Paragraphs(), LibreOfficeText(name));
    }
}

TEST_F(Word97Open, RunsAreWhatPythonDocxReads)
{
    for (const char* name : {"attributes", "styles", "hangul"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Open(DocumentPath(name)), 1);
        const auto chars = ParagraphChars();
        for (const auto& run : Judged(name, "run")) {
            const size_t p = static_cast<size_t>(Int(run[1]));
            const size_t start = static_cast<size_t>(Int(run[2]));
            const size_t length = static_cast<size_t>(Int(run[3]));
            ASSERT_LT(p, chars.size());
            ASSERT_LE(start + length, chars[p].size()) << "paragraph " << p;
            for (size_t i = start; i < start + length; ++i) {
                const CTextAtt* a = chars[p][i]->attr();
                SCOPED_TRACE("paragraph " + run[1] + " character " + std::to_string(i));
                EXPECT_EQ((a->styleBits & CTextAtt::kBold) != 0, run[4] == "1");
                EXPECT_EQ((a->styleBits & CTextAtt::kItalic) != 0, run[5] == "1");
                EXPECT_EQ((a->styleBits & CTextAtt::kUnderline) != 0, run[6] == "1");
                EXPECT_EQ((a->styleBits & CTextAtt::kStrikeout) != 0, run[7] == "1");
                if (Int(run[8]) != 0) {
                    EXPECT_EQ(a->engSize, Int(run[8]) * 10);
                }
                if (run.size() > 9) {
                    // python-docx gives the face with LibreOffice's alternative after ';'.
                    std::string face = run[9].substr(0, run[9].find(';'));
                    for (char& c : face) {
                        c = c == '_' ? ' ' : c;
                    }
                    EXPECT_EQ(FaceName(doc, a->engFontId), face);
                }
            }
            if (HasFailure()) {
                return;
            }
        }
    }
}

TEST_F(Word97Open, ParagraphAttributesAreWhatPythonDocxReads)
{
    ASSERT_EQ(Open(DocumentPath("spacing")), 1);
    std::vector<const CLine*> firsts;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->getPrev() == nullptr || line->getPrev()->endsWithParagraphMark()) {
            firsts.push_back(line);
        }
    }
    // python-docx's alignment 0 left, 1 centre, 2 right, 3 justified; the document's 0
    // left, 1 right, 2 centre, 3 justified.
    const int kAlign[4] = {0, 2, 1, 3};
    for (const auto& row : Judged("spacing", "para")) {
        const size_t p = static_cast<size_t>(Int(row[1]));
        ASSERT_LT(p, firsts.size());
        const CParaAtt* a = doc->paraAttArray.getAttr(firsts[p]->m_nParaAttrID);
        SCOPED_TRACE("paragraph " + row[1]);
        EXPECT_EQ(a->alignment(), kAlign[Int(row[2])]);
        EXPECT_EQ(a->firstIndent, Int(row[4]));
        // The first line starts at the left indent moved by the first line's, hanging or not.
        const CFrame* frame = firsts[p]->getFrame();
        ASSERT_NE(frame, nullptr);
        int32_t start = 0, width = 0;
        CTextProc::getLineStartAndWidth(doc, frame, firsts[p], start, width);
        EXPECT_EQ(start - frame->m_rcInner.left, Int(row[3]) + Int(row[4]));
        EXPECT_EQ(a->spaceBefore, Int(row[5]));
        EXPECT_EQ(a->spaceAfter, Int(row[6]));
    }
    const auto attributeOf = [&](const std::string& index) {
        const size_t p = static_cast<size_t>(Int(index));
        return p < firsts.size() ? doc->paraAttArray.getAttr(firsts[p]->m_nParaAttrID) : nullptr;
    };
    for (const auto& row : Judged("spacing", "tabs")) {
        const CParaAtt* a = attributeOf(row[1]);
        ASSERT_NE(a, nullptr);
        std::string stops;
        for (int i = 0; i < a->getTabCount(); ++i) {
            stops += (i > 0 ? "," : "") + std::to_string(a->tabPos[i]);
        }
        EXPECT_EQ(stops.empty() ? "-" : stops, row[2]) << "paragraph " << row[1];
    }
    const auto lines = Judged("spacing", "line");
    EXPECT_FALSE(lines.empty());
    for (const auto& row : lines) {
        const CParaAtt* a = attributeOf(row[1]);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->lineSpaceKind, row[2] == "exact" ? CParaAtt::kExact : CParaAtt::kPercent)
            << "paragraph " << row[1];
        EXPECT_NEAR(a->lineSpace, std::stod(row[3]), 0.01) << "paragraph " << row[1];
    }
}

TEST_F(Word97Open, ParagraphBordersAndShadingAreWhatTheDocxHolds)
{
    ASSERT_EQ(Open(DocumentPath("borders")), 1);
    std::vector<const CLine*> firsts;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->getPrev() == nullptr || line->getPrev()->endsWithParagraphMark()) {
            firsts.push_back(line);
        }
    }
    // The DOCX kinds as the engine draws them: dash, compound kind, the least width drawn.
    static const std::map<std::string, std::array<int, 3>> kKinds = {{"single", {1, 1, 0}},
                                                                     {"double", {1, 2, 50}},
                                                                     {"dotted", {2, 1, 0}},
                                                                     {"dashed", {4, 1, 0}},
                                                                     {"dotDash", {5, 1, 0}},
                                                                     {"dotDotDash", {9, 1, 0}},
                                                                     {"thinThickSmallGap", {1, 3, 90}},
                                                                     {"thickThinSmallGap", {1, 4, 90}},
                                                                     {"thinThickThinSmallGap", {1, 5, 120}}};
    std::map<int, std::vector<std::string>> lines;
    for (const auto& row : Judged("borders", "borderline")) {
        lines[Int(row[1])] = row;
    }
    const auto rows = Judged("borders", "border");
    ASSERT_EQ(rows.size(), firsts.size());
    for (const auto& row : rows) {
        SCOPED_TRACE("paragraph " + row[1]);
        const tagPARABORDER& border =
            doc->paraAttArray.getAttr(firsts[static_cast<size_t>(Int(row[1]))]->m_nParaAttrID)->border;
        EXPECT_EQ(border.sides() & tagPARABORDER::kBox, Int(row[2]));
        if (Int(row[2]) != 0) {
            ASSERT_EQ(lines.count(Int(row[1])), 1u);
            const auto& line = lines[Int(row[1])];
            SCOPED_TRACE(line[2]);
            ASSERT_EQ(kKinds.count(line[2]), 1u);
            const auto& kind = kKinds.at(line[2]);
            EXPECT_EQ(border.lineStyle, kind[0]);
            EXPECT_EQ(border.penType, kind[1]);
            EXPECT_EQ(border.lineWidth, std::max(std::min(Int(row[3]), 96) * 20 / 8, kind[2]));
            EXPECT_EQ(border.lineColor, 0x0000FF);
            EXPECT_EQ((border.flagWord & tagPARABORDER::kShadow) != 0, line[4] == "1");
            // The seeds space every side alike, in points.
            const uint8_t sides = border.sides();
            for (const auto& [bit, space] : {std::pair{tagPARABORDER::kTop, border.spaceTop},
                                             {tagPARABORDER::kLeft, border.spaceLeft},
                                             {tagPARABORDER::kBottom, border.spaceBottom},
                                             {tagPARABORDER::kRight, border.spaceRight}}) {
                if ((sides & bit) != 0) {
                    EXPECT_EQ(space, Int(line[3]) * 20);
                }
            }
        }
        // python-docx's RRGGBB; the document's 0x00BBGGRR.
        const int32_t rgb = row[4] == "-" ? -1 : std::stoi(row[4], nullptr, 16);
        const int32_t expected = rgb < 0 ? -1 : (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        EXPECT_EQ(border.shadeForeColor, expected);
    }
}

TEST_F(Word97Open, SectionsAreWhatPythonDocxReads)
{
    ASSERT_EQ(Open(DocumentPath("sections")), 1);
    ConvertAll();
    const auto sections = Judged("sections", "section");
    ASSERT_EQ(sections.size(), 4u);
    const CPage* page = doc->bodyPages.getPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_paper.m_nWidth, Int(sections[0][1]));
    EXPECT_EQ(page->m_paper.m_nHeight, Int(sections[0][2]));
    std::vector<const CSectionInfomation*> later;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->m_pSection != nullptr) {
            later.push_back(line->m_pSection);
        }
    }
    ASSERT_EQ(later.size(), 3u);
    for (size_t i = 0; i < later.size(); ++i) {
        const auto& row = sections[i + 1];
        SCOPED_TRACE("section " + std::to_string(i + 1));
        EXPECT_EQ(later[i]->pageWidth, Int(row[1]));
        EXPECT_EQ(later[i]->pageHeight, Int(row[2]));
        EXPECT_EQ(later[i]->left, Int(row[3]));
        EXPECT_EQ(later[i]->right, Int(row[4]));
        EXPECT_EQ(later[i]->top, Int(row[5]));
        EXPECT_EQ(later[i]->bottom, Int(row[6]));
        EXPECT_EQ(later[i]->columnCount, Int(row[7]));
    }
}

TEST_F(Word97Open, APageTargetStopsMidPieceAndTheRestFollows)
{
    ASSERT_EQ(Open(DocumentPath("long"), 1), 1);
    EXPECT_FALSE(doc->isFullyLoaded());
    const size_t first = Paragraphs().size();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, LibreOfficeText("long").size());
    ConvertAll();
    EXPECT_EQ(Paragraphs(), LibreOfficeText("long"));
}

// Word wrapping, the font's alignment and the keep rules as the paragraph keeps them:
// sprmPFWordWrap's byte the word-unit bit beside the Latin one, sprmPWAlignFont's value the
// second flag byte, widow control (on unless turned off), keep with next and keep together
// the keep bits.
TEST_F(Word97Import, WordWrapFontAlignmentAndKeepsAreKept)
{
    DropDocument();
    doc = new FennikDoc();
    Word97Context context;
    LoadOleFile storage;
    DOvizDoc reader(context, storage, *doc);
    const BFennikDoc builder(context, reader, *doc);
    constexpr uint32_t kWidow = CParaAtt::kWidowControl;
    struct Row {
        std::vector<uint8_t> grpprl;
        bool wordUnits;
        uint8_t fontAlign;
        uint32_t keep;
    };
    const Row rows[] = {
        {{}, true, 1, kWidow},                        // the defaults: wrap, automatic, widow control
        {{0x34, 0x24, 0}, false, 1, kWidow},          // no word wrap
        {{0x39, 0x44, 0, 0}, true, 3, kWidow},        // top
        {{0x39, 0x44, 1, 0}, true, 2, kWidow},        // centre
        {{0x39, 0x44, 2, 0}, true, 1, kWidow},        // baseline
        {{0x39, 0x44, 3, 0}, true, 0, kWidow},        // bottom
        {{0x39, 0x44, 0xFF, 0xFF}, true, 1, kWidow},  // no such alignment: automatic
        {{0x31, 0x24, 0}, true, 1, 0},                // widow control off
        {{0x06, 0x24, 1}, true, 1, kWidow | CParaAtt::kKeepWithNext},
        {{0x05, 0x24, 1, 0x31, 0x24, 0}, true, 1, CParaAtt::kKeepTogether},
        {{0x05, 0x24, 1, 0x06, 0x24, 1}, true, 1, CParaAtt::kKeepBits},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.grpprl));
        PAP pap;
        w97::WalkSprms({row.grpprl.data(), row.grpprl.size()},
                       [&](uint16_t op, const W97Bytes& operand) { pap.uncompressPAPXOpCode(op, operand); });
        CParaAtt att;
        // Bits of the value beside the keep bits stay; stale keep bits go.
        att.further[0] = 0x101 | static_cast<int32_t>(CParaAtt::kKeepBits);
        builder.convertParaAtt(att, pap);
        EXPECT_EQ((att.paraFlags & CParaAtt::kWordUnitWrap) != 0, row.wordUnits);
        EXPECT_NE(att.paraFlags & CParaAtt::kLatinWordWrap, 0);
        EXPECT_EQ(att.paraFlags2, row.fontAlign);
        EXPECT_EQ(att.keepBits(), row.keep);
        EXPECT_EQ(att.further[0] & ~static_cast<int32_t>(CParaAtt::kKeepBits), 0x101) << "single spacing";
    }
}

// A read of the file that fails while later pages are read ends the load there with -4, the
// document not fully loaded and what was read kept: never a shorter document passed off as
// whole. The later steps' reads fail in turn (a sample of them: 1, 2, 4, 8 ...) until none
// is left to fail.
TEST_F(Word97Open, AReadThatFailsPartWayEndsTheLoadWithItsError)
{
    ASSERT_EQ(Open(DocumentPath("long"), 1), 1);
    const size_t firstStep = Paragraphs().size();
    for (long n = 1;; n *= 2) {
        SCOPED_TRACE("read " + std::to_string(n));
        ASSERT_EQ(Open(DocumentPath("long"), 1), 1);
        porting::FailFileCall(porting::FileCall::Read, n);
        bool stopped = false;
        for (int page = 2; !stopped && !doc->isFullyLoaded() && page < 100000; page += 3) {
            stopped = doc->doImportOnePage(page) == 0;
        }
        const bool unused = porting::FileCallFailurePending(porting::FileCall::Read);
        porting::FailFileCall(porting::FileCall::Read, 0);
        if (unused) {
            EXPECT_TRUE(doc->isFullyLoaded());
            EXPECT_EQ(Paragraphs(), LibreOfficeText("long"));
            EXPECT_GT(n, 1);
            break;
        }
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(doc->isFullyLoaded());
        EXPECT_EQ(doc->resultCode, DOvizDoc::kNotWord97);
        EXPECT_GE(Paragraphs().size(), firstStep);
        EXPECT_LT(Paragraphs().size(), LibreOfficeText("long").size());
    }
}

// The FIB's fc/lcb pairs of the list definitions and the overrides.
constexpr size_t kListsPair = 154 + 73 * 8, kOverridesPair = 154 + 74 * 8;

// One blank for each run of white space, none at the ends.
std::string Blanked(const std::string& text)
{
    std::istringstream words(text);
    std::string out;
    for (std::string w; words >> w;) {
        out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

// The symbol face's bullet as LibreOffice's PDF gives it (U+F0B7), and as the document
// holds it (the face's low byte, U+00B7).
const char kPdfBullet[] = "\xEF\x82\xB7";
// The symbol face's bullet as LibreOffice's text export reads it (its PDF keeps the face's
// private-use code): ours reads so as well.
const char kOurBullet[] = "\xE2\x80\xA2";

// The lists' paragraphs as LibreOffice lays them out (pdftotext -layout, one paragraph a
// line), a bullet left out: the laid-out text shows a bullet's glyph or leaves it out, so
// the bullets are counted in the reading-order text.
std::vector<std::string> LaidOutLists()
{
    std::vector<std::string> lines;
    std::istringstream in(FileText(Documents() + "/lists.layout"));
    for (std::string line; std::getline(in, line);) {
        std::string blanked = Blanked(line);
        if (blanked.rfind(kPdfBullet, 0) == 0) {
            blanked = Blanked(blanked.substr(std::strlen(kPdfBullet)));
        }
        if (!blanked.empty() && blanked != "\f") {
            lines.push_back(blanked);
        }
    }
    return lines;
}

size_t Count(const std::string& text, const char* what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

size_t LibreOfficesBullets() { return Count(FileText(Documents() + "/lists.pdftext"), kPdfBullet); }

// Our paragraphs of the lists, the same way: blanks made one, a bullet counted and left out.
std::vector<std::string> OurLists(const std::vector<std::string>& paragraphs, size_t& bullets)
{
    std::vector<std::string> out;
    bullets = 0;
    for (std::string p : paragraphs) {
        if (p.rfind(kOurBullet, 0) == 0) {
            ++bullets;
            p.erase(0, std::strlen(kOurBullet));
        }
        out.push_back(Blanked(p));
    }
    return out;
}

TEST_F(Word97Open, ListNumbersAreWhatLibreOfficeLaysOut)
{
    ASSERT_EQ(Open(DocumentPath("lists")), 1);
    ConvertAll();
    size_t bullets = 0;
    EXPECT_EQ(OurLists(Paragraphs(), bullets), LaidOutLists());
    EXPECT_EQ(bullets, LibreOfficesBullets());
    EXPECT_EQ(bullets, Count(FileText(Documents() + "/lists.txt"), kOurBullet));
    EXPECT_GT(bullets, 0u);
    // Each item's level on its first line (the outline's "(a)" items are of level 1), and
    // the editor's record of its list, which makes the number again from the item's count.
    size_t items = 0;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        std::u16string shown;
        for (int i = 0; i < line->getCharNum() && line->getCharSet(i)->getSubType() == kListNumberSubType; ++i) {
            shown.push_back(static_cast<char16_t>(line->getCharSet(i)->code));
        }
        if (shown.empty()) {
            continue;
        }
        ++items;
        SCOPED_TRACE(wordproc_testing::Utf8(shown));
        shown.pop_back();  // the tab or blank after the number
        // "(a)" of level 1, "III.b.1" of level 2.
        EXPECT_EQ(line->bulletDepth(), shown[0] == u'('                                    ? 1
                                       : std::count(shown.begin(), shown.end(), u'.') == 2 ? 2
                                                                                           : 0);
        const CBullet* bullet = doc->bulletArray.getAttr(line->m_nBulletID - 1);
        ASSERT_NE(bullet, nullptr);
        const CBulletItem* item = bullet->getBulletItem(line->bulletDepth());
        ASSERT_NE(item, nullptr);
        if (item->numberType == CBulletItem::kBulletChar) {
            // A record of every level, never a bullet of the viewer's own: the mark is the
            // line's text, which the page's readers read as LibreOffice's text export does.
            EXPECT_FALSE(bullet->isBulletType());
            EXPECT_EQ(std::u16string(1, static_cast<char16_t>(item->character)), shown);
            // The bullet character draws in the text's face: the symbol face holds it at
            // another code.
            const CCharSet* text = line->getCharSet(static_cast<int>(shown.size()) + 1);
            ASSERT_NE(text, nullptr);
            const CTextAtt* bulletAtt = doc->textAttArray.getAttr(line->getCharSet(0)->attrId);
            const CTextAtt* textAtt = doc->textAttArray.getAttr(text->attrId);
            ASSERT_TRUE(bulletAtt != nullptr && textAtt != nullptr);
            EXPECT_EQ(FaceName(doc, bulletAtt->engFontId), FaceName(doc, textAtt->engFontId));
        } else if (item->join == 0) {
            uint16_t text[CBulletItem::kItemUnits];
            const int n = item->makeItemString(text, line->m_nBulletNum, 1, 1);
            EXPECT_EQ(std::u16string(text, text + n), shown);
        }
    }
    EXPECT_EQ(items, Paragraphs().size() - 6);  // all but the first and those after the five lists
}

// A level's paragraph properties are its paragraphs': every level's PAPX of the lists made
// sprms that right-align (LibreOffice's paragraphs repeat their level's indents, not its
// alignment), each list item right-aligned, the other paragraphs not.
TEST_F(Word97Open, ListLevelsGiveTheirParagraphsTheirProperties)
{
    Streams streams = ReadStreams(DocumentPath("lists"));
    const std::string& word = streams.at("WordDocument");
    std::string& table = streams["1Table"];
    const uint32_t fcLst = Get32(word, kListsPair);
    const size_t lists = static_cast<uint8_t>(table[fcLst]) | static_cast<uint8_t>(table[fcLst + 1]) << 8;
    size_t at = fcLst + 2 + lists * 28;
    for (size_t i = 0; i < lists; ++i) {
        const bool simple = (table[fcLst + 2 + 28 * i + 26] & 1) != 0;
        for (int level = 0; level < (simple ? 1 : 9); ++level) {
            const size_t papx = static_cast<uint8_t>(table[at + 25]), chpx = static_cast<uint8_t>(table[at + 24]);
            for (size_t j = 0; j < papx; ++j) {
                // sprmPJc 2 (right), as often as the bytes hold; a byte left over ends the walk.
                static const char kRight[3] = {0x03, 0x24, 0x02};
                table[at + 28 + j] = j + 3 - j % 3 <= papx ? kRight[j % 3] : 0;
            }
            at += 28 + papx + chpx;
            const size_t count = static_cast<uint8_t>(table[at]) | static_cast<uint8_t>(table[at + 1]) << 8;
            at += 2 + 2 * count;
        }
    }
    const std::string out = folder.path() + "/aligned.doc";
    WriteStreams(streams, out);
    ASSERT_EQ(Open(out), 1);
    ConvertAll();
    size_t items = 0;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->getPrev() != nullptr && !line->getPrev()->endsWithParagraphMark()) {
            continue;
        }
        const bool item = line->getCharNum() > 0 && line->getCharSet(0)->getSubType() == kListNumberSubType;
        items += item ? 1 : 0;
        EXPECT_EQ(doc->paraAttArray.getAttr(line->m_nParaAttrID)->alignment(), item ? 1 : 0);
    }
    EXPECT_GT(items, 20u);
}

// Hostile list tables: counts past their structures, levels past the table stream,
// overrides naming no list. A list table that cannot be read refuses the file (-1);
// overrides that name nothing leave the paragraphs without numbers.
TEST_F(Word97Open, ListTablesOpenOrAreRefused)
{
    const Streams streams = ReadStreams(DocumentPath("lists"));
    const std::string& word = streams.at("WordDocument");
    const std::string& table = streams.at("1Table");
    constexpr size_t kLst = kListsPair, kLfo = kOverridesPair;
    const uint32_t fcLst = Get32(word, kLst), lcbLst = Get32(word, kLst + 4), fcLfo = Get32(word, kLfo);
    ASSERT_GT(lcbLst, 2u);
    const uint32_t overrides = Get32(table, fcLfo);
    ASSERT_GT(overrides, 0u);
    struct Row {
        const char* what;
        std::function<void(std::string& word, std::string& table)> change;
        bool opens;
    };
    const std::vector<Row> rows = {
        {"a list count past the definitions", [&](std::string&, std::string& t) { Put16(t, fcLst, 0x7FFF); }, false},
        {"a negative list count", [&](std::string&, std::string& t) { Put16(t, fcLst, 0xFFFF); }, false},
        {"definitions past their structure", [&](std::string& w, std::string&) { Put32(w, kLst + 4, 2 + 27); }, false},
        {"the definitions past the table stream", [&](std::string& w, std::string&) { Put32(w, kLst, 0xFFFFFFF0u); },
         false},
        {"levels past the table stream",
         [&](std::string& w, std::string& t) {
             // The definitions copied to the stream's end: their levels would follow them.
             Put32(w, kLst, static_cast<uint32_t>(t.size()));
             t += t.substr(fcLst, lcbLst);
         },
         false},
        {"an override count past the overrides", [&](std::string&, std::string& t) { Put32(t, fcLfo, 0x7FFFFFFF); },
         false},
        {"a negative override count", [&](std::string&, std::string& t) { Put32(t, fcLfo, 0x80000000u); }, false},
        {"no overrides", [&](std::string&, std::string& t) { Put32(t, fcLfo, 0); }, true},
        {"overrides naming no list",
         [&](std::string&, std::string& t) {
             for (uint32_t i = 0; i < overrides; ++i) {
                 Put32(t, fcLfo + 4 + 16 * i, 0xDEADBEEFu);
             }
         },
         true},
        {"no list definitions", [&](std::string&, std::string& t) { Put16(t, fcLst, 0); }, true},
    };
    std::vector<std::string> unnumbered;
    for (const std::string& item : LaidOutLists()) {
        // The laid-out text without its numbers: what follows a number's blank.
        const size_t blank = item.find(' ');
        const bool numbered = blank != std::string::npos && blank > 0 &&
                              (item[blank - 1] == '.' || item[blank - 1] == ')' || std::isdigit(item[blank - 1]));
        unnumbered.push_back(numbered ? item.substr(blank + 1) : item);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Streams changed = streams;
        row.change(changed["WordDocument"], changed["1Table"]);
        const std::string out = folder.path() + "/lists.doc";
        WriteStreams(changed, out);
        ASSERT_EQ(Open(out), row.opens ? 1 : 0);
        if (!row.opens) {
            EXPECT_EQ(doc->resultCode, -1);
            continue;
        }
        ConvertAll();
        size_t bullets = 0;
        EXPECT_EQ(OurLists(Paragraphs(), bullets), unnumbered);
        EXPECT_EQ(bullets, 0u);
    }
}

// Refusals: the FIB's bits set with olefile, streams taken away, files that are none.
TEST_F(Word97Open, RefusalsAreRows)
{
    const std::string source = DocumentPath("styles");
    struct Row {
        const char* what;
        std::string program;  // python writing the copy `out` from `src`
        int32_t code;
        bool password;
    };
    const std::string copy =
        "import olefile, shutil\nshutil.copy(src, out)\no = olefile.OleFileIO(out, write_mode=True)\n"
        "w = bytearray(o.openstream('WordDocument').read())\n";
    const std::string write = "o.write_stream('WordDocument', bytes(w))\no.close()\n";
    const std::vector<Row> rows = {
        {"encrypted", copy + "w[11] |= 0x01\n" + write, -5, true},
        {"write-reserved", copy + "w[11] |= 0x08\n" + write, -5, true},
        {"the other table stream named", copy + "w[11] ^= 0x02\n" + write, -2, false},
        {"not a compound file", "open(out, 'wb').write(b'plain text ' * 100)\n", -4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string out = folder.path() + "/refused.doc";
        wordproc_testing::RunPython("src = '" + source + "'\nout = '" + out + "'\n" + row.program);
        EXPECT_EQ(Open(out), 0);
        EXPECT_EQ(doc->resultCode, row.code);
        EXPECT_EQ(doc->passwordFlag != 0, row.password);
        // A refused file opens nothing: no text of it is read.
        for (const std::string& paragraph : Paragraphs()) {
            EXPECT_EQ(paragraph, "");
        }
    }
    // Without "WordDocument", and with a stream shorter than the FIB.
    Streams streams = ReadStreams(source);
    ASSERT_EQ(streams.count("WordDocument"), 1u);
    for (const bool cut : {false, true}) {
        Streams changed = streams;
        if (cut) {
            changed["WordDocument"].resize(897);
        } else {
            changed.erase("WordDocument");
        }
        const std::string out = folder.path() + "/cut.doc";
        WriteStreams(changed, out);
        EXPECT_EQ(Open(out), 0) << cut;
        EXPECT_EQ(doc->resultCode, -4) << cut;
    }
}

TEST_F(Word97Open, TheTableStreamTheFibNamesIsRead)
{
    // LibreOffice writes "1Table"; a copy with it named "0Table" and the bit cleared opens
    // the same, one with the bit set and only "0Table" is refused.
    Streams streams = ReadStreams(DocumentPath("styles"));
    ASSERT_EQ(streams.count("1Table"), 1u);
    streams["0Table"] = streams["1Table"];
    streams.erase("1Table");
    const std::string out = folder.path() + "/zero.doc";
    WriteStreams(streams, out);
    EXPECT_EQ(Open(out), 0);
    streams["WordDocument"][11] = static_cast<char>(streams["WordDocument"][11] & ~0x02);
    WriteStreams(streams, out);
    ASSERT_EQ(Open(out), 1);
    ConvertAll();
    EXPECT_EQ(Paragraphs(), LibreOfficeText("styles"));
}

TEST_F(Word97Open, PiecesOf8And16BitTextReadInTheirOrder)
{
    // A complex copy: the first half of the text moved to the stream's end as 8-bit text
    // (its first blank made the code page's 0x80, the euro sign), the second half left
    // where it is as 16-bit text, the pieces in text order but not in stream order.
    Streams streams = ReadStreams(DocumentPath("attributes"));
    std::string& word = streams["WordDocument"];
    const std::string& table = streams.at("1Table");
    const uint32_t fcClx = Get32(word, 418);
    ASSERT_EQ(table[fcClx], 2) << "one piece table, no property groups";
    ASSERT_EQ(Get32(table, fcClx + 1), 4 * 2 + 8u) << "one piece";
    const uint32_t length = Get32(table, fcClx + 5 + 4);
    const uint32_t fc = Get32(table, fcClx + 5 + 8 + 2);
    ASSERT_EQ(fc & 0x40000000u, 0u) << "16-bit text";
    const uint32_t half = length / 2;
    std::string eight;
    for (uint32_t i = 0; i < half; ++i) {
        const uint8_t low = static_cast<uint8_t>(word[fc + 2 * i]);
        ASSERT_EQ(word[fc + 2 * i + 1], 0);
        ASSERT_LT(low, 0x80);
        eight.push_back(static_cast<char>(low));
    }
    const size_t blank = eight.find(' ');
    ASSERT_NE(blank, std::string::npos);
    eight[blank] = static_cast<char>(0x80);
    word.resize((word.size() + 1) / 2 * 2);
    const uint32_t at = static_cast<uint32_t>(word.size());
    word += eight;
    std::string clx(1 + 4 + 4 * 3 + 8 * 2, '\0');
    clx[0] = 2;
    Put32(clx, 1, static_cast<uint32_t>(clx.size() - 5));
    Put32(clx, 5, 0);
    Put32(clx, 9, half);
    Put32(clx, 13, length);
    Put32(clx, 17 + 2, at * 2 | 0x40000000u);
    Put32(clx, 25 + 2, fc + 2 * half);
    Put32(word, 418, static_cast<uint32_t>(table.size()));
    Put32(word, 422, static_cast<uint32_t>(clx.size()));
    streams["1Table"] += clx;
    const std::string out = folder.path() + "/complex.doc";
    WriteStreams(streams, out);
    ASSERT_EQ(Open(out), 1);
    ConvertAll();
    std::vector<std::string> expected = LibreOfficeText("attributes");
    const size_t first = expected[0].find(' ');
    ASSERT_NE(first, std::string::npos);
    expected[0].replace(first, 1, "\xE2\x82\xAC");
    EXPECT_EQ(Paragraphs(), expected);
}

// Hostile copies: the structures' places and counts made to point outside what holds them.
// Each opens with a code or with what it can read, and never reads outside its bytes.
TEST_F(Word97Open, HostileCopiesOpenOrAreRefused)
{
    const Streams streams = ReadStreams(DocumentPath("attributes"));
    const std::string& word = streams.at("WordDocument");
    const uint32_t table = static_cast<uint32_t>(streams.at("1Table").size());
    struct Row {
        const char* what;
        size_t offset;  // in "WordDocument"
        uint32_t value;
    };
    // fc/lcb pairs: styles 162, sections 202, bin tables 250 and 258, fonts 274, DOP 402,
    // piece table 418.
    std::vector<Row> rows;
    for (size_t pair : {162u, 202u, 250u, 258u, 274u, 402u, 418u}) {
        rows.push_back({"fc past the table stream", pair, table + 1});
        rows.push_back({"lcb past the table stream", pair + 4, table});
        rows.push_back({"lcb of 2^31", pair + 4, 0x80000000u});
        rows.push_back({"fc + lcb wrapping", pair, 0xFFFFFFF0u});
    }
    rows.push_back({"text counted past the pieces", 76, 0x7FFFFFFF});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + " at " + std::to_string(row.offset));
        Streams changed = streams;
        Put32(changed["WordDocument"], row.offset, row.value);
        const std::string out = folder.path() + "/hostile.doc";
        WriteStreams(changed, out);
        if (Open(out) != 0) {
            ConvertAll();
        }
    }
    // The piece table's own length, counts in the bin tables' pages and the grpprls'
    // lengths inside them.
    const uint32_t fcClx = Get32(word, 418);
    // A bin table's first page number follows its n + 1 FCs.
    const auto firstPage = [&](size_t pair) {
        const uint32_t fc = Get32(word, pair);
        const uint32_t pages = (Get32(word, pair + 4) - 4) / 8;
        return Get32(streams.at("1Table"), fc + 4 * (pages + 1)) & 0x3FFFFF;
    };
    const uint32_t chpPage = firstPage(250);
    const uint32_t papPage = firstPage(258);
    struct Patch {
        const char* what;
        std::string stream;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Patch> patches = {
        {"2^31 pieces", "1Table", fcClx + 1, {0x04, 0x00, 0x00, 0x80}},
        {"a piece table of 2^31 - 1 bytes", "1Table", fcClx + 1, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"character page of 255 runs", "WordDocument", chpPage * 512 + 511, {255}},
        {"paragraph page of 255 runs", "WordDocument", papPage * 512 + 511, {255}},
        {"character offsets past the page", "WordDocument", chpPage * 512 + 4 * 2, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"paragraph offsets past the page", "WordDocument", papPage * 512 + 4 * 2, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"style count past the sheet", "1Table", Get32(word, 162) + 2, {0xFF, 0x7F}},
        {"font count past the table", "1Table", Get32(word, 274), {0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.what);
        Streams changed = streams;
        std::string& bytes = changed[patch.stream];
        ASSERT_LE(patch.offset + patch.bytes.size(), bytes.size());
        for (size_t i = 0; i < patch.bytes.size(); ++i) {
            bytes[patch.offset + i] = static_cast<char>(patch.bytes[i]);
        }
        const std::string out = folder.path() + "/hostile.doc";
        WriteStreams(changed, out);
        if (Open(out) != 0) {
            ConvertAll();
        }
    }
    // Every grpprl length of the first character and paragraph pages at its largest.
    for (const uint32_t page : {chpPage, papPage}) {
        Streams changed = streams;
        std::string& bytes = changed["WordDocument"];
        const uint8_t runs = static_cast<uint8_t>(bytes[page * 512 + 511]);
        const size_t perRun = page == chpPage ? 1 : 13;
        for (size_t r = 0; r < runs; ++r) {
            const size_t offset = 2 * static_cast<uint8_t>(bytes[page * 512 + 4 * (runs + 1) + perRun * r]);
            if (offset != 0) {
                bytes[page * 512 + offset] = static_cast<char>(0xFF);
            }
        }
        const std::string out = folder.path() + "/hostile.doc";
        WriteStreams(changed, out);
        SCOPED_TRACE(page == chpPage ? "character grpprls" : "paragraph grpprls");
        if (Open(out) != 0) {
            ConvertAll();
        }
    }
}

TEST_F(Word97Open, PrivatePlaneCharactersAreReplaced)
{
    // The pair 0xDB80 0xDEEF is the documents' box; any other high half of 0xDB80-0xDB8F
    // with its low half is one replacement character; pairs of other planes stay.
    ASSERT_EQ(Open(DocumentPath("private")), 1);
    std::vector<std::string> expected = LibreOfficeText("private");
    ASSERT_EQ(expected.size(), 1u);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\xF3\xB0\x80\x80", "\xEF\xBF\xBD"},
                                   {"\xF3\xB0\x8B\xAF", "\xE2\x96\xA1"},
                                   // The fixture's UTF-8 gives each half of a kept pair.
                                   {"\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"}}) {
        const size_t at = expected[0].find(from);
        ASSERT_NE(at, std::string::npos);
        expected[0].replace(at, from.size(), to);
    }
    EXPECT_EQ(Paragraphs(), expected);
}

// Files and streams cut short: each opens with a code or with what it can read.
TEST_F(Word97Open, CutFilesAndStreamsOpenOrAreRefused)
{
    const std::string source = DocumentPath("sections");
    const std::string whole = FileText(source);
    const std::string out = folder.path() + "/cut.doc";
    for (int eighth = 1; eighth < 8; ++eighth) {
        // Cut inside a sector and at one's end.
        for (const size_t size : {whole.size() * eighth / 8, whole.size() * eighth / 8 / 512 * 512}) {
            SCOPED_TRACE("file cut to " + std::to_string(size));
            std::ofstream(out, std::ios::binary | std::ios::trunc) << whole.substr(0, size);
            if (Open(out) != 0) {
                ConvertAll();
            } else {
                EXPECT_NE(doc->resultCode, 1);
            }
        }
    }
    const Streams streams = ReadStreams(source);
    for (const char* name : {"WordDocument", "1Table"}) {
        for (int eighth = 0; eighth < 8; ++eighth) {
            Streams changed = streams;
            changed[name].resize(streams.at(name).size() * static_cast<size_t>(eighth) / 8);
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(changed[name].size()));
            WriteStreams(changed, out);
            if (Open(out) != 0) {
                ConvertAll();
            } else {
                EXPECT_NE(doc->resultCode, 1);
            }
        }
    }
}

TEST_F(Word97Open, MarksWithoutTheirFieldsKeepTheStory)
{
    // A field begin that no field list holds, put into the text: the story after it stays.
    Streams streams = ReadStreams(DocumentPath("hangul"));
    std::string& word = streams["WordDocument"];
    std::vector<std::string> expected = LibreOfficeText("hangul");
    // The first Latin full stop of the first paragraph, in its 16-bit text.
    const size_t at = word.find(std::string(".\0 \0", 4), 1024);
    ASSERT_NE(at, std::string::npos);
    word[at] = 0x13;
    const std::string out = folder.path() + "/marked.doc";
    WriteStreams(streams, out);
    ASSERT_EQ(Open(out), 1);
    ConvertAll();
    const std::vector<std::string> paragraphs = Paragraphs();
    ASSERT_EQ(paragraphs.size(), expected.size());
    const size_t stop = expected[0].find(". ");
    ASSERT_NE(stop, std::string::npos);
    expected[0].replace(stop, 1, "\xEF\xBF\xBD");
    EXPECT_EQ(paragraphs, expected);
}

TEST_F(Word97Open, EveryRefusedHeapRequestOfAnOpenLeavesNothingBehind)
{
    // The sections, and the lists (their numbers, bullets and the editor's records), each
    // with the paragraphs an open that was refused nothing gives.
    ASSERT_EQ(Open(DocumentPath("lists")), 1);
    const std::vector<std::string> lists = Paragraphs();
    DropDocument();  // the sweeps count the pool's blocks from here
    for (const auto& [document, paragraphs] :
         {std::pair{"sections", LibreOfficeText("sections")}, std::pair{"lists", lists}}) {
        SCOPED_TRACE(document);
        const std::vector<std::string>& expected = paragraphs;
        const std::string path = DocumentPath(document);
        base_testing::FailureSweep sweep;
        BString name;
        sweep.prepare = [&] {
            DropDocument();
            doc = new FennikDoc();
            name = BString::fromLatin1(path.c_str());
        };
        sweep.operation = [&] {
            int16_t status = 0;
            // An open that succeeds holds the whole text: a refusal never drops a paragraph.
            if (doc->doOpenDoc(nullptr, name, status, INT_MAX) == 1) {
                EXPECT_EQ(Paragraphs(), expected);
            }
        };
        sweep.check = [] {};
        sweep.release = [&] {
            DropDocument();
            name = BString();
        };
        sweep.stride = 40;
        sweep.sample = "Word97Open.EveryRefusedHeapRequestOfAnOpenLeavesNothingBehind";
        sweep.kept = {1};  // the first character's: a refused character once did not fail the step
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 20);
    }
}

}  // namespace

namespace {

// Word's own breaks in the text: a 12 that no section ends with breaks the page after its
// paragraph, a 14 breaks the column and ends its line, the paragraph going on after it; the
// 12 that ends a section leaves the break to the section's own kind.
TEST_F(Word97Open, PageAndColumnBreaksInTheTextBreak)
{
    Streams streams = ReadStreams(DocumentPath("hangul"));
    std::string& word = streams["WordDocument"];
    std::vector<size_t> marks;
    for (size_t at = word.find(std::string("\r\0", 2), 1024); at != std::string::npos && marks.size() < 2;
         at = word.find(std::string("\r\0", 2), at + 2)) {
        if (at % 2 == 0) {
            marks.push_back(at);
        }
    }
    ASSERT_EQ(marks.size(), 2u);
    word[marks[0]] = 12;
    word[marks[1]] = 14;
    const std::string out = folder.path() + "/breaks.doc";
    WriteStreams(streams, out);
    ASSERT_EQ(Open(out), 1);
    ConvertAll();
    std::vector<std::string> expected = LibreOfficeText("hangul");
    ASSERT_GE(expected.size(), 3u);
    std::vector<const CLine*> pageBreaks;
    std::vector<const CLine*> columnBreaks;
    std::u16string text;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->isPageBreak()) {
                pageBreaks.push_back(line);
                EXPECT_EQ(i, line->getCharNum() - 1);
            }
            if (c->isColBreak()) {
                columnBreaks.push_back(line);
                EXPECT_EQ(i, line->getCharNum() - 1) << "a column break ends its line";
            }
        }
    }
    ASSERT_EQ(pageBreaks.size(), 1u);
    ASSERT_EQ(columnBreaks.size(), 1u);
    EXPECT_TRUE(pageBreaks[0]->isParaEnd());
    EXPECT_FALSE(columnBreaks[0]->isParaEnd()) << "the paragraph goes on after a column break";
    // The text stays whole, each break where its mark was (the text's pieces end at each).
    EXPECT_EQ(Paragraphs(), expected);

    // Section ends: no page break of their own.
    ASSERT_EQ(Open(DocumentPath("sections")), 1);
    ConvertAll();
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        const CCharSet* end = line->getLastLink();
        EXPECT_FALSE(end != nullptr && end->isPageBreak() && line->getNext() != nullptr &&
                     line->getNext()->m_pSection != nullptr)
            << "a section's end breaks the page by the section's kind";
    }
}

}  // namespace

namespace {

// Sections of two and three columns with column breaks, the three columns starting on the
// page of the two, as LibreOffice lays the .doc out: the text starts in the first column of
// the first page, fills each column in turn, goes to the next column (or the next page after
// a page's last) at each break, and the two columns above the section are balanced.
TEST_F(Word97Import, ColumnsFillInTurnAndBreaksStartTheNext)
{
    const wordproc_testing::ColumnWords peer = wordproc_testing::LibreOfficeColumnWords(folder.path(), "doc");
    ASSERT_EQ(Open(folder.path() + "/columns.doc"), 1);
    ConvertAll();
    LayOutWhatIsLeft();
    wordproc_testing::ExpectColumnsAsLibreOffice(wordproc_testing::OurColumnWords(*doc), peer);
}

}  // namespace

namespace {

// A paragraph as the reader gives it: its text, its mark's properties and each character's.
struct ReadParagraph {
    std::string text;
    PAP pap;
    std::vector<CHP> chars;
};

std::vector<ReadParagraph> ReadProperties(FennikDoc& doc, const std::string& path)
{
    LoadOleFile storage;
    storage.Open(BString(path.c_str()));
    Word97Context context;
    DOvizDoc reader(context, storage, doc);
    EXPECT_NE(reader.readData(), 0);
    std::vector<ReadParagraph> out(1);
    std::vector<std::pair<uint32_t, uint32_t>> places;  // each character's fc and piece
    for (uint32_t cp = 0; cp < reader.textLength(); ++cp) {
        uint16_t code = 0;
        uint32_t fc = 0, piece = 0;
        if (!reader.charAt(cp, code, fc, piece)) {
            break;
        }
        places.emplace_back(fc, piece);
        if (code != 13) {
            out.back().text.push_back(code < 128 ? static_cast<char>(code) : '?');
            continue;
        }
        W97Page page;
        ReadParagraph& paragraph = out.back();
        paragraph.pap = reader.getCurParaAttID(reader.getParaBound(fc, page) ? &page : nullptr, piece);
        for (const auto& [at, in] : places) {
            EXPECT_TRUE(reader.getCharBound(at, page));
            paragraph.chars.push_back(reader.getCurTextAttID(page, in, paragraph.pap.istd));
        }
        places.clear();
        out.emplace_back();
    }
    out.pop_back();
    return out;
}

// Every piece of the copy given one property group holding `grpprl`; false when its
// piece table already has groups.
bool WithPropertyGroup(Streams& streams, const std::string& grpprl)
{
    std::string& word = streams["WordDocument"];
    std::string& table = streams.at("1Table");
    const uint32_t fcClx = Get32(word, 418);
    const uint32_t lcbClx = Get32(word, 422);
    if (table[fcClx] != 2) {
        return false;
    }
    std::string pieces = table.substr(fcClx, lcbClx);
    const uint32_t count = (Get32(pieces, 1) - 4) / 12;
    for (uint32_t i = 0; i < count; ++i) {
        Put16(pieces, 5 + 4 * (count + 1) + 8 * i + 6, 1);  // group 0, by its index
    }
    std::string clx = "\x01" + std::string(2, '\0') + grpprl + pieces;
    Put16(clx, 1, static_cast<uint16_t>(grpprl.size()));
    Put32(word, 418, static_cast<uint32_t>(table.size()));
    Put32(word, 422, static_cast<uint32_t>(clx.size()));
    table += clx;
    return true;
}

const ReadParagraph* Starting(const std::vector<ReadParagraph>& paragraphs, const std::string& start)
{
    for (const ReadParagraph& p : paragraphs) {
        if (p.text.rfind(start, 0) == 0) {
            return &p;
        }
    }
    ADD_FAILURE() << "no paragraph starts with " << start;
    return nullptr;
}

// Paragraph properties LibreOffice does not write (East Asian line breaking, character
// indents, the borders between and beside paragraphs, Word 6's border codes), given to every
// paragraph of its document as a property group of the text's pieces: each is read, and
// the document without them has the defaults. Tracked changes as LibreOffice writes them: the
// author and time of an insertion and of a deletion.
TEST_F(Word97Open, TypographyIndentsInCharactersOuterBordersAndRevisionsAreRead)
{
    const std::string path = DocumentPath("typography");
    ASSERT_EQ(Open(path), 1);
    const std::vector<ReadParagraph> plain = ReadProperties(*doc, path);
    const ReadParagraph* first = Starting(plain, "typo 0 ");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pap.fKinsoku & first->pap.fOverflowPunct & first->pap.fAutoSpaceDE & first->pap.fAutoSpaceDN, 1);
    EXPECT_EQ(first->pap.fTopLinePunct | first->pap.brcl | first->pap.brcp, 0);
    EXPECT_EQ(first->pap.dxcLeft | first->pap.dxcRight | first->pap.dxcLeft1, 0);
    EXPECT_FALSE(first->pap.brcBetween.present || first->pap.brcBar.present);

    Streams streams = ReadStreams(path);
    const std::string grpprl = std::string(
        "\x33\x24\x00\x35\x24\x00\x36\x24\x01\x37\x24\x00\x38\x24\x00"
        "\x2A\x24\x00\x56\x44\xC8\x00\x55\x44\x64\x00\x57\x44\x32\x00"
        "\x08\x24\x02\x09\x24\x03"
        "\x28\x64\x0C\x01\x06\x01"                       // BRC80: 12 eighths, single, red
        "\x53\xC6\x08\x00\x00\xFF\x00\x04\x01\x01\x00",  // BRC: blue
        53);
    ASSERT_TRUE(WithPropertyGroup(streams, grpprl));
    const std::string out = folder.path() + "/typography.doc";
    WriteStreams(streams, out);
    ASSERT_EQ(Open(out), 1);
    const std::vector<ReadParagraph> read = ReadProperties(*doc, out);
    ASSERT_EQ(read.size(), plain.size());
    for (const ReadParagraph& p : read) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(p.pap.fKinsoku | p.pap.fOverflowPunct | p.pap.fAutoSpaceDE | p.pap.fAutoSpaceDN, 0);
        EXPECT_EQ(p.pap.fTopLinePunct, 1);
        EXPECT_EQ(p.pap.fNoAutoHyph, 0);
        EXPECT_EQ(p.pap.dxcLeft, 200);
        EXPECT_EQ(p.pap.dxcRight, 100);
        EXPECT_EQ(p.pap.dxcLeft1, 50);
        EXPECT_EQ(p.pap.brcl, 2);
        EXPECT_EQ(p.pap.brcp, 3);
        EXPECT_EQ(p.pap.brcBetween.dptLineWidth, 12);
        EXPECT_EQ(p.pap.brcBetween.brcType, 1);
        EXPECT_EQ(p.pap.brcBetween.cv, 0x0000FFu);
        EXPECT_EQ(p.pap.brcBar.dptLineWidth, 4);
        EXPECT_EQ(p.pap.brcBar.cv, 0xFF0000u);
    }

    // "tracked inserteddeleted": the insertion by one author, the deletion by another, each
    // with its time (a DTTM: minutes, hours, day, month, years since 1900, weekday).
    const ReadParagraph* tracked = Starting(plain, "tracked ");
    ASSERT_NE(tracked, nullptr);
    ASSERT_EQ(tracked->text, "tracked inserteddeleted");
    const auto dttm = [](uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute) {
        return minute | hour << 6 | day << 11 | month << 16 | (year - 1900) << 20;
    };
    const CHP& untracked = tracked->chars[0];
    const CHP& inserted = tracked->chars[8];
    const CHP& deleted = tracked->chars[16];
    EXPECT_EQ(untracked.fRMark | untracked.fRMarkDel, 0);
    EXPECT_EQ(inserted.fRMark, 1);
    EXPECT_EQ(inserted.fRMarkDel, 0);
    EXPECT_EQ(inserted.dttmRMark & 0x1FFFFFFF, dttm(2020, 5, 6, 7, 8));
    EXPECT_EQ(deleted.fRMarkDel, 1);
    EXPECT_EQ(deleted.dttmRMarkDel & 0x1FFFFFFF, dttm(2021, 1, 2, 3, 4));
    EXPECT_NE(inserted.ibstRMark, deleted.ibstRMarkDel) << "two authors";
}

}  // namespace

namespace {

// The document's typography from its document properties: the kinsoku level in bits 1-2,
// bit 0 (widths balanced) when the properties have their later part and it is not turned
// off there.
TEST_F(Word97Open, TheDocumentTakesItsKinsokuLevelAndWidthBalance)
{
    const Streams original = ReadStreams(DocumentPath("typography"));
    const uint32_t fcDop = Get32(original.at("WordDocument"), 402);
    const uint32_t lcbDop = Get32(original.at("WordDocument"), 406);
    ASSERT_GT(lcbDop, 500u) << "LibreOffice writes the later part";
    struct Row {
        uint16_t kinsoku;  // iLevelOfKinsoku
        bool notBalanced;  // fDntBlnSbDbWid
        bool word97Only;   // the properties cut to Word 97's 500 bytes
        uint8_t typography;
    };
    const Row rows[] = {{0, false, false, 0x1},
                        {2, false, false, 0x5},
                        {1, true, false, 0x2},
                        {3, false, true, 0x6},
                        {0, true, true, 0x0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.kinsoku << " " << r.notBalanced << " " << r.word97Only);
        Streams streams = original;
        std::string& table = streams.at("1Table");
        const uint16_t flags = static_cast<uint16_t>(static_cast<uint8_t>(table[fcDop + 90]) |
                                                     static_cast<uint8_t>(table[fcDop + 91]) << 8);
        Put16(table, fcDop + 90, static_cast<uint16_t>((flags & ~0x18) | r.kinsoku << 3));
        const uint16_t copts =
            static_cast<uint16_t>(static_cast<uint8_t>(table[fcDop + 8]) | static_cast<uint8_t>(table[fcDop + 9]) << 8);
        Put16(table, fcDop + 8, static_cast<uint16_t>(r.notBalanced ? copts | 0x8000 : copts & 0x7FFF));
        if (r.word97Only) {
            Put32(streams["WordDocument"], 406, 500);
        }
        const std::string out = folder.path() + "/dop.doc";
        WriteStreams(streams, out);
        ASSERT_EQ(Open(out), 1);
        EXPECT_EQ(doc->typography, r.typography);
    }
}

}  // namespace

namespace {

// Word 6's size and the paragraph's style from a piece's property group: the style step
// names its style, the mapping moves a style inside its range only.
TEST_F(Word97Open, OldSizesAndStyleMappingsFromPropertyGroupsAreRead)
{
    const std::string path = DocumentPath("typography");
    ASSERT_EQ(Open(path), 1);
    const std::vector<ReadParagraph> plain = ReadProperties(*doc, path);
    ASSERT_FALSE(plain.empty());
    const uint16_t normal = plain[0].pap.istd;
    const auto le16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    struct Row {
        std::string grpprl;
        uint16_t istd;
        bool every;    // every paragraph's style, or those of the normal style and below
        uint16_t hps;  // 0: the paragraph's own
    };
    const Row rows[] = {
        {std::string("\x02\x26\x05", 3) + std::string("\x49\xCA\x02\x30\x00", 5), 5, true, 48},
        // The paragraphs' style inside 0..normal, each mapped to 3.
        {[&] {
             std::string permute = std::string("\x01\xC6", 2) + char(6 + 2 * (normal + 1)) + std::string(2, '\0') +
                                   le16(0) + le16(normal);
             for (uint16_t i = 0; i <= normal; ++i) {
                 permute += le16(3);
             }
             return permute;
         }(),
         3, false, 0},
        // A range above the style leaves it; a size that is not positive is not taken.
        {std::string("\x01\xC6\x08\x00\x00", 5) + le16(normal + 1) + le16(normal + 1) + le16(3) +
             std::string("\x49\xCA\x02\x00\x80", 5),
         normal, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.istd);
        Streams streams = ReadStreams(path);
        ASSERT_TRUE(WithPropertyGroup(streams, r.grpprl));
        const std::string out = folder.path() + "/group.doc";
        WriteStreams(streams, out);
        ASSERT_EQ(Open(out), 1);
        const std::vector<ReadParagraph> read = ReadProperties(*doc, out);
        ASSERT_EQ(read.size(), plain.size());
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(read[i].text);
            const bool moved = r.every || plain[i].pap.istd <= normal;
            EXPECT_EQ(read[i].pap.istd, moved ? r.istd : plain[i].pap.istd);
            // The characters take the new style's size unless the group gives one.
            ASSERT_EQ(read[i].chars.size(), plain[i].chars.size());
            for (size_t c = 0; c < read[i].chars.size(); ++c) {
                if (r.hps != 0 || read[i].pap.istd == plain[i].pap.istd) {
                    EXPECT_EQ(read[i].chars[c].hps, r.hps != 0 ? r.hps : plain[i].chars[c].hps);
                }
            }
        }
    }
}

// A paragraph's properties kept in the "Data" stream: applied when the stream holds them
// whole, the document refused when an offset lies or the bytes are cut or are not a
// paragraph's.
TEST_F(Word97Open, HugeParagraphPropertiesComeFromTheDataStream)
{
    const std::string path = DocumentPath("typography");
    const Streams original = ReadStreams(path);
    const std::string before = original.count("Data") != 0 ? original.at("Data") : std::string();
    const uint32_t at = static_cast<uint32_t>(before.size());
    ASSERT_EQ(Open(path), 1);
    const std::vector<ReadParagraph> plain = ReadProperties(*doc, path);
    const std::string centredKept("\x06\x00\x61\x24\x01\x05\x24\x01", 8);  // sprmPJc 1, sprmPFKeep 1
    struct Row {
        const char* what;
        std::string appended;  // to the Data stream
        uint32_t offset;
        bool withData;
        bool opens;
        bool applied;  // centred (and kept, when the bytes say so)
    };
    const Row rows[] = {
        {"whole", centredKept, at, true, true, true},
        {"a table sprm passed over", std::string("\x06\x00\x04\x34\x01\x61\x24\x01", 8), at, true, true, true},
        {"empty", std::string("\x00\x00", 2), at, true, true, false},
        {"a byte too few for a sprm", std::string("\x02\x00\x61\x24", 4), at, true, true, false},
        {"past the stream", centredKept, at + 8, true, false, false},
        {"far past it", centredKept, 0xFFFFFFFFu, true, false, false},
        {"its length cut", std::string("\x06", 1), at, true, false, false},
        {"its bytes cut", centredKept.substr(0, 6), at, true, false, false},
        {"no Data stream", centredKept, 0, false, false, false},
        {"a character sprm", std::string("\x06\x00\x61\x24\x01\x35\x08\x01", 8), at, true, false, false},
        {"an operand past the bytes", std::string("\x06\x00\x61\x24\x01\x5E\x84\x10", 8), at, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Streams streams = original;
        if (r.withData) {
            streams["Data"] = before + r.appended;
        } else {
            streams.erase("Data");
        }
        std::string grpprl("\x46\x66", 2);
        for (int i = 0; i < 4; ++i) {
            grpprl.push_back(static_cast<char>(r.offset >> (8 * i)));
        }
        ASSERT_TRUE(WithPropertyGroup(streams, grpprl));
        const std::string out = folder.path() + "/huge.doc";
        WriteStreams(streams, out);
        ASSERT_EQ(Open(out), r.opens ? 1 : 0);
        if (!r.opens) {
            EXPECT_EQ(doc->resultCode, DOvizDoc::kNotWord97);
            continue;
        }
        const std::vector<ReadParagraph> read = ReadProperties(*doc, out);
        ASSERT_EQ(read.size(), plain.size());
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(read[i].text);
            EXPECT_EQ(read[i].pap.jc, r.applied ? 1 : plain[i].pap.jc);
            EXPECT_EQ(read[i].pap.fKeep, r.applied && r.appended == centredKept ? 1 : plain[i].pap.fKeep);
        }
    }
}

// Read-only recommended by the file, editing locked by the document's properties or its
// forms' protection in their later part; each sets the document's edit protection.
TEST_F(Word97Open, ReadOnlyRecommendationAndProtectionAreKept)
{
    const Streams original = ReadStreams(DocumentPath("typography"));
    const uint32_t fcDop = Get32(original.at("WordDocument"), 402);
    ASSERT_GE(Get32(original.at("WordDocument"), 406), 596u);
    struct Row {
        bool readOnly, locked, forms, word97Only;
        uint8_t readOnlyRecommended, editProtected;
    };
    const Row rows[] = {
        {false, false, false, false, 0, 0}, {true, false, false, false, 1, 1}, {false, true, false, false, 0, 1},
        {false, false, true, false, 0, 1},  {false, false, true, true, 0, 0},  {true, true, true, true, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.readOnly << r.locked << r.forms << r.word97Only);
        Streams streams = original;
        std::string& word = streams["WordDocument"];
        std::string& table = streams.at("1Table");
        const uint16_t flags =
            static_cast<uint16_t>(static_cast<uint8_t>(word[10]) | static_cast<uint8_t>(word[11]) << 8);
        Put16(word, 10, static_cast<uint16_t>(r.readOnly ? flags | 0x0400 : flags & ~0x0400));
        table[fcDop + 7] = static_cast<char>(r.locked ? table[fcDop + 7] | 0x02 : table[fcDop + 7] & ~0x02);
        table[fcDop + 594] = static_cast<char>(r.forms ? table[fcDop + 594] | 0x01 : table[fcDop + 594] & ~0x01);
        if (r.word97Only) {
            Put32(word, 406, 500);
        }
        const std::string out = folder.path() + "/protected.doc";
        WriteStreams(streams, out);
        ASSERT_EQ(Open(out), 1);
        EXPECT_EQ(doc->readOnlyRecommended, r.readOnlyRecommended);
        EXPECT_EQ(doc->editProtected, r.editProtected);
    }
}

}  // namespace
