// Find and replace judged by Python's own string search over the same text: the same
// matches in the same order, the replaced text equal to str.replace, and replace-all undone
// to the text it started from.
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <map>
#include <utility>

#include "object_text_fixture.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "wordproc/tables/table.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/find_replace.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

std::u16string UnitsOf(const uint16_t* text)
{
    std::u16string out;
    for (; *text != 0; ++text) {
        out.push_back(static_cast<char16_t>(*text));
    }
    return out;
}

std::vector<uint16_t> Terminated(const std::u16string& text)
{
    std::vector<uint16_t> units(text.begin(), text.end());
    units.push_back(0);
    return units;
}

// A Python literal of the text.
std::string PyString(const std::u16string& text)
{
    std::ostringstream out;
    out << "'";
    for (const char16_t c : text) {
        out << "\\u" << std::hex;
        out.width(4);
        out.fill('0');
        out << static_cast<int>(c) << std::dec;
    }
    out << "'";
    return out.str();
}

class FindReplace : public ObjectText {
protected:
    void Search(const std::u16string& text)
    {
        const std::vector<uint16_t> units = Terminated(text);
        finder.setFindString(units.data());
    }
    void Replacement(const std::u16string& text)
    {
        const std::vector<uint16_t> units = Terminated(text);
        finder.setReplaceString(units.data());
    }
    // Every match from the search's start: its offsets in the body, in the order found.
    std::vector<int> AllMatches()
    {
        std::vector<int> found;
        for (int guard = 0; guard < 10000 && finder.find(doc) == 1; ++guard) {
            found.push_back(Offset(finder.match.start.line, finder.match.start.index));
            EXPECT_EQ(Offset(finder.match.end.line, finder.match.end.index) - found.back(), finder.searchLength);
        }
        return found;
    }
    void FromTheEnd()
    {
        finder.match.init();
        ASSERT_EQ(finder.match.end.setLocationToEndOfDoc(doc), 1);
        finder.match.start = finder.match.end;
        finder.matchCurrent = 0;
    }
    // Each needle searched with every choice of case (flag bit 0), whole words (bit 1) and
    // direction (bit 2): what `matches` finds goes to `ours`, the same search in Python to
    // `program`.
    template <typename Matches>
    void SearchEveryWay(const std::u16string& text, const std::vector<std::u16string>& needles, Matches matches,
                        std::ostringstream& program, std::vector<std::vector<int>>& ours)
    {
        for (const std::u16string& needle : needles) {
            for (int flags = 0; flags < 8; ++flags) {
                finder.init();
                Search(needle);
                finder.matchCase = (flags & 1) != 0 ? 1 : 0;
                finder.wholeWord = (flags & 2) != 0 ? 1 : 0;
                const bool backward = (flags & 4) != 0;
                finder.direction = backward ? CFindReplace::kBackward : CFindReplace::kForward;
                if (backward) {
                    FromTheEnd();
                } else {
                    finder.setStartPosition(doc);
                }
                ours.push_back(matches());
                program << "out.append(matches(" << PyString(text) << ", " << PyString(needle) << ", "
                        << (finder.matchCase != 0 ? "True" : "False") << ", "
                        << (finder.wholeWord != 0 ? "True" : "False") << ", " << (backward ? "True" : "False")
                        << "))\n";
            }
        }
    }

    // The document's plain-text save.
    std::string TextExport()
    {
        EXPECT_EQ(doc->doExportText(BString::fromLatin1((folder.path() + "/doc.txt").c_str())), 1);
        return folder.Read("doc.txt");
    }

    CFindReplace finder;
    base_testing::ScratchFolder folder;
};

// Random paragraphs of a few letters in both cases (accented ones too) and spaces.
std::vector<std::u16string> RandomParagraphs(unsigned seed, int count)
{
    const std::u16string alphabet = u"aAbB \u00E9\u00C9";
    std::mt19937 random(seed);
    std::vector<std::u16string> paragraphs;
    for (int p = 0; p < count; ++p) {
        std::u16string text;
        const int length = 5 + static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            text.push_back(alphabet[random() % alphabet.size()]);
        }
        paragraphs.push_back(text);
    }
    return paragraphs;
}

// Python's search for every match of a needle (overlaps included), in the order a forward
// or backward search meets them.
constexpr const char* kPythonMatches =
    "import json\nout = []\n"
    "def matches(text, needle, case, whole, backward):\n"
    "    hay, pin = (text, needle) if case else (text.lower(), needle.lower())\n"
    "    found = []\n"
    "    i = hay.find(pin)\n"
    "    while i >= 0:\n"
    "        end = i + len(pin)\n"
    "        if not whole or ((i == 0 or text[i-1].isspace()) and (end == len(text) or "
    "text[end].isspace())):\n"
    "            found.append(i)\n"
    "        i = hay.find(pin, i + 1)\n"
    "    return found[::-1] if backward else found\n";

std::string JsonOf(const std::vector<std::vector<int>>& lists)
{
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < lists.size(); ++i) {
        out << (i == 0 ? "" : ", ") << "[";
        for (size_t j = 0; j < lists[i].size(); ++j) {
            out << (j == 0 ? "" : ", ") << lists[i][j];
        }
        out << "]";
    }
    out << "]\n";
    return out.str();
}

// Forward and backward, with and without case, as whole words or anywhere: the offsets
// Python's search finds (overlaps included) in the order it finds them; a needle ending in a
// paragraph mark is found at the text's last one too, backward from the end as forward.
TEST_F(FindReplace, FindsWhatPythonFindsInTheSameOrder)
{
    const std::vector<std::u16string> needles = {u"ab", u"a", u"aA", u"\u00E9b", u"ba b", u"b", u"\n", u"b\n"};
    std::ostringstream program;
    program << kPythonMatches;
    std::vector<std::vector<int>> ours;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        Start(RandomParagraphs(seed, 6));
        const std::u16string text = BodyText();
        SearchEveryWay(
            text, needles, [this] { return AllMatches(); }, program, ours);
    }
    size_t found = 0;
    for (const std::vector<int>& m : ours) {
        found += m.size();
    }
    EXPECT_GT(found, 100u) << "the texts hold matches to judge";
    program << "print(json.dumps(out))\n";
    EXPECT_EQ(RunPython(program.str()), JsonOf(ours));
}

// The document's text as the search meets it: a text box's text and each cell's text (row
// by row) at their anchor, set apart (and the cells from each other) by a separator Python
// counts as white space, as a text's end counts for a whole word; every place's offset in it.
class ObjectFind : public FindReplace {
protected:
    static constexpr char16_t kSeparator = u'\x1e';

    void Flatten(CLine* line)
    {
        for (; line != nullptr; line = line->getNext()) {
            for (int i = 0; i <= line->getCharNum(); ++i) {
                offsets[{line, i}] = static_cast<int>(text.size());
                const CCharSet* entry = i < line->getCharNum() ? line->getCharSet(i) : nullptr;
                if (entry == nullptr) {
                    continue;
                }
                if (entry->isAnchorLink()) {
                    text.push_back(kSeparator);
                    CFrame* frame = entry->getFrame(doc);
                    if (frame->m_nType == CFrame::kTable) {
                        auto* table = static_cast<CBTable*>(frame->m_pContent);
                        bool firstCell = true;
                        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
                            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                                // A cell's text ends where the next one starts: a word edge.
                                if (!firstCell) {
                                    text.push_back(kSeparator);
                                }
                                firstCell = false;
                                Flatten(cell->m_pFrame->getFirstLine());
                            }
                        }
                    } else if (frame->isTextFrame()) {
                        Flatten(frame->getFirstLine());
                    }
                    text.push_back(kSeparator);
                } else if (entry->isReadable()) {
                    text.push_back(entry->isCROrSoftEnterLink() ? u'\n' : static_cast<char16_t>(entry->code));
                }
            }
        }
    }
    int OffsetOf(const CLocation& at) const
    {
        const auto found = offsets.find({at.line, at.index});
        return found != offsets.end() ? found->second : -1;
    }
    std::vector<int> AllMatchesInObjects()
    {
        std::vector<int> found;
        for (int guard = 0; guard < 10000 && finder.find(doc) == 1; ++guard) {
            found.push_back(OffsetOf(finder.match.start));
            EXPECT_EQ(OffsetOf(finder.match.end) - found.back(), finder.searchLength);
        }
        return found;
    }

    std::u16string text;
    std::map<std::pair<const CLine*, int>, int> offsets;
};

// The same judge over a body whose paragraphs hold text boxes and tables: the matches in the
// objects' texts come where the objects are anchored, either way, the marks ending the body,
// the boxes and the cells among them.
TEST_F(ObjectFind, FindsWhatPythonFindsInTextBoxesAndCells)
{
    const std::vector<std::u16string> needles = {u"ab", u"a", u"Ba", u"b a", u"\n"};
    std::ostringstream program;
    program << kPythonMatches;
    std::vector<std::vector<int>> ours;
    for (unsigned seed = 11; seed <= 12; ++seed) {
        Start(RandomParagraphs(seed, 4));
        std::vector<std::u16string> words = RandomParagraphs(seed + 100, 7);
        CLine* second = doc->getFirstLine()->getNext();
        Anchor(doc->getFirstLine(), 2, TextBox({words[0], words[1]}));
        Anchor(second, 3, Table(2, 2, {words[2], words[3], u"", words[4]}));
        Anchor(second, 1, TextBox({words[5]}));
        Anchor(second, 0, NewFrame(CFrame::kRect));
        text.clear();
        offsets.clear();
        Flatten(doc->getFirstLine());
        SearchEveryWay(
            text, needles, [this] { return AllMatchesInObjects(); }, program, ours);
    }
    int inObjects = 0;
    for (const std::vector<int>& m : ours) {
        for (const int at : m) {
            inObjects += at > static_cast<int>(text.find(kSeparator)) ? 1 : 0;
        }
    }
    EXPECT_GT(inObjects, 20) << "the objects' texts hold matches to judge";
    program << "print(json.dumps(out))\n";
    EXPECT_EQ(RunPython(program.str()), JsonOf(ours));
}

// A match that takes in the last entry of a text (the body's, a text box's, a cell's last
// paragraph mark) ends where the walk cannot step on: it still counts, either way. Backward
// from the document's end (where a caret stands, before its last mark) the search takes
// that mark in, as Python's search of the whole text from its end does.
TEST_F(ObjectFind, AMatchEndingAtTheEndOfATextCounts)
{
    Start({u"ab", u"x ab"});
    CLine* second = doc->getFirstLine()->getNext();
    Anchor(second, 0, TextBox({u"ab"}));
    Anchor(second, 1, Table(1, 2, {u"b ab", u" ab"}));
    Flatten(doc->getFirstLine());
    std::ostringstream program;
    program << kPythonMatches;
    std::vector<std::vector<int>> ours;
    for (int flags = 0; flags < 4; ++flags) {
        finder.init();
        Search(u"ab\n");
        finder.wholeWord = (flags & 1) != 0 ? 1 : 0;
        const bool backward = (flags & 2) != 0;
        finder.direction = backward ? CFindReplace::kBackward : CFindReplace::kForward;
        if (backward) {
            FromTheEnd();
        } else {
            finder.setStartPosition(doc);
        }
        ours.push_back(AllMatchesInObjects());
        program << "out.append(matches(" << PyString(text) << ", 'ab\\n', False, "
                << (finder.wholeWord != 0 ? "True" : "False") << ", " << (backward ? "True" : "False") << "))\n";
    }
    program << "assert len(out[0]) == 5 and len(out[2]) == 5, out\nprint(json.dumps(out))\n";
    EXPECT_EQ(RunPython(program.str()), JsonOf(ours));
}

// Replace-all through the text boxes' and the cells' texts: the flattened text is Python's
// str.replace of it; one undo gives back the page stream and the text export byte for byte,
// one redo the replaced ones. Each case on a document of its own. "zq" stands only on the
// last line of the box's text and on the last line of a cell's text, its second paragraph.
class ObjectReplaceAll : public ObjectFind,
                         public testing::WithParamInterface<std::pair<std::u16string, std::u16string>> {
protected:
    std::u16string Flattened()
    {
        text.clear();
        offsets.clear();
        Flatten(doc->getFirstLine());
        return text;
    }
};

TEST_P(ObjectReplaceAll, EqualsStrReplaceAndUndoesWhole)
{
    const std::u16string search = GetParam().first;
    const std::u16string replacement = GetParam().second;
    Start({u"ab xab", u"yab ab"});
    CLine* second = doc->getFirstLine()->getNext();
    Anchor(doc->getFirstLine(), 2, TextBox({u"ab", u"cab ab", u"ab zq"}));
    CFrame* table = Table(2, 2, {u"ab ab", u"", u"b", u"aab"});
    // A second paragraph in the last cell: its last line is not its first.
    auto* cellLines = static_cast<CLineList*>(
        table_testing::At(static_cast<CBTable*>(table->m_pContent), 1, 1)->m_pFrame->m_pContent);
    auto* lastOfCell = new CLine();
    for (const char16_t c : std::u16string(u"ab zq\n")) {
        lastOfCell->charSets()->Add(CCharSet(c, att, 0, 0));
    }
    cellLines->insertAtTail(lastOfCell);
    Anchor(second, 3, table);
    Arrange();
    // The objects were anchored by hand: an edit of each line first lays them out as the
    // engine does, so what undo restores is the engine's own layout.
    finder.init();
    finder.matchCase = 1;
    finder.direction = CFindReplace::kForward;
    Search(u"b");
    Replacement(u"b");
    ASSERT_GT(finder.replaceAll(doc), 0);
    undo().resetUndoData();
    const std::u16string before = Flattened();
    const std::string streamBefore = Stream();
    const std::string layoutBefore = Dump() + LayoutDump();
    const std::string exportBefore = TextExport();
    finder.init();
    finder.matchCase = 1;
    finder.direction = CFindReplace::kForward;
    Search(search);
    Replacement(replacement);
    const int made = finder.replaceAll(doc);
    const std::u16string after = Flattened();
    std::ostringstream program;
    program << "before = " << PyString(before) << "\n"
            << "print(before.count(" << PyString(search) << "), before.replace(" << PyString(search) << ", "
            << PyString(replacement) << ") == " << PyString(after) << ")\n";
    EXPECT_EQ(RunPython(program.str()), std::to_string(made) + " True\n");
    EXPECT_GT(made, 0);
    const std::string streamAfter = Stream();
    const std::string exportAfter = TextExport();
    ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1);
    EXPECT_EQ(Flattened(), before);
    EXPECT_EQ(TextExport(), exportBefore);
    EXPECT_EQ(Dump() + LayoutDump(), layoutBefore);
    EXPECT_EQ(Stream(), streamBefore);
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "one group";
    ASSERT_EQ(undo().doRedo(nullptr, &engine()), 1);
    EXPECT_EQ(Flattened(), after);
    EXPECT_EQ(Stream(), streamAfter);
    EXPECT_EQ(TextExport(), exportAfter);
    EXPECT_EQ(undo().isRedoAvailable(), 0);
}

INSTANTIATE_TEST_SUITE_P(Replacements, ObjectReplaceAll,
                         testing::Values(std::make_pair(std::u16string(u"ab"), std::u16string(u"XYZ")),
                                         std::make_pair(std::u16string(u"ab"), std::u16string()),
                                         std::make_pair(std::u16string(u"ab ab"), std::u16string(u"q")),
                                         std::make_pair(std::u16string(u"zq"), std::u16string(u"ZQ!"))));

// The find steps of the interface over the same document, from a caret in the middle: every
// match once in Python's order from the caret on, around the document's end, then the end of
// the search (16) back at the first one.
TEST_F(ObjectFind, FindStepsWrapAroundAsPythonOrders)
{
    Start(RandomParagraphs(13, 4));
    std::vector<std::u16string> words = RandomParagraphs(113, 4);
    CLine* second = doc->getFirstLine()->getNext();
    Anchor(doc->getFirstLine(), 2, TextBox({words[0]}));
    Anchor(second, 3, Table(1, 2, {words[1], words[2]}));
    Flatten(doc->getFirstLine());
    const int caretAt = Offset(second, 1);  // a body offset: the body has no objects' text before it
    std::ostringstream program;
    program << kPythonMatches
            << "def steps(found, backward, at, n):\n"
               "    if backward:\n"
               "        first = [m for m in found if m + n <= at]\n"
               "        return first + [m for m in found if m + n > at]\n"
               "    return [m for m in found if m >= at] + [m for m in found if m < at]\n";
    std::vector<std::vector<int>> ours;
    for (const std::u16string& needle : {std::u16string(u"ab"), std::u16string(u"A"), std::u16string(u"\n")}) {
        for (int flags = 0; flags < 4; ++flags) {
            const bool backward = (flags & 2) != 0;
            finder.init();
            Search(needle);
            finder.matchCase = (flags & 1) != 0 ? 1 : 0;
            finder.direction = backward ? CFindReplace::kBackward : CFindReplace::kForward;
            caret().update(At(caretAt), CCaret::kCaret, 1, 0);
            std::vector<int> found;
            int result = CFindReplace::kFound;
            for (int guard = 0; guard < 200; ++guard) {
                result = finder.OnFind(doc, nullptr, 0, 0);
                if (result != CFindReplace::kFound) {
                    break;
                }
                found.push_back(OffsetOf(finder.match.start));
            }
            EXPECT_EQ(result, found.empty() ? CFindReplace::kNotFound : CFindReplace::kSearchEnded);
            ours.push_back(found);
            program << "out.append(steps(matches(" << PyString(text) << ", " << PyString(needle) << ", "
                    << (finder.matchCase != 0 ? "True" : "False") << ", False, " << (backward ? "True" : "False")
                    << "), " << (backward ? "True" : "False") << ", " << OffsetOf(At(caretAt)) << ", " << needle.size()
                    << "))\n";
        }
    }
    size_t total = 0;
    for (const std::vector<int>& m : ours) {
        total += m.size();
    }
    EXPECT_GT(total, 30u) << "matches to judge";
    program << "print(json.dumps(out))\n";
    EXPECT_EQ(RunPython(program.str()), JsonOf(ours));
}

// A letter written with a combining mark and its precomposed form find each other forward
// (either way round); backward only the same codes match.
TEST_F(FindReplace, CombiningMarksMatchTheirPrecomposedLettersForward)
{
    const std::u16string decomposed = u"e\u0301";
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string search;
        uint8_t direction;
        std::vector<std::pair<int, int>> matches;  // start and length in the body's codes
    } cases[] = {
        {"precomposed search, both forms",
         u"caf" + decomposed + u" caf\u00E9",
         u"caf\u00E9",
         CFindReplace::kForward,
         {{0, 5}, {6, 4}}},
        {"decomposed search, both forms",
         u"caf" + decomposed + u" caf\u00E9",
         u"caf" + decomposed,
         CFindReplace::kForward,
         {{0, 5}, {6, 4}}},
        {"precomposed search backward",
         u"caf" + decomposed + u" caf\u00E9",
         u"caf\u00E9",
         CFindReplace::kBackward,
         {{6, 4}}},
        {"the mark alone in the search", u"xe\u0301 e", u"\u00E9", CFindReplace::kForward, {{1, 2}}},
        {"upper case without case", u"E\u0301t\u00E9", u"\u00E9", CFindReplace::kForward, {{0, 2}, {3, 1}}},
        {"a base letter still matches alone", u"e\u0301", u"e", CFindReplace::kForward, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({c.text});
        finder.init();
        finder.direction = c.direction;
        Search(c.search);
        if (c.direction == CFindReplace::kBackward) {
            FromTheEnd();
        } else {
            finder.setStartPosition(doc);
        }
        std::vector<std::pair<int, int>> found;
        while (finder.find(doc) == 1 && found.size() < 10) {
            const int start = Offset(finder.match.start.line, finder.match.start.index);
            found.emplace_back(start, Offset(finder.match.end.line, finder.match.end.index) - start);
        }
        EXPECT_EQ(found, c.matches);
    }
}

// The jump to the next occurrence of a code: where it stops and what it answers.
TEST_F(ObjectFind, TheJumpStopsAtTheCodeAtMarksAndAtObjectTexts)
{
    Start({u"xAb\u0301a", u"q"});
    CLine* first = doc->getFirstLine();
    Anchor(first, 5, TextBox({u"in"}));  // "xAb\u0301a<box>" then the mark
    struct Case {
        const char* name;
        int from;
        uint16_t code;
        int exact;
        int result;
        std::u16string at;  // the codes from where it stopped to the line's end
    } cases[] = {
        {"found without case", 0, u'a', 0, 6, u"Ab\u0301a\n"},
        {"found exactly", 2, u'a', 1, 6, u"a\n"},
        {"before a letter a mark follows", 1, u'a', 1, 1, u"b\u0301a\n"},
        {"into the text box", 4, u'z', 1, 4, u"in\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRange range;
        range.start.setLocation(first, c.from, -1);
        range.end = range.start;
        EXPECT_EQ(range.moveToNextCharacterEx(c.code, c.exact), c.result);
        EXPECT_TRUE(range.start == range.end);
        std::u16string rest;
        for (int i = range.end.index; i < range.end.line->getCharNum(); ++i) {
            const CCharSet* entry = range.end.line->getCharSet(i);
            if (entry->isReadable()) {
                rest.push_back(entry->isCRLink() ? u'\n' : static_cast<char16_t>(entry->code));
            }
        }
        EXPECT_EQ(rest, c.at);
    }
    // Out of the box just after its anchor, on to the next paragraph, then the body's end.
    CLocation at;
    at.setLocation(doc->getFirstLine()->getCharSet(5)->getFrame(doc)->getFirstLine(), 0, -1);
    EXPECT_EQ(at.moveToNextCharacterEx(u'z', 1), 4);
    EXPECT_EQ(at.line, first);
    EXPECT_EQ(at.index, 6);
    EXPECT_EQ(at.moveToNextCharacterEx(u'z', 1), 3);
    EXPECT_EQ(at.moveToNextCharacterEx(u'z', 1), 0);
}

TEST_F(FindReplace, AnEmptySearchStringOrNoDocumentFindsNothing)
{
    Start({u"abc"});
    finder.setStartPosition(doc);
    EXPECT_EQ(finder.find(doc), -1);
    Search(u"b");
    EXPECT_EQ(finder.find(nullptr), 0);
    EXPECT_EQ(finder.replace(nullptr), 0);
    EXPECT_EQ(finder.replaceAll(nullptr), 0);
    EXPECT_EQ(finder.replace(doc), 0) << "no current match";
    EXPECT_EQ(BodyText(), u"abc\n");
    Search(u"");
    EXPECT_EQ(finder.searchLength, 0) << "an empty text empties the search";
}

// Replace-all against str.replace (left to right, no overlaps), each request making at most
// 100 replacements. The requests of one replace-all are one action however many records it
// makes, also past the history's 300: one undo takes it back to the text it started with,
// page stream and text export byte for byte, and one redo replays it whole.
TEST_F(FindReplace, ReplaceAllEqualsStrReplaceAndUndoesCompletely)
{
    const std::u16string mixed = u"aab abab x aaab ab ab ab";  // 7 of "ab"
    std::u16string tenTimes;
    for (int i = 0; i < 10; ++i) {
        tenTimes += u"ab ";
    }
    struct Case {
        const char* name;
        std::u16string search;
        std::u16string replacement;
        std::u16string paragraph;
        int paragraphs;
    } cases[] = {
        {"longer", u"ab", u"XYZ", mixed, 5},
        {"shorter", u"aab", u"q", mixed, 5},
        {"overlapping candidates", u"aa", u"a", mixed, 5},
        {"exactly one request's limit", u"ab", u"Q", tenTimes, 10},
        {"400 occurrences in five requests", u"ab", u"Q", tenTimes, 40},
        {"1000 occurrences in eleven requests", u"ab", u"", tenTimes, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::u16string> paragraphs(static_cast<size_t>(c.paragraphs), c.paragraph);
        Start(paragraphs);
        CaretAt(0);
        Type(u"x");  // an action before: the replace-all's undo stops at it
        const std::u16string before = BodyText();
        const std::string streamBefore = Stream();
        const std::string exportBefore = TextExport();
        finder.init();
        finder.matchCase = 1;
        finder.direction = CFindReplace::kForward;
        Search(c.search);
        Replacement(c.replacement);
        int total = 0;
        int requests = 0;
        // The interface asks again while a request stopped at its limit; each request starts
        // again at the document's start.
        for (int made = CFindReplace::kMaxReplacements; made == CFindReplace::kMaxReplacements;) {
            made = finder.replaceAll(doc);
            EXPECT_LE(made, CFindReplace::kMaxReplacements);
            total += made;
            ++requests;
            ASSERT_LT(requests, 20);
        }
        std::ostringstream program;
        program << "before = " << PyString(before) << "\n"
                << "after = before.replace(" << PyString(c.search) << ", " << PyString(c.replacement) << ")\n"
                << "print(before.count(" << PyString(c.search) << "))\n"
                << "print(after == " << PyString(BodyText()) << ")\n";
        std::istringstream judged(RunPython(program.str()));
        int count = 0;
        std::string same;
        judged >> count >> same;
        EXPECT_EQ(same, "True") << "the replaced text differs from str.replace";
        EXPECT_EQ(total, count);
        // The typing before gives way once the replace-all outgrows the history's 300.
        const bool typingKept = total < 300;
        EXPECT_EQ(GroupCount(), typingKept ? 2 : 1);
        const std::u16string after = BodyText();
        const std::string streamAfter = Stream();
        const std::string exportAfter = TextExport();
        ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1);
        EXPECT_EQ(BodyText(), before) << "one undo restores the text";
        EXPECT_EQ(Stream(), streamBefore) << "and the page stream";
        EXPECT_EQ(TextExport(), exportBefore) << "and the text export, byte for byte";
        ASSERT_EQ(undo().doRedo(nullptr, &engine()), 1);
        EXPECT_EQ(BodyText(), after) << "one redo replays every replacement";
        EXPECT_EQ(Stream(), streamAfter);
        EXPECT_EQ(TextExport(), exportAfter);
        EXPECT_EQ(undo().isRedoAvailable(), 0);
        ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1);
        if (typingKept) {
            ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1) << "then the typing";
        }
        EXPECT_EQ(undo().isUndoAvailable(), 0);
    }
}

// Only the requests of one replace-all share a group: another action in between, an undo,
// or a new search run, and the next request is an action of its own.
TEST_F(FindReplace, ReplaceAllRequestsJoinOnlyTheirOwnReplaceAll)
{
    std::u16string tenTimes;
    for (int i = 0; i < 10; ++i) {
        tenTimes += u"ab ";
    }
    struct Case {
        const char* name;
        std::function<void()> between;
        int groups;  // after the second request
    } cases[] = {
        {"nothing between", [] {}, 1},
        {"typing between",
         [this] {
             CaretAt(0);
             Type(u"z");
         },
         3},
        {"an undo and redo between: the group whole again",
         [this] {
             ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1);
             ASSERT_EQ(undo().doRedo(nullptr, &engine()), 1);
         },
         1},
        {"a new search run between",
         [this] {
             finder.setEndSearch(doc);
             finder.matchCase = 1;
             Search(u"ab");
             Replacement(u"Q");
         },
         2},
        // Straight after a request of exactly the limit, with nothing recorded between: a
        // replace-all that replaces anything else is a user action of its own.
        {"another replacement straight after", [this] { Replacement(u"W"); }, 2},
        {"another search string straight after", [this] { Search(u"ab "); }, 2},
        {"case folding switched straight after", [this] { finder.matchCase = 0; }, 2},
        {"whole words switched straight after", [this] { finder.wholeWord = 1; }, 2},
        {"the same texts set again: still its further request",
         [this] {
             Search(u"ab");
             Replacement(u"Q");
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::vector<std::u16string>(15, tenTimes));
        const std::u16string before = BodyText();
        finder.init();
        finder.matchCase = 1;
        Search(u"ab");
        Replacement(u"Q");
        ASSERT_EQ(finder.replaceAll(doc), CFindReplace::kMaxReplacements);
        c.between();
        ASSERT_EQ(finder.replaceAll(doc), 50);
        EXPECT_EQ(GroupCount(), c.groups);
        while (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1);
        }
        EXPECT_EQ(BodyText(), before);
    }
}

// Each heap request of a replace-all request that continues a replace-all's group refused
// in turn: the replacements made are the first ones, in order, and all of them are in the
// one group, so one undo gives the text the replace-all started from, page stream byte for
// byte. VORN_REPLACE_ALL_EVERY_CASE=1 refuses every request; CI refuses a spread sample.
TEST_F(FindReplace, ARefusedRequestKeepsTheReplaceAllsGroupWhole)
{
    std::u16string tenTimes;
    for (int i = 0; i < 10; ++i) {
        tenTimes += u"ab ";
    }
    std::u16string before;
    std::string streamBefore;
    int made = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        Start(std::vector<std::u16string>(12, tenTimes));
        before = BodyText();
        streamBefore = Stream();
        finder.init();
        finder.matchCase = 1;
        Search(u"ab");
        Replacement(u"XYZ");  // longer: the document grows after the record
        // A first request at its limit: the refusals fall in the one that continues it.
        ASSERT_EQ(finder.replaceAll(doc), CFindReplace::kMaxReplacements);
    };
    sweep.operation = [&] { made = CFindReplace::kMaxReplacements + finder.replaceAll(doc); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        Arrange();
        std::u16string expected = before;
        size_t at = 0;
        for (int n = 0; n < made && (at = expected.find(u"ab", at)) != std::u16string::npos; ++n) {
            expected.replace(at, 2, u"XYZ");
        }
        ASSERT_EQ(BodyText(), expected) << made << " replaced";
        ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1);
        EXPECT_EQ(BodyText(), before) << "one undo takes back every replacement made";
        EXPECT_EQ(Stream(), streamBefore);
        EXPECT_EQ(undo().isUndoAvailable(), 0) << "and the history holds nothing else";
    };
    sweep.release = [&] {
        undo().resetUndoData();
        Start({});
    };
    // About 400 requests, twenty to a replacement: every nineteenth falls on each of them in turn.
    sweep.stride = std::getenv("VORN_REPLACE_ALL_EVERY_CASE") != nullptr ? 1 : 19;
    // Once without refusals: the document's tables hold what the run adds to them.
    sweep.prepare();
    sweep.operation();
    sweep.check();
    sweep.release();
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// One replace step with each heap request refused in turn: the text is the one before, with
// no record of a replacement not made, or the one after, with a record undoing it, or no
// history at all.
TEST_F(FindReplace, ARefusedReplaceLeavesNoRecordOfAReplacementNotMade)
{
    const std::u16string before = u"one ab two\n";
    const std::u16string after = u"one XYZ two\n";
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        Start({u"one ab two"});
        finder.init();
        finder.matchCase = 1;
        Search(u"ab");
        Replacement(u"XYZ");
        finder.setStartPosition(doc);
        ASSERT_EQ(finder.find(doc), 1);
    };
    sweep.operation = [&] { finder.replace(doc); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        Arrange();
        const std::u16string now = BodyText();
        ASSERT_TRUE(now == before || now == after) << Utf8(now);
        if (now == before) {
            EXPECT_EQ(undo().isUndoAvailable(), 0) << "a record of a replacement not made";
        } else if (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1);
            EXPECT_EQ(BodyText(), before);
        }
    };
    sweep.release = [&] {
        undo().resetUndoData();
        Start({});
    };
    sweep.prepare();
    sweep.operation();
    sweep.check();
    sweep.release();
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// In a replace-all run a match extended far down the document moves the progress on by nine
// for each fifteenth of the document's height its line lies below; other searches leave it.
TEST_F(FindReplace, ReplaceAllProgressMovesWhileMatchesExtendDownTheDocument)
{
    std::vector<std::u16string> text(80, u"filler text of a paragraph that takes a line or two");
    text.push_back(u"needle");
    Start(text);
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    for (const uint8_t mode : {uint8_t{0}, uint8_t{CFindReplace::kReplaceAllRun}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        finder.init();
        finder.direction = CFindReplace::kForward;
        Search(u"needle");
        finder.setStartPosition(doc);
        finder.mode = mode;
        g_FennikThreadAtom.progressDone = 1;
        g_FennikThreadAtom.progressTotal = 1000;
        ASSERT_EQ(finder.find(doc), 1);
        if (mode == 0) {
            EXPECT_EQ(finder.yieldCounter, 0);
            EXPECT_EQ(g_FennikThreadAtom.progressDone, 1);
        } else {
            EXPECT_GT(finder.yieldCounter, 0);
            EXPECT_EQ(g_FennikThreadAtom.progressDone, 1 + 9 * finder.yieldCounter);
        }
    }
}

// One replacement at a time, either way: the undo record keeps the text that stood there
// (not the search string it matched without case), and a backward run still finds the
// match just in front of the one it replaced.
TEST_F(FindReplace, ReplaceStepsKeepWhatStoodThereForUndo)
{
    struct Case {
        const char* name;
        uint8_t direction;
        std::u16string text;
        std::u16string search;
        std::u16string replaced;
    } cases[] = {
        {"forward, without case", CFindReplace::kForward, u"Foo fOO", u"foo", u"xy xy\n"},
        {"backward, adjacent matches", CFindReplace::kBackward, u"abab", u"ab", u"xyxy\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({c.text});
        const std::u16string before = BodyText();
        finder.init();
        finder.direction = c.direction;
        Search(c.search);
        Replacement(u"xy");
        if (c.direction == CFindReplace::kBackward) {
            FromTheEnd();
        } else {
            finder.setStartPosition(doc);
        }
        int made = 0;
        while (finder.find(doc) == 1) {
            ASSERT_EQ(finder.replace(doc), 1);
            EXPECT_EQ(finder.matchCurrent, 0);
            EXPECT_EQ(finder.replace(doc), 0) << "a replace needs a fresh match";
            ASSERT_LT(++made, 10);
        }
        EXPECT_EQ(made, 2);
        EXPECT_EQ(BodyText(), c.replaced);
        while (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1);
        }
        EXPECT_EQ(BodyText(), before) << "undo puts back what stood there";
    }
}

// Random runs of plain, bold, italic and bold italic text (two bold attributes that differ
// only in size among them) over random paragraphs; the attribute ids of each character.
class AttributeFind : public FindReplace {
protected:
    void StartWithRuns(unsigned seed, int paragraphs = 5)
    {
        Start(RandomParagraphs(seed, paragraphs));
        CTextAtt base = *doc->textAttArray.getAttr(att);
        base.styleBits = static_cast<uint16_t>(base.styleBits & ~(CTextAtt::kBold | CTextAtt::kItalic));
        std::vector<uint16_t> ids;
        for (const uint16_t bits : {0, 0x8000, 0x4000, 0xC000, 0x8000}) {
            CTextAtt variant = base;
            variant.styleBits = static_cast<uint16_t>(base.styleBits | bits);
            if (ids.size() == 4) {
                variant.hanSize = variant.engSize = static_cast<uint16_t>(base.engSize + 40);
            }
            ids.push_back(doc->textAttArray.getAttrID(variant));
        }
        std::mt19937 random(seed);
        uint16_t current = ids[0];
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                CCharSet* entry = line->getCharSet(i);
                if (random() % 3 == 0) {
                    current = ids[random() % ids.size()];
                }
                if (!entry->isCRLink()) {
                    entry->attrId = current;
                }
            }
        }
        Arrange();
    }
    // The body's attribute ids, style bits and marks as Python lists.
    std::string PythonRuns()
    {
        std::ostringstream ids, bits, marks;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* entry = line->getCharSet(i);
                ids << entry->attrId << ",";
                bits << entry->attr()->styleBits << ",";
                marks << (entry->isCROrSoftEnterLink() ? 1 : 0) << ",";
            }
        }
        return "ids = [" + ids.str() + "]\nbits = [" + bits.str() + "]\nmarks = [" + marks.str() + "]\n";
    }
};

// The attribute search against a Python model: each character with every wanted flag starts
// a match that runs on over its attribute (not over paragraph marks), forward and backward.
TEST_F(AttributeFind, FindsTheRunsPythonFinds)
{
    std::ostringstream program;
    program << "import json\nout = []\n"
               "def runs(ids, bits, marks, want, backward, end):\n"
               "    ok = lambda i: not marks[i] and (bits[i] & want) == want\n"
               "    same = lambda i, j: ids[j] == ids[i] and not marks[j]\n"
               "    found = []\n"
               "    if not backward:\n"
               "        i = 0\n"
               "        while i < len(ids):\n"
               "            if ok(i):\n"
               "                j = i + 1\n"
               "                while j < len(ids) and same(i, j): j += 1\n"
               "                found.append([i, j - i]); i = j\n"
               "            else: i += 1\n"
               "    else:\n"
               "        i = end\n"
               "        while i > 0:\n"
               "            if ok(i - 1):\n"
               "                j = i - 1\n"
               "                while j > 0 and same(i - 1, j - 1): j -= 1\n"
               "                found.append([j, i - j]); i = j\n"
               "            else: i -= 1\n"
               "    return found\n";
    std::ostringstream mine;
    mine << "[";
    bool firstList = true;
    size_t total = 0;
    for (unsigned seed = 21; seed <= 22; ++seed) {
        StartWithRuns(seed);
        program << PythonRuns();
        for (const int32_t mask : {0x20, 0x40, 0x60}) {
            for (const uint8_t direction : {CFindReplace::kForward, CFindReplace::kBackward}) {
                finder.init();
                finder.setSearchAttr(mask);
                finder.direction = direction;
                int end = 0;
                if (direction == CFindReplace::kBackward) {
                    FromTheEnd();
                    end = Offset(finder.match.end.line, finder.match.end.index);
                } else {
                    finder.setStartPosition(doc);
                }
                mine << (firstList ? "" : ", ") << "[";
                firstList = false;
                for (int n = 0; finder.findAtt(doc) == 1 && n < 1000; ++n) {
                    const int start = Offset(finder.match.start.line, finder.match.start.index);
                    mine << (n == 0 ? "" : ", ") << "[" << start << ", "
                         << Offset(finder.match.end.line, finder.match.end.index) - start << "]";
                    ++total;
                }
                mine << "]";
                program << "out.append(runs(ids, bits, marks, " << CFindReplace::maskedFlagsOf(mask) << ", "
                        << (direction == CFindReplace::kBackward ? "True" : "False") << ", " << end << "))\n";
            }
        }
    }
    mine << "]\n";
    EXPECT_GT(total, 40u) << "the texts hold runs to judge";
    program << "print(json.dumps(out))\n";
    EXPECT_EQ(RunPython(program.str()), mine.str());
}

// Replacing bold by italic, step by step: every bold character ends italic and no longer
// bold, its other values kept; everything else untouched; undo restores every character and
// the layout (a text short enough for the history's ten steps).
TEST_F(AttributeFind, ReplaceStepsSwapTheFlagsAndUndo)
{
    StartWithRuns(30, 1);
    const std::string before = Dump() + LayoutDump();
    std::vector<CTextAtt> old;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            old.push_back(*line->getCharSet(i)->attr());
        }
    }
    finder.init();
    finder.direction = CFindReplace::kForward;
    finder.setSearchAttr(0x20);
    finder.setReplaceAttr(0x40);
    CaretAt(0);
    int result = CFindReplace::kFound;
    int steps = 0;
    for (; (result == CFindReplace::kFound || result == CFindReplace::kReplacedAndFound) && steps < 300; ++steps) {
        result = finder.OnReplace(doc, nullptr, 1);
    }
    EXPECT_EQ(result, CFindReplace::kSearchEnded);
    EXPECT_GT(steps, 3);
    size_t k = 0;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i, ++k) {
            SCOPED_TRACE(testing::Message() << "character " << k);
            const CCharSet* entry = line->getCharSet(i);
            CTextAtt want = old[k];
            if (!entry->isCROrSoftEnterLink() && (want.styleBits & CTextAtt::kBold) != 0) {
                want.styleBits = static_cast<uint16_t>((want.styleBits & ~CTextAtt::kBold) | CTextAtt::kItalic);
            }
            EXPECT_TRUE(entry->attr()->equals(want)) << std::hex << entry->attr()->styleBits << " " << want.styleBits;
        }
    }
    int undone = 0;
    while (undo().isUndoAvailable() != 0 && undone < 1000) {
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        ++undone;
    }
    EXPECT_EQ(undone, steps - 1) << "one step for each replacement";
    EXPECT_EQ(Dump() + LayoutDump(), before);

    // Without a current match, a caret or a document nothing is replaced.
    finder.setStartPosition(doc);
    ASSERT_EQ(finder.findAtt(doc), 1);
    caret().setCaretStatus(CCaret::kNone);
    caret().caretMode = 0;
    EXPECT_EQ(finder.replaceAtt(doc), 0);
    EXPECT_EQ(finder.replaceAtt(nullptr), 0);
    finder.matchCurrent = 0;
    CaretAt(0);
    EXPECT_EQ(finder.replaceAtt(doc), 0);
    EXPECT_EQ(Dump() + LayoutDump(), before);
}

// Longer texts are cut at their buffers, terminated, and the fields beside them untouched.
TEST_F(FindReplace, SettersCutLongTextsAtTheirBuffers)
{
    const std::u16string longText(600, u'q');
    Replacement(u"keep");
    finder.setSearchString(Terminated(longText).data());
    EXPECT_EQ(finder.searchLength, CFindReplace::kSearchUnits - 1);
    EXPECT_EQ(UnitsOf(finder.searchString), longText.substr(0, CFindReplace::kSearchUnits - 1));
    EXPECT_EQ(UnitsOf(finder.replaceString), u"keep");
    Search(longText);
    EXPECT_EQ(finder.searchLength, CFindReplace::kSearchUnits - 1);
    Replacement(longText);
    EXPECT_EQ(finder.replaceLength, CFindReplace::kReplaceUnits - 1);
    EXPECT_EQ(UnitsOf(finder.replaceString), longText.substr(0, CFindReplace::kReplaceUnits - 1));
    EXPECT_TRUE(finder.replaceText.isEmpty()) << "the field after the buffer";
    Replacement(u"");
    EXPECT_EQ(finder.replaceLength, 0);

    const std::string bytes(300, 'x');
    finder.setPrevStrFind(bytes.c_str());
    EXPECT_EQ(std::string(finder.prevFind), bytes.substr(0, CFindReplace::kPrevFindBytes - 1));
    // A two-byte character across the cut is left out whole.
    std::string straddling(254, 'x');
    straddling += "\xB0\xA1z";
    finder.setPrevStrFind(straddling.c_str());
    EXPECT_EQ(std::string(finder.prevFind), std::string(254, 'x'));
    finder.setPrevStrFind(nullptr);
    EXPECT_EQ(finder.prevFind[0], 0);

    // At the buffer's room a text is kept whole; one unit more and it loses only that unit.
    const std::u16string pattern = u"0123456789";
    auto textOf = [&](int n) {
        std::u16string t;
        while (static_cast<int>(t.size()) < n) {
            t += pattern;
        }
        return t.substr(0, static_cast<size_t>(n));
    };
    for (int extra = -1; extra <= 1; ++extra) {
        SCOPED_TRACE(extra);
        const std::u16string search = textOf(CFindReplace::kSearchUnits - 1 + extra);
        const std::u16string replacement = textOf(CFindReplace::kReplaceUnits - 1 + extra);
        Search(search);
        Replacement(replacement);
        EXPECT_EQ(UnitsOf(finder.searchString), search.substr(0, CFindReplace::kSearchUnits - 1));
        EXPECT_EQ(finder.searchLength, std::min<int>(search.size(), CFindReplace::kSearchUnits - 1));
        EXPECT_EQ(UnitsOf(finder.replaceString), replacement.substr(0, CFindReplace::kReplaceUnits - 1));
        EXPECT_EQ(finder.replaceLength, std::min<int>(replacement.size(), CFindReplace::kReplaceUnits - 1));
        EXPECT_TRUE(finder.replaceText.isEmpty()) << "the field after the buffer";
        const std::string previous(static_cast<size_t>(CFindReplace::kPrevFindBytes - 1 + extra), 'p');
        finder.setPrevStrFind(previous.c_str());
        EXPECT_EQ(std::string(finder.prevFind), previous.substr(0, CFindReplace::kPrevFindBytes - 1));
    }
}

// A cut at the buffer never splits a surrogate pair: a pair straddling the last unit of room
// is left out whole, one that fits is kept, in each of the three setters.
TEST_F(FindReplace, SettersNeverCutASurrogatePair)
{
    const std::u16string pair = u"\U0001F600";
    const struct {
        const char* name;
        int capacity;
        std::function<void(const uint16_t*)> set;
        const uint16_t* buffer;
        const int32_t* length;
    } setters[] = {
        {"setSearchString", CFindReplace::kSearchUnits, [&](const uint16_t* t) { finder.setSearchString(t); },
         finder.searchString, &finder.searchLength},
        {"setFindString", CFindReplace::kSearchUnits, [&](const uint16_t* t) { finder.setFindString(t); },
         finder.searchString, &finder.searchLength},
        {"setReplaceString", CFindReplace::kReplaceUnits, [&](const uint16_t* t) { finder.setReplaceString(t); },
         finder.replaceString, &finder.replaceLength},
    };
    for (const auto& setter : setters) {
        const int room = setter.capacity - 1;
        // Exactly the buffer's length, its last pair across the end of the room.
        const std::u16string straddling = std::u16string(static_cast<size_t>(room - 1), u'a') + pair;
        setter.set(Terminated(straddling).data());
        EXPECT_EQ(*setter.length, room - 1) << setter.name;
        EXPECT_EQ(UnitsOf(setter.buffer), straddling.substr(0, static_cast<size_t>(room - 1))) << setter.name;
        // The pair ending at the room's last unit stays.
        const std::u16string fitting = std::u16string(static_cast<size_t>(room - 2), u'a') + pair + u"z";
        setter.set(Terminated(fitting).data());
        EXPECT_EQ(*setter.length, room) << setter.name;
        EXPECT_EQ(UnitsOf(setter.buffer), fitting.substr(0, static_cast<size_t>(room))) << setter.name;
        // Pairs all the way: the cut falls between two of them.
        std::u16string pairs;
        while (static_cast<int>(pairs.size()) <= room) {
            pairs += pair;
        }
        setter.set(Terminated(pairs).data());
        EXPECT_EQ(*setter.length, room - room % 2) << setter.name;
        EXPECT_EQ(UnitsOf(setter.buffer), pairs.substr(0, static_cast<size_t>(room - room % 2))) << setter.name;
    }
}

// Each mask bit sets its one flag bit; others are ignored; the setters keep the mask.
TEST_F(FindReplace, AttributeMasksSetTheirFlagBits)
{
    const struct {
        int32_t mask;
        uint16_t flag;
    } table[] = {{0x20, 0x8000},    {0x40, 0x4000},   {0x80, 0x2000},   {0x100, 0x1000},
                 {0x200, 0x0080},   {0x1000, 0x0002}, {0x2000, 0x0001}, {0x10000, 0x0008},
                 {0x20000, 0x0004}, {0x400, 0},       {0x1, 0}};
    for (const auto& row : table) {
        CTextAtt attribute;
        const uint16_t before = attribute.styleBits;
        CFindReplace::setAttr(attribute, row.mask);
        EXPECT_EQ(attribute.styleBits, before | row.flag) << std::hex << row.mask;
    }
    finder.setSearchAttr(0x20 | 0x2000);
    EXPECT_EQ(finder.searchMask, 0x20 | 0x2000);
    EXPECT_EQ(finder.searchAttr.styleBits & 0x8001, 0x8001);
    finder.setReplaceAttr(0x40);
    EXPECT_EQ(finder.replaceMask, 0x40);
    EXPECT_NE(finder.replaceAttr.styleBits & 0x4000, 0);
}

}  // namespace
}  // namespace wordproc_testing
