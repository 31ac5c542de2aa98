// The interface object against a recording UI: each request it hands the engine is kept as
// the bytes of its record, and tests/request_judge.py reads them with struct at the request
// layouts' positions. The component, reference counts, refusals and texts are checked here.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "engine/ev_comp_obj.h"
#include "engine/platform_clipboard.h"
#include "ev_comp_operations.h"
#include "scratch_folder.h"

namespace {

struct SentRecord {
    std::string label;
    std::vector<uint8_t> bytes;
    // The texts a record points at, read while the call lasts (the UI owns them).
    std::string text;
};

std::vector<SentRecord> gSent;
std::string gLabel;
int gEntryAnswer = 1;

std::string TextOf(const FennikRequest* request)
{
    const char* text = nullptr;
    switch (request->requestCode) {
        case 2: text = reinterpret_cast<const FennikOpenRequest*>(request)->path; break;
        case 3: text = reinterpret_cast<const FennikOpenExRequest*>(request)->password; break;
        case 45: {
            // A replacement follows its search text on a line of its own.
            const auto* search = reinterpret_cast<const FennikSearchRequest*>(request);
            return std::string(search->text != nullptr ? search->text : "") +
                   (search->replacement != nullptr ? std::string("\n") + search->replacement : "");
        }
        case 60: text = reinterpret_cast<const FennikBookClipRequest*>(request)->second; break;
        case 289: text = reinterpret_cast<const FennikFontRequest*>(request)->fontName; break;
        case 531: text = reinterpret_cast<const FennikBookmarkEditorRequest*>(request)->name; break;
        case 532: text = reinterpret_cast<const FennikHyperlinkEditorRequest*>(request)->second; break;
        case 538: text = reinterpret_cast<const FennikInsertStringRequest*>(request)->text; break;
        case 773: text = reinterpret_cast<const FennikSheetEditRequest*>(request)->text; break;
        case 1031: return std::to_string(reinterpret_cast<const FennikSlideNoteRequest*>(request)->count);
        default: break;
    }
    return text != nullptr ? text : "";
}

int RecordRequest(const FennikRequest* request, size_t size, FennikResultCallback)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(request);
    gSent.push_back({gLabel, std::vector<uint8_t>(bytes, bytes + size), TextOf(request)});
    return gEntryAnswer;
}

void IgnoreResult(void*) {}

class EvCompObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSent.clear();
        gEntryAnswer = 1;
        evcomp::gRequestSink = RecordRequest;
        object = evCompFactory::CreateInstance(evcomp::kInterfaceClass);
        ASSERT_NE(object, nullptr);
        object->AddRef();
    }
    void TearDown() override
    {
        if (object != nullptr) {
            object->Release();
        }
        evcomp::gRequestSink = evcomp::SendToEngine;
        common::RefuseComponentHeapRequest(0);
    }
    tqResult Initialize()
    {
        gLabel = "init";
        return object->IInitialize(320, 480, 5, 2, 1, 16, 1, IgnoreResult);
    }
    tqResult Call(const std::string& label, const std::function<tqResult()>& operation)
    {
        gLabel = label;
        return operation();
    }

    evCompObj* object = nullptr;
};

TEST_F(EvCompObjTest, BeforeInitializeAndAfterFinalizeEveryOperationFailsAndSendsNothing)
{
    const auto operations = engine_testing::AllOperations();
    for (size_t i = 0; i < operations.size(); ++i) {
        EXPECT_EQ(operations[i](*object), evcomp::kFailed) << "operation " << i;
    }
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(object->IInitialize(1, 1, 0, 0, 0, 0, 0, nullptr), evcomp::kNullArgument);
    EXPECT_TRUE(gSent.empty());

    ASSERT_EQ(Initialize(), evcomp::kOk);
    // The callback is forgotten even when the engine refuses the finalize.
    gEntryAnswer = kGuiBusy;
    EXPECT_EQ(object->IFinalize(), evcomp::kFailed);
    gSent.clear();
    gEntryAnswer = 1;
    for (size_t i = 0; i < operations.size(); ++i) {
        EXPECT_EQ(operations[i](*object), evcomp::kFailed) << "operation " << i << " after finalize";
    }
    EXPECT_TRUE(gSent.empty());
}

TEST_F(EvCompObjTest, RecordsMatchTheRequestLayoutsReadWithStruct)
{
    ASSERT_EQ(Initialize(), evcomp::kOk);
    evCompObj& o = *object;
    Call("close", [&] { return o.IClose(); });
    Call("move-first", [&] { return o.IMovePage(0, 99); });
    Call("move-last", [&] { return o.IMovePage(5, 99); });
    Call("move-page", [&] { return o.IMovePage(7, 7); });
    Call("flick", [&] { return o.IFlick(30, -40); });
    Call("scroll-up", [&] { return o.IScroll(0, 2, 5, 5, 1); });
    Call("scroll-offset", [&] { return o.IScroll(6, 0, 15, -25, 2); });
    Call("scroll-map", [&] { return o.IScroll(9, 0, 10, -20, 0); });
    Call("scroll-map-min", [&] { return o.IScroll(9, 0, INT_MIN, INT_MAX, 0); });
    Call("rotate-to", [&] { return o.IRotate(0, 90); });
    Call("rotate-cw", [&] { return o.IRotate(1, 0); });
    Call("rotate-ccw", [&] { return o.IRotate(2, 0); });
    Call("redraw", [&] { return o.IReDraw(); });
    Call("change-screen", [&] { return o.IChangeScreen(640, 960, 3, 1, 5); });
    Call("display-single", [&] { return o.IChangeDisplay(0); });
    Call("display-continuous", [&] { return o.IChangeDisplay(1); });
    Call("pivot", [&] { return o.IPivotScreen(1, 2); });
    Call("page-map", [&] { return o.ISetPageMap(1, 2, 3, 4, 5, 6, 7); });
    Call("thumbnail", [&] { return o.IThumbnail(1, 5, 0, 1, 3); });
    Call("bookmark-on", [&] { return o.IBookMarkOnOff(9); });
    Call("remove-all", [&] { return o.IRemoveAllBookMark(); });
    Call("link", [&] { return o.IHyperLink(1, 100, 200); });
    Call("link-end", [&] { return o.IHyperLinkEnd(); });
    Call("search-stop", [&] { return o.ISearchStop(); });
    Call("find-start", [&] { return o.IFindWordStart(11, 22); });
    Call("find-start", [&] { return o.IFindWordNextByPos(11, 22); });
    Call("find-next", [&] { return o.IFindWordNext(0); });
    Call("find-stop", [&] { return o.IFindWordStop(); });
    Call("text-play", [&] { return o.ITextPlay(2, 1, 3, 4); });
    Call("suspend", [&] { return o.IThreadSuspend(1); });
    Call("resume", [&] { return o.IThreadSuspend(0); });
    Call("cancel", [&] { return o.ICancel(); });
    Call("timer", [&] { return o.ITimer(0); });
    Call("base-event", [&] { return o.ISetBaseEvent(59); });
    Call("print-doc", [&] { return o.IPrintDoc(9, 9, 3); });
    Call("speech", [&] { return o.IGetTextToSpeachString(1, 2, 1); });
    // The editors' requests.
    Call("view-mode-edit", [&] { return o.IChangeViewMode(1, 320, 480, 1); });
    Call("view-mode-text", [&] { return o.IChangeViewMode(2, 320, 480, 0); });
    Call("view-mode-view", [&] { return o.IChangeViewMode(7, 320, 480, 0); });
    Call("object-attribute", [&] {
        _tagEV_GUI_OBJECT_ATT_INFO info{};
        for (int i = 0; i < 12; ++i) {
            info.words[i] = 100 + i;
        }
        return o.ISetObjectAttribute(&info);
    });
    Call("table", [&] { return o.ICreateTable(3, 4, 77); });
    Call("cut", [&] { return o.IEditDocument(0, 2, 1); });
    Call("copy", [&] { return o.IEditDocument(1, 2, 1); });
    // No clipboard readers are given here: the paste finds no data and sends its code alone,
    // neither the format nor the native flag the UI asked for.
    Call("paste-without-data", [&] { return o.IEditDocument(2, 2, 1); });
    Call("replace", [&] { return o.ISetReplace("a", 1, 2, 3, "b", 2); });
    Call("undo", [&] { return o.IRedoUndo(0); });
    Call("redo", [&] { return o.IRedoUndo(1); });
    Call("input-char", [&] { return o.IInputChar(0x3042); });
    Call("caret-move-7", [&] { return o.ICaretMove(7); });
    Call("caret-move-other", [&] { return o.ICaretMove(8); });
    Call("caret-show", [&] { return o.ICaretShow(1); });
    Call("caret-mark-2", [&] { return o.ICaretMark(2, 9); });
    Call("numbering", [&] { return o.IBulletNumbering(1, 4, 5); });
    Call("bullet", [&] { return o.IBulletNumbering(0, 4, 5); });
    Call("hid", [&] { return o.IHIDAction(3, 10, 20, 30); });
    Call("hid-other", [&] { return o.IHIDAction(6, 10, 20, 30); });
    Call("char-insert-2", [&] { return o.ICharInsert(2, 'k'); });
    Call("align-right", [&] { return o.IParagraphAlign(2); });
    Call("mode-status", [&] { return o.ISetModeStatus(1); });
    Call("cell-insert", [&] { return o.ICellInsertDelete(1, 6); });
    Call("cell-merge", [&] { return o.ICellMergeSeparate(1, 2, 3); });
    Call("outdent", [&] { return o.IIndentation(0); });
    Call("popup", [&] { return o.IPopupOffset(1, 2, 3, 4, 5); });
    Call("paragraph", [&] { return o.ISetParaAttribute(1, 2, 3, 4, 5, 6, 7, 8, 9, 10); });
    Call("line-space", [&] { return o.ISetLineSpace(12); });
    Call("line-shape", [&] { return o.ISetLineShape(1, 2, 3, 0x123456); });
    Call("template-shape", [&] { return o.ISetTemplateShape(5, -6); });
    Call("border", [&] {
        _tagEV_GUI_BORDER_INFO info{};
        for (int i = 0; i < 11; ++i) {
            info.words[i] = 200 + i;
        }
        return o.ISetBorder(&info);
    });
    Call("colours", [&] {
        _tagEV_GUI_SETCOLORS_INFO info{0, 7, 0x112233, 0x445566};
        return o.ISetColors(&info);
    });
    Call("slide-move", [&] { return o.ISlideAddMove(1029, 4, 2); });
    Call("text-box", [&] { return o.IInsertTextBox(); });
    Call("screen-mode", [&] { return o.ISetScreenMode(293); });
    Call("insert-shape", [&] { return o.IInsertShape(5); });
    Call("slide-show", [&] { return o.ISlideShow(1, 2, 3); });
    Call("slide-object-insert", [&] { return o.ISlideObjInsert(1, 2, 3); });
    Call("object-resize", [&] { return o.ISetObjResize(30, 40); });
    Call("object-position", [&] { return o.ISetObjPos(5); });
    Call("sheet-colour", [&] { return o.ISetSheetColor(0xABCDEF); });
    Call("sheet-align", [&] { return o.ISetSheetAlignment(2, 3); });
    Call("sheet-format", [&] { return o.ISheetFormat(-1, 2, 3, 4, 5, 6, 7, 8); });
    Call("sheet-cell-insert", [&] { return o.ISheetInsertCell(1, 7); });
    Call("sheet-cell-insert-none", [&] { return o.ISheetInsertCell(0, 0); });
    Call("sheet-rows", [&] { return o.ISheetInsertRows(1, 3); });
    Call("sheet-show-column", [&] { return o.ISheetShowHideRowCol(1, 4); });
    Call("sheet-clear-all", [&] { return o.ISheetClear(2); });
    Call("sheet-sort", [&] { return o.ISheetSort(1, 2, 3, 4); });
    Call("sheet-border", [&] {
        _tagEV_SHEET_FORMAT_INFO format{};
        for (int i = 0; i < 27; ++i) {
            format.words[i] = 300 + i;
        }
        return o.ISheetBorder(&format);
    });
    Call("finalize", [&] { return o.IFinalize(); });

    base_testing::ScratchFolder folder;
    {
        std::ofstream out("requests.bin", std::ios::binary);
        for (const SentRecord& record : gSent) {
            const auto labelLength = static_cast<uint16_t>(record.label.size());
            const auto size = static_cast<uint32_t>(record.bytes.size());
            out.write(reinterpret_cast<const char*>(&labelLength), sizeof labelLength);
            out.write(record.label.data(), labelLength);
            out.write(reinterpret_cast<const char*>(&size), sizeof size);
            out.write(reinterpret_cast<const char*>(record.bytes.data()), size);
        }
    }
    const std::string verdict = base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" + ENGINE_TESTS_DIR +
                                                           "/request_judge.py' requests.bin");
    std::string expected;
    for (const SentRecord& record : gSent) {
        expected += record.label + " ok\n";
    }
    EXPECT_EQ(verdict, expected);
}

TEST_F(EvCompObjTest, PointersAndTextsAreRefusedOrCutWithinTheirAreas)
{
    ASSERT_EQ(Initialize(), evcomp::kOk);
    gSent.clear();
    evCompObj& o = *object;
    char buffer[4] = {};
    const std::string tooLong(evcomp::kPathArea, 'a');
    const std::string fits(evcomp::kPathArea - 1, 'a');
    struct Row {
        const char* what;
        std::function<tqResult()> call;
        tqResult expected;
    };
    const Row rows[] = {
        {"memory open, length 0", [&] { return o.IOpen(nullptr, 0, 0, 0, 1, buffer, 0, 0, 0, 0, 0, 0, 0, 0); },
         evcomp::kNullArgument},
        {"memory open, no buffer", [&] { return o.IOpen(nullptr, 0, 0, 0, 1, nullptr, 4, 0, 0, 0, 0, 0, 0, 0); },
         evcomp::kNullArgument},
        {"file open, no path", [&] { return o.IOpen(nullptr, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0); },
         evcomp::kNullArgument},
        {"file open, path of 1024 bytes",
         [&] { return o.IOpen(tooLong.c_str(), 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0); }, evcomp::kNullArgument},
        {"open ex, path of 1024 bytes", [&] { return o.IOpenEx(tooLong.c_str(), 0, "pw"); }, evcomp::kNullArgument},
        {"open ex, no password", [&] { return o.IOpenEx("a.pdf", 0, nullptr); }, evcomp::kNullArgument},
        {"remove bookmark, long path", [&] { return o.IRemoveBookMark(tooLong.c_str()); }, evcomp::kNullArgument},
        {"screen capture, long path",
         [&] {
             int w, h;
             return o.ISaveScreenCapture(tooLong.c_str(), &w, &h);
         },
         evcomp::kNullArgument},
        {"config, null", [&] { return o.IGetConfig(nullptr); }, evcomp::kNullArgument},
        {"screen, null", [&] { return o.IGetScreenPos(nullptr); }, evcomp::kNullArgument},
        {"properties, null", [&] { return o.ISetProperties(nullptr); }, evcomp::kNullArgument},
        {"event, null", [&] { return o.ISetEvent(nullptr); }, evcomp::kNullArgument},
        {"clip, null", [&] { return o.IApplyBookClip(nullptr); }, evcomp::kNullArgument},
        {"base event 0xFFFF", [&] { return o.ISetBaseEvent(0xFFFF); }, evcomp::kFailed},
        {"memo", [&] { return o.IMemo(0, "m", 0, 0, 0, 0, 0); }, evcomp::kFailed},
        {"preview, null", [&] { return o.ISetPreview(nullptr, nullptr); }, evcomp::kNullArgument},
        {"preview timer", [&] { return o.ISetPreviewTimerCB(nullptr); }, evcomp::kFailed},
        {"exit preview", [&] { return o.IExitPreview(); }, evcomp::kFailed},
        {"memo info", [&] { return o.IExtractMemoInfo(nullptr, nullptr); }, evcomp::kFailed},
        {"memo exists", [&] { return o.IExistMemo(0); }, evcomp::kFailed},
        {"memo text", [&] { return o.IGetTextMemo(nullptr); }, evcomp::kFailed},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.call(), row.expected) << row.what;
    }
    EXPECT_TRUE(gSent.empty()) << gSent.size() << " sent, the first " << gSent.front().label;

    // A path of 1023 bytes fits; a memory open needs no path.
    EXPECT_EQ(o.IOpen(fits.c_str(), 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0), evcomp::kOk);
    EXPECT_EQ(o.IOpen(nullptr, 0, 0, 0, 1, buffer, 4, 0, 0, 0, 0, 0, 0, 0), evcomp::kOk);
    ASSERT_EQ(gSent.size(), 2U);
    EXPECT_EQ(gSent[0].text, fits);

    // Other texts are cut at a character boundary: 129 bytes of search text hold 64 two-byte
    // characters; the 65th would be split.
    std::string greek;
    for (int i = 0; i < 80; ++i) {
        greek += "\xCE\xB1";
    }
    gSent.clear();
    for (const std::string& text : {greek, std::string("a") + greek, std::string(200, 'z')}) {
        EXPECT_EQ(o.ISearchStart(text.c_str(), 0, 0, 0), evcomp::kOk);
    }
    ASSERT_EQ(gSent.size(), 3U);
    EXPECT_EQ(gSent[0].text, greek.substr(0, 128));
    EXPECT_EQ(gSent[1].text, ("a" + greek).substr(0, 129));
    EXPECT_EQ(gSent[2].text, std::string(129, 'z'));
    // A three-byte character straddling the end leaves wholly.
    std::string han(127, 'a');
    han += "\xE4\xB8\xAD";
    gSent.clear();
    EXPECT_EQ(o.ISearchStart(han.c_str(), 0, 0, 0), evcomp::kOk);
    EXPECT_EQ(gSent.at(0).text, std::string(127, 'a'));
    // A clip's text without its NUL is read no further than its field.
    _tagFENNIKBOOKCLIP clip;
    std::memset(&clip, 'q', sizeof clip);
    gSent.clear();
    EXPECT_EQ(o.IApplyBookClip(&clip), evcomp::kOk);
    EXPECT_EQ(gSent.at(0).text, std::string(255, 'q'));
}

// The editors' operations: a selector outside an operation's table, a missing record or
// text, and the editors' queries (no editor exists) send nothing; texts longer than their
// areas are cut there, at a character boundary.
TEST_F(EvCompObjTest, EditorOperationsRefuseWhatTheirTablesLackAndCutTheirTexts)
{
    ASSERT_EQ(Initialize(), evcomp::kOk);
    gSent.clear();
    evCompObj& o = *object;
    const std::string tooLong(evcomp::kPathArea, 'a');
    int number = 0;
    char text[8] = {};
    uint8_t caretRecord[24] = {};
    struct Row {
        const char* what;
        std::function<tqResult()> call;
        tqResult expected;
    };
    const Row rows[] = {
        {"redo-undo 2", [&] { return o.IRedoUndo(2); }, evcomp::kFailed},
        {"redo-undo -1", [&] { return o.IRedoUndo(-1); }, evcomp::kFailed},
        {"caret mark 5", [&] { return o.ICaretMark(5, 0); }, evcomp::kFailed},
        {"char insert 3", [&] { return o.ICharInsert(3, 'a'); }, evcomp::kFailed},
        {"paragraph align 4", [&] { return o.IParagraphAlign(4); }, evcomp::kFailed},
        {"mode status 2", [&] { return o.ISetModeStatus(2); }, evcomp::kFailed},
        {"edit document 3", [&] { return o.IEditDocument(3, 0, 0); }, evcomp::kFailed},
        {"screen mode 291", [&] { return o.ISetScreenMode(291); }, evcomp::kFailed},
        {"slide 1026", [&] { return o.ISlideAddMove(1026, 0, 0); }, evcomp::kFailed},
        {"slide 1031", [&] { return o.ISlideAddMove(1031, 0, 0); }, evcomp::kFailed},
        {"sheet edit 5", [&] { return o.ISheetEdit(5, "x", 0, 0, 0, 0); }, evcomp::kFailed},
        {"sheet edit -1", [&] { return o.ISheetEdit(-1, "x", 0, 0, 0, 0); }, evcomp::kFailed},
        {"sheet clear 3", [&] { return o.ISheetClear(3); }, evcomp::kFailed},
        {"row size 781", [&] { return o.ISheetSetRowColSize(781, 1, 0); }, evcomp::kFailed},
        {"new document, no path", [&] { return o.INewDocument(nullptr, 0, 0, 0, 0); }, evcomp::kNullArgument},
        {"new document, long path", [&] { return o.INewDocument(tooLong.c_str(), 0, 0, 0, 0); }, evcomp::kNullArgument},
        {"save, long path", [&] { return o.ISaveDocument(tooLong.c_str()); }, evcomp::kNullArgument},
        {"image, no path", [&] { return o.IImageInsert(nullptr); }, evcomp::kNullArgument},
        {"image, long path", [&] { return o.IImageInsert(tooLong.c_str()); }, evcomp::kNullArgument},
        {"object attribute, null", [&] { return o.ISetObjectAttribute(nullptr); }, evcomp::kNullArgument},
        {"insert string, null", [&] { return o.IInsertString(nullptr); }, evcomp::kNullArgument},
        {"bookmark editor, null", [&] { return o.IBookmarkEditor(0, nullptr); }, evcomp::kNullArgument},
        {"link editor, null", [&] { return o.IHyperlinkEditor("a", nullptr); }, evcomp::kNullArgument},
        {"border, null", [&] { return o.ISetBorder(nullptr); }, evcomp::kNullArgument},
        {"colours, null", [&] { return o.ISetColors(nullptr); }, evcomp::kNullArgument},
        {"slide note, no text", [&] { return o.ISlideNoteInput(1, nullptr, 3); }, evcomp::kNullArgument},
        {"sheet border, null", [&] { return o.ISheetBorder(nullptr); }, evcomp::kNullArgument},
        {"caret info, null", [&] { return o.IGetCaretInfo_Editor(nullptr); }, evcomp::kNullArgument},
        {"caret info", [&] { return o.IGetCaretInfo_Editor(caretRecord); }, evcomp::kOk},
        {"bookmark info, null", [&] { return o.IGetBookmarkInfo_Editor(0, nullptr); }, evcomp::kNullArgument},
        {"sort range, null", [&] { return o.IGetSortRange(nullptr, 0); }, evcomp::kNullArgument},
        {"cell info, null", [&] { return o.IGetCellInfo(nullptr); }, evcomp::kNullArgument},
        {"sheet count", [&] { return o.IGetSheetCount(&number); }, evcomp::kFailed},
        {"editor mode", [&] { return o.IGetEditorMode_Editor(); }, evcomp::kFailed},
        {"system fonts", [&] { return o.IGetSystemFontNames(nullptr); }, evcomp::kFailed},
        // No document: the viewer's link query finds no link.
        {"link info", [&] { return o.IGetHyperLinkInfo(1, 1, &number, text, text, nullptr); }, evcomp::kFailed},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.call(), row.expected) << row.what;
    }
    EXPECT_TRUE(gSent.empty()) << gSent.size() << " sent, the first " << gSent.front().label;

    std::string greek;
    for (int i = 0; i < 1500; ++i) {
        greek += "\xCE\xB1";
    }
    const std::string letters(3000, 'z');
    std::vector<uint16_t> note(3000, 'n');
    _tagEV_GUI_SET_INSERTSTRING_INFO insert;
    std::memset(&insert, 'q', sizeof insert);
    struct Cut {
        const char* what;
        std::function<tqResult()> call;
        std::string sent;
    };
    const Cut cuts[] = {
        {"sheet edit of 200 letters keeps 93", [&] { return o.ISheetEdit(0, letters.c_str(), 0, 0, 0, 0); },
         std::string(93, 'z')},
        {"sheet edit 3 carries its text", [&] { return o.ISheetEdit(3, "abc", 0, 0, 0, 0); }, "abc"},
        {"sheet edit 2 carries none", [&] { return o.ISheetEdit(2, "abc", 0, 0, 0, 0); }, ""},
        {"font name: 15 two-byte letters of 31 bytes",
         [&] { return o.ISetFontAttribute(greek.c_str(), 0, 0, 0, 0, 0, 0, 0); }, greek.substr(0, 30)},
        {"bookmark name: 127 bytes", [&] { return o.IBookmarkEditor(1, letters.c_str()); }, std::string(127, 'z')},
        {"link text: 2082 bytes", [&] { return o.IHyperlinkEditor("a", greek.c_str()); }, greek.substr(0, 2082)},
        {"insert string without its NUL", [&] { return o.IInsertString(&insert); }, std::string(513, 'q')},
        {"slide note of 3000 keeps 2047", [&] { return o.ISlideNoteInput(1, note.data(), 3000); }, "2047"},
        {"slide note of 5", [&] { return o.ISlideNoteInput(1, note.data(), 5); }, "5"},
        {"replace: search text 129 bytes, replacement 127",
         [&] { return o.ISetReplace(letters.c_str(), 0, 0, 0, greek.c_str(), 1); },
         std::string(129, 'z') + "\n" + greek.substr(0, 126)},
        {"replace without a replacement", [&] { return o.ISetReplace("a", 0, 0, 0, nullptr, 1); }, "a\n"},
    };
    for (const Cut& cut : cuts) {
        gSent.clear();
        EXPECT_EQ(cut.call(), evcomp::kOk) << cut.what;
        ASSERT_EQ(gSent.size(), 1U) << cut.what;
        EXPECT_EQ(gSent[0].text, cut.sent) << cut.what;
    }
}

// The UI's proxy calls the object by slot: the operations sit at the slots of the layout
// (the framework's five, the two destructors, then 7 to 185), each block's first and last
// and the edges between blocks. A virtual member pointer of this ABI holds 1 + the slot's
// byte offset in the table.
template <class Member>
long SlotOf(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(uintptr_t));
    uintptr_t raw[2];
    std::memcpy(raw, &member, sizeof raw);
    return static_cast<long>((raw[0] - 1) / sizeof(void*));
}

TEST(EvCompObjSlots, OperationsSitAtTheSlotsTheUiCalls)
{
    using V = evIEditorView;
    const std::vector<std::pair<long, long>> rows = {
        {SlotOf(&V::AddRef), 0},
        {SlotOf(&V::GetInformation), 4},
        {SlotOf(&V::IInitialize), 7},
        {SlotOf(&V::IOpen), 9},
        {SlotOf(&V::IScroll), 16},
        {SlotOf(&V::IGetConfig), 45},
        {SlotOf(&V::IPivotScreenEx), 51},
        {SlotOf(&V::ISetEvent), 61},
        {SlotOf(&V::ISetBaseEvent), 62},
        {SlotOf(&V::IChangeViewMode), 63},
        {SlotOf(&V::IEditDocument), 66},
        {SlotOf(&V::IInsertString), 79},
        {SlotOf(&V::ISetReplace), 91},
        {SlotOf(&V::ISlideAddMove), 100},
        {SlotOf(&V::ISlideShow), 104},
        {SlotOf(&V::ISlideNoteInput), 106},
        {SlotOf(&V::ISlideObjInsert), 109},
        {SlotOf(&V::ISetObjPos), 113},
        {SlotOf(&V::IGetCaretInfo_Editor), 114},
        {SlotOf(&V::IGetHyperLinkInfo), 126},
        {SlotOf(&V::IGetSlideNoteString_Editor), 135},
        {SlotOf(&V::ISetSheetColor), 136},
        {SlotOf(&V::ISheetEdit), 141},
        {SlotOf(&V::ISheetFindReplace), 152},
        {SlotOf(&V::ISheetBorder), 157},
        {SlotOf(&V::IGetSheetCount), 158},
        {SlotOf(&V::IGetBorderProperty), 172},
        {SlotOf(&V::ISetBookClip), 173},
        {SlotOf(&V::IPrintDoc), 178},
        {SlotOf(&V::IGetCaretString), 179},
        {SlotOf(&V::IGetZADCellStatusInfo_Editor), 181},
        {SlotOf(&V::IGetTextToSpeachString), 182},
        {SlotOf(&V::ISetPrintEx), 183},
        {SlotOf(&V::IQueryInterface), 184},
        {SlotOf(&V::GetRefCount), 185},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, rows[i].second) << "row " << i;
    }
}

TEST_F(EvCompObjTest, EntryResultsBecomeResultWords)
{
    ASSERT_EQ(Initialize(), evcomp::kOk);
    struct Row {
        int entry;
        tqResult moved;
        tqResult printed;
    };
    const Row rows[] = {
        {kGuiHandled, evcomp::kOk, evcomp::kOk},           {kGuiNotHandled, evcomp::kFailed, evcomp::kFailed},
        {kGuiBusy, evcomp::kFailed, evcomp::kOk},          {kGuiUnsupported, evcomp::kFailed, evcomp::kOk},
        {kGuiNothingQueued, evcomp::kFailed, evcomp::kOk}, {2, evcomp::kFailed, evcomp::kOk},
    };
    for (const Row& row : rows) {
        gEntryAnswer = row.entry;
        EXPECT_EQ(object->IMovePage(7, 1), row.moved) << row.entry;
        EXPECT_EQ(object->IPrintDoc(1, 1, 2), row.printed) << row.entry;
        EXPECT_EQ(object->ISetPrintEx(0, 0, 0, nullptr, 0, 0, nullptr, nullptr), row.printed) << row.entry;
    }
}

TEST_F(EvCompObjTest, ComponentMakesOnlyItsClassAndCountsReferences)
{
    tqComponentLoadRecord record{};
    EXPECT_EQ(CreateEditorViewerCompComponent(nullptr), 0);
    ASSERT_EQ(CreateEditorViewerCompComponent(&record), 1);
    ASSERT_NE(record.component, nullptr);
    EXPECT_STREQ(record.component->Name(), "EditorViewerComp");

    void* made = nullptr;
    EXPECT_EQ(record.component->CreateInstance(0xC002, &made), evcomp::kInstanceRefused);
    EXPECT_EQ(made, nullptr);
    common::RefuseComponentHeapRequest(1);
    EXPECT_EQ(record.component->CreateInstance(evcomp::kInterfaceClass, &made), evcomp::kInstanceRefused);
    EXPECT_EQ(made, nullptr);
    const long blocks = common::ComponentHeapBlocksInUse();
    ASSERT_EQ(record.component->CreateInstance(evcomp::kInterfaceClass, &made), evcomp::kInstanceMade);
    auto* view = static_cast<evIEditorView*>(made);
    EXPECT_EQ(view->GetRefCount(), 0);
    EXPECT_EQ(view->AddRef(), evcomp::kCounted);
    EXPECT_EQ(view->AddRef(), evcomp::kCounted);
    EXPECT_EQ(view->Release(), evcomp::kCounted);
    EXPECT_EQ(view->GetRefCount(), 1);
    EXPECT_EQ(view->IQueryInterface(evcomp::kInterfaceClass, &made), 0U);
    EXPECT_EQ(view->Release(), evcomp::kDestroyed);
    EXPECT_EQ(common::ComponentHeapBlocksInUse(), blocks);
    delete record.component;
}

// With no document shown the viewer is not idle: an added clip is the busy refusal, not the
// 0 of a clip written, and every clip call a failure.
TEST_F(EvCompObjTest, BookClipsTheBusyViewerRefusesAreFailuresWithTheirResult)
{
    ASSERT_EQ(Initialize(), evcomp::kOk);
    _tagFENNIKBOOKCLIP clip{};
    int out = -5;
    EXPECT_EQ(object->ISetBookClip(&clip, &out), evcomp::kFailed);
    EXPECT_EQ(out, kBookClipBusy);
    EXPECT_EQ(object->IGetBookClipName(0, &clip), evcomp::kFailed);
    EXPECT_EQ(object->IDeleteBookClip(&clip), evcomp::kFailed);
    EXPECT_EQ(object->IGetBookClipCount(&out, &clip), evcomp::kFailed);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(object->ISetBookClip(nullptr, &out), evcomp::kNullArgument);
}

// The editor queries the engine answers now say success where they said failure: those the
// interface always answers (split-cell maximum, cell property, bookmark name) even before a
// document is open; a record the caller must give is still asked for.
TEST_F(EvCompObjTest, TheEditorQueriesTheEngineAnswersSucceed)
{
    ASSERT_EQ(Initialize(), evcomp::kOk);
    evCompObj& o = *object;
    int32_t split[2] = {7, 7};
    EXPECT_EQ(o.IGetZADSplitCellMaxNum_Editor(split), evcomp::kOk);
    int cell[5] = {};
    EXPECT_EQ(o.IGetCellProperty_Editor(&cell[0], &cell[1], &cell[2], &cell[3], &cell[4]), evcomp::kOk);
    char name[128] = "x";
    EXPECT_EQ(o.IGetBookmarkInfo_Editor(0, name), evcomp::kOk);
    EXPECT_EQ(o.IGetBookmarkInfo_Editor(0, nullptr), evcomp::kNullArgument);
    EXPECT_EQ(o.IGetParaAttInfo_Editor(nullptr), evcomp::kNullArgument);
    int count = -1;
    EXPECT_EQ(o.IGetBookmarkCount_Editor(&count), evcomp::kOk);
    EXPECT_EQ(count, 0);
}

// The word editor's remaining queries by their own rules, with no editor open: those that
// fail only on -1 carry the engine's zeros, the texts fail when nothing is written, and a
// pointer the query writes through is asked for.
TEST_F(EvCompObjTest, TheWordEditorsQueriesAnswerByTheirRules)
{
    ASSERT_EQ(Initialize(), evcomp::kOk);
    evCompObj& o = *object;
    int a = 5, b = 5, c = 5, d = 5;
    uint8_t flag = 5;
    char text[2100] = "stale";
    char second[2100] = "stale";
    long status = 9;
    struct Row {
        const char* what;
        std::function<tqResult()> call;
        tqResult expected;
    } rows[] = {
        {"scroll info", [&] { return o.IGetScrollInfo_Editor(&a, &b, &c, &d, &flag); }, evcomp::kOk},
        {"scroll info, null", [&] { return o.IGetScrollInfo_Editor(&a, &b, nullptr, &d, &flag); },
         evcomp::kNullArgument},
        {"bullet type", [&] { return o.IGetBulletType_Editor(&a, &b); }, evcomp::kOk},
        {"bullet type, null", [&] { return o.IGetBulletType_Editor(nullptr, &b); }, evcomp::kNullArgument},
        {"link at the caret", [&] { return o.IGetHyperLinkInfo_Editor(&a, text, second, &flag); }, evcomp::kOk},
        {"link at the caret, null", [&] { return o.IGetHyperLinkInfo_Editor(&a, text, nullptr, &flag); },
         evcomp::kNullArgument},
        {"text before the caret", [&] { return o.IGetCaretString(1, text, 8); }, evcomp::kFailed},
        {"text after the caret", [&] { return o.IGetCaretString(0, text, 8); }, evcomp::kFailed},
        {"caret text, null", [&] { return o.IGetCaretString(1, nullptr, 8); }, evcomp::kNullArgument},
        {"first word of the selection", [&] { return o.IGetSeparateMarkString_Editor(text); }, evcomp::kFailed},
        {"first word, null", [&] { return o.IGetSeparateMarkString_Editor(nullptr); }, evcomp::kNullArgument},
        {"cell status", [&] { return o.IGetZADCellStatusInfo_Editor(&status); }, evcomp::kOk},
        {"cell status, no record", [&] { return o.IGetZADCellStatusInfo_Editor(nullptr); }, evcomp::kOk},
        {"cells deletable", [&] { return o.ICanCellDelete_Editor(); }, evcomp::kFailed},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.call(), row.expected) << row.what;
    }
    EXPECT_EQ(status, 0) << "the cell status is written";
    EXPECT_EQ(text[0], '\0') << "an unanswered text is left empty";
}

// The paste carries the platform clipboard's text block; a paste the engine refuses frees the
// block at once, one it takes leaves it to the paste.
int gHanded = 0;
int gFreed = 0;
uint16_t gBlockText[] = {u'h', u'i', 0};

TEST_F(EvCompObjTest, APasteCarriesTheClipboardAndARefusedOneFreesIt)
{
    PlatformClipboard readers;
    readers.text = [](int32_t* length) -> uint16_t* {
        ++gHanded;
        *length = 2;
        return gBlockText;
    };
    readers.release = [](void* block) {
        EXPECT_EQ(block, gBlockText);
        ++gFreed;
    };
    SetPlatformClipboard(readers);
    gHanded = gFreed = 0;
    ASSERT_EQ(Initialize(), evcomp::kOk);
    gSent.clear();
    EXPECT_EQ(object->IEditDocument(2, 2, 0), evcomp::kOk);
    ASSERT_EQ(gSent.size(), 1u);
    FennikEditRequest sent{};
    std::memcpy(&sent, gSent[0].bytes.data(), sizeof sent);
    EXPECT_EQ(sent.requestCode, 287);
    EXPECT_EQ(sent.clipboardFormat, 2);
    EXPECT_EQ(sent.data, gBlockText);
    EXPECT_EQ(sent.length, 2);
    EXPECT_EQ(gFreed, 0) << "the paste's to free";

    gEntryAnswer = kGuiBusy;
    EXPECT_EQ(object->IEditDocument(2, 2, 0), evcomp::kFailed);
    EXPECT_EQ(gHanded, 2);
    EXPECT_EQ(gFreed, 1) << "refused: freed here";
    gEntryAnswer = 1;
    EXPECT_EQ(object->IEditDocument(0, 2, 0), evcomp::kOk) << "a copy reads no clipboard";
    EXPECT_EQ(gHanded, 2);
    SetPlatformClipboard(PlatformClipboard());
}

}  // namespace
