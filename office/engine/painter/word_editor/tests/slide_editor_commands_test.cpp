// The slide editor's commands on a new presentation made by event 261: slides added with
// their layouts, deleted, moved and duplicated (refusals at the ends), the slide strip's real
// images and placeholders, one slide's thumbnail against the exported slide drawn by the
// painter and shrunk by Pillow, the notes stored and read back (also through the export),
// the slide show switch, and every command without a document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/editor_api.h"
#include "engine/ev_comp_obj.h"
#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "graphics/dib.h"
#include "images/png_codec.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/slide_editor_commands.h"
#include "painter/word_editor.h"
#include "painter/word_editor_shapes.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_view.h"
#include "wordproc/caret.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "tools_common/run_command.h"
#include "viewer_page_paint.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/viewer_request.h"
#include "wordproc_fixture.h"
#include "dib_rows.h"
#include "whole_redraw.h"
#include "editor_events.h"
#include "engine_word_editor_fixture.h"

namespace word_editor_testing {
namespace {

struct SlideReport {
    uint32_t type = 0;
    uint32_t third = 0;
    bool last = false;
    int32_t slide = 0, width = 0, height = 0;
    bool pixels = false;
    std::u16string title;
    std::vector<uint16_t> image;
};
std::vector<SlideReport> g_slideReports;

void CaptureSlideImage(void* record)
{
    const auto* result = static_cast<const _tagFENNIKEVENTPROCESS*>(record);
    SlideReport r;
    r.type = result->type;
    r.third = result->detail;
    const auto* report = static_cast<const SlideImageReport*>(result->payload);
    r.last = report == nullptr;
    if (report != nullptr) {
        r.slide = report->slide;
        r.width = report->width;
        r.height = report->height;
        r.pixels = report->pixels != nullptr;
        for (const uint16_t* t = report->title; t != nullptr && *t != 0; ++t) {
            r.title.push_back(static_cast<char16_t>(*t));
        }
        r.image = DibRows(report->pixels, report->width, report->height);
    }
    g_slideReports.push_back(r);
}

class SlideEditorCommands : public EngineWordEditorTest {
protected:
    void SetUp() override
    {
        EngineWordEditorTest::SetUp();
        savedThumbnails = Tqcontext.viewer.makeThumbnails;
        Tqcontext.viewer.makeThumbnails = 1;
        g_slideReports.clear();
    }
    void TearDown() override
    {
        Tqcontext.viewer.makeThumbnails = savedThumbnails;
        g_FennikThreadAtom.thumbnailWidth = g_FennikThreadAtom.thumbnailHeight = 0;
        EngineWordEditorTest::TearDown();
    }
    // A new presentation whose first slide has the layout of `templateKind`.
    void NewPresentation(uint8_t templateKind = kSlideTitle)
    {
        auto event = EventOf<FennikNewDocumentEvent>(261);
        (folder + "/Untitled.pptx").copy(event.path, sizeof event.path - 1);
        event.templateKind = templateKind;
        event.screenWidth = 480;
        event.screenHeight = 800;
        ASSERT_EQ(RunEditor(gpPaint, &event.header), 1);
        ASSERT_NE(theDOvizDoc, nullptr);
        ASSERT_EQ(gpPaint->editorMode, kSlideEditorMode);
    }
    int AddMove(uint16_t code, int slide, int templateType = kSlideBlank)
    {
        return DezizEvavido_SlideAddMove_PPT_ZAD(gpPaint, code, slide, templateType);
    }
    int Count() const { return theDOvizDoc->getEditingTotalPage(); }
    int Current() const { return theDOvizDoc->cmdEngine.curPage; }
    CPage* Slide(int n) const { return theDOvizDoc->getEditingPage(n); }
    // Slides numbered by a mark of their own: the layout word's place keeps the slide's
    // original position, so that an order can be read back.
    void Mark()
    {
        for (int n = 1; n <= Count(); ++n) {
            Slide(n)->m_nWork2024 = 100 + n;
        }
    }
    std::vector<int> Order() const
    {
        std::vector<int> out;
        for (int n = 1; n <= Count(); ++n) {
            out.push_back(Slide(n)->m_nWork2024 - 100);
        }
        return out;
    }
    PageThumbnailRequest Request(int slide, int32_t width, int32_t height) const
    {
        PageThumbnailRequest request;
        request.request = 1032;
        request.page = slide;
        request.width = width;
        request.height = height;
        request.callback = CaptureSlideImage;
        return request;
    }
    std::u16string Notes(int slide)
    {
        int32_t length = 0;
        EXPECT_EQ(GetSlideNoteStringLen_PPTEditor(&length, slide), 1);
        std::vector<uint16_t> buffer(static_cast<size_t>(length) + 1, 0xFFFF);
        GetSlideNoteString_PPTEditor(buffer.data(), slide);
        return std::u16string(buffer.begin(), std::find(buffer.begin(), buffer.end(), 0));
    }
    int StoreNotes(int slide, const std::u16string& text)
    {
        return DezizEvavido_SlideNoteInput_PPT_ZAD(gpPaint, slide, reinterpret_cast<const uint16_t*>(text.data()),
                                                   static_cast<int>(text.size()));
    }
    uint8_t savedThumbnails = 0;
};

TEST_F(SlideEditorCommands, ANewSlideTakesItsLayoutsTypeAndFramesAndItsNeighboursReference)
{
    NewPresentation();
    const struct {
        int templateType;
        int32_t layoutType;
        size_t frames;
    } rows[] = {{kSlideBlank, 16, 0},           {kSlideTitle, 0, 2},
                {kSlideTitleOnly, 7, 1},        {kSlideTitleAndText, 1, 2},
                {kSlideTitleAndTwoTexts, 8, 3}, {kSlideTextOnly, 15, 1},
                {kSlideTitleAndPicture, 16, 2}};
    Slide(1)->m_nMasterIdx = 1;
    Slide(1)->m_flags = (Slide(1)->m_flags & ~0xFu) | 0x3;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.templateType);
        const int before = Count();
        ASSERT_EQ(AddMove(kSlideAdd, 1, row.templateType), 1);
        EXPECT_EQ(Count(), before + 1);
        EXPECT_EQ(Current(), 2);
        EXPECT_EQ(gpPaint->curPage, 2u);
        const CPage* added = Slide(2);
        EXPECT_EQ(added->m_nWork2020, row.layoutType);
        EXPECT_EQ(added->m_nWork2024, 0);
        EXPECT_EQ(added->m_nMasterIdx, 1);
        EXPECT_EQ(added->m_flags & 0xF, 0x3u);
        EXPECT_NE(added->m_flags & CPage::kFrameModified, 0u);
        size_t frames = 0;
        for (CFrame* f = theDOvizDoc->frameList.getFirst(); f != nullptr; f = theDOvizDoc->frameList.getNext(f)) {
            frames += f->m_pPage == added ? 1 : 0;
        }
        EXPECT_EQ(frames, row.frames);
        EXPECT_EQ(static_cast<int>(Tqcontext.config.totalPages), Count());
    }
}

TEST_F(SlideEditorCommands, DeletingMovingAndDuplicatingKeepTheOrderAndRefuseAtTheEnds)
{
    NewPresentation();
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(AddMove(kSlideAdd, Count()), 1);
    }
    Mark();
    const struct {
        const char* name;
        uint16_t code;
        int slide;
        int current;  // the current slide before, 0 to leave it
        int answer;
        std::vector<int> order;
        int currentAfter;
    } rows[] = {
        {"up from the first", kSlideMoveUp, 1, 0, 0, {1, 2, 3, 4, 5}, 0},
        {"down from the last", kSlideMoveDown, 5, 0, 0, {1, 2, 3, 4, 5}, 0},
        {"down", kSlideMoveDown, 2, 0, 1, {1, 3, 2, 4, 5}, 3},
        {"up", kSlideMoveUp, 3, 0, 1, {1, 2, 3, 4, 5}, 2},
        {"current to 5", kSlideMoveTo, 5, 1, 1, {2, 3, 4, 5, 1}, 5},
        {"current onto itself", kSlideMoveTo, 5, 5, 0, {2, 3, 4, 5, 1}, 0},
        {"to 0", kSlideMoveTo, 0, 5, 0, {2, 3, 4, 5, 1}, 0},
        {"delete the last", kSlideDelete, 5, 0, 1, {2, 3, 4, 5}, 4},
        {"delete the second", kSlideDelete, 2, 0, 1, {2, 4, 5}, 2},
        {"delete beyond the count", kSlideDelete, 9, 0, 0, {2, 4, 5}, 0},
        {"duplicate", kSlideDuplicate, 2, 0, 1, {2, 4, 4, 5}, 3},
        {"an unknown code", 1026, 1, 0, 0, {2, 4, 4, 5}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.current != 0) {
            theDOvizDoc->cmdEngine.curPage = row.current;
            gpPaint->curPage = static_cast<uint32_t>(row.current);
        }
        EXPECT_EQ(AddMove(row.code, row.slide), row.answer);
        EXPECT_EQ(Order(), row.order);
        if (row.currentAfter != 0) {
            EXPECT_EQ(Current(), row.currentAfter);
        }
    }
}

// A slide deleted from an opened file: every other slide stays its file slide's, the deleted
// one is nobody's (a second pass over the map would take the next slide's file slide too).
TEST_F(SlideEditorCommands, DeletingASlideLeavesTheOthersTheirFileSlides)
{
    NewPresentation();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(AddMove(kSlideAdd, Count()), 1);
    }
    theDOvizDoc->initImportPageNumInfo(Count());
    ASSERT_EQ(AddMove(kSlideDelete, 2), 1);
    std::vector<uint32_t> map;
    for (int i = 0; i < 4; ++i) {
        map.push_back(theDOvizDoc->getImportPageNumInfo(i));
    }
    EXPECT_EQ(map, (std::vector<uint32_t>{1, 0, 2, 3}));
}

TEST_F(SlideEditorCommands, TheOnlySlideIsNeverDeleted)
{
    NewPresentation();
    EXPECT_EQ(AddMove(kSlideDelete, 1), 0);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(DezizEvavido_SlideReadNeedPage_PPT_ZAD(), 1);
}

TEST_F(SlideEditorCommands, TheStripHasRealImagesNearTheCurrentSlideAndPlaceholdersElsewhere)
{
    NewPresentation();
    while (Count() < 30) {
        ASSERT_EQ(AddMove(kSlideAdd, Count()), 1);
    }
    theDOvizDoc->cmdEngine.curPage = 20;
    gpPaint->curPage = 20;
    const int32_t zoom = theDOvizDoc->cmdEngine.zoom;
    ASSERT_EQ(DezizEvavido_SlideObjStart_PPT_ZAD(gpPaint, Request(0, 120, 90)), 1);
    ASSERT_EQ(g_slideReports.size(), 31u);
    for (int i = 1; i <= 30; ++i) {
        const SlideReport& r = g_slideReports[static_cast<size_t>(i - 1)];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.type, kResultSlideImages);
        EXPECT_EQ(r.slide, i);
        EXPECT_EQ(r.pixels, i >= 15 && i <= 25);
        // A 4:3 slide in a 120 x 90 box fills it.
        EXPECT_EQ(r.width, 120);
        EXPECT_EQ(r.height, 90);
    }
    EXPECT_TRUE(g_slideReports.back().last);
    // The visible view is as it was.
    EXPECT_EQ(theDOvizDoc->cmdEngine.curPage, 20);
    EXPECT_EQ(theDOvizDoc->cmdEngine.zoom, zoom);
}

TEST_F(SlideEditorCommands, ASlidesThumbnailIsTheExportedSlideDrawnSmall)
{
    NewPresentation(kSlideTitleAndText);
    // Something to see on each: a title typed into the title placeholder (which the reports
    // carry as the slide's title) and lines of capitals into the others.
    ASSERT_EQ(AddMove(kSlideAdd, 1, kSlideTitleAndTwoTexts), 1);
    const char* titles[] = {"WWWW MMMM", "HHHHHHHH"};
    std::string body;
    for (int i = 0; i < 9; ++i) {
        body += "MMMMMMM ";
    }
    for (int slide = 1; slide <= 2; ++slide) {
        ASSERT_EQ(setPage_Painter_ZAD(gpPaint, static_cast<uint32_t>(slide)), 1);
        bool first = true;
        for (CFrame* f = theDOvizDoc->frameList.getFirst(); f != nullptr; f = theDOvizDoc->frameList.getNext(f)) {
            if (f->m_pPage != Slide(slide)) {
                continue;
            }
            theDOvizDoc->cmdEngine.caret.update(f->getFirstLine(), 0, CCaret::kCaret, 1, 1);
            const std::string text = first ? titles[slide - 1] : body;
            first = false;
            ASSERT_EQ(DezizEvavido_InsertString_ZAD(gpPaint, 1, text.c_str(), 0, static_cast<int32_t>(text.size())), 1);
        }
    }
    // Thumbnails kept at the size asked for, as the slide list sets it.
    g_FennikThreadAtom.thumbnailWidth = 240;
    g_FennikThreadAtom.thumbnailHeight = 180;
    // The thumbnails first: painting an exported page takes the engine's painter away.
    std::vector<std::string> thumbnails;
    for (int slide = 1; slide <= 2; ++slide) {
        SCOPED_TRACE(slide);
        g_slideReports.clear();
        ASSERT_EQ(DezizEvavido_SlideObjStartEx_PPT_ZAD(gpPaint, Request(slide, 240, 180)), 1);
        ASSERT_EQ(g_slideReports.size(), 1u);
        const SlideReport& r = g_slideReports[0];
        ASSERT_TRUE(r.pixels);
        EXPECT_EQ(r.title, std::u16string(titles[slide - 1], titles[slide - 1] + std::strlen(titles[slide - 1])));
        _tBITMAPINFOHEADER* dib = MakeDeviceDIB(r.width, r.height, 16);
        DibLayout layout;
        ASSERT_TRUE(dib != nullptr && ReadDibLayout(dib, &layout));
        for (int32_t y = 0; y < layout.height; ++y) {
            std::memcpy(layout.pixels + layout.rowSize * y, &r.image[static_cast<size_t>(y * layout.width)],
                        static_cast<size_t>(layout.width) * 2);
        }
        thumbnails.push_back(folder + "/slide" + std::to_string(slide) + ".png");
        ASSERT_EQ(SavePNG(thumbnails.back().c_str(), dib, kNoTransparentColor), 1);
        TqFree(dib);
    }
    for (int slide = 1; slide <= 2; ++slide) {
        SCOPED_TRACE(slide);
        ViewerPageRequest request;
        ASSERT_EQ(GetKDWExport_ZAD()->DoPageSaveFile(3, slide, &request, 0), 1);
        ASSERT_NE(request.page, nullptr);
        const std::string page = folder + "/page" + std::to_string(slide) + ".png";
        const bool painted = wordproc_testing::PaintViewerPage(request.document, request.page, 50, page);
        KDWDelete(request.page);
        ASSERT_TRUE(painted);
        const vorn::tools::CommandOutcome judged = vorn::tools::run_command(
            std::string(VORN_SYSTEM_PYTHON) + " " WORD_EDITOR_TESTS_DIR "/thumbnail_judge.py " +
            thumbnails[static_cast<size_t>(slide - 1)] + " " + page);
        ASSERT_EQ(judged.exit_code, 0) << judged.out;
        std::istringstream out(judged.out);
        double difference = 0, ink = 0;
        out >> difference >> ink;
        EXPECT_LT(difference, 6.0);
        EXPECT_LT(difference * 2, ink) << "the judge tells a blank thumbnail";
    }
}

TEST_F(SlideEditorCommands, NotesAreStoredInLinesOfAHundredAndReadBackWithoutTheirLastBreak)
{
    NewPresentation();
    ASSERT_EQ(AddMove(kSlideAdd, 1), 1);
    EXPECT_EQ(Notes(2), u"");
    const std::u16string long250(250, u'n');
    ASSERT_EQ(StoreNotes(2, long250), 1);
    const CFrame* notes = Slide(2)->getPPTNoteFrame();
    ASSERT_NE(notes, nullptr);
    std::vector<int> lines;
    for (CLine* line = notes->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        lines.push_back(line->getCharNum());
    }
    EXPECT_EQ(lines, (std::vector<int>{100, 100, 51}));
    EXPECT_EQ(Notes(2), long250);
    const struct {
        std::u16string typed, read;
    } rows[] = {{u"one\r\ntwo", u"one\r\ntwo"}, {u"ends\r\n", u"ends\r\n"}, {u"x", u"x"}};
    for (const auto& row : rows) {
        ASSERT_EQ(StoreNotes(2, row.typed), 1);
        // Each line feed reads as a paragraph mark's CR LF; the last line's own is dropped.
        EXPECT_EQ(Notes(2), row.read);
    }
    ASSERT_EQ(StoreNotes(2, u""), 1);
    EXPECT_EQ(Notes(2), u"");
    // The first slide has none, and a slide beyond the count is stored nowhere.
    EXPECT_EQ(Notes(1), u"");
    EXPECT_EQ(StoreNotes(9, u"lost"), 1);
    EXPECT_EQ(DezizEvavido_SlideNoteInput_PPT_ZAD(gpPaint, 2, nullptr, 3), 0);
}

// The notes' lines joined into the first one, as a frame whose paragraphs share a line holds
// them: every paragraph mark stays, and each reads as two units.
void JoinNotesLines(CFrame& notes)
{
    CLine* first = notes.getFirstLine();
    ASSERT_NE(first, nullptr);
    CCharSetArray* chars = first->charSets();
    while (CLine* next = first->getNextInFrame()) {
        for (int i = 0; i < next->getCharNum(); ++i) {
            const int at = chars->n();
            ASSERT_NE(chars->resize(at + 1), 0);
            (*chars)[at] = *next->getCharSet(i);
        }
        notes.lineList()->remove(next);
    }
}

TEST_F(SlideEditorCommands, NotesWithSeveralMarksInALineFitTheLengthTheyReport)
{
    NewPresentation();
    ASSERT_EQ(AddMove(kSlideAdd, 1), 1);
    const struct {
        std::u16string typed, read;
    } rows[] = {
        {u"a\nb", u"a\r\nb"},
        {u"\n\n\n\nx", u"\r\n\r\n\r\n\r\nx"},
        {u"one\ntwo\n\nthree\n", u"one\r\ntwo\r\n\r\nthree\r\n"},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(StoreNotes(2, row.typed), 1);
        CFrame* notes = Slide(2)->getPPTNoteFrame();
        ASSERT_NE(notes, nullptr);
        JoinNotesLines(*notes);
        ASSERT_EQ(notes->getFirstLine()->getNextInFrame(), nullptr);
        int32_t length = 0;
        ASSERT_EQ(GetSlideNoteStringLen_PPTEditor(&length, 2), 1);
        ASSERT_GT(length, 0);
        // The buffer is exactly the length reported; the guard after it must stay untouched.
        std::vector<uint16_t> buffer(static_cast<size_t>(length) + 1, 0xFFFF);
        EXPECT_EQ(GetSlideNoteString_PPTEditor(buffer.data(), 2), 1);
        EXPECT_EQ(buffer.back(), 0xFFFF) << "written past the reported length";
        const auto end = std::find(buffer.begin(), buffer.end(), 0);
        EXPECT_EQ(std::u16string(buffer.begin(), end), row.read);
    }
}

// Notes typed on five slides, then slides moved, deleted and duplicated as the slide list asks:
// the saved document's pages, read by the page model's Python codec, carry the notes in the
// order the slides now stand.
TEST_F(SlideEditorCommands, TheSavedPagesFollowTheSlidesOrderWithTheirNotes)
{
    NewPresentation();
    while (Count() < 5) {
        ASSERT_EQ(AddMove(kSlideAdd, Count()), 1);
    }
    for (int n = 1; n <= 5; ++n) {
        ASSERT_EQ(StoreNotes(n, u"note " + std::u16string(1, static_cast<char16_t>(u'0' + n))), 1);
    }
    // The list's drop of the first row on the fourth: the first slide made current, then moved.
    theDOvizDoc->cmdEngine.curPage = 1;
    gpPaint->curPage = 1;
    ASSERT_EQ(AddMove(kSlideMoveTo, 4), 1);
    ASSERT_EQ(AddMove(kSlideDelete, 2), 1);
    ASSERT_EQ(AddMove(kSlideDuplicate, 1), 1);
    const std::string path = folder + "/deck.kdw";
    ASSERT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 11, 0, 0), 1);
    const std::string judged = wordproc_testing::RunOnDecodedStream(
        path, "print([b['page']['note'].strip() for b in doc['blocks'] if b['type'] == 2])\n");
    EXPECT_EQ(judged, "['note 2', 'note 2', 'note 4', 'note 1', 'note 5']\n");
}

// The engine's slide rows reach the commands as the UI's requests build them: a slide added
// and duplicated, a note stored, the notes view's image reported as a bitmap record, the
// strip's images reported slide by slide; outside the slide editor the rows do nothing.
TEST_F(SlideEditorCommands, TheEnginesSlideRowsReachTheCommands)
{
    NewPresentation();
    auto add = EventOf<FennikSlideInDelEvent>(1024);
    add.slideIndex = 1;
    add.templateType = kSlideTitleAndText;
    add.header.callback = CaptureSlideImage;
    EXPECT_EQ(RunEditor(gpPaint, &add.header), 1);
    EXPECT_EQ(Count(), 2);
    auto duplicate = EventOf<FennikSlideInDelEvent>(1031);
    duplicate.slideIndex = 2;
    EXPECT_EQ(RunEditor(gpPaint, &duplicate.header), 1);
    EXPECT_EQ(Count(), 3);
    auto note = EventOf<FennikSlideNoteEvent>(1030);
    note.slide = 3;
    note.count = 2;
    note.text[0] = 'o';
    note.text[1] = 'k';
    RunEditor(gpPaint, &note.header);
    EXPECT_EQ(Notes(3), u"ok");
    struct Words {
        _tagBASEEVENTTYPE header;
        int32_t words[3];
    };
    auto strip = EventOf<Words>(1032);
    strip.words[0] = 1;
    strip.words[1] = 60;
    strip.words[2] = 45;
    strip.header.callback = CaptureSlideImage;
    g_slideReports.clear();
    EXPECT_EQ(RunEditor(gpPaint, &strip.header), 1);
    ASSERT_EQ(g_slideReports.size(), 4u);
    EXPECT_EQ(g_slideReports[2].slide, 3);
    EXPECT_TRUE(g_slideReports[3].last);
    auto image = EventOf<Words>(1033);
    image.words[0] = 2;
    image.words[1] = 80;
    image.words[2] = 60;
    static int32_t s_noteImage[3] = {};
    image.header.callback = [](void* record) {
        const auto* result = static_cast<const _tagFENNIKEVENTPROCESS*>(record);
        const auto* words = static_cast<const int32_t*>(result->payload);
        s_noteImage[0] = static_cast<int32_t>(result->type);
        std::memcpy(&s_noteImage[1], reinterpret_cast<const uint8_t*>(words) + sizeof(void*), 2 * sizeof(int32_t));
    };
    EXPECT_EQ(RunEditor(gpPaint, &image.header), 1);
    EXPECT_EQ(s_noteImage[0], 1033);
    EXPECT_EQ(s_noteImage[1], 80);
    EXPECT_EQ(s_noteImage[2], 60);
    // A word document takes none of them.
    B_CloseDoc();
    EXPECT_EQ(RunEditor(gpPaint, &add.header), 0);
}

// The UI's page move (the slide list's jump and drop, the notes screen's steps) reaches the
// slide editor through the engine's queue: the slide becomes the editor's current one and the
// move is told, the viewer's page reading (which knows no slide) never asked.
TEST_F(SlideEditorCommands, AQueuedPageMoveTurnsToTheSlide)
{
    NewPresentation();
    // More slides than the screen shows: a slide moved to stands first on it.
    while (Count() < 8) {
        ASSERT_EQ(AddMove(kSlideAdd, Count()), 1);
    }
    static std::vector<uint32_t> s_results;
    s_results.clear();
    for (const int32_t slide : {5, 1, 3}) {
        SCOPED_TRACE(slide);
        auto move = EventOf<FennikPageEvent>(kEventPage);
        move.header.requestCode = 11;
        move.targetPage = slide;
        move.header.callback = [](void* record) {
            s_results.push_back(static_cast<const _tagFENNIKEVENTPROCESS*>(record)->type);
        };
        RunMainQ(Tqcontext, &move.header, nullptr);
        EXPECT_EQ(gpPaint->curPage, static_cast<uint32_t>(slide));
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0) << "the screen shows where the view went";
    }
    EXPECT_FALSE(s_results.empty()) << "each move told";
}

TEST_F(SlideEditorCommands, AScreenValidationRunsOnlyWhenTheDocumentAsksForIt)
{
    NewPresentation();
    EXPECT_EQ(DezizEvavido_ValidateScreen_PPT_ZAD(gpPaint, nullptr), 0);
    theDOvizDoc->relayoutPending = 1;
    theDOvizDoc->redrawPending = 1;
    EXPECT_EQ(DezizEvavido_ValidateScreen_PPT_ZAD(gpPaint, nullptr), 2);
    EXPECT_EQ(theDOvizDoc->relayoutPending, 0);
    EXPECT_EQ(theDOvizDoc->redrawPending, 0);
    EXPECT_EQ(DezizEvavido_ValidateScreen_PPT_ZAD(gpPaint, nullptr), 0);
    // The phone stands upright here: the landscape single-slide view is not taken.
    EXPECT_EQ(updateLandscapeMode_PPT_ZAD(gpPaint, 0), 0);
    EXPECT_NE(theDOvizDoc->cmdEngine.pageMode, 0) << "the continuous view is kept";
}

TEST_F(SlideEditorCommands, TheSlideShowStartsAtACappedSlideAndTheSameCommandEndsIt)
{
    NewPresentation();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(AddMove(kSlideAdd, Count()), 1);
    }
    const struct {
        int start, shown;
    } rows[] = {{0, 1}, {2, 2}, {9, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start);
        ASSERT_EQ(DezizEvavido_SlideShow_PPT_ZAD(gpPaint, 0, 0, row.start), 1);
        EXPECT_EQ(theDOvizDoc->cmdEngine.slideShow, 1);
        EXPECT_EQ(theDOvizDoc->cmdEngine.slideShowPage, row.shown);
        // Every slide stands at one place in the show: the screen draws the shown one alone,
        // never the others over it.
        makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
        const CCmdEngine& engine = theDOvizDoc->cmdEngine;
        EXPECT_EQ(std::vector<int>({engine.startPage, engine.endPage}), std::vector<int>({row.shown, row.shown}));
        BPoint origin(-1, -1);
        _tBITMAPINFOHEADER* image = DezizEvavido_GetSlideShowImage_PPT_ZAD(gpPaint, &origin, row.shown);
        EXPECT_NE(image, nullptr);
        TqFree(image);
        ASSERT_EQ(DezizEvavido_SlideShow_PPT_ZAD(gpPaint, 0, 0, row.start), 1);
        EXPECT_EQ(theDOvizDoc->cmdEngine.slideShow, 0);
        EXPECT_EQ(DezizEvavido_GetSlideShowImage_PPT_ZAD(gpPaint, nullptr, 1), nullptr);
    }
}

// A flick during the show turns the slide along its stronger axis (the vertical one on a tie),
// refused past either end; the turned slide is drawn on a screen of its own, as the show
// started on it draws it, never over the slide before.
TEST_F(SlideEditorCommands, AFlickInTheShowTurnsTheSlideAndDrawsItAlone)
{
    NewPresentation(kSlideTitleAndText);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(AddMove(kSlideAdd, Count(), kSlideTitleAndText), 1);
    }
    for (int slide = 1; slide <= 3; ++slide) {
        ASSERT_EQ(setPage_Painter_ZAD(gpPaint, static_cast<uint32_t>(slide)), 1);
        for (CFrame* f = theDOvizDoc->frameList.getFirst(); f != nullptr; f = theDOvizDoc->frameList.getNext(f)) {
            if (f->m_pPage == Slide(slide)) {
                theDOvizDoc->cmdEngine.caret.update(f->getFirstLine(), 0, CCaret::kCaret, 1, 1);
                const std::string title(static_cast<size_t>(slide * 3), static_cast<char>('K' + slide));
                ASSERT_EQ(
                    DezizEvavido_InsertString_ZAD(gpPaint, 1, title.c_str(), 0, static_cast<int32_t>(title.size())), 1);
                break;
            }
        }
    }
    // The screen of the show started on slide 2.
    ASSERT_EQ(DezizEvavido_SlideShow_PPT_ZAD(gpPaint, 0, 0, 2), 1);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    const std::vector<uint8_t> second = Screen();
    ASSERT_EQ(DezizEvavido_SlideShow_PPT_ZAD(gpPaint, 0, 0, 2), 1);
    ASSERT_EQ(DezizEvavido_SlideShow_PPT_ZAD(gpPaint, 0, 0, 1), 1);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    const struct {
        int32_t vx, vy;
        int turned;
        uint32_t slide;
    } rows[] = {
        {195, 0, 1, 2}, {0, 0, 0, 2},   {120, -120, 1, 1}, {-300, 40, 0, 1},
        {0, 90, 1, 2},  {90, 90, 1, 3}, {400, 0, 0, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.vx) + " " + std::to_string(row.vy));
        EXPECT_EQ(DezizEvavido_Flick_ZAD(gpPaint, row.vx, row.vy), row.turned);
        EXPECT_EQ(gpPaint->curPage, row.slide);
        if (row.vx == 195) {
            EXPECT_TRUE(Screen() == second) << "the second slide as the show draws it";
        }
    }
}

// The view snapshot tells the UI the slide editor's own page layout (the menu names the other
// one from it): one slide at a time, continuous, and one at a time again.
TEST_F(SlideEditorCommands, TheViewSnapshotTellsTheEditorsPageLayout)
{
    NewPresentation();
    const auto shown = gFennikBuilderHooks.documentShown;
    gFennikBuilderHooks.documentShown = [] { return 1; };
    const struct {
        int16_t mode;
        int32_t flag;
    } rows[] = {{kSinglePageDisplay, 0}, {kContinuousDisplay, 1}, {kSinglePageDisplay, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        ASSERT_EQ(DezizEvavido_ScreenMode_ZAD(gpPaint, row.mode), 1);
        _tagEV_CONFIG_INFO config{};
        ASSERT_EQ(TqGetConfig(&config), 1);
        EXPECT_EQ(config.layoutFlag, row.flag);
    }
    gFennikBuilderHooks.documentShown = shown;
}

// The pixels of the editor's screen outside the current slide that are not black, and
// whether the slide's middle is.
struct AboutTheSlide {
    int notBlack = 0;
    int outside = 0;
    bool middleBlack = false;
};
AboutTheSlide ScreenAboutTheSlide()
{
    DibLayout shown;
    EXPECT_TRUE(ReadDibLayout(gpPaint->drawBitmap, &shown));
    const CPage* page = theDOvizDoc->getEditingPage(static_cast<int>(gpPaint->curPage));
    BRect slide(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    theDOvizDoc->cmdEngine.page2Logical(page, slide);
    const auto black = [&](int32_t x, int32_t y) {
        uint16_t pixel = 0;
        std::memcpy(&pixel, DibPixelAddress(shown, x, y), sizeof pixel);
        return pixel == 0;
    };
    AboutTheSlide about;
    for (int32_t y = 0; y < shown.height; ++y) {
        for (int32_t x = 0; x < shown.width; ++x) {
            if (x < slide.left || x >= slide.right || y < slide.top || y >= slide.bottom) {
                ++about.outside;
                about.notBlack += black(x, y) ? 0 : 1;
            }
        }
    }
    about.middleBlack = black((slide.left + slide.right) / 2, (slide.top + slide.bottom) / 2);
    return about;
}

// During the show the screen about the slide is black, whatever the desk colour, on the slide
// it starts on and on each it turns to; the slide itself is not. The editor keeps the desk
// colour about its slides.
TEST_F(SlideEditorCommands, TheShowIsBlackAboutItsSlide)
{
    NewPresentation(kSlideTitleAndText);
    ASSERT_EQ(AddMove(kSlideAdd, Count(), kSlideTitleAndText), 1);
    const uint32_t desk = Tqcontext.viewer.deskColor;
    Tqcontext.viewer.deskColor = 0x30C060;
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    EXPECT_GT(ScreenAboutTheSlide().notBlack, 0) << "the editor's desk";
    ASSERT_EQ(DezizEvavido_SlideShow_PPT_ZAD(gpPaint, 0, 0, 1), 1);
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
        const AboutTheSlide about = ScreenAboutTheSlide();
        EXPECT_GT(about.outside, 0) << "the slide leaves part of the screen";
        EXPECT_EQ(about.notBlack, 0);
        EXPECT_FALSE(about.middleBlack);
        ASSERT_EQ(DezizEvavido_Flick_ZAD(gpPaint, 0, 90), turn == 0 ? 1 : 0);
    }
    ASSERT_EQ(DezizEvavido_SlideShow_PPT_ZAD(gpPaint, 0, 0, 1), 1);
    Tqcontext.viewer.deskColor = desk;
}

TEST_F(SlideEditorCommands, TheImageCommandsRefuseSlidesOutsideThePresentation)
{
    NewPresentation();
    for (int slide : {0, 2, -1}) {
        SCOPED_TRACE(slide);
        EXPECT_EQ(DezizEvavido_SlideObjStartEx_PPT_ZAD(gpPaint, Request(slide, 50, 50)), 0);
        _tBITMAPINFOHEADER* image = nullptr;
        EXPECT_EQ(DezizEvavido_SlideNote_PPT_ZAD(gpPaint, &image, 50, 50, slide), 0);
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(DezizEvavido_GetMasterSlideImage_PPT_ZAD(gpPaint, Request(3, 0, 0)), 0);
    g_slideReports.clear();
    ASSERT_EQ(DezizEvavido_GetMasterSlideImage_PPT_ZAD(gpPaint, Request(0, 0, 0)), 1);
    ASSERT_EQ(g_slideReports.size(), 1u);
    EXPECT_TRUE(g_slideReports[0].pixels);
    // The layout image's default box is 181 x 126: a 4:3 slide is 168 pixels wide in it.
    EXPECT_EQ(g_slideReports[0].height, 126);
    EXPECT_EQ(g_slideReports[0].width, 168);
    g_slideReports.clear();
    ASSERT_EQ(DezizEvavido_SlideObj_Insert_PPT_ZAD(gpPaint, Request(0, 0, 0)), 1);
    ASSERT_EQ(g_slideReports.size(), 1u);
    EXPECT_EQ(g_slideReports[0].type, kResultSlideInserted);
    EXPECT_EQ(g_slideReports[0].slide, 2);
    EXPECT_EQ(Count(), 2);
}

TEST_F(SlideEditorCommands, WithoutADocumentEveryCommandRefuses)
{
    ASSERT_EQ(theDOvizDoc, nullptr);
    EXPECT_EQ(DezizEvavido_SlideReadNeedPage_PPT_ZAD(), -1);
    EXPECT_EQ(DezizEvavido_ReadSlide_PPT_ZAD(gpPaint, 1, 1, 1), nullptr);
    EXPECT_EQ(GetReadSlideNumber_PPTEditor(1), 0);
    EXPECT_EQ(AddMove(kSlideAdd, 1), 0);
    EXPECT_EQ(DezizEvavido_TextBox_Insert_PPT_ZAD(gpPaint, 0, 0, 0, 0), 0);
    EXPECT_EQ(DezizEvavido_SlideObjStart_PPT_ZAD(gpPaint, Request(0, 0, 0)), 0);
    EXPECT_EQ(DezizEvavido_SlideShow_PPT_ZAD(gpPaint, 0, 0, 1), 0);
    int32_t length = 7;
    EXPECT_EQ(GetSlideNoteStringLen_PPTEditor(&length, 1), 0);
    uint16_t text[4] = {};
    EXPECT_EQ(GetSlideNoteString_PPTEditor(text, 1), 0);
    EXPECT_EQ(DezizEvavido_SlideNoteInput_PPT_ZAD(gpPaint, 1, text, 1), 0);
    EXPECT_EQ(updateLandscapeMode_PPT_ZAD(gpPaint, 0), 0);
    EXPECT_EQ(DezizEvavido_ValidateScreen_PPT_ZAD(gpPaint, nullptr), 0);
    EXPECT_TRUE(g_slideReports.empty());
}

}  // namespace
}  // namespace word_editor_testing
