// The Word 97 save: the writer's records as rows of bytes; LibreOffice's documents opened,
// saved and judged by olefile, LibreOffice and python-docx (word97_saved_judge.py) against
// what they judge of the source, and read back by our own reader; saves whose file calls
// fail at each step in turn; the unchanged document's copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ebase/tq_paths.h"
#include "porting/host_seams.h"
#include "testing/case_sample.h"
#include "word97/word97_work.h"
#include "word97/word97_writer.h"
#include "word97/word97_lists.h"
#include "word97/word97_styles.h"
#include "word97/word97_writer_records.h"
#include "word97/word97_writer_styles.h"
#include "word97_fixture.h"
#include "wordproc/bookmark.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/text_att.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/style_att.h"

namespace {

using namespace word97_testing;

const char* const kSavedNames[] = {"attributes", "spacing", "styles",     "sections", "hangul", "long",     "table",
                                   "borders",    "lists",   "typography", "tables",   "notes",  "pagetable"};

std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    }
    return lines;
}

// The judge's lines of one kind ("run", "section", ...), a font's alternate names (which
// the editable document does not keep) left out.
std::vector<std::string> Kind(const std::string& path, const std::string& kind)
{
    std::vector<std::string> rows;
    for (std::string line : TextLines(FileText(path))) {
        if (line.rfind(kind + " ", 0) == 0) {
            const size_t alternate = line.find(';');
            rows.push_back(alternate == std::string::npos ? line : line.substr(0, alternate));
        }
    }
    return rows;
}

// Paragraphs without the labels of list items (up to their first tab or blank): the saved
// lists hold the items' numbers and texts, not the source's list tables (a label of the
// source's "(a)" is followed by a blank, the saved one's by a tab).
std::vector<std::string> Labelless(std::vector<std::string> paragraphs)
{
    for (std::string& p : paragraphs) {
        const size_t end = p.find_first_of("\t ");
        const bool label = end != std::string::npos && end > 0 && end <= 8 &&
                           (p.compare(0, 3, "\xE2\x80\xA2") == 0 || std::isdigit(static_cast<unsigned char>(p[0])) ||
                            p[0] == '(' || p[end - 1] == '.');
        if (label) {
            p.erase(0, end + 1);
        }
    }
    return paragraphs;
}

// The runs on a formatted disk page: its count byte.
int RunsOn(const FkpPage& page) { return static_cast<uint8_t>(page.image[511]); }

// Character runs with distinct 2-byte grpprls cost 9 bytes each with their pad byte: a page
// takes 56 of them; without properties 5 bytes each: 101. Each page's FCs go on from the
// page before, two bytes a character.
TEST(Word97WriterRecords, AFormattedDiskPageHoldsTheRunsItHasRoomFor)
{
    const struct {
        bool withProperties;
        int perPage;
    } cases[] = {{true, 56}, {false, 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withProperties ? "2-byte grpprls" : "no properties");
        std::vector<FkpRun> runs;
        for (int i = 0; i < 200; ++i) {
            std::string sprm;
            w97::Add16(sprm, static_cast<uint32_t>(i));
            runs.push_back({3, c.withProperties ? CFkp::ChpxRecord(sprm) : std::string()});
        }
        const std::vector<FkpPage> pages = CFkp(1, 1024).Arrange(runs);
        ASSERT_GE(pages.size(), 2u);
        EXPECT_EQ(RunsOn(pages[0]), c.perPage);
        EXPECT_EQ(pages[0].firstFc, 1024u);
        EXPECT_EQ(pages[0].endFc, 1024u + 6u * static_cast<uint32_t>(c.perPage));
        EXPECT_EQ(pages[1].firstFc, pages[0].endFc);
        EXPECT_EQ(Get32(pages[0].image, 4), 1030u);
        int total = 0;
        for (const FkpPage& page : pages) {
            EXPECT_EQ(page.image.size(), 512u);
            total += RunsOn(page);
        }
        EXPECT_EQ(total, 200);
    }
    // A run of no properties takes offset 0; runs of one record share it.
    std::string bold;
    w97::AddSprm(bold, 0x0835, 1);
    const std::vector<FkpPage> shared =
        CFkp(1, 1024).Arrange({{2, std::string()}, {1, CFkp::ChpxRecord(bold)}, {4, CFkp::ChpxRecord(bold)}});
    ASSERT_EQ(shared.size(), 1u);
    const std::string& image = shared[0].image;
    EXPECT_EQ(image[16], 0);
    EXPECT_NE(image[17], 0);
    EXPECT_EQ(image[17], image[18]);
    EXPECT_EQ(image.substr(2 * static_cast<uint8_t>(image[17]), 4), CFkp::ChpxRecord(bold));
}

// A paragraph record of an even number of bytes is written with a zero count byte and a
// word count, an odd one with its own word count.
TEST(Word97WriterRecords, ParagraphRecordsTakeTheirCountForm)
{
    EXPECT_EQ(CFkp::PapxRecord(std::string(4, 'x')), std::string("\0\2xxxx", 6));
    EXPECT_EQ(CFkp::PapxRecord(std::string(5, 'x')), std::string("\3xxxxx", 6));
}

// A structure's length moves the structures after it; the same length again moves nothing.
TEST(Word97WriterRecords, TheTableStreamLayoutFollowsEachLength)
{
    CMsFIBWriter fib;
    EXPECT_EQ(fib.SetLcb(CMsFIB::kStshf, 100), 100u);
    fib.SetLcb(CMsFIB::kPlcffndRef, 8);
    EXPECT_EQ(fib.fc(CMsFIB::kPlcffndRef), 100u);
    EXPECT_EQ(fib.fc(CMsFIBWriter::kPlcffndTxt), 108u);
    EXPECT_EQ(fib.fc(CMsFIB::kDop), 108u);
    EXPECT_EQ(fib.fc(CMsFIB::kStshf), 0u);
    fib.SetLcb(CMsFIB::kStshf, 120);
    EXPECT_EQ(fib.fc(CMsFIB::kPlcffndRef), 120u);
    EXPECT_EQ(fib.fc(CMsFIBWriter::kPlcffndTxt), 128u);
    EXPECT_EQ(fib.fc(CMsFIB::kDop), 128u);
    fib.SetLcb(CMsFIB::kStshf, 120);
    EXPECT_EQ(fib.fc(CMsFIB::kDop), 128u);
    // The image reads back as the reader reads a FIB.
    const std::string image = fib.Serialize();
    ASSERT_EQ(image.size(), CMsFIB::kSize);
    CMsFIB read;
    ASSERT_TRUE(read.setData(reinterpret_cast<const uint8_t*>(image.data()), CMsFIB::kSize));
    EXPECT_EQ(read.wIdent, 0xA5EC);
    EXPECT_EQ(read.nFib, 0xC1);
    EXPECT_TRUE(read.fWhichTblStm());
    EXPECT_FALSE(read.fEncrypted());
    EXPECT_EQ(read.fc(CMsFIB::kDop), 128u);
    EXPECT_EQ(read.lcb(CMsFIB::kStshf), 120u);
}

// The sprms of a row: where a sprm of the row's shading stands, and its operand's length.
struct FoundSprm {
    size_t at = std::string::npos;
    int length = -1;
};

FoundSprm Find(const std::string& grpprl, uint16_t sprm)
{
    FoundSprm found;
    for (size_t at = 0; at + 2 < grpprl.size();) {
        const uint16_t code = Get16(grpprl, at);
        const int spra = code >> 13;
        size_t operand = 0;
        if (code == 0xD608) {
            operand = 2 + Get16(grpprl, at + 2) - 1;
        } else if (spra == 6) {
            operand = 1 + static_cast<uint8_t>(grpprl[at + 2]);
        } else {
            operand = spra <= 1 ? 1 : spra == 3 ? 4 : spra == 7 ? 3 : 2;
        }
        if (code == sprm) {
            found = {at, code == 0xD608 ? static_cast<int>(operand) : static_cast<uint8_t>(grpprl[at + 2])};
        }
        at += 2 + operand;
    }
    return found;
}

// A row of 30 shaded cells carries its shading in two sprms of 22 and 8 cells; one of 25
// in one; rows of more than 63 cells are written as 63 (the writer gives the rest a row of
// their own); cells merged down carry their descriptors.
TEST(Word97WriterRecords, ARowWritesItsCellsAndTheirShading)
{
    const auto row = [](int cells, bool shaded) {
        CTapInfo tap;
        for (int i = 0; i < cells; ++i) {
            CTapInfo::Cell cell;
            cell.left = 100 * i;
            cell.right = 100 * (i + 1);
            cell.shade = shaded && i % 2 == 0 ? 0x00FF0000 : CTapInfo::kNoShade;
            std::fill(std::begin(cell.borders), std::end(cell.borders), CTapInfo::Border{0, 0, 0});
            tap.cells.push_back(cell);
        }
        return w97::RowSprms(tap);
    };
    const std::string thirty = row(30, true);
    EXPECT_EQ(Find(thirty, 0xD670).length, 220);
    EXPECT_EQ(Find(thirty, 0xD671).length, 80);
    EXPECT_EQ(Find(thirty, 0xD672).at, std::string::npos);
    EXPECT_EQ(Find(thirty, 0xD612).at, std::string::npos);
    const std::string few = row(25, true);
    EXPECT_EQ(Find(few, 0xD612).length, 250);
    EXPECT_EQ(Find(few, 0xD670).at, std::string::npos);
    EXPECT_EQ(Find(row(25, false), 0xD612).at, std::string::npos);
    const std::string wide = row(100, true);
    const FoundSprm table = Find(wide, 0xD608);
    ASSERT_NE(table.at, std::string::npos);
    EXPECT_EQ(static_cast<uint8_t>(wide[table.at + 4]), CTapInfo::kMostCells);
    // No cell of its own descriptor: the row carries none (the defaults), and stays small.
    EXPECT_EQ(table.length, 2 + 1 + 2 * 64);
    EXPECT_EQ(Find(wide, 0xD672).length, 190);
    // A merge down: the descriptors as far as its cells, restart 0x60, continuation 0x20.
    CTapInfo merged;
    for (int i = 0; i < 4; ++i) {
        CTapInfo::Cell cell;
        cell.left = 100 * i;
        cell.right = 100 * (i + 1);
        cell.vertRestart = i == 1;
        cell.vertMerged = i == 2;
        std::fill(std::begin(cell.borders), std::end(cell.borders), CTapInfo::Border{0, 0, 0});
        merged.cells.push_back(cell);
    }
    const std::string descriptors = w97::RowSprms(merged);
    const FoundSprm defined = Find(descriptors, 0xD608);
    ASSERT_NE(defined.at, std::string::npos);
    EXPECT_EQ(defined.length, 2 + 1 + 2 * 5 + 20 * 3);
    const size_t tcs = defined.at + 4 + 1 + 2 * 5;
    EXPECT_EQ(Get16(descriptors, tcs), 0);
    EXPECT_EQ(Get16(descriptors, tcs + 20), 0x60);
    EXPECT_EQ(Get16(descriptors, tcs + 40), 0x20);
}

// Colours to their nearest index colour, line dashes and kinds to border types, a cell's
// borders into its descriptor in the order top, left, bottom, right (none with no width or
// colour), and the row's six borders from its first and last cells.
TEST(Word97WriterRecords, ARowWritesItsCellsBorders)
{
    const struct {
        uint32_t colour;
        uint8_t ico;
    } kColours[] = {{0x000000, 1}, {0xFF0000, 2},  {0x0000FF, 6},  {0x0000F0, 6},  {0x00FFFF, 7},
                    {0xFFFFFF, 8}, {0x808080, 15}, {0xC8C8C8, 16}, {0x000090, 13}, {0x00FF10, 4}};
    for (const auto& c : kColours) {
        EXPECT_EQ(w97::ConvertColor(c.colour), c.ico) << std::hex << c.colour;
    }
    const struct {
        uint8_t dash, kind, type;
    } kTypes[] = {{1, 1, 1},  {2, 1, 6},  {4, 1, 7},  {5, 1, 8}, {9, 1, 9}, {1, 2, 3},
                  {1, 3, 11}, {1, 4, 12}, {1, 5, 10}, {7, 1, 1}, {1, 9, 1}};
    for (const auto& t : kTypes) {
        EXPECT_EQ(w97::getLineDashType(t.dash, t.kind), t.type) << int(t.dash) << " " << int(t.kind);
    }
    CTapInfo row;
    for (int i = 0; i < 2; ++i) {
        CTapInfo::Cell cell;
        cell.left = 1000 * i;
        cell.right = 1000 * (i + 1);
        for (int side = 0; side < 4; ++side) {
            cell.borders[side] = CTapInfo::Border{static_cast<uint8_t>(2 + side + 10 * i), 7, 6};
        }
        row.cells.push_back(cell);
    }
    row.cells[1].borders[CTapInfo::kLeft] = CTapInfo::Border{0, 0, 0};
    row.setDefaultBorder();
    const std::string sprms = w97::RowSprms(row);
    const FoundSprm table = Find(sprms, 0xD608);
    ASSERT_NE(table.at, std::string::npos);
    const size_t tcs = table.at + 4 + 1 + 2 * 3;
    const uint8_t kWidths[2][4] = {{2, 3, 4, 5}, {12, 0, 14, 15}};
    for (int i = 0; i < 2; ++i) {
        for (int side = 0; side < 4; ++side) {
            const size_t brc = tcs + 20 * static_cast<size_t>(i) + 4 + 4 * static_cast<size_t>(side);
            const uint8_t width = kWidths[i][side];
            EXPECT_EQ(Get16(sprms, brc), width == 0 ? 0 : width | 7 << 8) << i << " " << side;
            EXPECT_EQ(Get16(sprms, brc + 2), width == 0 ? 0 : 6) << i << " " << side;
        }
    }
    const FoundSprm outer = Find(sprms, 0xD605);
    ASSERT_EQ(outer.length, 24);
    const uint8_t kRowWidths[6] = {2, 3, 4, 15, 4, 5};
    for (int side = 0; side < 6; ++side) {
        EXPECT_EQ(static_cast<uint8_t>(sprms[outer.at + 3 + 4 * static_cast<size_t>(side)]), kRowWidths[side]) << side;
    }
}

// One begin, separator and end at CPs 10, 20, 30 before the last CP 101: 22 bytes.
TEST(Word97WriterRecords, AFieldTableHoldsItsCpsThenItsFields)
{
    CFldArray fields;
    fields.Append(10, 19, 88);
    fields.Append(20, 20, 0xFF);
    fields.Append(30, 21, 0x80);
    const std::string bytes = fields.Write(101);
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(Get32(bytes, 0), 10u);
    EXPECT_EQ(Get32(bytes, 12), 101u);
    EXPECT_EQ(bytes.substr(16), std::string("\x93\x58\x14\xFF\x15\x80", 6));
}

// A face name is kept whole within the record's 33 characters, with a zero after it; the
// face's pitch and character set stand in their fields.
TEST(Word97WriterRecords, AFontRecordHoldsItsFace)
{
    static const struct {
        std::u16string face;
        uint8_t pitch, charSet;
    } kCases[] = {{u"Malgun Gothic Semilight", 2, 0}, {u"Symbol", 2, 2}, {u"Courier New", 1, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(wordproc_testing::Utf8(c.face));
        const std::string record = CFFN::Write(c.face, c.pitch, c.charSet);
        ASSERT_EQ(record.size(), 106u);
        EXPECT_EQ(static_cast<uint8_t>(record[0]), 105);
        EXPECT_EQ(static_cast<uint8_t>(record[1]) & 3, c.pitch);
        EXPECT_EQ(static_cast<uint8_t>(record[4]), c.charSet);
        std::u16string read;
        for (size_t at = 40; Get16(record, at) != 0; at += 2) {
            read.push_back(static_cast<char16_t>(Get16(record, at)));
        }
        EXPECT_EQ(read, c.face);
    }
}

// A list level written reads back through the reader as it was: the defaults as the 28-byte
// header and an empty number text, and a level of both grpprls, placeholders and flags.
TEST(Word97WriterRecords, AListLevelReadsBackAsWritten)
{
    LVLF defaults;
    std::string bytes;
    ASSERT_EQ(defaults.writeData(bytes), 30u);
    EXPECT_EQ(Get32(bytes, 0), 1u);
    EXPECT_EQ(Get32(bytes, 16), 400u);
    EXPECT_EQ(bytes.substr(4, 12), std::string(12, '\0'));
    EXPECT_EQ(bytes.substr(20), std::string(10, '\0'));
    LVLF level;
    level.iStartAt = 3;
    level.nfc = 4;
    level.flags = 0x0C;  // fLegal, fNoRestart
    level.rgbxchNums[0] = 1;
    level.rgbxchNums[1] = 3;
    level.ixchFollow = 1;
    level.dxaIndent = -360;
    level.grpprlPapx = {0x0F, 0x84, 0xD0, 0x02};
    level.grpprlChpx = {0x4F, 0x4A, 0x03, 0x00, 0x35, 0x08, 0x01};
    level.numberText = std::u16string(u"\x00.\x01)", 4);
    bytes.clear();
    ASSERT_EQ(level.writeData(bytes), 28u + 4 + 7 + 2 + 8);
    bytes += "after";
    LVLF read;
    size_t position = 0;
    const W97Bytes view{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    ASSERT_EQ(read.setData(view, position, bytes.size()), 4);
    EXPECT_EQ(position, bytes.size() - 5);
    EXPECT_EQ(read.iStartAt, 3);
    EXPECT_EQ(read.nfc, 4);
    EXPECT_TRUE(read.fLegal() && read.fNoRestart() && !read.fPrev() && !read.fPrevSpace() && !read.fWord6());
    EXPECT_EQ(read.placeholders, 2);
    EXPECT_EQ(read.ixchFollow, 1);
    EXPECT_EQ(read.dxaIndent, -360);
    EXPECT_EQ(read.grpprlPapx, level.grpprlPapx);
    EXPECT_EQ(read.grpprlChpx, level.grpprlChpx);
    EXPECT_EQ(read.numberText, level.numberText);
}

// A written STD reads back through the reader's own STD as it was written: its kind, base,
// next style, name and property exceptions, an odd-length exception padded to the next
// even offset so that the one after it is found.
TEST(Word97WriterRecords, AStyleReadsBackAsWritten)
{
    MsSTD paragraph;
    paragraph.istdBase = 0;
    paragraph.istdNext = 16;
    paragraph.name = u"List Bullet";
    paragraph.upd.papx = std::string("\x0F\x00\x03\x24\x01", 5);  // istd 15, sprmPJc80 1
    paragraph.upd.chpx = std::string("\x35\x08\x01", 3);          // sprmCFBold 1
    MsSTD character;
    character.sti = 65;
    character.kind = MsSTD::kCharacter;
    character.name = u"Default Paragraph Font";
    for (const MsSTD* written : {&paragraph, &character}) {
        SCOPED_TRACE(wordproc_testing::Utf8(written->name));
        const std::string bytes = written->Serialize();
        ASSERT_EQ(Get16(bytes, 0), bytes.size() - 2);
        const W97Bytes view{reinterpret_cast<const uint8_t*>(bytes.data()) + 2, bytes.size() - 2};
        CDocSTD read(15);
        ASSERT_TRUE(read.setData(view, 10));
        EXPECT_EQ(read.sti, written->sti);
        EXPECT_EQ(read.stk, written->kind);
        EXPECT_EQ(read.istdBase, written->istdBase);
        EXPECT_EQ(read.istdNext, written->istdNext);
        EXPECT_EQ(read.name, written->name);
        EXPECT_EQ(std::string(read.papx.begin(), read.papx.end()), written->upd.papx);
        EXPECT_EQ(std::string(read.chpx.begin(), read.chpx.end()), written->upd.chpx);
        // bchUpe: the first exception's offset, past the name and its zero.
        EXPECT_EQ(read.bchUpe, 10 + 2 + 2 * (written->name.size() + 1));
    }
    CSTSHI header;
    header.saveInit(17);
    const std::string stshi = header.Serialize();
    ASSERT_EQ(stshi.size(), 20u);
    CSTSHI back;
    back.setData(W97Bytes{reinterpret_cast<const uint8_t*>(stshi.data()), stshi.size()}, 2);
    EXPECT_EQ(Get16(stshi, 0), 18);
    EXPECT_EQ(back.cstd, 17);
    EXPECT_EQ(back.cbSTDBaseInFile, 10);
    EXPECT_EQ(back.istdMaxFixedWhenSaved, w97::kFixedStyles);
    EXPECT_EQ(back.ftcAsci, 0);
}

// The notes' number formats stand where each version's readers take them: the later
// fields (LibreOffice's only) and the bits beside the endnotes' place; a format the file
// cannot name is decimal.
TEST(Word97WriterRecords, TheDocumentPropertiesHoldTheNotesNumberFormats)
{
    const struct {
        uint8_t footnotes, endnotes, wantFootnotes, wantEndnotes;
    } rows[] = {{0, 2, 0, 2}, {2, 0, 2, 0}, {4, 3, 4, 3}, {1, 1, 1, 1}, {9, 5, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << int{r.footnotes} << ", " << int{r.endnotes});
        const std::string d = w97::DocumentProperties(720, false, false, r.footnotes, r.endnotes);
        ASSERT_EQ(d.size(), 500u);
        EXPECT_EQ(Get16(d, 492), r.wantFootnotes);
        EXPECT_EQ(Get16(d, 494), r.wantEndnotes);
        const uint16_t options = Get16(d, 54);
        EXPECT_EQ(options & 3, 3) << "endnotes at the document's end";
        EXPECT_EQ(options >> 2 & 0xF, r.wantFootnotes);
        EXPECT_EQ(options >> 6 & 0xF, r.wantEndnotes);
    }
}

// What python-docx's reading of the source holds that the editable document does not keep
// as the source had it: the table's cells read as paragraphs (the reader keeps no tables
// yet); the list items' indents and tabs stand in their paragraphs, not in the list levels;
// tracked changes are not kept, their text is.
bool Unjudged(const std::string& name, const std::string& kind)
{
    return name == "table" || (name == "lists" && (kind == "para" || kind == "tabs")) ||
           (name == "typography" && kind == "run");
}

// Each of LibreOffice's documents (merged and nested tables, a table going on over pages and
// footnotes and endnotes among them), opened and saved: olefile finds the two streams and the
// source's summary streams, no "Data" (none has pictures), LibreOffice's text of it is its
// text of the source, python-docx reads the same runs, paragraphs, sections, paragraph
// styles (by name), cells (spans, merges down, tables in cells) and notes' texts from
// LibreOffice's DOCX of both, and our own reader opens it again to the
// same paragraphs of the same styles. (The
// reader keeps no tables yet: the table's cells come back as paragraphs, and are judged so.)
TEST_F(Word97Save, SavedDocumentsReadBackAsTheirSources)
{
    base_testing::ScratchFolder saved;
    std::vector<std::string> files;
    std::vector<std::vector<std::string>> paragraphs, styles;
    for (const char* name : kSavedNames) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Open(DocumentPath(name)), 1) << doc->resultCode;
        ConvertAll();
        paragraphs.push_back(Paragraphs());
        styles.push_back(StyleNames());
        files.push_back(saved.path() + "/" + name + ".doc");
        ASSERT_EQ(Save(files.back()), 1) << doc->resultCode;
        EXPECT_EQ(doc->resultCode, 1);
    }
    Judge(saved.path(), files);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = kSavedNames[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(FileText(saved.path() + "/" + name + ".streams"),
                  "\005DocumentSummaryInformation\n\005SummaryInformation\n1Table\nWordDocument\n");
        if (!Unjudged(name, "txt")) {
            EXPECT_EQ(TextLines(FileText(saved.path() + "/" + name + ".txt")),
                      TextLines(FileText(Documents() + "/" + name + ".txt")));
        }
        const std::string judged = saved.path() + "/" + name + ".judge";
        const std::string source = Documents() + "/" + name + ".judge";
        for (const char* kind : {"run", "section", "para", "tabs", "style", "cell", "note"}) {
            SCOPED_TRACE(kind);
            if (!Unjudged(name, kind)) {
                EXPECT_EQ(Kind(judged, kind), Kind(source, kind));
            }
        }
        ASSERT_EQ(Open(files[i]), 1) << doc->resultCode;
        ConvertAll();
        EXPECT_EQ(Labelless(Paragraphs()), Labelless(paragraphs[i]));
        EXPECT_EQ(StyleNames(), styles[i]);
    }
    // The lists' items are lists.
    EXPECT_FALSE(Kind(saved.path() + "/lists.cells", "list").empty());
}

// LibreOffice's document of footnotes and endnotes read with its formats (decimal, lower-case
// Roman), given others (upper-case Roman, upper-case letters) and saved: our reader reads
// each back as it was saved, both times from the file.
TEST_F(Word97Save, TheNotesNumberFormatsReadBackAsSaved)
{
    ASSERT_EQ(Open(DocumentPath("notes")), 1) << doc->resultCode;
    ConvertAll();
    EXPECT_EQ(doc->typesetInfo.m_footnote.m_bNote0, 0);
    EXPECT_EQ(doc->typesetInfo.m_endnote.m_bNote0, 2);
    doc->typesetInfo.m_footnote.m_bNote0 = 1;
    doc->typesetInfo.m_endnote.m_bNote0 = 3;
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/notes.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;
    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    EXPECT_EQ(doc->typesetInfo.m_footnote.m_bNote0, 1);
    EXPECT_EQ(doc->typesetInfo.m_endnote.m_bNote0, 3);
}

// The document properties of the file.
std::string SavedDop(const std::string& path)
{
    const Streams streams = ReadStreams(path);
    const std::string& word = streams.at("WordDocument");
    const std::string& table = streams.at(Get16(word, 10) & 0x200 ? "1Table" : "0Table");
    const uint32_t fc = Get32(word, 154 + 8 * CMsFIB::kDop), lcb = Get32(word, 158 + 8 * CMsFIB::kDop);
    EXPECT_LE(uint64_t{fc} + lcb, table.size());
    EXPECT_GE(lcb, 500u);
    return uint64_t{fc} + lcb <= table.size() && lcb >= 500 ? table.substr(fc, lcb) : std::string(500, '\0');
}

uint16_t SavedDefaultTab(const std::string& path) { return static_cast<uint16_t>(Get16(SavedDop(path), 10)); }

// LibreOffice's document saved keeps its default tab (720 twips), which once became 800:
// the writer looked at an attribute no paragraph had.
TEST_F(Word97Save, TheDefaultTabIsKept)
{
    const std::string source = DocumentPath("notes");
    ASSERT_EQ(SavedDefaultTab(source), 720);
    ASSERT_EQ(Open(source), 1) << doc->resultCode;
    ConvertAll();
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/notes.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;
    EXPECT_EQ(SavedDefaultTab(path), 720);
}

// A document with pictures saved says so in its properties (only Windows pictures, and the
// word at 426), one without does not.
TEST_F(Word97Save, ThePropertiesSayWhetherThereArePictures)
{
    for (const std::string& source : {LibreOfficeDrawingsDocument().path, DocumentPath("notes")}) {
        SCOPED_TRACE(source);
        ASSERT_EQ(Open(source), 1) << doc->resultCode;
        ConvertAll();
        base_testing::ScratchFolder saved;
        const std::string path = saved.path() + "/saved.doc";
        ASSERT_EQ(Save(path), 1) << doc->resultCode;
        const bool pictures = ReadStreams(path).count("Data") != 0;
        const std::string dop = SavedDop(path);
        EXPECT_EQ((dop[5] & 0x02) != 0, pictures) << "fOnlyWinPics";
        EXPECT_EQ(Get32(dop, 426), pictures ? 1u : 0u);
        EXPECT_EQ(pictures, source != DocumentPath("notes"));
    }
}

// A document made in the editor, of two paragraphs and two footnotes, saved: its notes are
// auto-numbered (an FRD of 1: 0 would make each a custom mark), LibreOffice finds both notes
// at their references with their texts, and our reader reads the paragraphs back.
TEST_F(Word97Save, AnEditorMadeDocumentSavesWithItsNotesAutoNumbered)
{
    MakeDocument();
    const uint16_t att = Att(u"Liberation Serif", 240);
    CLine* first = AddParagraph(u"The first paragraph", att);
    CLine* second = AddParagraph(u"The second paragraph", att);
    AddReference(first, 1, att);
    AddReference(second, 2, att);
    AddFootnote(1, u"note one", att);
    AddFootnote(2, u"note two", att);
    Arrange();
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/made.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;
    const Streams streams = ReadStreams(path);
    const std::string& fibBytes = streams.at("WordDocument");
    const std::string& table = streams.at("1Table");
    const uint32_t fc = Get32(fibBytes, 154 + 8 * CMsFIB::kPlcffndRef);
    ASSERT_EQ(Get32(fibBytes, 158 + 8 * CMsFIB::kPlcffndRef), 3u * 4u + 2u * 2u);
    EXPECT_EQ(Get16(table, fc + 12), 1);
    EXPECT_EQ(Get16(table, fc + 14), 1);
    EXPECT_EQ(streams.count("Data"), 0u);
    Judge(saved.path(), {path});
    EXPECT_EQ(wordproc_testing::RunPython("import docx\nfrom docx.oxml.ns import qn\nfrom lxml import etree\n"
                                          "d = docx.Document('" +
                                          saved.path() +
                                          "/converted/made.docx')\n"
                                          "refs = [(e.get(qn('w:id')), e.get(qn('w:customMarkFollows'))) for e in "
                                          "d.element.body.iter(qn('w:footnoteReference'))]\n"
                                          "part = [r.target_part for r in d.part.rels.values() if "
                                          "r.reltype.endswith('/footnotes')][0]\n"
                                          "notes = {n.get(qn('w:id')): ''.join(t.text or '' for t in n.iter(qn('w:t')))"
                                          ".strip() for n in etree.fromstring(part.blob)}\n"
                                          "print([(notes[i], mark) for i, mark in refs])\n"),
              "[('note one', None), ('note two', None)]\n");
    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    const std::vector<std::string> paragraphs = Paragraphs();
    ASSERT_GE(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].rfind("The first paragraph", 0), 0u) << paragraphs[0];
    EXPECT_EQ(paragraphs[1].rfind("The second paragraph", 0), 0u) << paragraphs[1];
}

// An editor-made document's own styles: each paragraph's style stands in the style sheet
// by name, with its base and next style, and our reader gives each paragraph its style again
// and each style its base and next style.
TEST_F(Word97Save, AnEditorMadeDocumentKeepsItsStyles)
{
    MakeDocument();
    const uint16_t att = Att(u"Liberation Serif", 240);
    CStyleAtt lead;
    lead.setStyleName(BString("Lead"));
    const int leadNo = doc->styleAttArray.addNewAttr(lead);
    CStyleAtt aside;
    aside.setStyleName(BString("Aside"));
    aside.baseStyleNo = leadNo;
    aside.nextStyleNo = leadNo;
    const int asideNo = doc->styleAttArray.addNewAttr(aside);
    ASSERT_GT(leadNo, 0);
    ASSERT_GT(asideNo, 0);
    AddParagraph(u"Plain", att);
    AddParagraph(u"Aside text", att)->m_nStyleID = asideNo;
    AddParagraph(u"Plain again", att);
    Arrange();
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/styled.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;
    const Streams streams = ReadStreams(path);
    const std::string& fibBytes = streams.at("WordDocument");
    const std::string& table = streams.at("1Table");
    const uint32_t fc = Get32(fibBytes, 154 + 8 * CMsFIB::kStshf);
    const W97Bytes sheet{reinterpret_cast<const uint8_t*>(table.data()) + fc,
                         Get32(fibBytes, 158 + 8 * CMsFIB::kStshf)};
    CSTSHI header;
    header.setData(sheet, 2);
    std::vector<std::unique_ptr<CDocSTD>> styles;
    for (size_t at = 2 + Get16(table, fc), istd = 0; istd < header.cstd; ++istd) {
        const uint16_t size = sheet.u16(at);
        auto style = std::make_unique<CDocSTD>(static_cast<uint16_t>(istd));
        ASSERT_TRUE(style->setData(sheet.sub(at + 2, size), header.cbSTDBaseInFile));
        styles.push_back(std::move(style));
        at += 2 + size;
    }
    const auto named = [&](const std::u16string& name) -> const CDocSTD* {
        for (const auto& style : styles) {
            if (style->name == name) {
                return style.get();
            }
        }
        return nullptr;
    };
    ASSERT_NE(named(u"Normal"), nullptr);
    EXPECT_EQ(named(u"Normal")->istd, 0);
    ASSERT_NE(named(u"Default Paragraph Font"), nullptr);
    EXPECT_EQ(named(u"Default Paragraph Font")->stk, MsSTD::kCharacter);
    const CDocSTD* written = named(u"Aside");
    const CDocSTD* base = named(u"Lead");
    ASSERT_TRUE(written != nullptr && base != nullptr);
    EXPECT_EQ(written->istdBase, base->istd);
    EXPECT_EQ(written->istdNext, base->istd);
    EXPECT_EQ(base->istdBase, 0);
    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    const std::vector<std::string> names = StyleNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Normal");
    EXPECT_EQ(names[1], "Aside");
    EXPECT_EQ(names[2], "Normal");
    // The reader keeps the base and the next style.
    const CStyleAtt* readAside = doc->styleAttArray.getAtt(BString("Aside"));
    const CStyleAtt* readLead = doc->styleAttArray.getAtt(BString("Lead"));
    ASSERT_TRUE(readAside != nullptr && readLead != nullptr);
    EXPECT_EQ(readAside->baseStyleNo, readLead->styleNo);
    EXPECT_EQ(readAside->nextStyleNo, readLead->styleNo);
}

// What the writer writes our reader opens: an empty document, and one of as many runs and
// paragraphs of their own properties as fill many formatted disk pages of both kinds (each
// run a face, size and weight of its own), read back to the same paragraphs in the same
// sizes and weights.
TEST_F(Word97Save, WritesNothingTheReaderRefuses)
{
    base_testing::ScratchFolder saved;
    MakeDocument();
    ASSERT_EQ(Save(saved.path() + "/empty.doc"), 1) << doc->resultCode;
    ASSERT_EQ(Open(saved.path() + "/empty.doc"), 1) << doc->resultCode;
    ConvertAll();
    EXPECT_EQ(Paragraphs(), std::vector<std::string>{""});
    DropDocument();
    MakeDocument();
    const char16_t* const faces[] = {u"Liberation Serif", u"Liberation Sans", u"DejaVu Sans Mono"};
    std::vector<std::pair<int, bool>> looks;
    for (int i = 0; i < 400; ++i) {
        const int size = 160 + 20 * (i % 7);
        const bool bold = i % 2 == 0;
        looks.emplace_back(size, bold);
        AddParagraph(u"paragraph " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)),
                     Att(faces[i % 3], size, bold), Para(i % 4));
    }
    Arrange();
    const std::vector<std::string> paragraphs = Paragraphs();
    const std::string path = saved.path() + "/many.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;
    const Streams streams = ReadStreams(path);
    EXPECT_GT(Get32(streams.at("WordDocument"), 64 + 4 * 13), 1u) << "more than one character page";
    EXPECT_GT(Get32(streams.at("WordDocument"), 64 + 4 * 16), 1u) << "more than one paragraph page";
    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    EXPECT_EQ(Paragraphs(), paragraphs);
    const std::vector<std::vector<const CCharSet*>> chars = ParagraphChars();
    ASSERT_EQ(chars.size(), looks.size());
    for (size_t i = 0; i < looks.size(); ++i) {
        ASSERT_FALSE(chars[i].empty());
        const CTextAtt& att = AttOf(chars[i][0]);
        EXPECT_EQ(att.engSize, looks[i].first) << i;
        EXPECT_EQ((att.styleBits & CTextAtt::kBold) != 0, looks[i].second) << i;
    }
}

// The bookmark tables of a saved file: each name as SttbfBkmk holds it, each start's CP and
// the end its BKF names, in the document's CPs.
struct SavedBookmark {
    std::u16string name;
    uint32_t start, end;
};

std::vector<SavedBookmark> SavedBookmarks(const Streams& streams)
{
    const std::string& word = streams.at("WordDocument");
    const std::string& table = streams.at("1Table");
    const auto place = [&](int k) { return std::pair{Get32(word, 154 + 8 * k), Get32(word, 158 + 8 * k)}; };
    const auto [namesAt, namesLength] = place(CMsFIB::kSttbfBkmk);
    const auto [startsAt, startsLength] = place(CMsFIB::kPlcfBkf);
    const auto [endsAt, endsLength] = place(CMsFIB::kPlcfBkl);
    std::vector<SavedBookmark> out;
    if (namesLength == 0) {
        return out;
    }
    EXPECT_EQ(Get16(table, namesAt), 0xFFFF);
    const uint32_t n = Get32(table, namesAt + 2);
    EXPECT_EQ(startsLength, 4 * (n + 1) + 4 * n);
    EXPECT_EQ(endsLength, 4 * (n + 1));
    for (uint32_t i = 0, at = namesAt + 6; i < n; ++i) {
        SavedBookmark mark{};
        const uint16_t units = Get16(table, at);
        for (uint16_t u = 0; u < units; ++u) {
            mark.name.push_back(static_cast<char16_t>(Get16(table, at + 2 + 2 * u)));
        }
        at += 2 + 2 * units;
        mark.start = Get32(table, startsAt + 4 * i);
        const uint16_t ibkl = Get16(table, startsAt + 4 * (n + 1) + 4 * i);
        EXPECT_LT(ibkl, n);
        mark.end = Get32(table, endsAt + 4 * ibkl);
        out.push_back(mark);
    }
    // Both tables' CPs rise, and close past every one of them.
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_LE(Get32(table, startsAt + 4 * i), Get32(table, startsAt + 4 * (i + 1)));
        EXPECT_LE(Get32(table, endsAt + 4 * i), Get32(table, endsAt + 4 * (i + 1)));
    }
    return out;
}

// A bookmark mark of the document's bookmark `id` put in before the line's character `at`.
void AddBookmarkMark(CLine* line, uint32_t at, int id, bool start, uint16_t att)
{
    CCharSetArray* chars = line->charSets();
    chars->resize(chars->count() + 1);
    for (uint32_t i = chars->count() - 1; i > at; --i) {
        (*chars)[i] = (*chars)[i - 1];
    }
    (*chars)[at] = CCharSet(static_cast<uint16_t>(id), att, CCharSet::kBookmark, start ? 1 : 2);
}

int NewBookmark(FennikDoc* doc, const std::u16string& name)
{
    BString units;
    units.setUnicodeCodes(reinterpret_cast<const uint16_t*>(name.data()), static_cast<uint32_t>(name.size()));
    CBookMark* mark = doc->bookmarkArray.addItem(units, CLocation(), CLocation());
    return mark != nullptr ? mark->id : -1;
}

// Names past the format's 40 units are cut there (a surrogate pair kept whole, a cut that
// meets an earlier name given a number of its own in its tail), and bookmarks of a footnote
// and of a header are written too, at their CPs past the main text, where their texts stand.
TEST_F(Word97Save, BookmarksAreCutToTheirRecordKeptApartAndWrittenInEveryStory)
{
    MakeDocument();
    const uint16_t att = Att(u"Liberation Serif", 240);
    const std::u16string longName(50, u'a');
    const std::u16string pairAtTheCut = std::u16string(39, u'b') + u"\U0001F600" + u"tail";
    CLine* body = AddParagraph(u"Body text here", att);
    AddParagraph(u"Second paragraph", att);
    AddReference(body, 1, att);
    AddFootnote(1, u"note words", att);
    CFrame* header =
        SpecialFrame(doc->bodyPages.getPage(1), CFrame::kHeader, BRect(1440, 360, 10800, 720), {u"header words"}, att);
    struct Placed {
        CLine* line;
        uint32_t start, end;  // character indexes before the marks go in
        std::u16string name;
    };
    CLine* note = CTextProc::getFootnoteFrame(BodyFrame())->lineList()->getFirst();
    const std::vector<Placed> placed = {
        {body, 0, 4, u"short"},          {body, 5, 9, longName},
        {body, 10, 14, longName + u"b"}, {body, 0, 14, pairAtTheCut},
        {note, 1, 5, u"in the note"},    {header->lineList()->getFirst(), 0, 6, u"in the header"}};
    // Marks go in from each line's end back, so that the indexes before them hold.
    struct Mark {
        CLine* line;
        uint32_t at;
        int id;
        bool start;
    };
    std::vector<Mark> marksIn;
    for (const Placed& p : placed) {
        const int id = NewBookmark(doc, p.name);
        ASSERT_GE(id, 0);
        marksIn.push_back({p.line, p.end, id, false});
        marksIn.push_back({p.line, p.start, id, true});
    }
    std::stable_sort(marksIn.begin(), marksIn.end(), [](const Mark& a, const Mark& b) { return a.at > b.at; });
    for (const Mark& m : marksIn) {
        AddBookmarkMark(m.line, m.at, m.id, m.start, att);
    }
    Arrange();
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/marked.doc";
    ASSERT_EQ(Save(path), 1) << doc->resultCode;
    const Streams streams = ReadStreams(path);
    const std::vector<SavedBookmark> marks = SavedBookmarks(streams);
    const std::string& word = streams.at("WordDocument");
    const uint32_t ccpText = Get32(word, 0x4C);
    const auto textAt = [&](uint32_t from, uint32_t to) {
        std::u16string text;
        for (uint32_t cp = from; cp < to; ++cp) {
            text.push_back(static_cast<char16_t>(Get16(word, 1024 + 2 * cp)));
        }
        return text;
    };
    std::map<std::u16string, std::u16string> texts;
    for (const SavedBookmark& m : marks) {
        EXPECT_LE(m.name.size(), 40u);
        texts[m.name] = textAt(m.start, m.end);
    }
    EXPECT_EQ(marks.size(), placed.size());
    EXPECT_EQ(texts.size(), marks.size()) << "each name once";
    EXPECT_EQ(texts[u"short"], u"Body");
    EXPECT_EQ(texts[std::u16string(40, u'a')], u"text");
    EXPECT_EQ(texts[std::u16string(38, u'a') + u"_1"], u"here");
    EXPECT_EQ(texts[std::u16string(39, u'b')].substr(0, 4), u"Body") << "cut before the pair";
    EXPECT_EQ(texts[u"in the note"], u"note");
    EXPECT_EQ(texts[u"in the header"], u"header");
    for (const SavedBookmark& m : marks) {
        if (m.name.rfind(u"in the", 0) == 0) {
            EXPECT_GT(m.start, ccpText) << "past the main text";
        }
    }
    // LibreOffice finds each where it was put: the body's in the body, the note's in the
    // note and the header's in the header (its DOCX names take "_" for a space).
    Judge(saved.path(), {path});
    const std::string listed = saved.path() + "/marked.bookmarks";
    const std::string script =
        "import re, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for part in sorted(z.namelist()):\n"
        "    if part.startswith('word/') and part.endswith('.xml'):\n"
        "        kind = re.sub('[0-9]*[.]xml$', '', part[5:])\n"
        "        for name in re.findall(r'<w:bookmarkStart [^>]*w:name=\"([^\"]*)\"', z.read(part).decode()):\n"
        "            print(kind, name)\n";
    const std::string command = std::string(VORN_SYSTEM_PYTHON) + " " + saved.Write("bookmarks.py", script) + " " +
                                saved.path() + "/converted/marked.docx 2>&1 | sort > " + listed;
    ASSERT_EQ(std::system(command.c_str()), 0) << FileText(listed);
    const std::string found = FileText(listed);
    for (const std::string line : {"document short\n", "footnotes in_the_note\n", "header in_the_header\n"}) {
        EXPECT_NE(found.find(line), std::string::npos) << line << found;
    }
    // Our reader opens it with the main text's bookmarks (it keeps no others).
    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    EXPECT_NE(doc->bookmarkArray.getItem(BString("short")), nullptr);
}

// 65,536 bookmarks all open at once: the first 65,535 are written (a start names its end in
// 16 bits), the last one's start and end left out of both tables alike, and each end found
// its start in a step or so (never a walk over those still open).
TEST_F(Word97Save, AsManyBookmarksAsAStartNamesAreWrittenInLinearSteps)
{
    MakeDocument();
    const uint16_t att = Att(u"Liberation Serif", 240);
    constexpr int kMarks = 65536;
    CLine* opening = AddParagraph(u"x", att);
    CLine* closing = AddParagraph(u"y", att);
    std::vector<CCharSet> starts, ends;
    for (int i = 0; i < kMarks; ++i) {
        std::u16string name = u"m";
        for (char c : std::to_string(i)) {
            name.push_back(static_cast<char16_t>(c));
        }
        const int id = NewBookmark(doc, name);
        ASSERT_EQ(id, i);
        starts.emplace_back(static_cast<uint16_t>(id), att, CCharSet::kBookmark, 1);
        ends.emplace_back(static_cast<uint16_t>(id), att, CCharSet::kBookmark, 2);
    }
    const auto putBefore = [](CLine* line, const std::vector<CCharSet>& marks) {
        CCharSetArray* chars = line->charSets();
        const uint32_t kept = chars->count();
        chars->resize(kept + static_cast<uint32_t>(marks.size()));
        for (uint32_t i = 0; i < kept; ++i) {
            (*chars)[static_cast<uint32_t>(marks.size()) + i] = (*chars)[i];
        }
        for (size_t i = 0; i < marks.size(); ++i) {
            (*chars)[static_cast<uint32_t>(i)] = marks[i];
        }
    };
    putBefore(opening, starts);
    putBefore(closing, ends);
    Arrange();
    base_testing::ScratchFolder saved;
    const std::string path = saved.path() + "/many.doc";
    const long before = w97::Work().bookmarkSteps;
    ASSERT_EQ(Save(path), 1) << doc->resultCode;
    EXPECT_LE(w97::Work().bookmarkSteps - before, 4L * kMarks);
    const std::vector<SavedBookmark> marks = SavedBookmarks(ReadStreams(path));
    ASSERT_EQ(marks.size(), 65535u);
    EXPECT_EQ(marks.front().name, u"m0");
    EXPECT_EQ(marks.back().name, u"m65534");
    for (const SavedBookmark& m : marks) {
        ASSERT_EQ(m.start, 0u);
        ASSERT_EQ(m.end, 2u) << "the second paragraph's start";
    }
}

// A save whose file calls fail at each step in turn (every open, write, sync, rename and
// seek, one alone and every one from there on) keeps the target's bytes, reports its
// failure and leaves no temporary or stream file beside the target or in the engine's
// working folder; a save that outlives its failure puts a whole file in place, the
// source's summary in it, that our reader opens. Over LibreOffice's documents of shapes
// and pictures (every stream, "Data" and the drawings' records among them), of text boxes
// (their story and tables) and of a header's drawings (the headers' drawing, anchors and
// text box story).
TEST_F(Word97Save, AFailedFileCallKeepsTheTargetAndLeavesNothing)
{
    const std::string made = LibreOfficeDrawingsDocument().folder->path();
    static const std::string engineTemporary = TqGetTempPath();
    for (const char* name : {"drawings", "boxes", "headers"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Open(made + "/" + name + ".doc"), 1);
        ConvertAll();
        const std::vector<std::string> paragraphs = Paragraphs();
        base_testing::ScratchFolder target;
        base_testing::ScratchFolder temporary;
        const std::string sweptTemporary = temporary.path() + "/";
        porting::SetTempPath(sweptTemporary.c_str());
        const std::string path = target.path() + "/target.doc";
        for (const porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Write, porting::FileCall::Sync,
                                             porting::FileCall::Rename, porting::FileCall::Seek}) {
            for (const bool sticky : {false, true}) {
                int failures = 0;
                // A sample of the steps in CI; VORN_EVERY_CASE names Word97SaveFileCalls for all.
                const std::string sweep = std::string("Word97SaveFileCalls/") + name + "/" +
                                          std::to_string(static_cast<int>(call)) + (sticky ? "/from" : "");
                for (case_sample::Walk walk(sweep, 3);;) {
                    const long n = walk.step();
                    SCOPED_TRACE(testing::Message()
                                 << "call " << static_cast<int>(call) << (sticky ? " from" : "") << " number " << n);
                    target.Write("target.doc", "the old file");
                    // Each save from the document as opened: a whole one made it the target's.
                    doc->SetPathName(BString::fromLatin1(DocumentPath("table").c_str()));
                    porting::FailFileCall(call, n, sticky);
                    const int result = Save(path);
                    const bool failed = !porting::FileCallFailurePending(call);
                    porting::FailFileCall(call, 0);
                    EXPECT_EQ(base_testing::EntriesOf(target.path()), std::set<std::string>{"target.doc"});
                    EXPECT_EQ(base_testing::EntriesOf(temporary.path()), std::set<std::string>{});
                    if (!failed || result == 1) {
                        EXPECT_EQ(result, 1);
                        // Whole, the source's summary with it.
                        const Streams streams = ReadStreams(path);
                        EXPECT_EQ(streams.count("WordDocument"), 1u);
                        EXPECT_EQ(streams.count("\005SummaryInformation"), 1u);
                    } else {
                        ++failures;
                        EXPECT_EQ(target.Read("target.doc"), "the old file");
                        EXPECT_NE(doc->resultCode, 1);
                    }
                    if (!walk.next(failed)) {
                        break;
                    }
                }
                EXPECT_GT(failures, 0);
            }
        }
        porting::SetTempPath(engineTemporary.c_str());
        ASSERT_EQ(Save(path), 1);
        // The save wrote what the sweep was to fail in: the headers' drawing anchors, the
        // text boxes' story.
        const std::string word = ReadStreams(path).at("WordDocument");
        const int table = std::string(name) == "headers" ? CMsFIB::kPlcfspaHdr : CMsFIB::kPlcfspaMom;
        EXPECT_GT(Get32(word, 158 + 8 * table), 4u);
        if (std::string(name) != "drawings") {
            EXPECT_GT(Get32(word, 154 + 8 * 56 + 4) + Get32(word, 154 + 8 * 58 + 4), 0u) << "a text box story's table";
        }
        ASSERT_EQ(Open(path), 1) << doc->resultCode;
        ConvertAll();
        EXPECT_EQ(Paragraphs(), paragraphs);
    }
}

// A document saved unchanged under another name is a byte copy of its file; onto its own
// file nothing is written. A user's file under the temporary's name is left alone.
TEST_F(Word97Save, AnUnchangedDocumentIsCopiedAndLeftAloneOnItsOwnFile)
{
    const std::string source = folder.path() + "/unchanged.doc";
    folder.Write("unchanged.doc", FileText(DocumentPath("attributes")));
    ASSERT_EQ(Open(source), 1);
    ConvertAll();
    folder.Write("copy.doc.qbk", "the user's own");
    ASSERT_EQ(Save(folder.path() + "/copy.doc", false), 1);
    EXPECT_EQ(folder.Read("copy.doc"), FileText(source));
    EXPECT_EQ(folder.Read("copy.doc.qbk"), "the user's own");
    folder.Write("unchanged.doc", "replaced meanwhile");
    ASSERT_EQ(Save(source, false), 1);
    EXPECT_EQ(folder.Read("unchanged.doc"), "replaced meanwhile");
}

// A document saved under a new name is that file's from then on: saved again unchanged
// under another name it is a copy of the file it was saved to (not of the one it was
// opened from, which lacks its changes), and onto that file nothing is written.
TEST_F(Word97Save, ASavedDocumentFollowsTheFileItWasSavedTo)
{
    const std::string source = folder.path() + "/opened.doc";
    folder.Write("opened.doc", FileText(DocumentPath("attributes")));
    ASSERT_EQ(Open(source), 1);
    ConvertAll();
    CLine* first = doc->getFirstLine();
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->getCharNum(), 0);
    (*first->charSets())[0].code = u'Z';  // the edit the opened file lacks
    const std::string saved = folder.path() + "/saved.doc";
    ASSERT_EQ(Save(saved), 1) << doc->resultCode;
    EXPECT_EQ(doc->docType, 3);
    EXPECT_STREQ(doc->path.latin1(), saved.c_str());
    ASSERT_EQ(Save(folder.path() + "/copy.doc", false), 1);
    EXPECT_EQ(folder.Read("copy.doc"), FileText(saved));
    folder.Write("saved.doc", "replaced meanwhile");
    ASSERT_EQ(Save(saved, false), 1);
    EXPECT_EQ(folder.Read("saved.doc"), "replaced meanwhile");
    ASSERT_EQ(Open(folder.path() + "/copy.doc"), 1);
    ConvertAll();
    ASSERT_FALSE(Paragraphs().empty());
    EXPECT_EQ(Paragraphs()[0].substr(0, 1), "Z");
}

// The unchanged document's copy whose read fails at each of its reads in turn: the target
// keeps its old bytes and no temporary is left, or the copy is whole; never a copy cut short
// at the failed read and reported saved.
TEST_F(Word97Save, AnUnchangedCopyWhoseReadFailsKeepsTheTarget)
{
    const std::string source = folder.path() + "/unchanged.doc";
    folder.Write("unchanged.doc", FileText(DocumentPath("attributes")));
    ASSERT_EQ(Open(source), 1);
    ConvertAll();
    int failures = 0;
    for (long n = 1; n <= 3; ++n) {
        SCOPED_TRACE(testing::Message() << "read " << n);
        folder.Write("copy.doc", "the old file");
        porting::FailFileCall(porting::FileCall::Read, n, true);
        const int result = Save(folder.path() + "/copy.doc", false);
        const bool failed = !porting::FileCallFailurePending(porting::FileCall::Read);
        porting::FailFileCall(porting::FileCall::Read, 0);
        EXPECT_EQ(folder.Read("copy.doc"), failed ? "the old file" : FileText(source));
        EXPECT_EQ(result, failed ? 0 : 1);
        EXPECT_EQ(base_testing::EntriesOf(folder.path()).count("copy.doc.qbk"), 0u);
        failures += failed ? 1 : 0;
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
