// The saves handed to the writers the format filters register: none registered fails with
// 0 and leaves the target alone; the presentation formats only for slide documents.
#include <string>

#include "engine_fiber.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"
#include "object_text_fixture.h"
#include "wordproc/fennik_doc.h"

namespace wordproc_testing {
namespace {

struct WriterCall {
    int calls = 0;
    const void* event = nullptr;
    int answer = 1;
    // What the document looked like to the writer.
    bool webLayout = false;
    uint8_t horzRel = 0xFF;
    bool raise = false;
};
CFrame* gWatched = nullptr;
WriterCall gCall;

int RecordingWriter(FennikDoc& doc, const BString&, const void* saveEvent)
{
    ++gCall.calls;
    gCall.event = saveEvent;
    gCall.webLayout = doc.isWebLayout();
    gCall.horzRel = gWatched != nullptr ? gWatched->m_nHorzRel : 0xFF;
    if (gCall.raise) {
        ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel);
    }
    return gCall.answer;
}

class SaveDispatch : public ObjectText {
protected:
    void TearDown() override
    {
        for (int f = 0; f < FennikDoc::kSaveFormats; ++f) {
            FennikDoc::registerWriter(static_cast<FennikDoc::SaveFormat>(f), nullptr);
        }
        gWatched = nullptr;
        ObjectText::TearDown();
    }
    int Save(FennikDoc::SaveFormat format, const void* event)
    {
        const BString target = BString::fromLatin1((folder.path() + "/doc").c_str());
        switch (format) {
            case FennikDoc::kSaveWord97: return doc->doSaveDoc(target, event);
            case FennikDoc::kSaveDocx: return doc->doSaveDocX(target, event);
            case FennikDoc::kSavePpt: return doc->doSavePpt(target, event);
            case FennikDoc::kSaveHtml: return doc->doExportHtml(target);
            default: return doc->doSavePptX(target, event);
        }
    }
    base_testing::ScratchFolder folder;
};

TEST_F(SaveDispatch, EachFormatGoesToItsRegisteredWriterOnly)
{
    Start({u"text"});
    const int event = 7;
    const struct {
        FennikDoc::SaveFormat format;
        int32_t docType;
        bool handed;
    } cases[] = {
        {FennikDoc::kSaveWord97, 3, true}, {FennikDoc::kSaveDocx, 3, true}, {FennikDoc::kSavePpt, 3, false},
        {FennikDoc::kSavePptx, 3, false},  {FennikDoc::kSavePpt, 11, true}, {FennikDoc::kSavePptx, 20, true},
        {FennikDoc::kSaveHtml, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", type " << c.docType);
        doc->docType = c.docType;
        folder.Write("doc", "old bytes");
        gCall = WriterCall();
        EXPECT_EQ(Save(c.format, &event), 0) << "no writer registered";
        FennikDoc::registerWriter(c.format, RecordingWriter);
        gCall.answer = 5;
        const bool html = c.format == FennikDoc::kSaveHtml;
        EXPECT_EQ(Save(c.format, &event), c.handed ? (html ? 5 : 1) : 0) << "HTML gives the writer's answer";
        EXPECT_EQ(gCall.calls, c.handed ? 1 : 0);
        EXPECT_EQ(gCall.event, c.handed && !html ? &event : nullptr) << "the event passed through";
        gCall.answer = 0;
        EXPECT_EQ(Save(c.format, &event), 0) << "the writer failed";
        FennikDoc::registerWriter(c.format, nullptr);
        EXPECT_EQ(folder.Read("doc"), "old bytes");
    }
    EXPECT_EQ(Save(FennikDoc::kSaveWord97, &event), 0) << "taken away again";
}

// The HTML writer sees the document on its web page, floating objects by paragraph; after
// it, also when an engine error ends it, the pages and the references are as before. In web
// layout nothing is converted.
TEST_F(SaveDispatch, HtmlSeesTheWebPageAndThePagesComeBack)
{
    engine().dpiX = engine().dpiY = 96;
    std::vector<std::u16string> paragraphs(90, u"a paragraph long enough to fill lines of the page");
    Start(paragraphs);
    CFrame* shape = NewFrame(CFrame::kRect);
    shape->m_rcFrame = BRect(500, 500, 1500, 1500);
    shape->m_nHorzRel = 0;
    shape->m_nVertRel = 0;
    shape->m_pAnchorLine = doc->getFirstLine();
    gWatched = shape;
    Arrange();
    ASSERT_GT(doc->getEditingTotalPage(), 1) << "the text takes several pages";
    const std::string before = Dump() + LayoutDump();
    FennikDoc::registerWriter(FennikDoc::kSaveHtml, RecordingWriter);
    folder.Write("doc", "old bytes");
    for (const bool raise : {false, true}) {
        SCOPED_TRACE(raise ? "an engine error in the writer" : "a writer that returns");
        gCall = WriterCall();
        gCall.answer = 3;
        gCall.raise = raise;
        g_FennikThreadAtom.saveState = 0;
        int result = -1;
        TqThreadErrType caught = kTqThreadErrStop;
        {
            EngineFiber fiber([&] {
                FennikPMTTry(
                    Tqcontext, [&] { result = Save(FennikDoc::kSaveHtml, nullptr); },
                    [&](FennikPMTTryHelper& frame) { caught = frame.errorType; });
            });
            ASSERT_TRUE(fiber.started());
        }
        EXPECT_EQ(gCall.calls, 1);
        EXPECT_TRUE(gCall.webLayout);
        EXPECT_EQ(gCall.horzRel, 2) << "by paragraph while written";
        EXPECT_FALSE(doc->isWebLayout());
        EXPECT_EQ(shape->m_nHorzRel, 0) << "the page reference back";
        EXPECT_EQ(Dump() + LayoutDump(), before);
        EXPECT_EQ(folder.Read("doc"), "old bytes");
        if (raise) {
            EXPECT_EQ(caught, kTqThreadErrCancel) << "the error goes on outwards";
            EXPECT_EQ(g_FennikThreadAtom.saveState, FennikDoc::kSaveEnded);
        } else {
            EXPECT_EQ(result, 3);
            EXPECT_EQ(caught, kTqThreadErrStop);
        }
    }
    // Already on the web page: no conversion and no switch.
    ASSERT_EQ(engine().changeEditPageMode(1, 0, 0), 1);
    ASSERT_TRUE(doc->isWebLayout());
    gCall = WriterCall();
    gCall.answer = 4;
    EXPECT_EQ(Save(FennikDoc::kSaveHtml, nullptr), 4);
    EXPECT_TRUE(gCall.webLayout);
    EXPECT_EQ(gCall.horzRel, 0) << "no paragraph references in web layout";
    EXPECT_TRUE(doc->isWebLayout());
    ASSERT_EQ(engine().changeEditPageMode(0, 0, 0), 1);
    EXPECT_EQ(Dump() + LayoutDump(), before);
}

// The other writers' engine errors: the save state set, the error passed on, the target
// untouched.
TEST_F(SaveDispatch, AnEngineErrorInAWriterEndsTheSave)
{
    Start({u"text"});
    doc->docType = 11;
    folder.Write("doc", "old bytes");
    for (const FennikDoc::SaveFormat format :
         {FennikDoc::kSaveWord97, FennikDoc::kSaveDocx, FennikDoc::kSavePpt, FennikDoc::kSavePptx}) {
        SCOPED_TRACE(format);
        FennikDoc::registerWriter(format, RecordingWriter);
        gCall = WriterCall();
        gCall.raise = true;
        g_FennikThreadAtom.saveState = 0;
        int result = -1;
        TqThreadErrType caught = kTqThreadErrStop;
        {
            EngineFiber fiber([&] {
                FennikPMTTry(
                    Tqcontext, [&] { result = Save(format, nullptr); },
                    [&](FennikPMTTryHelper& frame) { caught = frame.errorType; });
            });
        }
        EXPECT_EQ(result, -1) << "no result: the error went on";
        EXPECT_EQ(caught, kTqThreadErrCancel);
        EXPECT_EQ(g_FennikThreadAtom.saveState, FennikDoc::kSaveEnded);
        EXPECT_EQ(folder.Read("doc"), "old bytes");
    }
}

}  // namespace
}  // namespace wordproc_testing
