// Hostile copies whose structures would cost far more than their bytes: based-on chains as
// deep as the sheet allows, pieces that read the same bytes over and over, bin tables and
// section tables of many entries. Each opens within what its bytes are worth: the steps the
// reader takes through the structure its bytes would multiply are counted, not timed.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "word97_fixture.h"

namespace {

using namespace word97_testing;

constexpr size_t kStyles = 162, kSections = 202, kCharBins = 250, kParaBins = 258, kPieces = 418, kText = 76;
constexpr size_t kLists = 154 + 73 * 8, kOverrides = 154 + 74 * 8;

uint16_t Get16(const std::string& bytes, size_t offset)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

std::string Bytes16(uint16_t value)
{
    std::string out(2, '\0');
    Put16(out, 0, value);
    return out;
}

std::string Bytes32(uint32_t value)
{
    std::string out(4, '\0');
    Put32(out, 0, value);
    return out;
}

// The structure at FIB pair `pair` replaced by `bytes`, placed at the table stream's end.
void Replace(Streams& streams, size_t pair, const std::string& bytes)
{
    std::string& table = streams["1Table"];
    Put32(streams["WordDocument"], pair, static_cast<uint32_t>(table.size()));
    Put32(streams["WordDocument"], pair + 4, static_cast<uint32_t>(bytes.size()));
    table += bytes;
}

// The document's style sheet replaced by `count` paragraph styles named "S", each based on
// the next (the last on none), each with `papx` and `chpx` as its paragraph and character
// exceptions' grpprls.
void ChainedSheet(Streams& streams, uint16_t count, const std::string& papx, const std::string& chpx = {})
{
    const std::string& table = streams.at("1Table");
    const uint32_t fc = Get32(streams.at("WordDocument"), kStyles);
    const uint16_t cbStshi = Get16(table, fc);
    std::string sheet = table.substr(fc, 2 + static_cast<size_t>(cbStshi));
    const uint16_t base = Get16(sheet, 4) == 18 ? 18 : 10;
    Put16(sheet, 2, count);
    for (uint16_t istd = 0; istd < count; ++istd) {
        std::string std(base, '\0');
        Put16(std, 0, 0x0FFE);
        Put16(std, 2, static_cast<uint16_t>(1 | (istd + 1 < count ? istd + 1 : 4095) << 4));
        const bool exceptions = !papx.empty() || !chpx.empty();
        Put16(std, 4, static_cast<uint16_t>((exceptions ? 2 : 0) | istd << 4));
        std += Bytes16(1) + Bytes16(u'S') + Bytes16(0);
        if (exceptions) {
            // Two UPXs: the paragraph's (its istd and grpprl) and the character one.
            std += Bytes16(static_cast<uint16_t>(2 + papx.size())) + Bytes16(istd) + papx;
            std += std::string(std.size() % 2, '\0') + Bytes16(static_cast<uint16_t>(chpx.size())) + chpx;
        }
        sheet += Bytes16(static_cast<uint16_t>(std.size())) + std;
    }
    Replace(streams, kStyles, sheet);
}

TEST_F(Word97Open, ABasedOnChainAsDeepAsTheSheetEnds)
{
    // 4094 styles, each based on the next: the chain is as long as a 12-bit istdBase allows.
    // Each style is found by bisection a few times (its own base, its paragraphs' runs): a
    // walk of the sheet for each would look at eight million.
    Streams streams = ReadStreams(DocumentPath("attributes"));
    constexpr long kCount = 4094, kBisection = 13;
    ChainedSheet(streams, kCount, {});
    OpenBounded(streams, {{"styles looked at", &w97::WorkCounts::styleLookups, 4 * kCount * kBisection}});
}

TEST_F(Word97Open, NestedIndentsAlongAChainStayInRange)
{
    // Five styles, each nesting its left indent 16,000 times by the largest step: the sum
    // passes what 32 bits hold. Each style's exceptions are applied once, its bases' taken
    // built: not built again along the chain of each style based on them.
    Streams streams = ReadStreams(DocumentPath("attributes"));
    constexpr long kCount = 5, kSprms = 16000;
    std::string papx;
    for (int i = 0; i < kSprms; ++i) {
        papx += Bytes16(0x4610) + Bytes16(0x7FFF);
    }
    ChainedSheet(streams, kCount, papx);
    OpenBounded(streams, {{"style sprms applied", &w97::WorkCounts::styleSprms, kCount * kSprms}});
}

TEST_F(Word97Open, PiecesReadingTheSameBytesCostNoMoreThanTheStream)
{
    // 256 pieces of 65536 8-bit characters, each the same 64 KiB of text without a mark.
    Streams streams = ReadStreams(DocumentPath("attributes"));
    std::string& word = streams["WordDocument"];
    word.resize((word.size() + 511) / 512 * 512);
    const uint32_t at = static_cast<uint32_t>(word.size());
    word += std::string(65536, 'a');
    constexpr uint32_t kCount = 256, kLength = 65536;
    std::string clx = "\x02" + Bytes32(4 * (kCount + 1) + 8 * kCount);
    for (uint32_t i = 0; i <= kCount; ++i) {
        clx += Bytes32(i * kLength);
    }
    for (uint32_t i = 0; i < kCount; ++i) {
        clx += Bytes16(0) + Bytes32(at * 2 | 0x40000000u) + Bytes16(0);
    }
    Replace(streams, kPieces, clx);
    Put32(word, kText, kCount * kLength);
    // Each character takes a byte of the stream at least: no more are read than it holds.
    const long stream = static_cast<long>(word.size());
    OpenBounded(streams, {{"characters read", &w97::WorkCounts::textReads, stream}});
}

TEST_F(Word97Open, ManyBinTableEntriesAreSearchedNotWalked)
{
    // 16384 paragraphs, and bin tables of 800,000 empty intervals before the one that holds
    // all the text: a paragraph's two lookups (its run's, its mark's) each bisect a table
    // (21 steps), where a walk would look at 800,000 entries.
    Streams streams = ReadStreams(DocumentPath("attributes"));
    std::string& word = streams["WordDocument"];
    word.resize((word.size() + 511) / 512 * 512);
    const uint32_t at = static_cast<uint32_t>(word.size());
    constexpr uint32_t kParagraphs = 16384;
    word += std::string(kParagraphs, '\r');
    std::string clx = "\x02" + Bytes32(4 * 2 + 8) + Bytes32(0) + Bytes32(kParagraphs) + Bytes16(0) +
                      Bytes32(at * 2 | 0x40000000u) + Bytes16(0);
    Replace(streams, kPieces, clx);
    Put32(word, kText, kParagraphs);
    constexpr uint32_t kEntries = 800000;
    for (const size_t pair : {kCharBins, kParaBins}) {
        const std::string& table = streams.at("1Table");
        const uint32_t page = Get32(table, Get32(word, pair) + 4 * ((Get32(word, pair + 4) - 4) / 8 + 1));
        std::string plc;
        for (uint32_t i = 0; i < kEntries; ++i) {
            plc += Bytes32(0);
        }
        plc += Bytes32(0xFFFFFFFFu);
        for (uint32_t i = 0; i < kEntries; ++i) {
            plc += Bytes32(page);
        }
        Replace(streams, pair, plc);
    }
    constexpr long kBisection = 21;
    OpenBounded(streams, {{"bin entries looked at", &w97::WorkCounts::binSteps, 2 * kParagraphs * kBisection}});
}

TEST_F(Word97Open, ManySectionsCostNoMoreThanTheirText)
{
    // A section table of 1,000,000 sections over a text of a few hundred characters: only
    // the sections that start in the text are read, and each paragraph's end bisects the
    // section starts (21 steps).
    Streams streams = ReadStreams(DocumentPath("attributes"));
    const std::string& word = streams.at("WordDocument");
    const std::string& table = streams.at("1Table");
    const uint32_t fc = Get32(word, kSections);
    const std::string sed = table.substr(fc + 8, 12);
    constexpr uint32_t kCount = 1000000;
    std::string plc;
    for (uint32_t i = 0; i <= kCount; ++i) {
        plc += Bytes32(i);
    }
    for (uint32_t i = 0; i < kCount; ++i) {
        plc += sed;
    }
    Replace(streams, kSections, plc);
    const long text = Get32(word, kText);
    constexpr long kBisection = 21;
    OpenBounded(streams, {{"sections read", &w97::WorkCounts::sectionReads, text + 1},
                          {"section starts looked at", &w97::WorkCounts::sectionSteps, text * kBisection}});
}

TEST_F(Word97Open, AParagraphOfHugeCharactersStillStopsAStep)
{
    // A page 720 twips square without margins in 14 columns, a paragraph of 1500
    // characters of the largest size, then 50 short ones: the page estimate passes 32 bits
    // and must still stop the first step short of the whole text.
    Streams streams = ReadStreams(DocumentPath("attributes"));
    ChainedSheet(streams, 1, {}, Bytes16(0x4A43) + Bytes16(32766));
    std::string& word = streams["WordDocument"];
    std::string sepx;
    for (const auto& [sprm, value] : std::vector<std::pair<uint16_t, uint16_t>>{
             {0xB01F, 720}, {0xB020, 720}, {0xB021, 0}, {0xB022, 0}, {0x9023, 0}, {0x9024, 0}, {0x900C, 0}}) {
        sepx += Bytes16(sprm) + Bytes16(value);
    }
    sepx += Bytes16(0x500B) + Bytes16(13);
    word.resize((word.size() + 1) / 2 * 2);
    const uint32_t fcSepx = static_cast<uint32_t>(word.size());
    word += Bytes16(static_cast<uint16_t>(sepx.size())) + sepx;
    const uint32_t fcSed = Get32(word, kSections);
    ASSERT_EQ(Get32(word, kSections + 4), 20u) << "one section";
    Put32(streams["1Table"], fcSed + 8 + 2, fcSepx);
    std::string text = std::string(1500, 'a') + "\r";
    for (int i = 0; i < 50; ++i) {
        text += "b\r";
    }
    const uint32_t at = static_cast<uint32_t>(word.size());
    word += text;
    const uint32_t length = static_cast<uint32_t>(text.size());
    Replace(streams, kPieces,
            "\x02" + Bytes32(4 * 2 + 8) + Bytes32(0) + Bytes32(length) + Bytes16(0) + Bytes32(at * 2 | 0x40000000u) +
                Bytes16(0));
    Put32(word, kText, length);
    const std::string out = folder.path() + "/huge.doc";
    WriteStreams(streams, out);
    ASSERT_EQ(Open(out, 1), 1);
    EXPECT_FALSE(doc->isFullyLoaded());
    ConvertAll();
    EXPECT_EQ(Paragraphs().size(), 51u);
}

// The text replaced by `paragraphs` empty paragraphs, each an item of the first override,
// which names the last of `lists` simple lists; each list's one level is `level`.
void ListItems(Streams& streams, uint32_t paragraphs, uint16_t lists, const std::string& level)
{
    std::string& word = streams["WordDocument"];
    word.resize((word.size() + 511) / 512 * 512);
    const uint32_t at = static_cast<uint32_t>(word.size());
    word += std::string(paragraphs, '\r');
    word.resize((word.size() + 511) / 512 * 512);
    // One paragraph page: a run over all the marks, its PAPX item 1 of list level 0.
    std::string page(512, '\0');
    Put32(page, 0, at);
    Put32(page, 4, at + paragraphs);
    page[8] = static_cast<char>(256 / 2);
    page.replace(256, 10, std::string("\x05\x00\x00\x0B\x46\x01\x00\x0A\x26\x00", 10));
    page[511] = 1;
    const uint32_t pn = static_cast<uint32_t>(word.size() / 512);
    word += page;
    Replace(streams, kParaBins, Bytes32(at) + Bytes32(at + paragraphs) + Bytes32(pn));
    Replace(streams, kPieces,
            "\x02" + Bytes32(4 * 2 + 8) + Bytes32(0) + Bytes32(paragraphs) + Bytes16(0) +
                Bytes32(at * 2 | 0x40000000u) + Bytes16(0));
    Put32(word, kText, paragraphs);
    std::string definitions = Bytes16(lists);
    for (uint32_t id = 1; id <= lists; ++id) {
        definitions += Bytes32(id) + Bytes32(0);
        for (int i = 0; i < 9; ++i) {
            definitions += Bytes16(0x0FFF);
        }
        definitions += std::string("\x01\x00", 2);
    }
    for (uint32_t id = 1; id <= lists; ++id) {
        definitions += level;
    }
    Replace(streams, kLists, definitions);
    Replace(streams, kOverrides, Bytes32(1) + Bytes32(lists) + std::string(12, '\0'));
}

// A level starting at 1, decimal, nothing after its number: `text` its number text, its
// placeholder at position 1.
std::string Level(const std::u16string& text)
{
    std::string level = Bytes32(1) + std::string(2, '\0') + std::string("\x01", 1) + std::string(8, '\0') +
                        std::string("\x02", 1) + std::string(12, '\0') + Bytes16(static_cast<uint16_t>(text.size()));
    for (char16_t c : text) {
        level += Bytes16(c);
    }
    return level;
}

TEST_F(Word97Open, ListNumbersCostNoMoreThanTheirLevels)
{
    // 64 empty paragraphs, each an item of one simple list whose level's number text is
    // its number and 65,534 characters more: the level's 128 KiB shown again at each item.
    Streams streams = ReadStreams(DocumentPath("attributes"));
    constexpr uint32_t kParagraphs = 64;
    ListItems(streams, kParagraphs, 1, Level(u'\0' + std::u16string(0xFFFE, u'x')));
    OpenBounded(streams, {});
    const std::vector<std::string> paragraphs = Paragraphs();
    ASSERT_EQ(paragraphs.size(), kParagraphs);
    // The numbers in all as much as sixteen times the text and a little more: the first
    // item keeps its number's start, the last has none left.
    size_t shown = 0;
    for (const std::string& paragraph : paragraphs) {
        shown += paragraph.size();
    }
    EXPECT_LE(shown, 16 * kParagraphs + 4096);
    EXPECT_EQ(paragraphs[0].substr(0, 4), "1xxx");
    EXPECT_TRUE(paragraphs.back().empty());
}

TEST_F(Word97Open, ListItemsFindTheirListsWithoutSearching)
{
    // 16,384 items of the last of 32,767 lists: a search of the definitions per item
    // would compare half a billion of them. The one override's list is found once, by
    // bisection (16 steps).
    Streams streams = ReadStreams(DocumentPath("attributes"));
    ListItems(streams, 16384, 0x7FFF, Level(std::u16string(u"\0.", 2)));
    OpenBounded(streams, {{"lists looked at", &w97::WorkCounts::listLookups, 16}});
    const std::vector<std::string> paragraphs = Paragraphs();
    ASSERT_EQ(paragraphs.size(), 16384u);
    EXPECT_EQ(paragraphs.back(), "16384.");
}

}  // namespace

namespace {

// The document's text replaced by pieces of 8-bit text, each with its own property group
// (its paragraphs' and characters' sprms), written over the text's first bytes so that the
// bin tables' runs hold them.
void PiecesWithProperties(Streams& streams, const std::vector<std::pair<std::string, std::string>>& pieces)
{
    std::string& word = streams["WordDocument"];
    const std::string& table = streams.at("1Table");
    size_t at = Get32(word, kPieces);
    while (table[at] == 1) {
        at += 3 + Get16(table, at + 1);
    }
    const uint32_t count = (Get32(table, at + 1) - 4) / 12;
    const uint32_t fc = Get32(table, at + 5 + 4 * (count + 1) + 2);
    uint32_t offset = (fc & 0x40000000u) != 0 ? (fc & ~0x40000000u) / 2 : fc;
    std::string groups, cps, pcds;
    uint32_t cp = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& [text, grpprl] = pieces[i];
        groups += "\x01" + Bytes16(static_cast<uint16_t>(grpprl.size())) + grpprl;
        cps += Bytes32(cp);
        pcds += Bytes16(0) + Bytes32(offset * 2 | 0x40000000u) + Bytes16(static_cast<uint16_t>(i << 1 | 1));
        EXPECT_LE(offset + text.size(), word.size());
        word.replace(offset, text.size(), text);
        offset += static_cast<uint32_t>(text.size());
        cp += static_cast<uint32_t>(text.size());
    }
    cps += Bytes32(cp);
    Replace(streams, kPieces, groups + "\x02" + Bytes32(static_cast<uint32_t>(cps.size() + pcds.size())) + cps + pcds);
    Put32(word, kText, cp);
}

std::string Repeated(const std::string& unit, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += unit;
    }
    return out;
}

}  // namespace

TEST_F(Word97Open, ARowOfMoreCellsThanTheFormatHoldsKeepsTheirText)
{
    // 300 cells, and a row end declaring 255 cells with the edges of two: the row holds the
    // format's 63 cells, the last of them the text of those past it.
    Streams streams = ReadStreams(DocumentPath("long"));
    const std::string inTable = Bytes16(0x2416) + "\x01";
    const std::string definition = Bytes16(0xD608) + Bytes16(8) + "\xFF" + Bytes16(0) + Bytes16(1440) + Bytes16(2880);
    PiecesWithProperties(streams, {{Repeated("x\x07", 300), inTable},
                                   {"\x07", inTable + Bytes16(0x2417) + "\x01" + definition},
                                   {"after\r", ""}});
    OpenBounded(streams, {});
    ASSERT_EQ(doc->resultCode, 1);
    std::vector<std::string> expected(300, "x");
    expected.push_back("after");
    EXPECT_EQ(Paragraphs(), expected);
    const std::vector<const CFrame*> tables = TablesIn(doc, doc->getFirstLine());
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(TableCells(tables[0]).size(), 63u);
}

TEST_F(Word97Open, TablesNestedTenThousandDeepAreReadIntoTheDeepestKept)
{
    // Each paragraph an inner table's cell 10,000 tables deep, no row ending: the tables
    // nest as deep as the reader keeps them, the text in the deepest.
    Streams streams = ReadStreams(DocumentPath("long"));
    const std::string deep = Bytes16(0x2416) + "\x01" + Bytes16(0x6649) + Bytes32(10000) + Bytes16(0x244B) + "\x01";
    PiecesWithProperties(streams, {{Repeated("y\r", 50), deep}, {"after\r", ""}});
    OpenBounded(streams, {});
    ASSERT_EQ(doc->resultCode, 1);
    std::vector<std::string> expected(50, "y");
    expected.push_back("after");
    EXPECT_EQ(Paragraphs(), expected);
    EXPECT_EQ(TablesIn(doc, doc->getFirstLine()).size(), 16u);
}

TEST_F(Word97Open, MarksNamingNothingOrPointingPastTheirStreamsShowNothing)
{
    // A picture character whose picture lies past the "Data" stream (there is none), a note
    // mark no note list names, a drawing anchor no anchor table names.
    Streams streams = ReadStreams(DocumentPath("long"));
    const std::string special = Bytes16(0x0855) + "\x01";
    PiecesWithProperties(streams, {{"a", ""},
                                   {"\x01", special + Bytes16(0x6A03) + Bytes32(0xFFFFFF00u)},
                                   {"b\rc", ""},
                                   {"\x02", special},
                                   {"d", ""},
                                   {"\x08", special},
                                   {"e\r", ""}});
    OpenBounded(streams, {});
    ASSERT_EQ(doc->resultCode, 1);
    EXPECT_EQ(Paragraphs(), (std::vector<std::string>{"ab",
                                                      "c\xEF\xBF\xBD"
                                                      "de"}));
}
