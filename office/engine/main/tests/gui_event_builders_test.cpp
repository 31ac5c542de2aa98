// The builders: which codes have one, what each refuses, and what reaches the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "builder_fixture.h"
#include "engine/action_helper.h"
#include "engine/results.h"
#include "painter/word_editor_slots.h"
#include "porting/host_seams.h"
#include "engine/engine_properties.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_layout.h"

namespace engine_testing {
namespace {

FennikWordsRequest Words(uint16_t code)
{
    FennikWordsRequest request{};
    request.requestCode = code;
    return request;
}

TEST_F(BuilderTest, CodesWithoutABuilderAreUnsupportedAndQueueNothing)
{
    struct Range {
        uint16_t first;
        uint16_t last;
    };
    // The entry's own at-once requests (0, 1, 4, 46 to 49, 51) have no builder either.
    const Range unsupported[] = {{0, 1},     {4, 4},      {46, 49},     {51, 51},      {55, 55},   {58, 58},
                                 {62, 70},   {72, 255},   {291, 291},   {310, 511},    {536, 536}, {541, 541},
                                 {546, 767}, {793, 1022}, {1038, 1200}, {65535, 65535}};
    for (const Range& range : unsupported) {
        for (unsigned code = range.first; code <= range.last; ++code) {
            auto request = Words(static_cast<uint16_t>(code));
            ASSERT_EQ(Build(&request), kGuiUnsupported) << "request " << code;
            ASSERT_TRUE(Queued().empty()) << "request " << code;
        }
    }
    EXPECT_EQ(TqBuildGUIEvent(nullptr, nullptr), kGuiUnsupported);
}

TEST_F(BuilderTest, MemoAndScreenCaptureAreAlwaysBusy)
{
    for (bool shown : {true, false}) {
        gPainter.shown = shown;
        for (uint16_t code : {38, 41}) {
            auto request = Words(code);
            EXPECT_EQ(Build(&request), kGuiBusy) << code;
        }
    }
    EXPECT_TRUE(Queued().empty());
}

TEST_F(BuilderTest, BlockingRules)
{
    struct Row {
        const char* state;
        std::function<void()> set;
        uint16_t code;
        int expected;
    };
    const auto suspended = [] { g_FennikThreadAtom.viewerSuspended = 1; };
    const auto tvOut = [] { gFennikTvOutMode = 1; };
    const auto player = [] { gPainter.textPlayer = true; };
    const auto sheet = [] { gPainter.editorMode = 2; };
    const auto wordSaving = [] {
        gPainter.editorMode = 1;
        g_FennikThreadAtom.saveState = 16386;
    };
    const auto viewer = [] {};
    const Row rows[] = {
        {"suspended", suspended, 1, kGuiHandled},
        {"suspended", suspended, 4, kGuiHandled},
        {"suspended", suspended, 48, kGuiHandled},
        {"suspended", suspended, 0, kGuiSuspended},
        {"suspended", suspended, 46, kGuiSuspended},
        {"suspended", suspended, 47, kGuiSuspended},
        {"suspended", suspended, 8, kGuiSuspended},
        {"TV-out", tvOut, 40, kGuiBlockedInTvOut},
        {"TV-out", tvOut, 29, kGuiBlockedInTvOut},
        {"TV-out", tvOut, 33, kGuiHandled},
        {"TV-out", tvOut, 37, kGuiHandled},
        {"TV-out", tvOut, 44, kGuiHandled},
        {"text player", player, 8, kGuiHandled},
        {"text player", player, 33, kGuiHandled},
        {"text player", player, 39, kGuiHandled},
        {"text player", player, 44, kGuiHandled},
        {"text player", player, 50, kGuiHandled},
        {"text player", player, 46, kGuiHandled},
        {"text player", player, 12, kGuiBusy},
        {"text player", player, 2, kGuiBusy},
        {"text player", player, 0, kGuiBusy},
        {"text player", player, 272, kGuiBusy},
        {"viewer", viewer, 12, kGuiHandled},
        {"viewer", viewer, 300, kGuiHandled},
        {"word editor saving", wordSaving, 272, kGuiNothingQueued},
        {"word editor saving", wordSaving, 4, kGuiHandled},
        {"sheet editor", sheet, 20, kGuiUnsupported},
        {"sheet editor", sheet, 31, kGuiUnsupported},
        {"sheet editor", sheet, 38, kGuiUnsupported},
        {"sheet editor", sheet, 53, kGuiUnsupported},
        {"sheet editor", sheet, 57, kGuiUnsupported},
        {"sheet editor", sheet, 45, kGuiHandled},
        {"sheet editor", sheet, 773, kGuiHandled},
    };
    for (const Row& row : rows) {
        gPainter = PainterState{};
        g_FennikThreadAtom.viewerSuspended = 0;
        g_FennikThreadAtom.saveState = kSaveIdle;
        gFennikTvOutMode = 0;
        row.set();
        EXPECT_EQ(IsBlockingEvent(row.code), row.expected) << row.state << ", request " << row.code;
    }
    gFennikTvOutMode = 0;
    g_FennikThreadAtom.viewerSuspended = 0;
    g_FennikThreadAtom.saveState = kSaveIdle;
}

TEST(BlockingBeforeStart, OnlyTheStartPasses)
{
    ASSERT_EQ(gpMemPool, nullptr);
    EXPECT_EQ(IsBlockingEvent(0), kGuiHandled);
    for (uint16_t code : {1, 2, 4, 46, 300}) {
        EXPECT_EQ(IsBlockingEvent(code), kGuiNotInitialised) << code;
    }
}

TEST(ContinuousActions, WhichRequestsQualify)
{
    struct Row {
        int code;
        int keyState;
        int expected;
    };
    const Row rows[] = {{12, 0, 1}, {13, 1, 1}, {14, 0, 1}, {21, 1, 1}, {24, 0, 1}, {27, 0, 1}, {15, 0, 0},
                        {20, 1, 0}, {25, 0, 0}, {26, 1, 0}, {11, 0, 0}, {28, 0, 0}, {15, 2, 1}, {99, 2, 1}};
    for (const Row& row : rows) {
        EXPECT_EQ(IsUsableAction(row.code, row.keyState), row.expected) << row.code << " key " << row.keyState;
    }
}

TEST_F(BuilderTest, NewDocumentTakesItsTypeFromTheExtension)
{
    struct Row {
        const char* path;
        int expected;
        int type;
    };
    const Row rows[] = {{"/docs/a.PPTX", kGuiHandled, 20},
                        {"/docs/b.xls", kGuiHandled, 10},
                        {"/docs/c.Xlsx", kGuiHandled, 19},
                        {"/docs/d.doc", kGuiHandled, 3},
                        {"/docs/e.ppt", kGuiHandled, 11},
                        {"/docs/f.docx", kGuiHandled, 15},
                        {"/docs/a.txt", kGuiNothingQueued, 0},
                        {"/docs/noext", kGuiNothingQueued, 0},
                        {"/docs/a.pptx.bak", kGuiNothingQueued, 0},
                        {"", kGuiNotHandled, 0},
                        {nullptr, kGuiNotHandled, 0}};
    for (const Row& row : rows) {
        Tqcontext.config.documentType = 0;
        FennikNewDocumentRequest request{};
        request.requestCode = 261;
        request.path = row.path;
        request.templateKind = 2;
        request.screenWidth = 320;
        request.screenHeight = 480;
        request.landscape = 1;
        const char* shown = row.path != nullptr ? row.path : "(null)";
        ASSERT_EQ(Build(&request), row.expected) << shown;
        if (row.expected != kGuiHandled) {
            EXPECT_TRUE(Queued().empty()) << shown;
            continue;
        }
        const auto& event = QueuedAs<FennikNewDocumentEvent>(0);
        EXPECT_EQ(event.header.eventCode, 261);
        EXPECT_EQ(event.header.size, sizeof(FennikNewDocumentEvent));
        EXPECT_STREQ(event.path, row.path);
        EXPECT_EQ(event.templateKind, 2);
        EXPECT_EQ(event.screenWidth, 320);
        EXPECT_EQ(event.screenHeight, 480);
        EXPECT_EQ(Tqcontext.config.documentType, row.type) << shown;
        EXPECT_EQ(Tqcontext.config.landscape, 1);
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, NewDocumentEmptiesTheQueueFirst)
{
    auto redraw = Words(50);
    ASSERT_EQ(Build(&redraw), kGuiHandled);
    FennikNewDocumentRequest request{};
    request.requestCode = 261;
    request.path = "new.docx";
    ASSERT_EQ(Build(&request), kGuiHandled);
    ASSERT_EQ(Queued().size(), 1U);
    EXPECT_EQ(Queued()[0]->eventCode, 261);
}

TEST_F(BuilderTest, OpenClosesTheDocumentAndKeepsTheBufferPointer)
{
    auto redraw = Words(50);
    ASSERT_EQ(Build(&redraw), kGuiHandled);
    // An address above 4 GiB: a 32-bit field would lose its high half.
    const auto* buffer = reinterpret_cast<const void*>(uintptr_t{0x7f1234567890});
    FennikOpenRequest request{};
    request.requestCode = 2;
    request.path = "C:\\docs\\a.pdf";
    request.openFlags = 1;
    request.buffer = buffer;
    request.length = 4096;
    request.openParameters[4] = 55;
    request.pageRange[0] = 3;
    request.viewerOption = 9;
    ASSERT_EQ(Build(&request), kGuiHandled);
    EXPECT_EQ(gPainter.closeCalls, 1);
    ASSERT_EQ(Queued().size(), 1U);
    const auto& event = QueuedAs<FennikOpenEvent>(0);
    EXPECT_EQ(event.header.eventCode, kEventOpen);
    EXPECT_EQ(event.header.requestCode, 2);
    EXPECT_STREQ(event.path, "C:/docs/a.pdf");
    EXPECT_EQ(event.buffer, buffer);
    EXPECT_EQ(event.length, 4096);
    EXPECT_EQ(event.openParameters[4], 55);
    EXPECT_EQ(Tqcontext.pageLimit, 0xffffff) << "not a partial open";
    EXPECT_EQ(Tqcontext.viewerOptions[0], 9);
}

TEST_F(BuilderTest, PartialOpenTakesThePageRange)
{
    struct Row {
        uint16_t flags;
        const char* path;
        bool partial;
    };
    const Row rows[] = {{0x10, "a.doc", true},  {0x30, "a.doc", false}, {0x40, "a.TXT", true},
                        {0x40, "a.epub", true}, {0x40, "a.doc", false}, {0x00, "a.txt", false}};
    for (const Row& row : rows) {
        FennikOpenRequest request{};
        request.requestCode = 2;
        request.path = row.path;
        request.openFlags = row.flags;
        request.pageRange[0] = 7;
        request.pageRange[1] = 2;
        ASSERT_EQ(Build(&request), kGuiHandled);
        EXPECT_EQ(Tqcontext.pageLimit, row.partial ? 7 : 0xffffff) << row.flags << " " << row.path;
        EXPECT_EQ(Tqcontext.firstPage, row.partial ? 2 : 0) << row.flags << " " << row.path;
    }
}

// Each text a builder copies into a fixed area: the longest that fits is queued whole, one
// byte more is refused and nothing is queued.
TEST_F(BuilderTest, TextsLongerThanTheirAreaAreRefused)
{
    struct Row {
        const char* field;
        size_t area;
        std::function<int(const char*)> build;
    };
    const auto search = [](const char* text, const char* replacement, uint8_t mode) {
        FennikSearchRequest request{};
        request.requestCode = 45;
        request.text = text;
        request.replacement = replacement;
        request.replaceMode = mode;
        return TqBuildGUIEvent(reinterpret_cast<const FennikRequest*>(&request), nullptr);
    };
    const Row rows[] = {
        {"search text", 256, [&](const char* t) { return search(t, nullptr, 0); }},
        {"replacement", 256, [&](const char* t) { return search("x", t, 1); }},
        {"replacement (mode 2)", 256, [&](const char* t) { return search("x", t, 2); }},
        {"font name", 32,
         [](const char* t) {
             FennikFontRequest request{};
             request.requestCode = 289;
             request.fontName = t;
             return Build(&request);
         }},
        {"bookmark name", 1026,
         [](const char* t) {
             FennikBookmarkRequest request{};
             request.requestCode = 37;
             request.name = t;
             return Build(&request);
         }},
        {"book clip first", 256,
         [](const char* t) {
             FennikBookClipRequest request{60, t, nullptr};
             return Build(&request);
         }},
        {"book clip second", 1024,
         [](const char* t) {
             FennikBookClipRequest request{60, "a", t};
             return Build(&request);
         }},
        {"image path", 1024,
         [](const char* t) {
             FennikImageInsertRequest request{};
             request.requestCode = 512;
             request.path = t;
             return Build(&request);
         }},
        {"editor bookmark name", 130,
         [](const char* t) {
             FennikBookmarkEditorRequest request{531, 1, t};
             return Build(&request);
         }},
        {"hyperlink first", 2083,
         [](const char* t) {
             FennikHyperlinkEditorRequest request{532, t, nullptr};
             return Build(&request);
         }},
        {"hyperlink second", 2085,
         [](const char* t) {
             FennikHyperlinkEditorRequest request{532, "a", t};
             return Build(&request);
         }},
        {"inserted string", 512,
         [](const char* t) {
             FennikInsertStringRequest request{};
             request.requestCode = 538;
             request.text = t;
             return Build(&request);
         }},
        {"open path", 1024,
         [](const char* t) {
             FennikOpenRequest request{};
             request.requestCode = 2;
             request.path = t;
             return Build(&request);
         }},
        {"password", 256,
         [](const char* t) {
             FennikOpenExRequest request{3, "a.pdf", t, 0};
             return Build(&request);
         }},
        {"new document path", 1024,
         [](const char* t) {
             std::string path(t);
             path.replace(path.size() - 4, 4, ".doc");
             FennikNewDocumentRequest request{};
             request.requestCode = 261;
             request.path = path.c_str();
             return Build(&request);
         }},
    };
    for (const Row& row : rows) {
        const std::string fits(row.area - 1, 'f');
        ASSERT_EQ(row.build(fits.c_str()), kGuiHandled) << row.field;
        ASSERT_EQ(Queued().size(), 1U) << row.field;
        TqFlushEvent();
        const std::string longer(row.area, 'l');
        EXPECT_EQ(row.build(longer.c_str()), kGuiNothingQueued) << row.field;
        EXPECT_TRUE(Queued().empty()) << row.field;
    }
}

TEST_F(BuilderTest, SheetTextsAreCutTo93Characters)
{
    const std::string text(200, 'c');
    FennikSheetEditRequest edit{};
    edit.requestCode = 773;
    edit.text = text.c_str();
    ASSERT_EQ(Build(&edit), kGuiHandled);
    EXPECT_EQ(std::string(QueuedAs<FennikSheetEditEvent>(0).text), text.substr(0, 93));

    FennikChartRequest chart{};
    chart.requestCode = 790;
    chart.title = text.c_str();
    chart.yTitle = "axis";
    ASSERT_EQ(Build(&chart), kGuiHandled);
    const auto& event = QueuedAs<FennikChartEvent>(1);
    EXPECT_EQ(std::string(event.title), text.substr(0, 93));
    EXPECT_STREQ(event.yTitle, "axis");
}

TEST_F(BuilderTest, SlideNoteCountMustLeaveRoomForTheTerminator)
{
    std::u16string text(3000, u'n');
    struct Row {
        int32_t count;
        int expected;
    };
    const Row rows[] = {{0, kGuiHandled},
                        {2047, kGuiHandled},
                        {2048, kGuiNothingQueued},
                        {100000, kGuiNothingQueued},
                        {-1, kGuiNothingQueued}};
    for (const Row& row : rows) {
        FennikSlideNoteRequest request{1031, row.count, 4, reinterpret_cast<const uint16_t*>(text.data())};
        ASSERT_EQ(Build(&request), row.expected) << row.count;
        if (row.expected != kGuiHandled) {
            EXPECT_TRUE(Queued().empty()) << row.count;
            continue;
        }
        const auto& event = QueuedAs<FennikSlideNoteEvent>(0);
        EXPECT_EQ(event.header.eventCode, 1030);
        EXPECT_EQ(event.count, row.count);
        EXPECT_EQ(event.slide, 4);
        EXPECT_EQ(event.text[row.count], 0);
        if (row.count > 0) {
            EXPECT_EQ(event.text[row.count - 1], u'n');
        }
        TqFlushEvent();
    }
    FennikSlideNoteRequest missing{1031, 5, 1, nullptr};
    EXPECT_EQ(Build(&missing), kGuiNothingQueued);
}

// When the queue cannot take the copy, the builder says nothing was queued.
TEST_F(BuilderTest, ALostQueuedCopyIsReported)
{
    FennikSearchRequest search{};
    search.requestCode = 45;
    search.text = "find";
    FennikSlideNoteRequest note{1031, 0, 1, nullptr};
    auto redraw = Words(50);
    auto selectAll = Words(288);
    auto rotate = Words(30);
    const void* requests[] = {&search, &note, &redraw, &selectAll, &rotate};
    for (const void* request : requests) {
        FillQueue();
        const uint16_t code = static_cast<const FennikRequest*>(request)->requestCode;
        EXPECT_EQ(Build(request), kGuiNothingQueued) << "request " << code;
        EXPECT_EQ(Queued().size(), static_cast<size_t>(kEventQueueSlots)) << "request " << code;
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, ViewerBuildersNeedTheViewerIdle)
{
    struct Row {
        uint16_t code;
        bool refusedWithoutDocument;
        bool refusedInThumbnailList;
    };
    const Row rows[] = {{28, true, true},   {30, true, true},   {39, true, true},  {44, true, true},
                        {45, true, true},   {50, true, true},   {52, true, true},  {53, true, true},
                        {56, true, false},  {57, true, false},  {59, true, false}, {61, true, false},
                        {33, false, false}, {60, false, false}, {71, true, false}};
    for (const Row& row : rows) {
        auto request = Words(row.code);
        gPainter.shown = false;
        EXPECT_EQ(Build(&request), row.refusedWithoutDocument ? kGuiBusy : kGuiHandled) << row.code;
        gPainter.shown = true;
        g_FennikThreadAtom.thumbnailMode = 2;
        EXPECT_EQ(Build(&request), row.refusedInThumbnailList ? kGuiBusy : kGuiHandled) << row.code;
        g_FennikThreadAtom.thumbnailMode = 0;
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, EventCodesAndTheRequestCodeField)
{
    struct Row {
        uint16_t request;
        uint16_t eventCode;
        uint16_t requestField;
    };
    // Player, find word and hyperlink carry a parameter in the request code field.
    const Row rows[] = {{39, 21, 7},        {52, 18, 1},        {53, 20, 7},        {28, 19, 28},
                        {31, 7, 31},        {60, 29, 60},       {61, 30, 61},       {71, 50, 71},
                        {1030, 1031, 1030}, {1024, 1024, 1024}, {1026, 1026, 1026}, {1034, 1034, 1034},
                        {256, 256, 256},    {263, 263, 263},    {792, 792, 792},    {545, 545, 545}};
    for (const Row& row : rows) {
        auto request = Words(row.request);
        request.value = 1;
        request.words[0] = 7;
        ASSERT_EQ(Build(&request), kGuiHandled) << row.request;
        const _tagBASEEVENTTYPE* event = Queued().at(0);
        EXPECT_EQ(event->eventCode, row.eventCode) << row.request;
        EXPECT_EQ(event->requestCode, row.requestField) << row.request;
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, BuildersHandedACodeTheyDoNotKnow)
{
    struct Row {
        int (*builder)(const FennikRequest*, FennikResultCallback);
        uint16_t code;
        int expected;
    };
    const Row rows[] = {
        {setGUIViewModeEvent, 261, kGuiNotHandled},         {setGUIUnRedoEvent, 265, kGuiNotHandled},
        {SetGUIInputCharEvent, 284, kGuiNotHandled},        {SetGUISelectInfoEvent, 519, kGuiNotHandled},
        {SetGUICellFunctionEvent, 529, kGuiNothingQueued},  {setGUIPPTSlideInDelEvent, 1026, kGuiNothingQueued},
        {setGUIPPTSlideInDelEvent, 1031, kGuiNothingQueued}};
    for (const Row& row : rows) {
        auto request = Words(row.code);
        EXPECT_EQ(row.builder(reinterpret_cast<const FennikRequest*>(&request), nullptr), row.expected) << row.code;
    }
    EXPECT_TRUE(Queued().empty());
}

TEST_F(BuilderTest, ApplyFlagEventsSendUnknownCodesAsThePlainOne)
{
    struct Row {
        uint16_t code;
        uint16_t eventCode;
        int flagWord;
        uint8_t apply;
    };
    const Row rows[] = {{294, 294, 10, 1}, {308, 308, 10, 0}, {299, 299, 9, 1}, {309, 309, 9, 0}, {777, 294, 10, 1}};
    for (const Row& row : rows) {
        auto request = Words(row.code);
        request.words[0] = 11;
        request.words[row.flagWord] = 0;
        const auto builder = row.flagWord == 10 ? SetGUIObjectAttEvent : setGUIBorderEvent;
        ASSERT_EQ(builder(reinterpret_cast<const FennikRequest*>(&request), nullptr), kGuiHandled);
        const auto& event = QueuedAs<FennikApplyWordsEvent<9>>(0);
        EXPECT_EQ(event.header.eventCode, row.eventCode) << row.code;
        EXPECT_EQ(event.values[0], 11);
        const uint8_t apply = row.flagWord == 10 ? QueuedAs<FennikApplyWordsEvent<10>>(0).apply : event.apply;
        EXPECT_EQ(apply, row.apply) << row.code;
        TqFlushEvent();
    }

    FennikFontRequest font{};
    font.requestCode = 291;
    font.fontName = "Sans";
    font.value52 = 5;
    ASSERT_EQ(setGUISetFontEvent(reinterpret_cast<const FennikRequest*>(&font), nullptr), kGuiHandled);
    const auto& fontEvent = QueuedAs<FennikFontEvent>(0);
    EXPECT_EQ(fontEvent.header.eventCode, 289);
    EXPECT_EQ(fontEvent.value52, 0) << "only 290 carries positions 64 and 66";
    EXPECT_EQ(fontEvent.apply, 1);
    EXPECT_STREQ(fontEvent.fontName, "Sans");
}

TEST_F(BuilderTest, IndentTurnsEveryOtherCodeIntoOutdent)
{
    FennikRequest request{600};
    ASSERT_EQ(SetGUIIndentDepthEvent(&request, nullptr), kGuiHandled);
    EXPECT_EQ(request.requestCode, 530) << "the caller's record is written back";
    EXPECT_EQ(Queued().at(0)->eventCode, 530);
}

TEST_F(BuilderTest, ParagraphAttributesNegateTheSixthOnTheSignFlag)
{
    for (int sign : {0, 1}) {
        auto request = Words(534);
        for (int i = 0; i < 13; ++i) {
            request.words[i] = 10 + i;
        }
        request.words[4] = sign;
        ASSERT_EQ(Build(&request), kGuiHandled);
        const auto& event = QueuedAs<FennikParaAttEvent>(0);
        EXPECT_EQ(event.values[4], sign == 1 ? -15 : 15);
        EXPECT_EQ(event.values[3], 13);
        EXPECT_EQ(event.values[5], 16);
        EXPECT_EQ(event.values[9], 21) << "req+48";
        EXPECT_EQ(event.apply, 1);
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, PointerFieldsKeepTheirFullWidth)
{
    const auto* data = reinterpret_cast<const void*>(uintptr_t{0x7ffe00001234});
    FennikEditRequest paste{};
    paste.requestCode = 287;
    paste.data = data;
    paste.length = 99;
    ASSERT_EQ(Build(&paste), kGuiHandled);
    EXPECT_EQ(QueuedAs<FennikEditEvent>(0).data, data);
    EXPECT_EQ(QueuedAs<FennikEditEvent>(0).command, 287);

    FennikImageInsertRequest image{};
    image.requestCode = 512;
    image.path = "ignored.png";
    image.data = data;
    image.values[3] = 4;
    ASSERT_EQ(Build(&image), kGuiHandled);
    const auto& event = QueuedAs<FennikInsertImageEvent>(1);
    EXPECT_EQ(event.data, data);
    EXPECT_EQ(event.values[3], 4);
    EXPECT_STREQ(event.path, "") << "a picture in memory carries no path";
}

TEST_F(BuilderTest, SpreadsheetScrollKeysMoveTheCaret)
{
    for (int type : {10, 19}) {
        gPainter.documentType = type;
        for (uint16_t code = 21; code <= 24; ++code) {
            FennikScrollRequest request{};
            request.requestCode = code;
            ASSERT_EQ(Build(&request), kGuiHandled);
            EXPECT_EQ(Queued().at(0)->eventCode, code - 21 + 276);
            TqFlushEvent();
        }
        for (uint16_t code : {25, 26}) {
            FennikScrollRequest request{};
            request.requestCode = code;
            EXPECT_EQ(Build(&request), kGuiNotHandled) << code;
        }
    }
    EXPECT_TRUE(Queued().empty());
}

TEST_F(BuilderTest, SearchInASpreadsheetIsFindAndReplace)
{
    gPainter.documentType = 19;
    FennikFindReplaceRequest request{};
    request.requestCode = 45;
    request.find = "total";
    request.replacement = "sum";
    request.findFormat[107] = 0xAB;
    request.value476 = 3;
    ASSERT_EQ(Build(&request), kGuiHandled);
    const auto& event = QueuedAs<FennikFindReplaceEvent>(0);
    EXPECT_EQ(event.header.eventCode, kEventSearch);
    EXPECT_EQ(event.header.size, sizeof(FennikFindReplaceEvent));
    EXPECT_STREQ(event.find, "total");
    EXPECT_STREQ(event.replacement, "sum");
    EXPECT_EQ(event.findFormat[107], 0xAB);
    EXPECT_EQ(event.value476, 3);
}

// A request in the other layout than the document wants is never read as that layout: its
// search text carries over, nothing else.
TEST_F(BuilderTest, SearchInTheOtherLayoutKeepsOnlyItsText)
{
    gPainter.documentType = 10;
    FennikSearchRequest search{};
    search.requestCode = 45;
    search.text = "word";
    search.options[0] = 1;
    search.options[1] = 1;
    search.replaceMode = 1;
    search.replacement = "other";
    ASSERT_EQ(Build(&search), kGuiHandled);
    const auto& find = QueuedAs<FennikFindReplaceEvent>(0);
    EXPECT_EQ(find.header.size, sizeof(FennikFindReplaceEvent));
    EXPECT_STREQ(find.find, "word");
    EXPECT_STREQ(find.replacement, "");
    EXPECT_EQ(find.findFormat[0], 0);
    TqFlushEvent();

    gPainter.documentType = 3;
    FennikFindReplaceRequest sheet{};
    sheet.requestCode = 45;
    sheet.find = "total";
    sheet.replacement = "sum";
    std::fill(std::begin(sheet.findFormat), std::end(sheet.findFormat), 0x01);
    ASSERT_EQ(Build(&sheet), kGuiHandled);
    const auto& event = QueuedAs<FennikSearchEvent>(0);
    EXPECT_EQ(event.header.size, sizeof(FennikSearchEvent));
    EXPECT_STREQ(event.text, "total");
    EXPECT_EQ(event.replaceMode, 0);
    EXPECT_STREQ(event.replacement, "");
}

TEST_F(BuilderTest, SearchCarriesTheReplacementOnlyWhenReplacing)
{
    struct Row {
        uint8_t mode;
        int32_t value148;
        bool replacement;
        uint16_t option3;
    };
    const Row rows[] = {{0, 0, false, 9}, {1, 0, true, 9}, {2, -4, true, 9}, {3, 5, false, 0}};
    for (const Row& row : rows) {
        FennikSearchRequest request{};
        request.requestCode = 45;
        request.text = "word";
        request.replacement = "other";
        request.replaceMode = row.mode;
        request.options[3] = 9;
        request.value148 = row.value148;
        ASSERT_EQ(Build(&request), kGuiHandled);
        const auto& event = QueuedAs<FennikSearchEvent>(0);
        EXPECT_STREQ(event.text, "word");
        EXPECT_STREQ(event.replacement, row.replacement ? "other" : "") << int{row.mode};
        EXPECT_EQ(event.options[3], row.option3) << row.value148;
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, ChangeScreenToTheDeviceScreenOnlyRedraws)
{
    struct Row {
        int32_t width;
        int32_t height;
        int32_t value12;
        uint16_t eventCode;
    };
    const Row rows[] = {{480, 800, 0, kEventRedraw}, {480, 800, 1, kEventScreen}, {800, 480, 0, kEventScreen}};
    for (const Row& row : rows) {
        auto request = Words(44);
        request.words[0] = row.width;
        request.words[1] = row.height;
        request.words[2] = row.value12;
        request.words[5] = 77;
        ASSERT_EQ(Build(&request), kGuiHandled);
        ASSERT_EQ(Queued().at(0)->eventCode, row.eventCode);
        if (row.eventCode == kEventScreen) {
            const auto& event = QueuedAs<FennikScreenEvent>(0);
            EXPECT_EQ(event.width, row.width);
            EXPECT_EQ(event.value24, 77);
        }
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, BookmarkRequests)
{
    FennikBookmarkRequest use{34, 1, 0, nullptr};
    gPainter.shown = false;
    EXPECT_EQ(Build(&use), kGuiUnsupported);
    EXPECT_EQ(gPainter.useBookmarkCalls, 1) << "switched at once while not idle";
    EXPECT_EQ(gPainter.lastUseBookmark, 1);
    FennikBookmarkRequest apply{36, 0, 0, nullptr};
    EXPECT_EQ(Build(&apply), kGuiUnsupported);
    EXPECT_EQ(gPainter.useBookmarkCalls, 1);

    gPainter.shown = true;
    FennikBookmarkRequest saveNow{35, 1, 0, nullptr};
    EXPECT_EQ(Build(&saveNow), kGuiNothingQueued);
    EXPECT_EQ(gPainter.saveBookmarkCalls, 1);
    EXPECT_TRUE(Queued().empty());

    g_FennikThreadAtom.thumbnailMode = 2;
    EXPECT_EQ(Build(&apply), kGuiBusy);
    g_FennikThreadAtom.thumbnailMode = 0;

    FennikBookmarkRequest remove{37, 0, 1, "chapter"};
    ASSERT_EQ(Build(&remove), kGuiHandled);
    ASSERT_EQ(Build(&use), kGuiHandled);
    const auto& removed = QueuedAs<FennikBookmarkEvent>(0);
    EXPECT_EQ(removed.removeAll, 1);
    EXPECT_STREQ(removed.name, "chapter");
    EXPECT_EQ(QueuedAs<FennikBookmarkEvent>(1).on, 1);
}

TEST_F(BuilderTest, FlickOnDocumentType17IsAcceptedAndDropped)
{
    gPainter.documentType = 17;
    auto request = Words(61);
    EXPECT_EQ(Build(&request), kGuiHandled);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(BuilderTest, ViewModeEmptiesTheQueueFirst)
{
    auto redraw = Words(50);
    ASSERT_EQ(Build(&redraw), kGuiHandled);
    auto request = Words(257);
    request.words[0] = 320;
    request.words[2] = 1;
    ASSERT_EQ(Build(&request), kGuiHandled);
    ASSERT_EQ(Queued().size(), 1U);
    const auto& event = QueuedAs<FennikViewModeEvent>(0);
    EXPECT_EQ(event.header.eventCode, 257);
    EXPECT_EQ(event.screenWidth, 320);
    EXPECT_EQ(event.drawAfter, 1);
    gPainter.shown = false;
    EXPECT_EQ(Build(&request), kGuiBusy);
}

TEST_F(BuilderTest, InputCharactersCarryTheirValuesByCode)
{
    struct Row {
        uint16_t code;
        uint16_t character;
        uint16_t value6;
    };
    const Row rows[] = {{272, 'a', 0}, {275, 'a', 6}, {276, 0, 0}, {282, 0, 6}};
    for (const Row& row : rows) {
        FennikHalvesRequest request{};
        request.requestCode = row.code;
        request.halves[0] = 'a';
        request.halves[1] = 4;
        request.halves[2] = 6;
        request.halves[3] = 8;
        request.halves[5] = 12;
        ASSERT_EQ(Build(&request), kGuiHandled);
        const auto& event = QueuedAs<FennikInputCharEvent>(0);
        EXPECT_EQ(event.character, row.character) << row.code;
        EXPECT_EQ(event.value6, row.value6) << row.code;
        EXPECT_EQ(event.value4, 4);
        EXPECT_EQ(event.value8, 8);
        EXPECT_EQ(event.value12, 12);
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, PageMoves)
{
    struct Row {
        uint16_t code;
        int32_t requested;  // req+4, request 11's page
        int current;
        int total;
        int expected;
        int32_t target;
        int32_t hint;
        int directionY;
    };
    const Row rows[] = {
        {5, 0, 3, 9, kGuiHandled, 1, 0, -1}, {5, 0, 1, 9, kGuiBusy, 0, 0, 0},      {6, 0, 3, 9, kGuiHandled, 2, 0, -1},
        {6, 0, 1, 9, kGuiBusy, 0, 0, 0},     {7, 0, 3, 9, kGuiHandled, 2, 32, -1}, {8, 0, 3, 9, kGuiHandled, 4, 0, 1},
        {8, 0, 9, 9, kGuiBusy, 0, 0, 0},     {9, 0, 3, 9, kGuiHandled, 4, 8, 1},   {10, 0, 3, 9, kGuiHandled, 9, 0, 1},
        {10, 0, 9, 9, kGuiBusy, 0, 0, 0},    {11, 6, 3, 9, kGuiHandled, 6, 0, 1},  {11, 2, 3, 9, kGuiHandled, 2, 0, -1},
        {11, 3, 3, 9, kGuiBusy, 0, 0, 0},    {11, 10, 3, 9, kGuiBusy, 0, 0, 0},    {11, 0, 3, 9, kGuiBusy, 0, 0, 0},
        {11, -4, 3, 9, kGuiBusy, 0, 0, 0},
    };
    for (const Row& row : rows) {
        gPainter.currentPage = row.current;
        gPainter.totalPages = row.total;
        gPainter.cachedPage = 4;
        gPainter.directionY = 0;
        auto request = Words(row.code);
        request.words[0] = row.requested;
        ASSERT_EQ(Build(&request), row.expected) << row.code << " from " << row.current;
        if (row.expected != kGuiHandled) {
            EXPECT_TRUE(Queued().empty());
            continue;
        }
        const auto& event = QueuedAs<FennikPageEvent>(0);
        EXPECT_EQ(event.header.eventCode, kEventPage);
        EXPECT_EQ(event.targetPage, row.target) << row.code;
        EXPECT_EQ(event.constant64, 64);
        EXPECT_EQ(event.cacheValid, row.target == 4 ? 1 : 0) << row.code;
        EXPECT_EQ(event.pageEndHint, row.hint) << row.code;
        EXPECT_EQ(gPainter.directionY, row.directionY) << row.code;
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, PageMoveStates)
{
    gPainter.currentPage = 3;
    gPainter.totalPages = 9;
    auto again = Words(11);
    again.words[0] = 3;
    gPainter.continuous = true;
    EXPECT_EQ(Build(&again), kGuiHandled) << "the continuous layout may ask for the shown page";
    gPainter.continuous = false;
    gPainter.editorMode = 3;
    EXPECT_EQ(Build(&again), kGuiHandled) << "so may the slide editor";
    gPainter.editorMode = 0;
    TqFlushEvent();

    // Thumbnail mode 3 moves from its own page and asks for the page instead.
    g_FennikThreadAtom.thumbnailMode = 3;
    gPainter.thumbnails.page = 6;
    auto next = Words(8);
    ASSERT_EQ(Build(&next), kGuiHandled);
    const auto& pageRequest = QueuedAs<FennikPageRequestEvent>(0);
    EXPECT_EQ(pageRequest.header.eventCode, kEventPageRequest);
    EXPECT_EQ(pageRequest.header.requestCode, 11);
    EXPECT_EQ(pageRequest.page, 7);
    g_FennikThreadAtom.thumbnailMode = 0;
    TqFlushEvent();

    // A PDF document jumps by the second page word.
    Tqcontext.config.documentExtension = 6;
    auto jump = Words(11);
    jump.words[1] = 40;
    ASSERT_EQ(Build(&jump), kGuiHandled);
    const auto& pdf = QueuedAs<FennikPdfPageJumpEvent>(0);
    EXPECT_EQ(pdf.header.eventCode, kEventPdfPageJump);
    EXPECT_EQ(pdf.currentPage, 3);
    EXPECT_EQ(pdf.targetPage, 40);
    Tqcontext.config.documentExtension = 0;
    TqFlushEvent();

    gPainter.shown = false;
    EXPECT_EQ(Build(&next), kGuiBusy);
    g_FennikThreadAtom.viewerSuspended = 1;
    EXPECT_EQ(setGUISetPageEvent(reinterpret_cast<const FennikRequest*>(&next), nullptr), kGuiSuspended);
    g_FennikThreadAtom.viewerSuspended = 0;
    EXPECT_TRUE(Queued().empty());
}

TEST_F(BuilderTest, PageCacheEventFromTheTimer)
{
    FennikRequest timer{46};
    ASSERT_EQ(setGUIPageCacheEvent(&timer, nullptr), kGuiHandled);
    EXPECT_EQ(Queued().at(0)->eventCode, kEventPageRequest);
    EXPECT_EQ(Queued().at(0)->requestCode, kPageCacheRequestCode);
    TqFlushEvent();
    gPainter.backgroundLoad = true;
    EXPECT_EQ(setGUIPageCacheEvent(&timer, nullptr), kGuiBusy);
    gPainter.backgroundLoad = false;
    gPainter.shown = false;
    EXPECT_EQ(setGUIPageCacheEvent(&timer, nullptr), kGuiBusy);
    EXPECT_TRUE(Queued().empty());
}

FennikScaleRequest Scale(uint16_t code, uint8_t keyState = 0)
{
    FennikScaleRequest request{};
    request.requestCode = code;
    request.keyState = keyState;
    return request;
}

// Requests that are no continuous action: one scale event.
TEST_F(BuilderTest, ScaleEvents)
{
    struct Row {
        uint16_t code;
        uint16_t percent;
        int16_t fitMode;
        uint16_t kind;
    };
    const Row rows[] = {{16, 0, 1, 1}, {17, 0, 2, 1}, {18, 100, -1, 2}, {19, 0, 0, 1}, {20, 0, -1, 0}, {29, 0, -1, 0}};
    for (const Row& row : rows) {
        auto request = Scale(row.code);
        ASSERT_EQ(Build(&request), kGuiHandled) << row.code;
        const auto& event = QueuedAs<FennikScaleEvent>(0);
        EXPECT_EQ(event.header.eventCode, kEventScale) << row.code;
        EXPECT_EQ(event.zoomPercent, row.percent) << row.code;
        EXPECT_EQ(event.fitMode, row.fitMode) << row.code;
        EXPECT_EQ(event.zoomKind, row.kind) << row.code;
        TqFlushEvent();
    }
    auto region = Scale(15);
    region.region[0] = 1;
    region.region[3] = 4;
    ASSERT_EQ(Build(&region), kGuiHandled);
    const auto& event = QueuedAs<FennikScaleEvent>(0);
    EXPECT_EQ(event.region[0], 1);
    EXPECT_EQ(event.region[3], 4);
    EXPECT_EQ(event.fitMode, -1);
}

TEST_F(BuilderTest, ScaleRefusals)
{
    auto request = Scale(16);
    gPainter.view.rememberedZoom = 120;
    gPainter.shown = false;
    EXPECT_EQ(setGUIScaleEvent(reinterpret_cast<const FennikRequest*>(&request), nullptr), kGuiBusy);
    gPainter.shown = true;
    gPainter.textPlayer = true;
    EXPECT_EQ(setGUIScaleEvent(reinterpret_cast<const FennikRequest*>(&request), nullptr), kGuiBusy);
    gPainter.textPlayer = false;
    g_FennikThreadAtom.thumbnailMode = 2;
    EXPECT_EQ(setGUIScaleEvent(reinterpret_cast<const FennikRequest*>(&request), nullptr), kGuiBusy);
    g_FennikThreadAtom.thumbnailMode = 0;
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(gPainter.view.rememberedZoom, 120);
    ASSERT_EQ(Build(&request), kGuiHandled);
    EXPECT_EQ(gPainter.view.rememberedZoom, 0) << "a zoom forgets the zoom kept across a screen change";
}

TEST_F(BuilderTest, ContinuousZoom)
{
    auto start = Scale(12, kKeyActionStart);
    ASSERT_EQ(Build(&start), kGuiHandled);
    EXPECT_EQ(gActionHelper.currentAction, 12);
    auto again = Scale(12, kKeyActionStart);
    ASSERT_EQ(Build(&again), kGuiHandled);
    auto end = Scale(12, kKeyActionEnd);
    ASSERT_EQ(Build(&end), kGuiHandled);
    // The end drops the later queued action events and adds its own.
    ASSERT_EQ(Queued().size(), 2U);
    EXPECT_EQ(QueuedAs<FennikActionScaleEvent>(0).state, 1);
    EXPECT_EQ(QueuedAs<FennikActionScaleEvent>(1).state, 2);
    TqFlushEvent();

    // Zoom to a clamped percent sets the action's target within the limits.
    auto clamp = Scale(14);
    clamp.clamp = 1;
    clamp.zoomPercent = 900;
    clamp.pointGiven = 1;
    clamp.pointX = 1000;
    clamp.pointY = 20;
    ASSERT_EQ(Build(&clamp), kGuiHandled);
    EXPECT_EQ(gActionHelper.targetZoom, 400);
    EXPECT_EQ(QueuedAs<FennikActionScaleEvent>(0).state, 1);
    EXPECT_EQ(gPainter.view.centreX, 479) << "the point is kept on the screen";
    EXPECT_EQ(gPainter.view.centreY, 20);
}

TEST_F(BuilderTest, SingleZoomStepIsTwoActionEvents)
{
    gActionHelper.currentAction = 21;
    gActionHelper.targetZoom = 300;
    auto step = Scale(14);
    step.zoomPercent = 150;
    ASSERT_EQ(Build(&step), kGuiHandled);
    ASSERT_EQ(Queued().size(), 2U);
    EXPECT_EQ(QueuedAs<FennikActionScaleEvent>(0).state, 1);
    EXPECT_EQ(QueuedAs<FennikActionScaleEvent>(1).state, 2);
    EXPECT_EQ(QueuedAs<FennikActionScaleEvent>(1).zoom, 150);
    EXPECT_EQ(gActionHelper.currentAction, 0) << "a single step resets the action state";
    EXPECT_EQ(gActionHelper.targetZoom, 0);
    EXPECT_EQ(gPainter.view.centreX, -1);
    TqFlushEvent();

    // Zoom in and out single steps too; the action runner takes the step.
    for (uint16_t code : {12, 13}) {
        auto zoomStep = Scale(code);
        ASSERT_EQ(Build(&zoomStep), kGuiHandled) << code;
        ASSERT_EQ(Queued().size(), 2U) << code;
        EXPECT_EQ(Queued()[0]->eventCode, kEventActionScale) << code;
        TqFlushEvent();
    }

    // Only one of the two fits: the step is reported as not queued.
    FillQueue();
    TqGetEvent();
    auto zoomIn = Scale(12);
    EXPECT_EQ(Build(&zoomIn), kGuiNothingQueued);
}

FennikScrollRequest ScrollOf(uint16_t code, uint8_t keyState = 0, int32_t factor = 10)
{
    FennikScrollRequest request{};
    request.requestCode = code;
    request.keyState = keyState;
    request.scrollFactor = factor;
    return request;
}

TEST_F(BuilderTest, ScrollRefusals)
{
    auto up = ScrollOf(21);
    gPainter.shown = false;
    EXPECT_EQ(Build(&up), kGuiBusy);
    gPainter.shown = true;
    auto released = ScrollOf(22, kKeyActionEnd);
    EXPECT_EQ(Build(&released), kGuiBusy) << "a key released with no action under way";
    g_FennikThreadAtom.thumbnailMode = 2;
    EXPECT_EQ(Build(&up), kGuiBusy);
    g_FennikThreadAtom.thumbnailMode = 0;
    EXPECT_TRUE(Queued().empty());
}

TEST_F(BuilderTest, ScrollFactorSetsTheStepOrThePageStep)
{
    struct Row {
        int32_t factor;
        int32_t step;
        uint16_t pageStep;
    };
    const Row rows[] = {{0, 40, 0}, {5, 5, 0}, {80, 80, 0}, {7, 7, 0}, {-5, 1, 0}, {-2, 33, 1}, {-1, 33, 2}};
    for (const Row& row : rows) {
        Tqcontext.container.keyScrollStep = 33;
        auto request = ScrollOf(25, 0, row.factor);
        ASSERT_EQ(Build(&request), kGuiHandled) << row.factor;
        const auto& event = QueuedAs<FennikScrollEvent>(0);
        EXPECT_EQ(event.header.eventCode, kEventScroll);
        EXPECT_EQ(event.kind, 2);
        EXPECT_EQ(event.x, -32767);
        EXPECT_EQ(event.y, -32767);
        EXPECT_EQ(event.pageStep, row.pageStep) << row.factor;
        EXPECT_EQ(Tqcontext.container.keyScrollStep, row.step) << row.factor;
        TqFlushEvent();
    }
    auto end = ScrollOf(26);
    ASSERT_EQ(Build(&end), kGuiHandled);
    EXPECT_EQ(QueuedAs<FennikScrollEvent>(0).x, 32767);
}

// A scroll key pressed and released is one action step: two action-scroll events.
TEST_F(BuilderTest, ScrollDirectionsFollowTheRotation)
{
    struct Row {
        uint16_t code;
        int32_t rotation;
        uint16_t direction;
    };
    const Row rows[] = {{21, 0, 11},  {22, 0, 12},   {23, 0, 308},  {24, 0, 309},
                        {24, 90, 11}, {21, 90, 308}, {21, 180, 12}, {23, 270, 11}};
    for (const Row& row : rows) {
        gPainter.view.rotation = row.rotation;
        gPainter.view.scrollInfo = 0xF;
        auto request = ScrollOf(row.code);
        ASSERT_EQ(Build(&request), kGuiHandled) << row.code << " at " << row.rotation;
        ASSERT_EQ(Queued().size(), 2U);
        const auto& first = QueuedAs<FennikActionScrollEvent>(0);
        EXPECT_EQ(first.header.eventCode, kEventActionScroll);
        EXPECT_EQ(first.direction, row.direction) << row.code << " at " << row.rotation;
        EXPECT_EQ(first.state, 1);
        EXPECT_EQ(QueuedAs<FennikActionScrollEvent>(1).state, 2);
        EXPECT_EQ(gActionHelper.currentAction, row.code);
        gActionHelper.Clear();
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, ScrollAtAnEdgeTurnsThePage)
{
    struct Row {
        const char* reason;
        uint16_t code;
        int32_t rotation;
        uint32_t scrollInfo;
        uint32_t pageTurnKind;
        int32_t scrollMaximum;
        uint16_t kind;
        uint16_t direction;
        uint16_t pageStep;
        int32_t x;
        int32_t y;
    };
    const Row rows[] = {
        {"left edge turns back", 23, 0, 0xE, 1, 2, 1, 309, 2, 0, 0},
        {"one page: no turn", 23, 0, 0xE, 1, 1, 1, 308, 0, 0, 0},
        {"can still scroll left", 23, 0, 0xF, 1, 2, 1, 308, 0, 0, 0},
        {"right edge turns on", 24, 0, 0xB, 1, 2, 1, 308, 2, 0, 0},
        {"row wrap up", 23, 0, 0x2, 2, 0, 2, 308, 0, 32767, -20},
        {"row wrap down", 24, 0, 0x8, 2, 0, 2, 309, 0, -32767, 20},
        {"row wrap, nothing above", 23, 0, 0x0, 2, 0, 1, 308, 0, 0, 0},
        // Turned a quarter, the can-up bit of the screen is the page's can-left bit.
        {"rotated, can scroll", 21, 90, 0x2, 1, 2, 1, 308, 0, 0, 0},
        {"rotated, at the edge", 21, 90, 0x1, 1, 2, 1, 309, 2, 0, 0},
    };
    for (const Row& row : rows) {
        gPainter.view.rotation = row.rotation;
        gPainter.view.scrollInfo = row.scrollInfo;
        gPainter.view.pageTurnKind = row.pageTurnKind;
        gPainter.view.scrollMaximum = row.scrollMaximum;
        gPainter.editorMode = 0;
        Tqcontext.container.keyScrollStep = 20;
        auto request = ScrollOf(row.code, 0, 20);
        ASSERT_EQ(Build(&request), kGuiHandled) << row.reason;
        const auto& event = QueuedAs<FennikActionScrollEvent>(0);
        EXPECT_EQ(event.kind, row.kind) << row.reason;
        EXPECT_EQ(event.direction, row.direction) << row.reason;
        EXPECT_EQ(event.pageStep, row.pageStep) << row.reason;
        EXPECT_EQ(event.x, static_cast<int16_t>(row.x)) << row.reason;
        EXPECT_EQ(event.y, static_cast<int16_t>(row.y)) << row.reason;
        gActionHelper.Clear();
        TqFlushEvent();
    }
    // A scroll step longer than 16 bits wraps a row to the far edge, never the other way.
    gPainter.view.rotation = 0;
    gPainter.view.pageTurnKind = 2;
    gPainter.view.scrollMaximum = 0;
    for (const auto& [code, info, y] : {std::tuple{23, 0x2U, -32767}, std::tuple{24, 0x8U, 32767}}) {
        gPainter.view.scrollInfo = info;
        auto request = ScrollOf(static_cast<uint16_t>(code), 0, 40000);
        ASSERT_EQ(Build(&request), kGuiHandled);
        EXPECT_EQ(QueuedAs<FennikActionScrollEvent>(0).y, y) << code;
        gActionHelper.Clear();
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, ScrollPastTheTopOrBottomMovesThePage)
{
    gPainter.currentPage = 3;
    gPainter.totalPages = 9;
    gPainter.view.pageTurnKind = 4;
    struct Row {
        const char* reason;
        uint16_t code;
        uint32_t scrollInfo;
        bool continuous;
        bool twoPages;
        int32_t target;  // 0: no page move
        int32_t hint;
    };
    const Row rows[] = {
        {"up into the previous page", 21, 0x10, false, false, 2, 32},
        {"down into the next page", 22, 0x20, false, false, 4, 8},
        {"not at the top", 21, 0x20, false, false, 0, 0},
        {"continuous layout", 21, 0x10, true, false, 0, 0},
        {"two pages side by side", 22, 0x20, false, true, 0, 0},
    };
    for (const Row& row : rows) {
        gPainter.view.scrollInfo = row.scrollInfo;
        gPainter.continuous = row.continuous;
        gPainter.view.twoPageFlags[0] = gPainter.view.twoPageFlags[1] = row.twoPages ? 1 : 0;
        auto request = ScrollOf(row.code);
        ASSERT_EQ(Build(&request), kGuiHandled) << row.reason;
        const _tagBASEEVENTTYPE* first = Queued().at(0);
        if (row.target == 0) {
            EXPECT_EQ(first->eventCode, kEventActionScroll) << row.reason;
        } else {
            ASSERT_EQ(first->eventCode, kEventPage) << row.reason;
            EXPECT_EQ(QueuedAs<FennikPageEvent>(0).targetPage, row.target) << row.reason;
            EXPECT_EQ(QueuedAs<FennikPageEvent>(0).pageEndHint, row.hint) << row.reason;
        }
        gActionHelper.Clear();
        TqFlushEvent();
    }
}

TEST_F(BuilderTest, HeldScrollKey)
{
    gPainter.view.scrollInfo = 0xF;
    auto start = ScrollOf(22, kKeyActionStart);
    ASSERT_EQ(Build(&start), kGuiHandled);
    EXPECT_EQ(gActionHelper.currentAction, 22);
    // While the action runs no page is turned and the direction stays 0.
    ASSERT_EQ(Build(&start), kGuiHandled);
    EXPECT_EQ(QueuedAs<FennikActionScrollEvent>(1).direction, 0);
    auto end = ScrollOf(22, kKeyActionEnd);
    ASSERT_EQ(Build(&end), kGuiHandled);
    ASSERT_EQ(Queued().size(), 2U) << "later action events are dropped";
    EXPECT_EQ(QueuedAs<FennikActionScrollEvent>(0).state, 1);
    EXPECT_EQ(QueuedAs<FennikActionScrollEvent>(1).state, 2);
}

TEST_F(BuilderTest, DragScrollsByTheTurnedOffsets)
{
    struct Row {
        int32_t rotation;
        int32_t x;
        int32_t y;
    };
    for (const Row& row : {Row{0, 30, -5}, Row{180, -30, 5}}) {
        gPainter.view.rotation = row.rotation;
        gPainter.view.scrollInfo = 0xF;
        auto drag = ScrollOf(27);
        drag.x = 30;
        drag.y = -5;
        ASSERT_EQ(Build(&drag), kGuiHandled);
        const auto& event = QueuedAs<FennikActionScrollEvent>(0);
        EXPECT_EQ(event.kind, 2);
        EXPECT_EQ(event.x, row.x) << row.rotation;
        EXPECT_EQ(event.y, row.y) << row.rotation;
        gActionHelper.Clear();
        TqFlushEvent();
    }
    // A drag longer than 16 bits hold goes to the far edge, never the other way.
    struct Long {
        int32_t rotation;
        int32_t dragX;
        int16_t x;
    };
    for (const Long& row :
         {Long{0, 40000, 32767}, Long{0, -40000, -32767}, Long{180, INT32_MIN, 32767}, Long{180, INT32_MAX, -32767}}) {
        gPainter.view.rotation = row.rotation;
        auto drag = ScrollOf(27);
        drag.x = row.dragX;
        ASSERT_EQ(Build(&drag), kGuiHandled);
        EXPECT_EQ(QueuedAs<FennikActionScrollEvent>(0).x, row.x) << row.dragX << " turned " << row.rotation;
        gActionHelper.Clear();
        TqFlushEvent();
    }
    // In an editor the drag is a plain scroll event.
    gPainter.editorMode = 1;
    gPainter.view.rotation = 0;
    auto drag = ScrollOf(27);
    drag.x = 12;
    ASSERT_EQ(Build(&drag), kGuiHandled);
    EXPECT_EQ(QueuedAs<FennikScrollEvent>(0).header.eventCode, kEventScroll);
    EXPECT_EQ(QueuedAs<FennikScrollEvent>(0).x, 12);
}

TEST_F(BuilderTest, DragOverTheThumbnailList)
{
    struct Row {
        const char* reason;
        int current;
        int previousHit;
        int nextHit;
        int expected;
        uint16_t eventCode;
        int32_t target;
    };
    const Row rows[] = {
        {"last page, onto the previous", 9, 1, 0, kGuiHandled, kEventPage, 8},
        {"onto the next", 3, 0, 1, kGuiHandled, kEventPage, 4},
        {"onto neither", 3, 0, 0, kGuiBusy, 0, 0},
        {"onto the previous, not last", 3, 1, 0, kGuiHandled, kEventRedraw, 0},
    };
    for (const Row& row : rows) {
        g_FennikThreadAtom.thumbnailMode = 2;
        gPainter.currentPage = row.current;
        gPainter.totalPages = 9;
        gPainter.previousRectHit = row.previousHit;
        gPainter.nextRectHit = row.nextHit;
        auto drag = ScrollOf(27);
        ASSERT_EQ(Build(&drag), row.expected) << row.reason;
        if (row.expected == kGuiHandled) {
            EXPECT_EQ(Queued().at(0)->eventCode, row.eventCode) << row.reason;
            if (row.eventCode == kEventPage) {
                EXPECT_EQ(QueuedAs<FennikPageEvent>(0).targetPage, row.target) << row.reason;
            }
        } else {
            EXPECT_TRUE(Queued().empty());
        }
        gActionHelper.Clear();
        TqFlushEvent();
    }
    g_FennikThreadAtom.thumbnailMode = 0;
}

TEST_F(BuilderTest, PageMapOnQueuesOffAppliesAtOnce)
{
    auto request = Words(42);
    request.words[0] = 1;
    request.words[1] = 3;
    request.words[4] = 9;
    request.words[5] = 12;
    request.words[7] = 1;
    ASSERT_EQ(Build(&request), kGuiHandled);
    const auto& event = QueuedAs<FennikPageMapEvent>(0);
    EXPECT_EQ(event.header.eventCode, kEventPageMap);
    EXPECT_EQ(event.on, 1);
    EXPECT_EQ(event.position, 3);
    EXPECT_EQ(event.value20, 9);
    EXPECT_EQ(event.leftRightMargin, 12);
    EXPECT_EQ(event.fixedZoom, 1);
    EXPECT_EQ(gPainter.pageMapApplied, 0);
    TqFlushEvent();

    // Off, or while an action runs: applied at once, nothing queued.
    for (bool action : {false, true}) {
        request.words[0] = action ? 1 : 0;
        request.words[7] = 2;
        gActionHelper.currentAction = action ? 22 : 0;
        ASSERT_EQ(Build(&request), kGuiHandled);
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(gPainter.pageMap.position, 3);
        EXPECT_EQ(gPainter.pageMap.fixedZoom, 0) << "fixed zoom only for the value 1";
    }
    EXPECT_EQ(gPainter.pageMapApplied, 2);

    g_FennikThreadAtom.thumbnailMode = 2;
    EXPECT_EQ(Build(&request), kGuiBusy);
    g_FennikThreadAtom.thumbnailMode = 0;
    gPainter.shown = false;
    EXPECT_EQ(Build(&request), kGuiBusy);
}

class ThumbnailTest : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        gPainter.thumbnails.featureOn = 1;
        gPainter.thumbnails.maximum = 20;
        Tqcontext.config.currentPage = 4;
        gPainter.currentPage = 4;
        gPainter.totalPages = 9;
    }
    static FennikThumbnailRequest Thumbnails(int32_t mode, int32_t count = 50, int32_t page = 0)
    {
        FennikThumbnailRequest request{};
        request.requestCode = 54;
        request.mode = mode;
        request.count = count;
        request.value12 = 12;
        request.value16 = 16;
        request.page = page;
        request.value24 = 24;
        return request;
    }
};

TEST_F(ThumbnailTest, EachModeAndWhatItQueues)
{
    struct Row {
        int32_t mode;
        int32_t page;
        int expected;
        int eventCode;  // 0: none
        int32_t eventPage;
        bool started;
    };
    const Row rows[] = {
        {0, 0, kGuiHandled, kEventRedraw, 0, false},     {2, 0, kGuiHandled, kEventPageThumbnails, 0, false},
        {3, 0, kGuiHandled, kEventPageRequest, 4, true}, {5, 7, kGuiHandled, kEventPageRequest, 7, true},
        {4, 7, kGuiNothingQueued, 0, 0, true},           {1, 0, kGuiNothingQueued, 0, 0, true},
        {6, 0, kGuiNothingQueued, 0, 0, false},
    };
    for (const Row& row : rows) {
        gPainter.thumbnails = FennikThumbnailState{};
        gPainter.thumbnails.featureOn = 1;
        gPainter.thumbnails.maximum = 20;
        g_FennikThreadAtom.thumbnailMode = 0;
        auto request = Thumbnails(row.mode, 50, row.page);
        ASSERT_EQ(Build(&request), row.expected) << "mode " << row.mode;
        EXPECT_EQ(g_FennikThreadAtom.thumbnailMode, row.mode);
        EXPECT_EQ(gPainter.thumbnails.started, row.started ? 1 : 0) << "mode " << row.mode;
        if (row.mode != 0 && row.mode != 6) {
            EXPECT_EQ(gPainter.thumbnails.count, 20) << "mode " << row.mode << ": the count keeps to the maximum";
        }
        if (row.eventCode == 0) {
            EXPECT_TRUE(Queued().empty()) << "mode " << row.mode;
            continue;
        }
        ASSERT_EQ(Queued().size(), 1U) << "mode " << row.mode;
        EXPECT_EQ(Queued()[0]->eventCode, row.eventCode) << "mode " << row.mode;
        if (row.eventCode == kEventPageRequest) {
            EXPECT_EQ(QueuedAs<FennikPageRequestEvent>(0).page, row.eventPage);
            EXPECT_EQ(QueuedAs<FennikPageRequestEvent>(0).header.requestCode, 54);
        }
        TqFlushEvent();
    }
}

// A mode the 16-bit mode word cannot hold is refused before anything changes: 65538 would
// otherwise put the viewer in the thumbnail-list mode without the list.
TEST_F(ThumbnailTest, AModeBeyondTheModeWordIsRefused)
{
    for (int32_t mode : {65538, 65539, -1, INT32_MIN}) {
        auto request = Thumbnails(mode, 5, 3);
        EXPECT_EQ(Build(&request), kGuiNothingQueued) << mode;
        EXPECT_EQ(g_FennikThreadAtom.thumbnailMode, 0) << mode;
        EXPECT_EQ(gPainter.thumbnails.started, 0) << mode;
        EXPECT_TRUE(Queued().empty()) << mode;
    }
}

TEST_F(ThumbnailTest, ModeFiveResetsTheActionAndKeepsItsText)
{
    gActionHelper.currentAction = 61;
    auto request = Thumbnails(5, 5, 3);
    request.text = "chapter 3";
    ASSERT_EQ(Build(&request), kGuiHandled);
    EXPECT_EQ(gActionHelper.currentAction, 0);
    EXPECT_EQ(gPainter.thumbnails.targetPage, 3);
    EXPECT_EQ(gPainter.thumbnails.value24, 24);
    EXPECT_STREQ(gPainter.thumbnails.text, "chapter 3");
    TqFlushEvent();

    const std::string longer(kThumbnailTextLength, 't');
    request.text = longer.c_str();
    EXPECT_EQ(Build(&request), kGuiNothingQueued);
    EXPECT_TRUE(Queued().empty());
    EXPECT_STREQ(gPainter.thumbnails.text, "chapter 3");
}

TEST_F(ThumbnailTest, LeavingModeThreeForAPage)
{
    for (int32_t page : {4, 6}) {
        g_FennikThreadAtom.thumbnailMode = 3;
        gPainter.thumbnails.page = 2;
        auto request = Thumbnails(0, 0, page);
        ASSERT_EQ(Build(&request), kGuiHandled) << page;
        EXPECT_EQ(g_FennikThreadAtom.thumbnailMode, 0);
        EXPECT_EQ(gPainter.thumbnails.page, 0);
        if (page == 4) {
            EXPECT_EQ(Queued().at(0)->eventCode, kEventRedraw) << "the shown page: a redraw";
        } else {
            EXPECT_EQ(Queued().at(0)->eventCode, kEventPage);
            EXPECT_EQ(QueuedAs<FennikPageEvent>(0).targetPage, 6);
        }
        TqFlushEvent();
    }
}

TEST_F(ThumbnailTest, NeedsTheFeatureAndTheViewerIdle)
{
    auto request = Thumbnails(2);
    gPainter.thumbnails.featureOn = 0;
    EXPECT_EQ(Build(&request), kGuiBusy);
    gPainter.thumbnails.featureOn = 1;
    gPainter.shown = false;
    EXPECT_EQ(Build(&request), kGuiBusy);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(g_FennikThreadAtom.thumbnailMode, 0);
}

uint32_t gTick = 0;

class ActionPumpTest : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        gTick = 10000;
        porting::SetTickSource([] { return gTick; });
    }
    void TearDown() override
    {
        porting::SetTickSource(nullptr);
        BuilderTest::TearDown();
    }
    int Pump(int action)
    {
        queued_ = 0xFF;
        return ProcessActionEvent(&queued_, &gActionHelper, nullptr, action);
    }
    uint8_t queued_ = 0;
};

TEST_F(ActionPumpTest, NothingToDo)
{
    for (int action : {0, 15, 20, 27}) {
        EXPECT_EQ(Pump(action), kGuiHandled) << action;
        EXPECT_EQ(queued_, 0) << action;
    }
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ActionPumpTest, HeldScrollKeySendsOneStepAtATime)
{
    struct Row {
        int action;
        int32_t rotation;
        uint16_t direction;
    };
    const Row rows[] = {{21, 0, 11}, {22, 0, 12}, {23, 0, 308}, {24, 0, 309}, {24, 90, 11}, {22, 270, 308}};
    for (const Row& row : rows) {
        gPainter.view.rotation = row.rotation;
        ASSERT_EQ(Pump(row.action), kGuiHandled);
        EXPECT_EQ(queued_, 1);
        const auto& event = QueuedAs<FennikActionScrollEvent>(0);
        EXPECT_EQ(event.header.requestCode, row.action);
        EXPECT_EQ(event.kind, 1);
        EXPECT_EQ(event.state, 1);
        EXPECT_EQ(event.direction, row.direction) << row.action << " at " << row.rotation;
        ASSERT_EQ(Pump(row.action), kGuiHandled);
        EXPECT_EQ(queued_, 0) << "one step waits in the queue already";
        EXPECT_EQ(Queued().size(), 1U);
        TqFlushEvent();
    }
}

TEST_F(ActionPumpTest, FlickMovesUntilItCannot)
{
    struct Row {
        const char* reason;
        double vx;
        double vy;
        uint32_t scrollInfo;
        uint16_t state;
    };
    const Row rows[] = {
        {"free to move", 300, 0, 0xF, 1},
        {"right edge reached", 300, 0, 0xB, 2},
        {"up, can still scroll up", 0, -300, 0x2, 1},
        {"up, top reached", 0, -300, 0xD, 2},
        {"stopped", 0, 0, 0xF, 2},
    };
    for (const Row& row : rows) {
        gActionHelper.Clear();
        gActionHelper.setVelocity(row.vx, row.vy);
        gPainter.view.scrollInfo = row.scrollInfo;
        gTick += 100;
        ASSERT_EQ(Pump(61), kGuiHandled) << row.reason;
        EXPECT_EQ(queued_, 1);
        const auto& event = QueuedAs<FennikActionScrollEvent>(0);
        EXPECT_EQ(event.kind, 2) << row.reason;
        EXPECT_EQ(event.state, row.state) << row.reason;
        EXPECT_EQ(event.x > 0, row.vx > 0) << row.reason;
        EXPECT_EQ(event.y < 0, row.vy < 0) << row.reason;
        TqFlushEvent();
    }
    gPainter.editorMode = 1;
    EXPECT_EQ(Pump(61), kGuiHandled);
    EXPECT_TRUE(Queued().empty()) << "the editors flick on their own";
}

// The sheet editor's flick steps on from the pump: each step that moved answers as the flick
// (type 37, the frame's result) and sends the screen; the first that does not ends the action.
int gSheetFlickSteps = 0;
std::vector<std::pair<uint32_t, int32_t>> gSheetFlickAnswers;  // type, sheet result's code
void RecordSheetFlickAnswer(void* record)
{
    const auto* answer = static_cast<const _tagFENNIKEVENTPROCESS*>(record);
    const auto* block = static_cast<const _tagFENNIKSHEETEDITORRESULT*>(answer->payload);
    gSheetFlickAnswers.emplace_back(answer->type, answer->type == 37 && block != nullptr ? block->code : 0);
}

TEST_F(ActionPumpTest, TheSheetEditorsFlickStepsOnUntilItEnds)
{
    WordEditorCommands commands;
    commands.changeFlick_Editor = [](Painter*) { return gSheetFlickSteps-- > 0 ? 1 : 0; };
    RegisterWordEditorCommands(&commands);
    gSheetFlickSteps = 2;
    gSheetFlickAnswers.clear();
    gPainter.editorMode = 2;
    gActionHelper.currentAction = 61;
    for (int step = 0; step < 2; ++step) {
        ASSERT_EQ(ProcessActionEvent(&queued_, &gActionHelper, RecordSheetFlickAnswer, 61), kGuiHandled);
        EXPECT_EQ(gActionHelper.currentAction, 61) << step;
    }
    EXPECT_TRUE(Queued().empty()) << "no viewer scroll";
    const auto steps = std::count(gSheetFlickAnswers.begin(), gSheetFlickAnswers.end(), std::make_pair(37U, 1));
    EXPECT_EQ(steps, 2);
    EXPECT_GT(gSheetFlickAnswers.size(), 2U) << "each step's screen sent after its answer";
    ASSERT_EQ(ProcessActionEvent(&queued_, &gActionHelper, RecordSheetFlickAnswer, 61), kGuiHandled);
    EXPECT_EQ(gActionHelper.currentAction, 0) << "the flick over, the action ends";
    RegisterWordEditorCommands(nullptr);
}

TEST_F(ActionPumpTest, HeldZoomKeyAndZoomTowardsATarget)
{
    ASSERT_EQ(Pump(12), kGuiHandled);
    EXPECT_EQ(queued_, 1);
    ASSERT_EQ(Queued().size(), 1U);
    EXPECT_EQ(QueuedAs<FennikActionScaleEvent>(0).state, 1);
    ASSERT_EQ(Pump(12), kGuiHandled);
    EXPECT_EQ(Queued().size(), 1U) << "one zoom step at a time";
    TqFlushEvent();

    gPainter.view.zoom = 100;
    gActionHelper.targetZoom = 200;
    gActionHelper.setZoomAccelationTime(100);
    gTick += 100;
    ASSERT_EQ(Pump(14), kGuiHandled);
    const auto& step = QueuedAs<FennikActionScaleEvent>(0);
    EXPECT_EQ(step.state, 1);
    EXPECT_EQ(step.zoom, 150) << "halfway through the zoom's time";
    TqFlushEvent();

    gPainter.view.zoom = 200;
    ASSERT_EQ(Pump(14), kGuiHandled);
    EXPECT_EQ(QueuedAs<FennikActionScaleEvent>(0).state, 2) << "the target is reached";
    TqFlushEvent();

    gActionHelper.targetZoom = 0;
    ASSERT_EQ(Pump(14), kGuiHandled);
    EXPECT_EQ(queued_, 0);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ActionPumpTest, ALostStepIsReported)
{
    FillQueue();
    EXPECT_EQ(Pump(22), kGuiNothingQueued);
    EXPECT_EQ(queued_, 0);
}

}  // namespace
}  // namespace engine_testing
