// Seeded scripts of frame moves, resizes, turns and page edits (frames moved on and between
// pages, resized or turned, pages deleted, moved and inserted) on a typed document of four
// pages, each undo and redo of their history unwound by the engine's stop at its heap
// requests in turn: once the next pass has laid out what the stop left marked, the frames,
// the text and the page stream are those before or after the step, never between, the
// history goes on from there, and no pool block is left. In CI a sample of the seeds, of
// each seed's steps and of each step's requests, which always holds the kept stops;
// VORN_EVERY_CASE names PageUndoStops (FrameMoveUndoStops, FrameMoveAmongPageEditStops,
// FrameMoveAmongFlowingPageEditStops, FrameResizeUndoStops) for every step and request,
// PageUndoStopsSeeds (FrameMoveUndoStopsSeeds, FrameMoveAmongPageEditStopsSeeds,
// FrameMoveAmongFlowingPageEditStopsSeeds, FrameResizeUndoStopsSeeds) for every seed;
// VORN_FRAME_PAGE_UNDO_STOPS_AS_NULL=1 answers each refused request with null instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "frame_edit_fixture.h"
#include "rt/engine_context.h"
#include "testing/case_sample.h"
#include "undo_stop_steps.h"
#include "wordproc/app_static.h"
#include "wordproc/filter_face.h"
#include "wordproc/page_flow.h"
#include "wordproc/undo_page_records.h"

namespace wordproc_testing {
namespace {

constexpr size_t kAllSeeds = 100;
constexpr int kSteps = 8;
constexpr int kPages = 4;
constexpr int kLinesOnABrokenPage = 30;
// Every how many seeds, steps and requests CI takes one, besides the kept stops. A frame
// move's undo lays out the text around its frames, some hundreds of requests, each stop a
// replay of the script: that sweep takes fewer.
struct Strides {
    size_t seeds;
    size_t steps;
    long requests;
};
constexpr Strides kPageStrides{50, 6, 30};
constexpr Strides kFrameMoveStrides{100, 12, 30};
constexpr Strides kMixedStrides{100, 16, 30};
constexpr Strides kFlowingMixedStrides{100, 16, 50};
constexpr Strides kResizeStrides{100, 16, 60};

// The kinds of edit a script draws from (the digits of `Step`), on pages that let the text
// flow or on pages each ended by a page break.
struct Script {
    std::string_view kinds;
    bool brokenPages;
};

class FramePageUndoStops : public FrameEditing {
protected:
    // Four pages of text with floating frames on three of them, the history empty, in a new
    // document: one that held frames before anchors new ones otherwise. The text flows from
    // page to page, or with `broken` each page ends in a page break and keeps its text.
    void Build(bool broken)
    {
        Close();
        Reopen();
        if (broken) {
            BrokenPages(kPages, kLinesOnABrokenPage);
        } else {
            std::vector<std::u16string> text;
            for (int i = 0; i < 160; ++i) {
                text.push_back(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                               u" of the pages the frames stand on");
            }
            Start(text);
        }
        while (doc->getEditingTotalPage() > kPages) {
            ASSERT_EQ(CTextProc::deletePages(doc, kPages + 1, 99, 0), 1);
        }
        ASSERT_EQ(doc->getEditingTotalPage(), kPages);
        Placed(CFrame::kEllipse, 1, BRect(3000, 3000, 4000, 4000));
        Placed(CFrame::kTextBox, 2, BRect(3000, 5000, 5000, 6000));
        Floating(CFrame::kEllipse, 2, BRect(6000, 2000, 7000, 3000));
        Placed(CFrame::kEllipse, 3, BRect(2000, 6000, 3000, 7000));
        // As a user who moves frames leaves the text: leaving it later would drop the empty
        // text box, a change no step made.
        engine().setArrowMode();
        Arrange();
        Stream();  // the first export places what it places once
    }

    // One edit of the script, of the kinds it names: a frame moved on its page (0) or to
    // another (1), a page range deleted (2), a page moved (3) or inserted (4), a frame
    // resized (5) or turned (6); recorded where the engine records it. A script without
    // resizes and turns draws among the first five, so the seeds of its kept stops play as
    // they always did.
    void Step(std::mt19937& random, const Script& script)
    {
        std::vector<CFrame*> frames;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f->m_pPage != nullptr) {
                frames.push_back(f);
            }
        }
        const int pages = doc->getEditingTotalPage();
        const auto page = [&] { return 1 + static_cast<int>(random() % static_cast<unsigned>(pages)); };
        const unsigned kind = random() % (script.kinds.find_first_of("56") == std::string_view::npos ? 5 : 7);
        if (script.kinds.find(static_cast<char>('0' + kind)) == std::string_view::npos) {
            return;
        }
        switch (kind) {
            case 0:
            case 1: {
                if (frames.empty()) {
                    return;
                }
                CFrame* frame = frames[random() % frames.size()];
                CPage* target = random() % 2 == 0 ? frame->m_pPage : doc->getEditingPage(page());
                const BPoint pixels(static_cast<int32_t>(random() % 61) - 30, static_cast<int32_t>(random() % 61) - 30);
                Select({frame});
                MoveRecorded(target, pixels);
                engine().selFrames->removeAll(0);
                return;
            }
            case 2: {
                const int first = page();
                if (pages > 2) {
                    CTextProc::deletePages(doc, first, std::min(pages - 1, first + static_cast<int>(random() % 2)), 1);
                }
                return;
            }
            case 3: {
                const int from = page();
                const int to = page();
                if (from != to) {
                    CTextProc::movePage(doc, from, to, 1);
                }
                return;
            }
            case 5: {
                if (frames.empty()) {
                    return;
                }
                CFrame* frame = frames[random() % frames.size()];
                const BRect r = frame->m_rcFrame;
                const auto scaled = [&](int32_t from, int32_t to) {
                    return from + (to - from) * static_cast<int32_t>(50 + random() % 101) / 100;
                };
                AppStatic().resizeOrigin = 6;
                AppStatic().resizeOriginPoint = BPoint(r.left, r.top);
                AppStatic().resizeReference = BPoint(r.right, r.bottom);
                Select({frame});
                const int32_t x = scaled(r.left, r.right);
                engine().resizeObject(nullptr, frame, x, scaled(r.top, r.bottom), 0, 1);
                engine().selFrames->removeAll(0);
                return;
            }
            case 6: {
                if (frames.empty()) {
                    return;
                }
                CFrame* frame = frames[random() % frames.size()];
                AppStatic().rotationBefore = frame->GetRotation();
                AppStatic().rotationNow = static_cast<int32_t>(random() % 360);
                Select({frame});
                engine().rotateObject(nullptr, nullptr, 0, 0, 0, 1);
                engine().selFrames->removeAll(0);
                return;
            }
            default: {
                CPage* added = CTextProc::insertPage(doc, doc->getEditingPage(page()));
                if (added == nullptr) {
                    return;
                }
                Floating(CFrame::kEllipse, added->m_nPageNum, BRect(2500, 2500, 3500, 3500));
                CUndoMakePage* record = CUndoEngine::makeUndoCreatePage(&engine(), added);
                ASSERT_NE(record, nullptr);
                ASSERT_EQ(undo().storeUndoData(kUndoCreatePage, record), 1);
                page_flow::FillRoom(doc, doc->getEditingPageArray(), added->m_nPageNum);
                return;
            }
        }
    }

    // The seed's script played on a new document; the count of its states: the one before
    // it and one after each recorded edit. `states`, when given, gets them.
    size_t Play(unsigned seed, const Script& script, std::vector<std::string>* states = nullptr)
    {
        Build(script.brokenPages);
        std::mt19937 random(seed);
        size_t count = 1;
        if (states != nullptr) {
            *states = {Now()};
        }
        for (int step = 0; step < kSteps; ++step) {
            const int before = undo().undoStack.count();
            Step(random, script);
            Arrange();
            if (undo().undoStack.count() > before) {
                ++count;
                if (states != nullptr) {
                    states->push_back(Now());
                }
            }
        }
        return count;
    }
    // The page count, every frame's page, place and anchor, and digests of the characters
    // and of the page stream (a step half done shows in the frames or in a digest).
    std::string Now()
    {
        return "pages " + std::to_string(doc->getEditingTotalPage()) + '\n' + Frames() + "text " +
               std::to_string(std::hash<std::string>{}(Dump())) + " stream " +
               std::to_string(std::hash<std::string>{}(Stream())) + '\n';
    }

    // The document closed through the face, and a new one opened as the fixture opens it:
    // a sweep's run leaves no pool block behind.
    void Close()
    {
        if (doc == nullptr) {
            return;
        }
        undo().resetUndoData();
        engine().selFrames->removeAll(0);
        DezizEvavido_Close_Zad();
        doc = nullptr;
    }
    void Reopen()
    {
        NewDocumentThroughTheFace();
        att = Att(u"Times New Roman", 240);
        engine().dpiX = 96;
        engine().dpiY = 96;
        engine().zoom = 100;
    }

    // Step k of a script's history (from state k to k - 1, or back for a redo) unwound by the
    // engine's stop at its requests in turn.
    // Each refused request answered with null instead of the engine's stop.
    bool answerNull = false;
    void SweepStoppedStep(const std::string& name, const Script& script, long requestStride, unsigned seed,
                          const std::vector<std::string>& states, size_t k, bool redo, std::vector<long> kept);
    // A stop that once caught a fault: the seed, the step (an undo or redo to `state`) and
    // the request stopped.
    struct KeptStop {
        unsigned seed;
        bool redo;
        size_t state;
        long request;
    };
    // A step every sample stops: the seed and the undo or redo to `state`.
    struct TakenStep {
        unsigned seed;
        bool redo;
        size_t state;
    };
    // Every undo and redo of the script's seeds stopped in turn: in CI a sample of the
    // seeds (sweep "<name>Seeds"), of each seed's steps ("<name>/steps") and of each step's
    // requests ("<name>"), which always holds the kept stops and the steps of `kinds` (one
    // undo and one redo of each kind of edit that no kept stop reaches).
    void SweepScripts(const std::string& name, const Script& script, const Strides& strides,
                      const std::vector<KeptStop>& keptStops, const std::vector<TakenStep>& kinds);
};

void FramePageUndoStops::SweepStoppedStep(const std::string& name, const Script& script, long requestStride,
                                          unsigned seed, const std::vector<std::string>& states, size_t k, bool redo,
                                          std::vector<long> kept)
{
    SCOPED_TRACE(testing::Message() << (redo ? "redo to state " : "undo to state ") << (redo ? k : k - 1));
    const size_t undos = states.size() - 1 - (redo ? k - 1 : k);
    const auto forward = [&] { return redo ? engine().OnRedo(nullptr) : engine().OnUndo(nullptr); };
    const auto back = [&] { return redo ? engine().OnUndo(nullptr) : engine().OnRedo(nullptr); };
    const auto forwardLeft = [&] { return (redo ? undo().isRedoAvailable() : undo().isUndoAvailable()) != 0; };
    const auto backLeft = [&] { return (redo ? undo().isUndoAvailable() : undo().isRedoAvailable()) != 0; };
    // A document built anew gives out the same ids, so each replay reaches the states of the
    // first play; one that did not would match neither end of the step below.
    size_t replayed = 0;
    base_testing::FailureSweep sweep;
    sweep.escape = !answerNull && std::getenv("VORN_FRAME_PAGE_UNDO_STOPS_AS_NULL") == nullptr;
    sweep.stride = requestStride;
    sweep.sample = name;
    sweep.kept = std::move(kept);
    sweep.prepare = [&] {
        replayed = Play(seed, script);
        for (size_t n = 0; n < undos; ++n) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            Arrange();
        }
    };
    // The entries left to run forward before the step: a step whose two states look alike
    // (a turn the frame's kind refuses) is made when its entry moved.
    int forwardEntries = 0;
    const auto entriesForward = [&] { return (redo ? undo().redoStack : undo().undoStack).count(); };
    sweep.operation = [&] {
        forwardEntries = entriesForward();
        forward();
    };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        LayOutWhatIsLeft();
        ASSERT_EQ(replayed, states.size()) << "the replay differs";
        const std::string& from = states[redo ? k - 1 : k];
        const std::string& to = states[redo ? k : k - 1];
        const std::string now = Now();
        const bool made = from == to ? entriesForward() < forwardEntries : now == to;
        ASSERT_TRUE(made || now == from) << "a partial step:\n" << now << "\nbefore:\n" << from << "\nafter:\n" << to;
        if (made && backLeft()) {
            ASSERT_EQ(back(), 1);
            Arrange();
            EXPECT_EQ(Now(), from);
        } else if (!made && forwardLeft()) {
            ASSERT_EQ(forward(), 1);
            Arrange();
            EXPECT_EQ(Now(), to);
        } else {
            EXPECT_FALSE(made ? forwardLeft() : backLeft()) << "the history is a step away from the document";
        }
    };
    sweep.release = [&] { Close(); };
    Close();
    // A page move's step may fit in what the arrays hold: no request to stop.
    base_testing::SweepAllocationFailures(sweep);
    Reopen();
}

void FramePageUndoStops::SweepScripts(const std::string& name, const Script& script, const Strides& strides,
                                      const std::vector<KeptStop>& keptStops, const std::vector<TakenStep>& kinds)
{
    std::vector<TakenStep> taken = kinds;
    for (const KeptStop& stop : keptStops) {
        taken.push_back({stop.seed, stop.redo, stop.state});
    }
    std::vector<size_t> keptSeeds;
    for (const TakenStep& step : taken) {
        keptSeeds.push_back(step.seed - 1);
    }
    for (size_t index : case_sample::Sample(name + "Seeds", kAllSeeds, strides.seeds, keptSeeds).cases()) {
        const auto seed = static_cast<unsigned>(index + 1);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::vector<std::string> states;
        Play(seed, script, &states);
        if (states.size() < 2) {
            continue;  // no edit of the script's kinds was recorded
        }
        ForEachSampledStep(name + "/steps", strides.steps, seed, states.size(), taken,
                           [&](bool redo, size_t k, size_t state) {
                               std::vector<long> kept;
                               for (const KeptStop& stop : keptStops) {
                                   if (stop.seed == seed && stop.redo == redo && stop.state == state) {
                                       kept.push_back(stop.request);
                                   }
                               }
                               SweepStoppedStep(name, script, strides.requests, seed, states, k, redo, std::move(kept));
                           });
    }
}

// Pages deleted, moved and inserted. Kept: a deletion's undo stopped while its record held
// pages the document still held (both then freed them); it undoes seed 1's first insertion,
// whose redo is taken too. Seed 20 deletes two pages, then moves one.
TEST_F(FramePageUndoStops, EveryPageUndoAndRedoStoppedByTheEngineEndsBeforeOrAfterIt)
{
    SweepScripts("PageUndoStops", {"234", false}, kPageStrides, {{1, false, 0, 5}},
                 {{1, true, 1}, {20, false, 0}, {20, true, 1}, {20, false, 1}, {20, true, 2}});
}

// Frames moved on and between pages, and pages deleted. Kept: stopped undos of frame moves
// left half done (the rectangle moved back, its page and anchor not: the anchor was made
// again after the frames moved, and asked for memory), and seed 40, whose frame move did not
// undo to the same anchor even unstopped (the anchor was made again under the frame, where
// no text stood, not put back where the record kept it). They stop moves to other pages and
// back; seed 12 deletes pages 2 and 3 with three frames on them, then moves a frame on its
// page.
TEST_F(FramePageUndoStops, EveryFrameMoveUndoAndRedoStoppedByTheEngineEndsBeforeOrAfterIt)
{
    SweepScripts("FrameMoveUndoStops", {"012", false}, kFrameMoveStrides,
                 {{1, false, 1, 10}, {40, false, 1, 3}, {98, false, 1, 3}, {99, false, 0, 3}, {99, true, 3, 3}},
                 {{12, false, 0}, {12, true, 1}, {12, false, 1}, {12, true, 2}});
}

// Frame moves among page moves, inserts and deletions, on pages each ended by a page break,
// which keep their own text. Seed 1 moves a frame on its page, moves, inserts and deletes
// pages, then moves frames to other pages: a step of each kind is taken. Kept: its redo of a
// frame move to the inserted page, where no text stands under the frame, stopped in the
// layout that takes the frame back to its anchor's page: the frame stayed away from its
// anchor, its anchor line not marked for the next pass.
TEST_F(FramePageUndoStops, EveryFrameMoveAmongPageEditsStoppedByTheEngineEndsBeforeOrAfterIt)
{
    SweepScripts("FrameMoveAmongPageEditStops", {"01234", true}, kMixedStrides, {{1, true, 7, 4}},
                 {{1, false, 0}, {1, true, 2}, {1, true, 3}, {1, false, 5}, {1, false, 7}});
}

// The same on text that flows from page to page: a page edit fills the room it leaves at
// once, and its undo hands each line back to the page it stood on first. Seed 1 takes a
// step of each kind, as above; before the room was filled at once, its frame move after a
// page deletion filled pages 1 and 3 from below, and the move's undo did not empty them.
TEST_F(FramePageUndoStops, EveryFrameMoveAmongFlowingPageEditsStoppedByTheEngineEndsBeforeOrAfterIt)
{
    SweepScripts("FrameMoveAmongFlowingPageEditStops", {"01234", false}, kFlowingMixedStrides, {},
                 {{1, false, 0}, {1, true, 2}, {1, true, 3}, {1, false, 5}, {1, false, 7}});
}

// Frames resized, turned, moved and pages deleted on text that flows: a text box's lines
// break again in its new size and the text flows around every frame's new rectangle. Seed 4
// turns an ellipse, resizes the text box, then the ellipse, and turns the text box: an undo
// or a redo of each is taken. Kept: that turn's undo and the first turn's redo stopped once
// the frames had their turns back, in the re-anchoring, which left the history a step away
// while the turn undo marked its change only at its end.
TEST_F(FramePageUndoStops, EveryFrameResizeAndTurnStoppedByTheEngineEndsBeforeOrAfterIt)
{
    SweepScripts("FrameResizeUndoStops", {"01256", false}, kResizeStrides, {{4, false, 6, 26}, {4, true, 1, 26}},
                 {{4, true, 1}, {4, false, 3}, {4, true, 6}, {4, false, 6}});
}

// The same redo with its requests answered null: one refused while the layout counts the
// anchors of the frame's anchor line finished the line with none of them, its frame left on
// the page with no text. Kept: that request; every 400th and the last ones besides.
TEST_F(FramePageUndoStops, AFrameMoveRedoAnsweredNullInItsLayoutEndsBeforeOrAfterIt)
{
    const Script script{"01234", true};
    std::vector<std::string> states;
    ASSERT_GT(Play(1, script, &states), 7u);
    answerNull = true;
    SweepStoppedStep({}, script, 400, 1, states, 7, true, {210});
}

}  // namespace
}  // namespace wordproc_testing
