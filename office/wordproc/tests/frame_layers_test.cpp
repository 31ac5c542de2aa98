// The stacking order of selected frames stepped forward and backward past the frames they
// overlap, and the records (2030, 2031) that step them back: the page stream byte for
// byte after each undo and redo, and the behind-text bit at either end of the list.
#include <algorithm>
#include <string>
#include <vector>

#include "frame_edit_fixture.h"

namespace wordproc_testing {
namespace {

class FrameLayers : public FrameEditing {
protected:
    std::vector<int32_t> ListIds()
    {
        std::vector<int32_t> ids;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            ids.push_back(f->m_nID);
        }
        return ids;
    }
    // The step recorded as one undo step of its kind.
    void Step(bool forward)
    {
        CUndoLayerChange* record = undo().makeUndoMovedLayer(engine().selFrames);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(undo().storeUndoData(forward ? kUndoLayerForward : kUndoLayerBackward, record), 1);
        const int changed = forward ? CUndoLayerChange::toForward(doc, engine().selFrames)
                                    : CUndoLayerChange::toBackward(doc, engine().selFrames);
        ASSERT_EQ(changed, 1);
    }
    static bool Behind(const CFrame* f) { return (f->m_flags[0] & 0x02) != 0; }
};

// Forward past the overlapping frame and back, backward before it and back: each undo and
// redo gives the order and the page stream back, the stepped frame selected.
TEST_F(FrameLayers, AStepForwardOrBackwardGoesBackAndForth)
{
    TwoPages();
    CFrame* a = Floating(CFrame::kEllipse, 1, BRect(2000, 2000, 4000, 4000));
    CFrame* b = Floating(CFrame::kEllipse, 1, BRect(3000, 3000, 5000, 5000));
    CFrame* far = Floating(CFrame::kEllipse, 1, BRect(8000, 8000, 9000, 9000));
    struct Row {
        const char* what;
        CFrame* stepped;
        bool forward;
        std::vector<int32_t> after;
    };
    const Row rows[] = {
        {"forward above the overlapping frame", a, true, {b->m_nID, a->m_nID, far->m_nID}},
        {"backward below it", b, false, {b->m_nID, a->m_nID, far->m_nID}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Select({r.stepped});
        const std::vector<int32_t> order = ListIds();
        const std::string before = State();
        Step(r.forward);
        EXPECT_EQ(ListIds(), r.after);
        const std::string after = State();
        ASSERT_NE(after, before);
        RoundTrip(before, after, {r.stepped->m_nID});
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        EXPECT_EQ(ListIds(), order);
        undo().resetUndoData();
    }
}

// A frame moved above the one it overlaps, past a frame it does not, comes back below it.
TEST_F(FrameLayers, UndoingAStepForwardPutsTheFrameBelowTheOneItOverlaps)
{
    TwoPages();
    CFrame* a = Floating(CFrame::kEllipse, 1, BRect(2000, 2000, 4000, 4000));
    CFrame* apart = Floating(CFrame::kEllipse, 1, BRect(8000, 8000, 9000, 9000));
    CFrame* b = Floating(CFrame::kEllipse, 1, BRect(3000, 3000, 5000, 5000));
    Select({a});
    Step(true);
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{apart->m_nID, b->m_nID, a->m_nID}));
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    const std::vector<int32_t> ids = ListIds();
    EXPECT_LT(std::find(ids.begin(), ids.end(), a->m_nID), std::find(ids.begin(), ids.end(), b->m_nID));
    EXPECT_EQ(SelectedIds(), std::vector<int32_t>{a->m_nID});
}

// Undo puts every stepped frame back in its recorded place, past frames it does not
// overlap too, and gives the behind-text bit back at either end of the list: the order,
// the bit and the page stream byte for byte, and redo steps again.
TEST_F(FrameLayers, UndoPutsTheSteppedFramesBackInTheirPlaces)
{
    struct Row {
        const char* what;
        bool forward;
        bool behind;               // the first stepped frame starts behind the text
        std::vector<int> stepped;  // indexes into the frames made below
    };
    const Row rows[] = {
        {"forward past a frame it does not overlap", true, false, {0}},
        {"backward past a frame it does not overlap", false, false, {4}},
        {"forward out from behind the text, last of the list", true, true, {4}},
        {"backward behind the text, first of the list", false, false, {0}},
        {"a frame and the one after it forward", true, false, {1, 2}},
        {"two frames backward, each past the other", false, false, {2, 4}},
    };
    TwoPages();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CFrame* frames[] = {
            Floating(CFrame::kEllipse, 1, BRect(2000, 2000, 4000, 4000)),
            Floating(CFrame::kEllipse, 1, BRect(8000, 8000, 9000, 9000)),
            Floating(CFrame::kEllipse, 1, BRect(2500, 2500, 4500, 4500)),
            Floating(CFrame::kEllipse, 1, BRect(10000, 10000, 11000, 11000)),
            Floating(CFrame::kEllipse, 1, BRect(3000, 3000, 5000, 5000)),
        };
        std::vector<CFrame*> selected;
        std::vector<int32_t> selectedIds;
        for (int i : r.stepped) {
            selected.push_back(frames[i]);
            selectedIds.push_back(frames[i]->m_nID);
        }
        CFrame* stepped = selected.front();
        if (r.behind) {
            stepped->m_flags[0] |= 0x02;
        }
        Select(selected);
        const std::vector<int32_t> order = ListIds();
        const std::string before = State();
        Step(r.forward);
        const std::vector<int32_t> steppedOrder = ListIds();
        const bool steppedBehind = Behind(stepped);
        const std::string after = State();
        ASSERT_TRUE(ListIds() != order || steppedBehind != r.behind) << "the step changed something";
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(ListIds(), order);
            EXPECT_EQ(Behind(stepped), r.behind);
            EXPECT_EQ(State(), before);
            EXPECT_EQ(SelectedIds(), selectedIds);
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            EXPECT_EQ(ListIds(), steppedOrder);
            EXPECT_EQ(Behind(stepped), steppedBehind);
            EXPECT_EQ(State(), after);
        }
        undo().resetUndoData();
        engine().selFrames->removeAll(0);
        for (CFrame* f : frames) {
            doc->frameList.unLink(f);
            delete f;
        }
    }
}

// At the ends of the list a step changes the behind-text bit; a frame that overlaps
// nothing does not move; toFront and toBack take the selection to the ends.
TEST_F(FrameLayers, TheEndsOfTheListTurnTheBehindTextBit)
{
    TwoPages();
    CFrame* a = Floating(CFrame::kEllipse, 1, BRect(2000, 2000, 4000, 4000));
    CFrame* b = Floating(CFrame::kEllipse, 1, BRect(7000, 7000, 8000, 8000));
    Select({a});
    EXPECT_EQ(CUndoLayerChange::toBackward(doc, engine().selFrames), 1);
    EXPECT_TRUE(Behind(a)) << "the first frame goes behind the text";
    EXPECT_EQ(CUndoLayerChange::toForward(doc, engine().selFrames), 0) << "it overlaps nothing after it";
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{a->m_nID, b->m_nID}));
    EXPECT_EQ(CUndoLayerChange::toFront(doc, engine().selFrames), 1);
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{b->m_nID, a->m_nID}));
    EXPECT_FALSE(Behind(a));
    a->m_flags[0] |= 0x02;
    EXPECT_EQ(CUndoLayerChange::toForward(doc, engine().selFrames), 1);
    EXPECT_FALSE(Behind(a)) << "the last frame comes out from behind the text";
    EXPECT_EQ(CUndoLayerChange::toBack(doc, engine().selFrames), 1);
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{a->m_nID, b->m_nID}));
    EXPECT_TRUE(Behind(a));
}

TEST_F(FrameLayers, TheBuilderAndTheHandlersRefuseWithoutTheirFrames)
{
    TwoPages();
    CFrame* a = Floating(CFrame::kEllipse, 1, BRect(2000, 2000, 4000, 4000));
    CFrameSet empty;
    EXPECT_EQ(undo().makeUndoMovedLayer(&empty), nullptr);
    EXPECT_EQ(undo().makeUndoMovedLayer(nullptr), nullptr);
    Select({a});
    CUndoLayerChange* record = undo().makeUndoMovedLayer(engine().selFrames);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->frames[0u].previousFrameId, -1) << "the first of its list";
    record->frames[0u].frameId = 0x7FFF;  // a frame deleted since
    const std::string before = State();
    EXPECT_EQ(CUndoEngine::undoToForward(&engine(), record), 0);
    EXPECT_EQ(CUndoEngine::redoToForward(&engine(), record), 0);
    EXPECT_EQ(State(), before);
    delete record;
}

}  // namespace
}  // namespace wordproc_testing
