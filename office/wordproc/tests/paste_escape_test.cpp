// A paste stopped by the engine's escape at each of its heap requests in turn (the stop that
// unwinds a long command, not a refusal answered with null): text, floating frames and
// marked cells each leave no block behind, and the document is wholly as before the paste
// or wholly as after it.
#include <cstdlib>
#include <functional>
#include <string>

#include "base_fixture.h"
#include "table_engine_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace wordproc_testing {
namespace {

class PasteEscape : public TableEngineView {
protected:
    void TearDown() override
    {
        AppStatic().clipboard.reset();
        TableEngineView::TearDown();
    }
    // The document as a paste may change it: the page stream and the frame list's length.
    std::string State()
    {
        int frames = 0;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            ++frames;
        }
        return Stream() + "\nframes " + std::to_string(frames);
    }
    // The document back to `build`'s: frames deleted (the lines they stand on go with the
    // text), the history, the clipboard and the table engine's fitting queue emptied (a
    // fitting stopped after the cells took their texts back keeps them queued for the next).
    void Rebuild(const std::function<void()>& build)
    {
        undo().resetUndoData();
        AppStatic().clipboard.reset();
        te().resetData();
        te().arrangeCells.RemoveAll();
        e().selFrames->removeAll(0);
        while (CFrame* f = doc->frameList.getFirst()) {
            doc->frameList.unLink(f);
            delete f;
        }
        build();
    }
    // `build` makes the document, `target` copies and sets the paste's target; the paste is
    // run once whole to learn the state after it, then stopped at each request in turn.
    void SweepEscapes(const char* what, const std::function<void()>& build, const std::function<void()>& target)
    {
        SCOPED_TRACE(what);
        auto paste = [&] { e().OnEditPaste(&painter, nullptr, 0, 0); };
        build();
        target();
        const std::string before = State();
        paste();
        const std::string after = State();
        ASSERT_NE(before, after) << "the paste changed nothing";
        Rebuild(build);
        base_testing::FailureSweep sweep;
        sweep.prepare = target;
        sweep.operation = paste;
        sweep.check = [&] {
            const std::string now = State();
            ASSERT_TRUE(now == before || now == after) << "a partial paste:\n" << now;
        };
        sweep.release = [&] { Rebuild(build); };
        sweep.escape = true;
        const char* strideSetting = std::getenv("VORN_WORDPROC_FAULT_STRIDE");
        sweep.stride = strideSetting != nullptr ? std::max(1L, std::atol(strideSetting)) : 1;
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
};

TEST_F(PasteEscape, EachStopOfATextOrFramePasteLeavesNoBlockAndNoHalfPaste)
{
    SweepEscapes(
        "running text",
        [&] {
            Show({u"one two", u"three four", u"five"}, 96, 100);
        },
        [&] {
            Select(4, 14);
            ASSERT_EQ(e().OnEditCopy(), 1);
            CaretAt(2);
        });
    SweepEscapes(
        "a floating frame", [&] { Show({u"one"}, 96, 100); },
        [&] {
            e().setArrowMode();
            e().selFrames->removeAll(0);
            e().selFrames->insertAtTail(Floating(BRect(2000, 3000, 4000, 4500)));
            caret().setCaretStatus(CCaret::kNone);
            ASSERT_EQ(e().OnEditCopy(), 1);
        });
}

TEST_F(PasteEscape, EachStopOfACellPasteLeavesNoBlockAndNoHalfPaste)
{
    CFrame* table = nullptr;
    SweepEscapes(
        "marked cells",
        [&] {
            ShowBody();
            table = Table(3, 4);
            Settle(table);
        },
        [&] {
            MarkBlock(table, 0, 0, 0, 1);
            ASSERT_EQ(e().OnEditCopy(), 1);
            MarkBlock(table, 2, 2, 2, 3);
        });
}

}  // namespace
}  // namespace wordproc_testing
