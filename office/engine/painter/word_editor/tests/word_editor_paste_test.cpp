// A paste of the platform clipboard: the paste request takes the clipboard's text (or its
// data, or another application's) through the readers the platform gives the engine, the
// word editor pastes plain text at the caret and reports it with the block (which the UI
// frees), and every paste that does not go in frees the block itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/editor_api.h"
#include "engine/gui_events.h"
#include "engine/platform_clipboard.h"
#include "engine/results.h"
#include "painter/document_globals.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_slots.h"
#include "wordproc/app_static.h"
#include "editor_events.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

// A platform clipboard of one text: each reader hands out a new copy of it and counts what
// comes back.
struct FakeClipboard {
    std::u16string text;
    int32_t kind = 0;
    std::vector<uint32_t> dataCallers;
    int handedOut = 0;
    int released = 0;
};
FakeClipboard g_clipboard;

uint16_t* NewBlock(int32_t* length)
{
    if (g_clipboard.text.empty()) {
        return nullptr;
    }
    auto* block = new uint16_t[g_clipboard.text.size() + 1]();
    std::memcpy(block, g_clipboard.text.data(), g_clipboard.text.size() * 2);
    *length = static_cast<int32_t>(g_clipboard.text.size());
    ++g_clipboard.handedOut;
    return block;
}

PlatformClipboard FakeReaders()
{
    PlatformClipboard readers;
    readers.text = NewBlock;
    readers.data = [](uint32_t caller, int32_t* kind, int32_t* length) -> void* {
        g_clipboard.dataCallers.push_back(caller);
        *kind = g_clipboard.kind;
        return NewBlock(length);
    };
    readers.native = [](int32_t* kind, int32_t* length) -> void* {
        *kind = g_clipboard.kind;
        return NewBlock(length);
    };
    readers.release = [](void* block) {
        delete[] static_cast<uint16_t*>(block);
        ++g_clipboard.released;
    };
    return readers;
}

// The paste report the callback got, and the block it carried (the UI's to free).
std::u16string g_pasted;
const void* g_reportedBlock = nullptr;

void TakeReport(void* delivered)
{
    const auto* result = static_cast<const _tagFENNIKEVENTPROCESS*>(delivered);
    // The dispatch sends the page image (with the object points ahead of it) as well.
    if (result->type != kResultPasted) {
        return;
    }
    const auto* report = static_cast<const ClipboardReport*>(result->payload);
    g_pasted.assign(report->plain, report->plain + report->plainLength);
    g_reportedBlock = report->content;
}

class WordEditorPaste : public RegisteredWordEditorTest {
protected:
    void SetUp() override
    {
        RegisteredWordEditorTest::SetUp();
        g_clipboard = FakeClipboard();
        g_pasted.clear();
        g_reportedBlock = nullptr;
        SetPlatformClipboard(FakeReaders());
    }
    void TearDown() override
    {
        SetPlatformClipboard(PlatformClipboard());
        RegisteredWordEditorTest::TearDown();
    }
    // The paste event as the engine builds it from the request the interface fills.
    FennikEditEvent PasteEvent(uint32_t format, uint16_t native)
    {
        FennikEditRequest request{};
        request.requestCode = kEditPaste;
        FillPasteRequest(request, format, native);
        auto event = EventOf<FennikEditEvent>(kEditPaste);
        event.header.callback = TakeReport;
        event.command = kEditPaste;
        event.clipboardFormat = request.clipboardFormat;
        event.nativeFlag = request.nativeFlag;
        event.value6 = request.value6;
        event.data = request.data;
        event.length = request.length;
        return event;
    }
    // The block the UI frees with the report.
    void UIFrees()
    {
        if (g_reportedBlock != nullptr) {
            ThePlatformClipboard().release(const_cast<void*>(g_reportedBlock));
            g_reportedBlock = nullptr;
        }
    }
};

// Another application's text goes in at the caret through the dispatch; the report carries
// the block and the text.
TEST_F(WordEditorPaste, ThePlatformsTextGoesInAtTheCaret)
{
    Open(Pangrams());
    CaretAt(4);
    g_clipboard.text = u"swift ";
    FennikEditEvent paste = PasteEvent(2, 0);
    ASSERT_NE(paste.data, nullptr);
    EXPECT_EQ(paste.value6, 0) << "plain text";
    EXPECT_EQ(paste.length, 6);
    EXPECT_EQ(RunEditor(gpPaint, &paste.header), 1);
    EXPECT_EQ(BodyText().substr(0, 20), u"The swift quick brow");
    EXPECT_EQ(g_pasted, u"swift ");
    EXPECT_EQ(g_reportedBlock, paste.data);
    EXPECT_EQ(g_clipboard.released, 0) << "the UI's to free";
    UIFrees();
    EXPECT_EQ(g_clipboard.released, g_clipboard.handedOut);
}

// The request's fields by format and native flag: text by the text reader with no kind; the
// platform's own data by the native reader; other formats by the data reader asked as that
// caller, its kind passed on; nothing found leaves the bare code.
TEST_F(WordEditorPaste, TheRequestTakesTheReaderItsFormatAsks)
{
    g_clipboard.text = u"abc";
    g_clipboard.kind = 1;
    struct Row {
        uint32_t format;
        uint16_t native;
        uint16_t format2, native4, kind6;
        size_t dataCalls;
    };
    const Row rows[] = {
        {2, 0, 2, 0, 0, 0},
        {2, 1, 2, 0, 0, 0},
        {1, 0, 1, 0, 1, 1},
        {1, 1, 1, 1, 1, 0},
    };
    for (const Row& row : rows) {
        g_clipboard.dataCallers.clear();
        FennikEditRequest request{};
        request.requestCode = kEditPaste;
        ASSERT_TRUE(FillPasteRequest(request, row.format, row.native));
        EXPECT_EQ(request.clipboardFormat, row.format2);
        EXPECT_EQ(request.nativeFlag, row.native4);
        EXPECT_EQ(request.value6, row.kind6);
        EXPECT_EQ(request.length, 3);
        ASSERT_EQ(g_clipboard.dataCallers.size(), row.dataCalls);
        if (row.dataCalls != 0) {
            EXPECT_EQ(g_clipboard.dataCallers[0], row.format) << "asked as the editor's caller";
        }
        ReleasePlatformClipboardBlock(request.data);
    }
    g_clipboard.text.clear();
    FennikEditRequest empty{};
    empty.requestCode = kEditPaste;
    EXPECT_FALSE(FillPasteRequest(empty, 2, 0));
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.clipboardFormat, 0);
    SetPlatformClipboard(PlatformClipboard());
    EXPECT_FALSE(FillPasteRequest(empty, 1, 1)) << "no readers";
    EXPECT_EQ(g_clipboard.released, g_clipboard.handedOut);
}

// A paste that does not go in (HTML, which waits for its reader; no editor open) frees its
// block at once and reports nothing; the document is unchanged.
TEST_F(WordEditorPaste, APasteThatDoesNotGoInFreesItsBlock)
{
    Open(Pangrams());
    CaretAt(4);
    const std::u16string before = BodyText();
    g_clipboard.text = u"<p>x</p>";
    g_clipboard.kind = 1;
    FennikEditEvent html = PasteEvent(1, 0);
    ASSERT_NE(html.data, nullptr);
    EXPECT_EQ(RunEditor(gpPaint, &html.header), 0);
    EXPECT_EQ(g_clipboard.released, 1);
    EXPECT_TRUE(g_pasted.empty());
    EXPECT_EQ(BodyText(), before);

    g_clipboard.text = u"abc";
    g_clipboard.kind = 0;
    FennikEditEvent closed = PasteEvent(2, 0);
    CloseWordEditor();
    EXPECT_EQ(DezizEvavido_EditPagePtr_ZAD(&painter, &closed), 0) << "no editor";
    EXPECT_EQ(g_clipboard.released, 2);
    EXPECT_EQ(g_clipboard.released, g_clipboard.handedOut);
    EXPECT_EQ(BodyText(), before);
}

}  // namespace
}  // namespace word_editor_testing
