// The text search through the scripted UI: search requests on documents of random text
// pages written by the page model's codec, every hit shown as the find oracle says a
// page-by-page search meets it, forward and backward, and the search's rows and failures.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/event_loop.h"
#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine/search_call.h"
#include "engine/viewer_api.h"
#include "engine_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "page_judge.h"
#include "common/porting.h"
#include "painter/bookmark_file.h"
#include "graphics/tq_dc.h"
#include "painter/document_globals.h"
#include "painter/editor_find.h"
#include "painter/find_and_go.h"
#include "painter/find_word.h"
#include "painter/screen_buffers.h"
#include "painter/text_extraction.h"
#include "painter/page_composition.h"
#include "painter/underlines_and_notes.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"

namespace engine_testing {
namespace {

constexpr uint16_t kRequestSearch = 45;

struct Line {
    char kind;  // 't' text, 'b' bullet, 'o' an object that is no line
    std::vector<std::u16string> runs;
};
using Page = std::vector<Line>;

struct SearchCase {
    bool wholeWord;
    bool matchCase;
    std::u16string text;
    std::vector<Page> pages;
};

std::string Hex(const std::u16string& text)
{
    if (text.empty()) {
        return "-";
    }
    std::string out;
    for (char16_t unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s%x", out.empty() ? "" : ".", static_cast<unsigned>(unit));
        out += hex;
    }
    return out;
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

// Few letters, so that the texts occur often, overlap and fold to one another.
const std::u16string kAlphabet = u"aaaaAAbbBB  -\u00e9\u00c9\u044f\u042f";
const std::u16string kTexts[] = {u"a", u"aa", u"ab", u"aba", u"AB", u"b a", u"\u00e9", u"\u042f", u"-", u"zz"};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::u16string Text(int most)
    {
        std::u16string s;
        for (int n = Below(most + 1); n > 0; --n) {
            s += kAlphabet[static_cast<size_t>(Below(static_cast<int>(kAlphabet.size())))];
        }
        return s;
    }

    Page MakePage()
    {
        static const char kKinds[] = "ttttbo";
        Page page;
        for (int n = 2 + Below(6); n > 0; --n) {
            Line line{kKinds[Below(6)], {}};
            for (int r = 1 + Below(3); r > 0; --r) {
                line.runs.push_back(Text(8));
            }
            page.push_back(line);
        }
        return page;
    }

private:
    std::mt19937 random_;
};

std::vector<SearchCase> MakeCases()
{
    Generator random(66105);
    std::vector<SearchCase> cases;
    for (int flags = 0; flags < 4; ++flags) {
        for (const std::u16string& text : kTexts) {
            SearchCase c{(flags & 1) != 0, (flags & 2) != 0, text, {}};
            for (int p = 1 + random.Below(4); p > 0; --p) {
                c.pages.push_back(random.MakePage());
            }
            cases.push_back(c);
        }
    }
    return cases;
}

std::string Describe(const std::vector<SearchCase>& cases)
{
    std::ostringstream out;
    for (const SearchCase& c : cases) {
        out << "case " << c.wholeWord << ' ' << c.matchCase << " text " << Hex(c.text) << '\n';
        for (const Page& page : c.pages) {
            out << "page\n";
            for (const Line& line : page) {
                out << "line " << line.kind << ' ';
                for (size_t r = 0; r < line.runs.size(); ++r) {
                    out << (r > 0 ? "|" : "") << Hex(line.runs[r]);
                }
                out << '\n';
            }
        }
    }
    return out.str();
}

// The oracle's account of one case: per direction (1 forward, 0 backward) and page (from
// 0), each hit as its "hit" line followed by the marks of the page's text lines.
using Hits = std::map<int, std::map<int, std::vector<std::string>>>;

std::vector<Hits> ParseOracle(const std::string& said)
{
    std::vector<Hits> cases;
    std::istringstream in(said);
    std::string line;
    int direction = 1;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (word == "case") {
            cases.emplace_back();
        } else if (word == "direction") {
            fields >> direction;
        } else if (word == "hit") {
            int page = 0;
            fields >> page;
            cases.back()[direction][page].push_back(line);
        } else if (word == "marks") {
            int page = 0;
            fields >> page;
            cases.back()[direction][page].back() += "\n" + line;
        }
    }
    return cases;
}

class SearchTest : public EngineTest {
protected:
    int Search(const std::string& text, bool matchCase, bool wholeWord, bool backward, uint16_t flags = 0)
    {
        FennikSearchRequest request{};
        request.requestCode = kRequestSearch;
        request.text = text.c_str();
        request.options[0] = matchCase ? 1 : 0;
        request.options[1] = wholeWord ? 1 : 0;
        request.options[2] = backward ? 1 : 0;
        request.options[3] = flags;
        const int queued = TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
        RunTimer();
        return queued;
    }

    // The hit shown, told as the oracle tells it.
    static std::string Shown(const Page& described)
    {
        const KDWDoc* doc = gpPaint->doc;
        const int page = static_cast<int>(gpPaint->curPage) - 1;
        std::string told =
            "hit " + std::to_string(page) + " " + std::to_string(doc->hitLine) + " " + std::to_string(doc->hitPos);
        for (size_t i = 0; i < described.size(); ++i) {
            if (described[i].kind != 't') {
                continue;
            }
            const auto* line = static_cast<const KDWTextLine*>(gpPaint->page->GetKDWData(static_cast<uint32_t>(i)));
            std::string digits;
            for (uint32_t r = 0; r < line->runs.count(); ++r) {
                for (uint32_t k = 0; k < line->runs[r]->marks.count(); ++k) {
                    digits += static_cast<char>('0' + line->runs[r]->marks[k]);
                }
            }
            told += "\nmarks " + std::to_string(page) + " " + std::to_string(i) + " " + digits;
        }
        return told;
    }

    // Searches until the search ends; the hits shown, then the end's result.
    std::vector<std::string> SearchThrough(const SearchCase& c, bool backward, size_t most)
    {
        std::vector<std::string> seen;
        for (size_t n = 0; n <= most; ++n) {
            EXPECT_EQ(Search(Utf8(c.text), c.matchCase, c.wholeWord, backward), 1);
            const int result = B_GetSearchResult();
            if (result != kFindShown) {
                seen.push_back("result " + std::to_string(result));
                break;
            }
            seen.push_back(Shown(c.pages[gpPaint->curPage - 1]));
        }
        return seen;
    }

    // Five pages of hay, each with its number; "needle" only on page 5: written and opened.
    void OpenFivePages()
    {
        ASSERT_EQ(Start(), 1);
        std::ofstream described(folder + "/five.txt");
        described << "case 0 0 text -\n";
        for (int page = 1; page <= 5; ++page) {
            described << "page\nline t 68.61.79|20.68.61.79.3" << page << "\n";
            if (page == 5) {
                described << "line t 61.20.6e.65.65.64.6c.65\nline t 6e.65.65.64.6c.65\n";
            }
        }
        described.close();
        painter_testing::Judge("texts '" + folder + "/five.txt' '" + folder + "'");
        ASSERT_EQ(Open(folder + "/case0.kdw"), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        g_results.clear();
    }

    // The number written on the page the Painter holds.
    static int HeldPageNumber()
    {
        const auto* line = static_cast<const KDWTextLine*>(gpPaint->page->GetKDWData(0));
        const KDWText* run = line->runs[1];
        return run->chars[run->chars.count() - 1] - '0';
    }

    static void GoTo(uint32_t page)
    {
        unsigned position = 0;
        ASSERT_EQ(setPage_Painter(gpPaint, page, 0, &position), 1);
    }

    // The search's notices in order: their codes, and the page of each page notice (32).
    static std::string Notices()
    {
        std::string told;
        for (const Recorded& result : ResultsOfType(kResultSearch)) {
            told += (told.empty() ? "" : " ") + std::to_string(result.values[0]);
            if (result.values[0] == kFindNoticePage) {
                told += ":" + std::to_string(result.values[1]);
            }
        }
        return told;
    }
};

TEST_F(SearchTest, RandomPagesShowTheOraclesHitsForwardThenBackward)
{
    const std::vector<SearchCase> cases = MakeCases();
    ASSERT_EQ(Start(), 1);
    {
        std::ofstream out(folder + "/cases.txt");
        out << Describe(cases);
    }
    const std::vector<Hits> oracle =
        ParseOracle(painter_testing::Judge("texts '" + folder + "/cases.txt' '" + folder + "'"));
    ASSERT_EQ(oracle.size(), cases.size());
    size_t shownHits = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const SearchCase& c = cases[i];
        const int pages = static_cast<int>(c.pages.size());
        ASSERT_EQ(Open(folder + "/case" + std::to_string(i) + ".kdw"), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_EQ(gpPaint->curPage, 1U);

        // Forward from page 1: pages 1 to the last, then back at the start.
        std::vector<std::string> expected;
        int lastHitPage = 0;
        for (int page = 0; page < pages; ++page) {
            const auto& hits = oracle[i].count(1) ? oracle[i].at(1) : std::map<int, std::vector<std::string>>{};
            if (auto at = hits.find(page); at != hits.end()) {
                expected.insert(expected.end(), at->second.begin(), at->second.end());
                lastHitPage = page + 1;
            }
        }
        expected.push_back(lastHitPage != 0 ? "result 16" : "result 0");
        EXPECT_EQ(SearchThrough(c, false, expected.size()), expected) << "forward";
        shownHits += expected.size() - 1;

        // Backward: an ended search goes on from the page before the last hit's.
        const int start = lastHitPage == 0 ? 1 : (lastHitPage == 1 ? pages : lastHitPage - 1);
        expected.clear();
        for (int k = 0; k < pages; ++k) {
            const int page = (start - 1 - k + pages) % pages;
            const auto& hits = oracle[i].count(0) ? oracle[i].at(0) : std::map<int, std::vector<std::string>>{};
            if (auto at = hits.find(page); at != hits.end()) {
                expected.insert(expected.end(), at->second.begin(), at->second.end());
            }
        }
        expected.push_back(lastHitPage != 0 ? "result 16" : "result 0");
        EXPECT_EQ(SearchThrough(c, true, expected.size()), expected) << "backward";
        Send(kRequestClose);
        RunTimer();
    }
    EXPECT_GT(shownHits, 80U) << "the pages should give the searches much to find";
}

TEST_F(SearchTest, NothingFoundFromPageThreeVisitsEveryPageOnce)
{
    OpenFivePages();
    GoTo(3);
    ASSERT_EQ(Search("zz", false, false, false), 1);
    EXPECT_EQ(B_GetSearchResult(), kFindNothing);
    // The step's outcome comes last: nothing.
    EXPECT_EQ(Notices(), "3 32:3 32:4 32:5 32:1 32:2 0");
    EXPECT_EQ(gpPaint->curPage, 3U) << "the view stays on its page";
    EXPECT_EQ(g_FennikThreadAtom.searchState, kSearchEnded);
    ASSERT_NE(gpPaint->page, nullptr);
    EXPECT_EQ(HeldPageNumber(), 3) << "page 3 itself is held again";
}

TEST_F(SearchTest, OneHitOnTheLastPageGivesShownBackAtStartShown)
{
    OpenFivePages();
    struct Step {
        const char* text;
        bool wholeWord;
        int result;
        uint32_t page;
        int32_t line;
    } steps[] = {
        {"needle", false, kFindShown, 5, 1},
        {"needle", false, kFindShown, 5, 2},
        {"needle", false, kFindBackAtStart, 5, -1},
        {"needle", false, kFindShown, 5, 1},
        {"needle", false, kFindShown, 5, 2},
        // A changed text, case or whole-word option starts over on the page shown.
        {"NEEDLE", false, kFindShown, 5, 1},
        {"needle", true, kFindShown, 5, 1},
        {"needle", true, kFindShown, 5, 2},
        {"a needle", false, kFindShown, 5, 1},
        {"hay", false, kFindShown, 5, 0},
        {"hay", false, kFindShown, 5, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.text) + (step.wholeWord ? " whole" : ""));
        ASSERT_EQ(Search(step.text, false, step.wholeWord, false), 1);
        EXPECT_EQ(B_GetSearchResult(), step.result);
        EXPECT_EQ(gpPaint->curPage, step.page);
        // The step's outcome reaches the UI last; a hit shown comes with its box, which lies
        // on the hit's line, and no other outcome has one.
        const auto results = ResultsOfType(kResultSearch);
        ASSERT_FALSE(results.empty());
        const Recorded& outcome = results.back();
        EXPECT_EQ(outcome.values[0], step.result);
        const int32_t* box = outcome.hitBox;
        if (step.result == kFindShown) {
            EXPECT_EQ(gpPaint->doc->hitLine, step.line);
            const auto* line = static_cast<KDWTextLine*>(gpPaint->page->GetKDWData(static_cast<uint32_t>(step.line)));
            EXPECT_GE(box[0], line->x);
            EXPECT_LT(box[0], box[2]);
            EXPECT_EQ(box[1], line->y - line->height);
            EXPECT_EQ(box[3], line->y);
        } else {
            EXPECT_EQ(std::vector<int32_t>(box, box + 4), std::vector<int32_t>(4, 0));
        }
    }
}

TEST_F(SearchTest, ACountedSearchZoomsToOneHundredUnlessAskedToKeepTheZoom)
{
    OpenFivePages();
    for (const auto& [flags, zoom] : {std::pair{uint16_t{0}, 100}, std::pair{uint16_t{0x10}, 50}}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(setZoom_Painter(gpPaint, 50, 0), 1);
        ASSERT_EQ(gpPaint->zoom, 50);
        ASSERT_EQ(Search("needle", false, false, false, flags), 1);
        EXPECT_EQ(B_GetSearchResult(), kFindShown);
        EXPECT_EQ(gpPaint->zoom, zoom);
        Send(51);  // the search mode ends
    }
}

// A stop from the UI (search state 8195) while the search walks the pages, here marked as
// page 3's notice reaches the UI: it is seen on the next page before that page is searched;
// the view comes back as it was and the next search starts afresh.
TEST_F(SearchTest, AStopMidwayRestoresTheViewAndTheNextSearchStartsAfresh)
{
    OpenFivePages();
    GoTo(2);
    RegisterSearchNotice([](const _tagBASEEVENTTYPE& head, int code) {
        if (code == kFindNoticePage && g_FennikThreadAtom.searchStartPage == 3) {
            g_FennikThreadAtom.searchState = kSearchCancelling;
        }
        COM_Send_Fennik_SearchResult(head, code);
    });
    ASSERT_EQ(Search("needle", false, false, false), 1);
    RegisterSearchNotice([](const _tagBASEEVENTTYPE& head, int code) { COM_Send_Fennik_SearchResult(head, code); });
    EXPECT_EQ(Notices(), "3 32:2 32:3 0");
    EXPECT_EQ(B_GetSearchResult(), kFindNothing);
    EXPECT_EQ(g_FennikThreadAtom.searchState, kSearchEnded);
    EXPECT_EQ(B_IsThreadRunning(2), 0);
    EXPECT_EQ(gpPaint->curPage, 2U);
    ASSERT_NE(gpPaint->page, nullptr);
    EXPECT_EQ(HeldPageNumber(), 2);
    EXPECT_EQ(gpPaint->findCursor, 0U);
    EXPECT_EQ(gpPaint->findText[0], '\0');

    ASSERT_EQ(Search("needle", false, false, false), 1);
    EXPECT_EQ(B_GetSearchResult(), kFindShown);
    EXPECT_EQ(gpPaint->curPage, 5U);
}

TEST_F(SearchTest, RefusedSearchesEndIdleWithNothingFound)
{
    OpenFivePages();
    ASSERT_EQ(Search("", false, false, false), 1);
    EXPECT_EQ(B_GetSearchResult(), kFindNothing);
    EXPECT_EQ(g_FennikThreadAtom.searchState, kSearchEnded);
    // The entry refuses a search while the text player runs; the call refuses it too.
    FennikSearchEvent event{};
    event.header.eventCode = kEventSearch;
    std::strcpy(event.text, "needle");
    gpPaint->viewFlags |= kViewTextPlayer;
    EXPECT_EQ(B_Search(&event.header), 1);
    EXPECT_EQ(B_GetSearchResult(), kFindNothing) << "the text player runs";
    EXPECT_EQ(gpPaint->curPage, 1U);
    gpPaint->viewFlags &= static_cast<uint16_t>(~kViewTextPlayer);
    EXPECT_EQ(B_Search(nullptr), 1);
    EXPECT_EQ(g_FennikThreadAtom.searchState, kSearchEnded);
}

// What the word editor's find was last handed.
struct EditorFindSeen {
    std::string find;
    std::string replace;
    int mode = -1;
    int calls = 0;
} gEditorFindSeen;

int RecordEditorFind(Painter*, const char* find, uint8_t, uint8_t, uint8_t, const char* replace, uint8_t mode,
                     uint8_t* code)
{
    gEditorFindSeen = {find, replace, mode, gEditorFindSeen.calls + 1};
    *code = 50;
    return 1;
}

// In the word editor the search goes to the editor's find with the event's texts, each taken
// up to its field's 256 bytes and terminated there, even when the UI filled the field to the
// brim; the find's code is the search result, and the search ends.
TEST_F(SearchTest, TheWordEditorsFindGetsTextsEndedAtTheirFields)
{
    OpenFivePages();
    RegisterEditorFind(RecordEditorFind);
    gpPaint->editorMode = kWordEditorMode;
    FennikSearchEvent event{};
    event.header.eventCode = kEventSearch;
    std::memset(event.text, 'n', sizeof event.text);
    event.options[0] = 0x4141;  // letters right behind the brim-full field
    std::memset(event.replacement, 'r', sizeof event.replacement);
    event.replaceMode = 2;
    EXPECT_EQ(B_Search(&event.header), 1);
    EXPECT_EQ(gEditorFindSeen.calls, 1);
    EXPECT_EQ(gEditorFindSeen.find, std::string(256, 'n'));
    EXPECT_EQ(gEditorFindSeen.replace, std::string(256, 'r'));
    EXPECT_EQ(gEditorFindSeen.mode, 2);
    EXPECT_EQ(g_FennikThreadAtom.searchResult, 50);
    EXPECT_EQ(g_FennikThreadAtom.searchState, kSearchEnded);
    // The sheet editor's find is its own: the word editor's is not asked.
    gpPaint->editorMode = kSheetEditorMode;
    EXPECT_EQ(B_Search(&event.header), 1);
    EXPECT_EQ(gEditorFindSeen.calls, 1);
    RegisterEditorFind(nullptr);
    gpPaint->editorMode = kViewerMode;
}

// A workbook's search event: the find-and-replace layout with its texts and options word.
FennikFindReplaceEvent WorkbookSearch(const char* find, const char* replacement, int32_t options)
{
    FennikFindReplaceEvent event{};
    event.header.eventCode = kEventSearch;
    event.header.size = sizeof event;
    std::snprintf(event.find, sizeof event.find, "%s", find);
    std::snprintf(event.replacement, sizeof event.replacement, "%s", replacement);
    event.value476 = options;
    return event;
}

// A workbook's search event comes in the find-and-replace layout (the spreadsheet's): the
// viewer's find takes its text and the options of its word (bit 1 match case, bit 2 whole
// word, bit 3 backwards), not bytes of its replacement text read as options.
TEST_F(SearchTest, AWorkbooksSearchTakesTheOptionsOfItsWord)
{
    OpenFivePages();
    const signed char kept = getDocType();
    setDocType(10);
    FennikFindReplaceEvent event = WorkbookSearch("needle", "", 0x01 | 0x02 | 0x08);
    EXPECT_EQ(B_Search(&event.header), 1);
    EXPECT_EQ(gpPaint->findMatchCase, 1);
    EXPECT_EQ(gpPaint->findWholeWord, 0);
    EXPECT_EQ(gpPaint->findBackward, 1);
    EXPECT_STREQ(g_FennikThreadAtom.searchText, "needle");
    setDocType(kept);
}

// Only the viewer's search record can ask for nothing to be redrawn after a hit (its fourth
// option 2). A workbook's options word holds no such option: a replacement whose seventh byte
// is 2, where the viewer's record holds that option, is text.
TEST_F(SearchTest, OnlyTheViewersSearchAsksForNothingToBeRedrawn)
{
    OpenFivePages();
    FennikSearchEvent viewer{};
    viewer.header.eventCode = kEventSearch;
    viewer.header.size = sizeof viewer;
    std::strcpy(viewer.text, "needle");
    viewer.options[3] = 2;
    EXPECT_EQ(SearchAsksForNoRedraw(&viewer.header), 1);
    viewer.options[3] = 0;
    EXPECT_EQ(SearchAsksForNoRedraw(&viewer.header), 0);

    const signed char kept = getDocType();
    setDocType(10);
    FennikFindReplaceEvent workbook = WorkbookSearch("needle", "hay ha\x02", 0x7F);
    EXPECT_EQ(SearchAsksForNoRedraw(&workbook.header), 0);
    setDocType(kept);
}

// The close keeps the reading position when the UI asks for it and lets the clips of a
// document never saved go; the next open of the document comes back to it.
// The UI's underline and media-link requests reach the Painter through the engine's calls:
// an underline dragged over the page is reported in page twips once (the same drag again
// adds nothing), and the page's media objects are reported (none on this page).
TEST_F(SearchTest, UnderlineAndMediaLinkRequestsAreAnswered)
{
    OpenFivePages();
    ASSERT_EQ(setZoom_Painter(gpPaint, 100, 0), 1);
    gpPaint->ptView = BPoint(0, 0);
    for (int drag = 0; drag < 2; ++drag) {
        ASSERT_EQ(SendWords(71, {0, 90, 20, 10, 0, 2, 1, 0x0000FF}), 1);
        RunTimer();
    }
    const auto underlines = ResultsOfType(kUnderlineReportType);
    ASSERT_EQ(underlines.size(), 1U) << "the same stretch is reported once";
    EXPECT_EQ(underlines[0].request, kUnderlineReportRequest);
    // The page's corner on the screen, as the frame places it (centred when narrower).
    const BRect page = PageScreenRect(gpPaint);
    EXPECT_EQ(underlines[0].values[0], Device2twips(10 - page.left, 100, gpPaint->dpiX))
        << "from right to left as from left to right";
    EXPECT_EQ(underlines[0].values[1], Device2twips(20 - page.top, 100, gpPaint->dpiY));
    EXPECT_EQ(underlines[0].values[2], Device2twips(90 - page.left, 100, gpPaint->dpiX));
    EXPECT_EQ(gpPaint->underlineCount, 1);

    ASSERT_EQ(Send(59), 1);
    RunTimer();
    const auto media = ResultsOfType(kMediaLinkReportType);
    ASSERT_EQ(media.size(), 1U);
    EXPECT_EQ(media[0].request, kMediaLinkReportRequest);
}

TEST_F(SearchTest, TheCloseKeepsTheReadingPositionAndTheOpenRestoresIt)
{
    OpenFivePages();
    const std::string path = folder + "/case0.kdw";
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        std::remove("kdwinfo.dat");
        {
            std::ofstream(BGetBookclipTempPath()) << "clips of a document never saved";
        }
        if (gpPaint == nullptr) {
            ASSERT_EQ(Open(path), 1);
            RunTimer();
        }
        Tqcontext.container.bookmarkInfoSaving = keep ? 1 : 0;
        GoTo(4);
        Send(kRequestClose);
        RunTimer();
        EXPECT_EQ(IsUsableBookmark(path.c_str(), 1), keep ? 1 : 0);
        std::ifstream temporary(BGetBookclipTempPath());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(temporary), {}), "");
    }
    // The open restores it.
    ASSERT_EQ(Open(path), 1);
    RunTimer();
    ASSERT_NE(gpPaint, nullptr);
    EXPECT_EQ(gpPaint->curPage, 4U);
    EXPECT_EQ(HeldPageNumber(), 4);
    Tqcontext.container.bookmarkInfoSaving = 0;
}

// A tap on page 1 ("hay", " hay1") gives the text from the start of the word under it:
// always a suffix that starts a word, or nothing off the line; across the line every
// word's start comes out, in order.
TEST_F(SearchTest, APointStartsTheTextAtTheWordUnderIt)
{
    OpenFivePages();
    RegisterPainterReport([](FennikResultCallback, uint32_t, uint32_t, uint32_t, const void* payload) {
        const auto* piece = static_cast<const InternalStringPiece*>(payload);
        g_pieces.emplace_back(piece->text != nullptr ? piece->text : "", static_cast<size_t>(piece->count));
    });
    // A tap on the space between the runs starts at that space, the start of its run.
    const std::vector<std::string> starts = {"hay hay1", " hay1", "hay1"};
    // At 100 % the line is some 50 by 13 pixels at the page's top-left.
    ASSERT_EQ(setZoom_Painter(gpPaint, 100, 0), 1);
    gpPaint->ptView = BPoint(0, 0);
    std::vector<std::string> seen;
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 120; ++x) {
            g_pieces.clear();
            ASSERT_EQ(sendInternalString_Painter(gpPaint, kExtractAtPoint, -1, kExtractFromStart, x, y, x, y, nullptr),
                      1);
            ASSERT_EQ(g_pieces.size(), 1U);
            if (g_pieces[0].empty()) {
                continue;
            }
            ASSERT_NE(std::find(starts.begin(), starts.end(), g_pieces[0]), starts.end())
                << x << "," << y << ": " << g_pieces[0];
            if (std::find(seen.begin(), seen.end(), g_pieces[0]) == seen.end()) {
                seen.push_back(g_pieces[0]);
            }
        }
    }
    EXPECT_EQ(seen, starts);
}

// A region over page 5 ("hay", " hay5" / "a needle" / "needle") gives the text of the rows it
// covers, from the word of its first corner through the word of its second.
TEST_F(SearchTest, ARegionGivesItsRowsFromTheFirstWordToTheLast)
{
    OpenFivePages();
    GoTo(5);
    ASSERT_EQ(setZoom_Painter(gpPaint, 100, 0), 1);
    gpPaint->ptView = BPoint(0, 0);
    RegisterPainterReport([](FennikResultCallback, uint32_t, uint32_t, uint32_t, const void* payload) {
        const auto* piece = static_cast<const InternalStringPiece*>(payload);
        g_pieces.emplace_back(piece->text != nullptr ? piece->text : "", static_cast<size_t>(piece->count));
    });
    // The screen point at the middle of character c of run r of line `object` (across) and of
    // its line (down): the page's top-left is the screen's at 100 % without scrolling.
    const auto at = [](int object, int r, int c) {
        auto* line = static_cast<KDWTextLine*>(gpPaint->page->GetKDWData(static_cast<uint32_t>(object)));
        Painter measuring = *gpPaint;
        findword(&measuring, paintContext_Painter(gpPaint), line, gpPaint->page, BPoint(0, 0), 0);
        const _TqRect& box = line->runs[static_cast<uint32_t>(r)]->charRects[static_cast<uint32_t>(c)];
        const BRect row = textLineRect_Painter(gpPaint, line);
        return std::pair{twips2DeviceX((box.left + box.right) / 2, 100, gpPaint->dpiX),
                         twips2DeviceX((row.top + row.bottom) / 2, 100, gpPaint->dpiY)};
    };
    struct Row {
        const char* what;
        std::pair<int32_t, int32_t> from, to;
        const char* text;
    } rows[] = {
        {"from hay5 into needle", at(0, 1, 3), at(1, 0, 4), "hay5a needle"},
        {"from hay to a", at(0, 0, 2), at(1, 0, 0), "hay hay5a"},
        {"the corners the other way", at(1, 0, 0), at(0, 0, 2), "hay hay5a"},
        {"one row", at(2, 0, 1), at(2, 0, 3), "needle"},
        {"all three", at(0, 0, 0), at(2, 0, 5), "hay hay5a needleneedle"},
        {"below the lines", {5, 200}, {100, 300}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g_pieces.clear();
        ASSERT_EQ(sendInternalString_Painter(gpPaint, kExtractRegion, -1, kExtractFromStart, row.from.first,
                                             row.from.second, row.to.first, row.to.second, nullptr),
                  1);
        ASSERT_EQ(g_pieces.size(), 1U);
        EXPECT_EQ(g_pieces[0], row.text);
    }

    // A word touched is picked and given back: into the caller's text and as the return
    // string with its length; the UI is asked to redraw. Words run on over rows with no
    // break between them ("hay5" + "a", "needle" + "needle"). Beside the lines nothing is picked
    // and the last word stays given back; a search clears it.
    const struct {
        const char* what;
        std::pair<int32_t, int32_t> point;
        int result;
        const char* picked;
    } touches[] = {
        {"the word's second row", at(2, 0, 2), 1, "needleneedle"},
        {"the word's first row", at(1, 0, 4), 1, "needleneedle"},
        {"hay5 and the a of the row below", at(0, 1, 3), 1, "hay5a"},
        {"below the lines", {5, 300}, 0, "hay5a"},
    };
    for (const auto& touch : touches) {
        SCOPED_TRACE(touch.what);
        char text[kTouchStringArea] = "untouched";
        g_results.clear();
        EXPECT_EQ(TqGetTouchStringInfo(touch.point.first, touch.point.second, text, RecordResult), touch.result);
        int32_t length = -1;
        EXPECT_STREQ(B_ReturnString(&length), touch.picked);
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(touch.picked)));
        if (touch.result == 1) {
            EXPECT_STREQ(text, touch.picked);
            // The redraw is the action image of request 50: the screen, not moved.
            ASSERT_EQ(g_results.size(), 1U) << "a redraw asked for";
            const Recorded& redraw = g_results[0];
            EXPECT_EQ(redraw.request, 50U);
            EXPECT_EQ(redraw.type, kResultBitmap);
            EXPECT_EQ(redraw.detail, 1U);
            EXPECT_EQ(redraw.values[0], gpPaint->getScreenWidth());
            EXPECT_EQ(redraw.values[1], gpPaint->getScreenHeight());
            EXPECT_EQ(redraw.values[2], 1);
        } else {
            EXPECT_STREQ(text, "untouched");
        }
    }
    // A viewer that shows no intermediate images is sent no action image.
    _tagEV_PROPERTIES properties{};
    TqGetViewerProperties(&properties);
    properties.intermediateImages = 0;
    TqSetViewerProperties(&properties);
    g_results.clear();
    char text[kTouchStringArea] = {};
    EXPECT_EQ(TqGetTouchStringInfo(at(2, 0, 2).first, at(2, 0, 2).second, text, RecordResult), 1);
    EXPECT_STREQ(text, "needleneedle");
    EXPECT_TRUE(ResultsOfType(kResultBitmap).empty());
    properties.intermediateImages = 1;
    TqSetViewerProperties(&properties);
    ASSERT_EQ(Search("needle", false, false, false), 1);
    int32_t length = -1;
    EXPECT_STREQ(B_ReturnString(&length), "");
}

// Every heap request of a search refused in turn, and all after it: the search ends, never
// left "under way" (which would keep the viewer busy for good), and once the UI has closed
// and opened the document again the next search shows its hit. CI takes every fifth step;
// VORN_SEARCH_FAULTS_FULL=1 every one.
TEST_F(SearchTest, ARefusedHeapRequestAtAnyStepEndsTheSearch)
{
    OpenFivePages();
    const std::string path = folder + "/case0.kdw";
    const long stride = FaultSweepStride("VORN_SEARCH_FAULTS_FULL");
    int refusals = 0;
    for (long step = 1; step < 200; step += stride) {
        SCOPED_TRACE(step);
        rt::RefuseHeapPoolRequest(step, true);
        FennikSearchRequest request{};
        request.requestCode = kRequestSearch;
        request.text = "needle";
        TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
        RunTimer();
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        RunTimer();
        EXPECT_NE(g_FennikThreadAtom.searchState, kSearchUnderWay);
        EXPECT_NE(g_FennikThreadAtom.searchState, kSearchStarted);
        EXPECT_EQ(B_IsThreadRunning(2), 0);
        Send(kRequestClose);
        RunTimer();
        ASSERT_EQ(Open(path), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_EQ(Search("needle", false, false, false), 1);
        EXPECT_EQ(B_GetSearchResult(), kFindShown);
        EXPECT_EQ(gpPaint->curPage, 5U);
        Send(kRequestClose);
        RunTimer();
        ASSERT_EQ(Open(path), 1);
        RunTimer();
        if (!refused) {
            break;
        }
        ++refusals;
    }
    EXPECT_GT(refusals * stride, 3);
}

}  // namespace
}  // namespace engine_testing
