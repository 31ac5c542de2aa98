// A new word document made by event 261 with a request refused at each step: the editor
// opens on a document it can type into, or the refusal is answered, and nothing is left
// behind once the document closes.
#include <gtest/gtest.h>

#include <string>

#include "engine/editor_api.h"
#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "engine_fixture.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/word_editor.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_registration.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/word_filters.h"
#include "editor_events.h"
#include "engine_word_editor_fixture.h"

namespace word_editor_testing {
namespace {

class WordEditorNewDocument : public EngineWordEditorTest {
protected:
    int NewDocument()
    {
        auto event = EventOf<FennikNewDocumentEvent>(261);
        (folder + "/Untitled.docx").copy(event.path, sizeof event.path - 1);
        event.screenWidth = 480;
        event.screenHeight = 800;
        return RunEditor(gpPaint, &event.header);
    }
};

TEST_F(WordEditorNewDocument, ARefusedRequestAtEachStepLeavesATypeableDocumentOrNone)
{
    // Each request in turn: the whole sweep is quick.
    int refusals = 0;
    for (long n = 1; n < 100000; ++n) {
        SCOPED_TRACE(testing::Message() << "request " << n);
        const long blocks = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        const int made = NewDocument();
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        if (made == 1 && theDOvizDoc != nullptr) {
            EXPECT_NE(theDOvizDoc->getFirstLine(), nullptr) << "an editor on a document without a line";
        }
        B_CloseDoc();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << "blocks left behind";
        if (!refused || HasFailure()) {
            break;
        }
        ++refusals;
    }
    EXPECT_GT(refusals, 0);
}

}  // namespace
}  // namespace word_editor_testing
