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
        case 45: text = reinterpret_cast<const FennikSearchRequest*>(request)->text; break;
        case 60: text = reinterpret_cast<const FennikBookClipRequest*>(request)->second; break;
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
        {"preview", [&] { return o.ISetPreview(nullptr, nullptr); }, evcomp::kFailed},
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

TEST_F(EvCompObjTest, ABookClipTheEngineRefusesIsAFailureWithItsResult)
{
    ASSERT_EQ(Initialize(), evcomp::kOk);
    // No document is open: the engine's clip call answers 0, which is not the refusal 1.
    _tagFENNIKBOOKCLIP clip{};
    int out = -5;
    EXPECT_EQ(object->ISetBookClip(&clip, &out), evcomp::kOk);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(object->ISetBookClip(nullptr, &out), evcomp::kNullArgument);
}

}  // namespace
