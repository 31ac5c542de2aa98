// Arranging lines: one line through the formatter's steps, and passes over many lines.
#include <algorithm>
#include <exception>

#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/line_measures.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/section_info.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"

namespace {

struct LineOptions {
    int pull = 1;
    int pullNext = 1;
    bool keepInFrame = false;
    int noSection = 0;
};

// Word-compatible page layout applies the section records its body lines carry as it
// reaches them, once each; a page's first line takes over the columns of the page before.
bool SectionsApply(FennikDoc* doc, const CLine* line, const LineOptions& options)
{
    const CFrame* frame = line->getFrame();
    return doc->isWordLayout() && !doc->isWebLayout() && doc->sectionUpdate == 0 && options.noSection == 0 &&
           frame != nullptr && frame->m_nType == CFrame::kBasic;
}

// A line moved on to the top of a later page: the page follows its section.
void FollowSection(FennikDoc* doc, CLine* line, const LineOptions& options)
{
    CPage* page = SectionsApply(doc, line, options) ? line->getPage() : nullptr;
    if (page != nullptr && page->m_nPageNum >= 2 && page->getFirstLine() == line) {
        line->followSection(doc, page);
    }
}

void ApplySection(FennikDoc* doc, CLine* line, const LineOptions& options)
{
    if (!SectionsApply(doc, line, options)) {
        return;
    }
    if (line->m_pSection != nullptr && (line->m_flags2 & CLine::kSectionApplied) == 0) {
        struct Guard {
            FennikDoc* doc;
            ~Guard() { doc->sectionUpdate = 0; }
        } guard{doc};
        doc->sectionUpdate = 1;
        line->updateSection(doc, line->m_pSection);
        return;
    }
    CPage* page = line->getPage();
    if (page != nullptr && page->m_nPageNum >= 2 && page->getFirstLine() == line) {
        line->followSection(doc, page);
        line->checkColumnInfo(doc, page);
    }
}

// The status record's percentage grows by one, never past its limit.
void AdvanceProgress(bool growLimit)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    if (growLimit) {
        ++atom.progressTotal;
    }
    if (atom.progressDone < atom.progressTotal) {
        ++atom.progressDone;
    }
}

bool MayYield(const FennikDoc* doc) { return doc->docType != 1 && doc->docType != 14 && doc->docType != 17; }

// Keep rules hold in documents of any length. Held only up to 49 pages, a document read page
// by page kept them on the pages laid out while it was short, and the same document laid out
// whole broke those pages otherwise; the walk costs no more than the pass before it.
bool KeepsParagraphsTogether(FennikDoc* doc) { return MayYield(doc); }

void OfferYield(FennikDoc* doc)
{
    int32_t before = doc->arrangeCounter++;
    if (!MayYield(doc)) {
        return;
    }
    if (before % 50 == 0) {
        FennikThreadYield(Tqcontext);
    }
    if (doc->arrangeCounter % 1000 == 0) {
        AdvanceProgress(false);
        FennikThreadYield(Tqcontext);
    }
}

// The line and the one after it marked for the next pass: a step cut short may have moved
// the line or broken it anew while the lines after it stayed, and a pass that found it
// ending as it ended (its cut state) would leave them there.
void LeaveToTheNextPass(CLine* line)
{
    line->setStatus(CLine::kDirty, 1);
    if (CLine* next = line->getNext(); next != nullptr) {
        next->setStatus(CLine::kDirty, 1);
    }
}

// One attempt at the line; kRestart and kNextFrame ask for another.
int ArrangeOnce(FennikDoc* doc, CLine* line, const LineOptions& options, bool forcePlace)
{
    CFrame* frame = line->getFrame();
    CPage* page = line->getPage();
    CTextEngine engine;
    engine.forcePlace = forcePlace ? 1 : 0;
    engine.keepInFrame = options.keepInFrame ? 1 : 0;
    if (engine.setData(doc, page, frame, line) == 0) {
        return CTextProc::kFailed;
    }
    if (engine.prepareArrangeOfOneLine() == 0) {
        return CTextProc::kFailed;  // refused its measures, it keeps no positions
    }
    int r = engine.getTopPositionOfLine();
    if (r == CTextProc::kFailed || r == CTextProc::kStop) {
        return r;
    }
    auto toNextFrame = [&] {
        if (options.keepInFrame) {
            CTextProc::postProcOverFrame(doc, frame, line);
            return CTextProc::kStop;
        }
        return CTextProc::moveToNextFrame(doc, page, frame, line) != 0 ? CTextProc::kNextFrame : CTextProc::kStop;
    };
    // The web layout's one page has no page after it: at its foot it grows, and the line
    // tries again there.
    auto pastTheFoot = [&] { return doc->growWebPageFor(frame) ? CTextProc::kNextFrame : toNextFrame(); };
    if (r == CTextProc::kNextFrame) {
        return pastTheFoot();
    }
    engine.preprocForArrange();
    r = engine.formatOneLine(options.pull);
    if (r == CTextProc::kNextFrame) {
        return pastTheFoot();
    }
    if (r != CTextProc::kDone) {
        return r == CTextProc::kRestart || r == CTextProc::kFailed ? r : CTextProc::kStop;
    }
    r = engine.getBasePositionOfLine(options.pullNext);
    if (r != CTextProc::kDone) {
        return r == CTextProc::kRestart ? r : CTextProc::kFailed;
    }
    r = engine.postprocessForArrange();
    if (doc->isWebLayout()) {
        line->fitInOneBlock();
    }
    // The line's references are read once: for a line anchoring a table that reads every cell.
    const bool placesNotes = frame->m_nType == CFrame::kBasic && !line->isOverFrame() && line->getFrame() == frame &&
                             CTextProc::refersToNotes(line);
    if (placesNotes && CTextProc::arrangeFootnotesOfLine(doc, frame, line) == 0) {
        return CTextProc::kFailed;
    }
    // Placing the line's notes may send later notes back to wait, and mark the lines down to
    // their references: the pass then goes on, though the line itself ended as before.
    if (r == CTextProc::kStop && line->getNext() != nullptr && line->getNext()->isDirty()) {
        r = CTextProc::kGoOn;
    }
    // A line whose note cannot start below it goes on with its note, unless it heads its
    // frame (then the note follows as best it can).
    if (placesNotes && !line->isOverFrame() && line->getFrame() == frame && line->getPrevInFrame() != nullptr &&
        !CTextProc::firstNoteStandsWithLine(doc, frame, line)) {
        return toNextFrame();
    }
    return r;
}

// A line whose step the engine's stop cuts short is left to the next pass.
class LeftToTheNextPassOnAStop {
public:
    explicit LeftToTheNextPassOnAStop(CLine* arranged) : line(arranged) {}
    ~LeftToTheNextPassOnAStop()
    {
        if (std::uncaught_exceptions() > unwinding) {
            LeaveToTheNextPass(line);
        }
    }
    LeftToTheNextPassOnAStop(const LeftToTheNextPassOnAStop&) = delete;
    LeftToTheNextPassOnAStop& operator=(const LeftToTheNextPassOnAStop&) = delete;

private:
    CLine* line;
    int unwinding = std::uncaught_exceptions();
};

int ArrangeLine(FennikDoc* doc, CLine* line, const LineOptions& options)
{
    if (doc == nullptr || line == nullptr || line->getFrame() == nullptr) {
        return CTextProc::kFailed;
    }
    const LeftToTheNextPassOnAStop cut(line);
    ApplySection(doc, line, options);
    OfferYield(doc);
    if (line->getCharNum() == 0) {
        return CTextProc::kDone;
    }
    // Result 6 restarts the line a bounded number of times, so that a line that fits and then
    // not cannot loop; after that a pull that makes it too tall moves it on at once. Result 5
    // needs no bound: the moved line heads its frame, where a body line is always placed.
    int restarts = 0;
    for (;;) {
        int r = ArrangeOnce(doc, line, options, restarts >= CTextProc::kMaxLineRestarts);
        if (r == CTextProc::kNextFrame) {
            FollowSection(doc, line, options);
            continue;
        }
        if (r == CTextProc::kFailed) {
            // Half done (its memory refused, say): the pass stops, and the next one lays it out.
            LeaveToTheNextPass(line);
        }
        if (r != CTextProc::kRestart) {
            return r;
        }
        ++restarts;
    }
}

enum class Pass { kMarking, kDirty };

bool StillTooShortFor(const CFrame* frame, const CLine* over)
{
    const CLine* above = over->getPrevInFrame();
    int32_t used = above != nullptr ? CTextProc::getArrangedHeightInFrame(frame, above) : frame->textTopInset();
    return frame->textExtent() - frame->textBottomInset() - used < over->m_nAscent + over->m_nDescent;
}

// A text box whose height follows its text grows to the page foot while its over-frame
// lines are arranged, then shrinks to its text. The passes inside the stretch leave the
// fitting to this one, so that the box grows step by step rather than by recursion.
void FitTextBox(FennikDoc* doc, CFrame* frame)
{
    if (g_bZadStretchFlag != 0) {
        return;
    }
    CPage* page = frame->m_pPage;
    // Also when an error unwinds the pass: no box stays stretched over the page below its text.
    struct Shorten {
        CPage* page;
        CFrame* frame;
        ~Shorten()
        {
            CTextProc::shortenTextFrame(page, frame);
            g_bZadStretchFlag = 0;
        }
    } shorten{page, frame};
    bool shiftedUp = false;
    for (CLine* over = CTextProc::getOverFrameFirstLine(frame); over != nullptr;) {
        if (CTextProc::stretchTextFrame(page, frame) == 0) {
            // An aligned box may first have taken lines into the room above its text; what is
            // still over its foot then needs the stretch after all (once: that room is gone).
            over = shiftedUp ? nullptr : CTextProc::getOverFrameFirstLine(frame);
            shiftedUp = true;
            continue;
        }
        CTextProc::arrangeDirtyLine(doc, over);
        CLine* still = CTextProc::getOverFrameFirstLine(frame);
        // A step that placed nothing ends the growth, unless the line is taller than the room
        // the box has now (a slide's box grows a step at a time): each such step adds room.
        if (still == over && !StillTooShortFor(frame, over)) {
            break;
        }
        over = still;
    }
}

void FinishFrame(FennikDoc* doc, CFrame* frame)
{
    bool textBox = frame->m_nType == CFrame::kTextBox;
    if (textBox && frame->heightFollowsText() && frame->m_rcFrame.right > frame->m_rcFrame.left) {
        FitTextBox(doc, frame);
    }
    // Inside a stretch the box is not its final size yet: the stretching pass aligns after it.
    if ((textBox || frame->m_nType == CFrame::kCell) && frame->verticalAlign() != 0 && g_bZadStretchFlag == 0) {
        CTextProc::arrangeOverFrame(doc, frame);
        CTextProc::arrangeLinePos(doc, frame, 1);
    }
}

// A line the pass placed past its last line's frame at the head of another body frame, the
// lines after it laid out before.
bool HeadsAFrameLaidOutAfter(const CLine* line, const CFrame* lastFrame)
{
    const CFrame* frame = line->getFrame();
    const CLine* next = line->getNext();
    return frame != nullptr && frame != lastFrame && frame->m_nType == CFrame::kBasic &&
           line->getPrevInFrame() == nullptr && line->getPrev() != nullptr && next != nullptr && !next->isDirty() &&
           next->getStatus(CLine::kPositionsValid) != 0;
}

// A line whose continuous section is yet to open a region below the text before it: that
// region takes the height of the text as the keep rules leave it.
bool ClosesARegion(const CLine* line)
{
    const CSectionInfomation* s = line->m_pSection;
    return s != nullptr && s->startKind == CSectionInfomation::kContinuous &&
           (line->m_flags2 & CLine::kSectionApplied) == 0 && line->getPrev() != nullptr;
}

// The keep rules applied ahead of a section line may free it, and the pass goes back to the
// line standing in its place; the line it then reaches may close a region again, and its rules
// free that line in turn. Past a few returns in a row (`KeepWalkLimits::mostKeepReturns`) the
// pass lays the section's line out as it comes, the rules applied to the lines before it as the
// pass ends: a pass always ends.

// The keep rules applied to the lines from `first` to the one before `bound`, the lines they
// move laid out again up to `bound`; the line the pass goes on from (`bound`, or the line
// standing in its place should that layout free it).
CLine* ApplyKeepRulesBefore(FennikDoc* doc, CLine* first, CLine* bound, int pageLimit)
{
    struct Bound {
        FennikDoc* doc;
        const CLine* was;
        ~Bound() { doc->keepWalkBound = was; }
    } restore{doc, doc->keepWalkBound};
    doc->keepWalkBound = bound;
    const CLineWatch held(bound);
    CLine* kept = CTextProc::protectWidowLine(doc, first, bound->getPrev(), pageLimit);
    if (!held.gone()) {
        return bound;
    }
    return held.line() != nullptr ? held.line() : kept != nullptr ? kept->getNext() : nullptr;
}

// Where a layout enters a frame laid out before, the keep rules are applied to the lines
// from `unkept` to `line`: the formatter fills a frame as full as it can, so laid out on,
// these lines would take back what the rules carried on from every later frame, and the
// rules carry each back. The line the rules' walk stopped at when they moved lines (the
// layout goes on after it); else null, the rules then applied up to `line`. The walks nest
// as deep as the frames they cross; past a bound nothing is carried here, the lines going on
// as they fall for the walk that started them to carry.
CLine* KeepWhereAFrameIsEntered(FennikDoc* doc, CLine*& unkept, CLine* line, int pageLimit)
{
    if (doc->nestedKeepWalks >= doc->keepWalkLimits.deepestKeepWalks) {
        ++doc->keepWalkLimits.reached.deepestKeepWalks;
        return nullptr;
    }
    const int32_t arranged = doc->arrangeCounter;
    ++doc->nestedKeepWalks;
    struct Leave {
        FennikDoc* doc;
        ~Leave() { --doc->nestedKeepWalks; }
    } leave{doc};
    CLine* kept = CTextProc::protectWidowLine(doc, unkept, line, pageLimit);
    if (doc->arrangeCounter != arranged && kept != nullptr) {
        return kept;
    }
    unkept = line;
    return nullptr;
}

CLine* RunPass(FennikDoc* doc, Pass pass, CLine* first, CLine* last, int skipClean, int pageLimit, int noSection)
{
    if (doc == nullptr || first == nullptr || first->getFrame() == nullptr || first->getPage() == nullptr) {
        return nullptr;
    }
    FennikAtomicOperation atomic(Tqcontext);
    CKeptLineMeasures measures(doc);
    while (first != nullptr && first->getCharNum() == 0) {
        CLine* next = first->getNext();
        // The last line among the empty ones goes with them: the pass then ends after them.
        if (last == first) {
            last = next;
        }
        CTextProc::deleteOneLine(first);
        first = next;
    }
    if (first == nullptr) {
        return nullptr;
    }
    CFrame* frame = first->getFrame();
    // Only text boxes and cells are finished after the pass; a body frame the pass starts in
    // may be made anew by a section record on the way.
    CFrame* finished = frame->m_nType == CFrame::kTextBox || frame->m_nType == CFrame::kCell ? frame : nullptr;
    bool marking = pass == Pass::kMarking;
    bool body = frame->m_nType == CFrame::kBasic;
    // A marking pass of body text without a limit takes over the pending start page.
    if (marking && frame->m_nType == CFrame::kBasic && pageLimit == 0 && doc->arrangeFromPage != 0) {
        pageLimit = doc->arrangeFromPage;
        doc->pageLimit = doc->pageLimit == 0 ? pageLimit : std::min(doc->pageLimit, pageLimit);
        doc->arrangeFromPage = 0;
    }
    bool skipping = marking && skipClean != 0;
    bool reachedEnd = false;
    int32_t counted = 0;
    CLine* line = first;
    CLine* stop = nullptr;
    const bool keeping = marking && body && KeepsParagraphsTogether(doc);
    // The last line may be gone, pulled into the lines before it: the pass is past it once it
    // leaves the last line's frame.
    const CFrame* lastFrame = last != nullptr ? last->getFrame() : nullptr;
    bool inLastFrame = false;
    // The keep rules are yet to be applied from this line on.
    CLine* unkept = first;
    // Returns to a line standing in for a freed section line, since a section line was last
    // laid out after the rules.
    int32_t returns = 0;
    while (line != nullptr) {
        if (marking) {
            AdvanceProgress(true);
        } else if (++counted % 1000 == 0) {
            AdvanceProgress(false);
        }
        if (line->getCharNum() == 0) {
            return nullptr;
        }
        CPage* page = line->getPage();
        int32_t number = page != nullptr ? page->m_nPageNum : 0;
        if (pageLimit != 0 && number > pageLimit) {
            break;
        }
        reachedEnd = reachedEnd || line == last || last == nullptr || (inLastFrame && line->getFrame() != lastFrame);
        inLastFrame = inLastFrame || line->getFrame() == lastFrame;
        int r = CTextProc::kSkipped;
        if (!skipping || line->isDirty() || line->getStatus(CLine::kPositionsValid) == 0) {
            skipping = false;
            // Applied only as a pass ends, the keep rules would move lines into or out of the
            // region after its height was taken: a pass that ends before the section (reading
            // page by page) and one that runs on through it would give the region two heights.
            // The lines they move are laid out again up to the section's line, which the pass
            // then lays out as it comes.
            if (keeping && unkept != line && ClosesARegion(line)) {
                if (returns >= doc->keepWalkLimits.mostKeepReturns) {
                    ++doc->keepWalkLimits.reached.mostKeepReturns;
                    returns = 0;  // this one is laid out as it comes
                } else if (CLine* from = ApplyKeepRulesBefore(doc, unkept, line, pageLimit); from != line) {
                    unkept = from;
                    ++returns;
                    line = from;
                    continue;
                } else {
                    unkept = from;
                    returns = 0;
                }
            }
            // Lines below a changed one are arranged again until one ends as it ended before.
            r = CTextProc::arrangeOneLine(doc, line, 1, 1, noSection);
        }
        stop = line;
        if (marking && (line->m_flags2 & CLine::kRestartBit) != 0) {
            line->m_flags2 = static_cast<uint16_t>(line->m_flags2 & ~CLine::kRestartBit);
            line = line->getFrame()->getFirstLine();
            unkept = first;
            continue;
        }
        if (r == CTextProc::kFailed || line->isOverFrame()) {
            break;
        }
        // Applied where the pass enters a frame, the rules leave it standing as it did, and the
        // pass ends on its lines.
        if (keeping && reachedEnd && HeadsAFrameLaidOutAfter(line, lastFrame)) {
            if (CLine* kept = KeepWhereAFrameIsEntered(doc, unkept, line, pageLimit); kept != nullptr) {
                stop = kept;
                line = kept->getNext();
                unkept = line;
                continue;
            }
        }
        if (reachedEnd && (r == CTextProc::kStop || r == CTextProc::kSkipped || r == 2)) {
            break;
        }
        line = line->getNext();
    }
    if (keeping && stop != nullptr && unkept != nullptr) {
        // The keep rules break moved lines again, which may free the line the pass stopped
        // at: the caller is given the line their walk stopped at instead.
        if (CLine* kept = CTextProc::protectWidowLine(doc, unkept, stop, pageLimit); kept != nullptr) {
            stop = kept;
        }
    }
    if ((doc->loadFlags & FennikDoc::kAllArranged) == 0 && line == nullptr) {
        doc->loadFlags |= FennikDoc::kAllArranged;
    }
    if (finished != nullptr) {
        FinishFrame(doc, finished);
    }
    return stop;
}

// Keep rules: widow and orphan control, keep with next and keep lines together. After a
// pass has broken the text into frames, paragraphs a frame boundary splits the wrong way are
// carried over whole or in part.
bool FirstOfItsFrame(const CLine* line) { return line->getPrevInFrame() == nullptr; }

bool InOtherFrame(const CLine* a, const CLine* b) { return a->getFrame() != b->getFrame(); }

bool KeepsWithNext(FennikDoc* doc, const CLine* line)
{
    const CParaAtt* att = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    return att != nullptr && (att->keepBits() & CParaAtt::kKeepWithNext) != 0 &&
           line->getStatus(CLine::kTableAnchor) == 0 && CTextProc::isBreakLine(line) == 0;
}

// The first line of the run of keep-with-next paragraphs just before `from` (a paragraph's
// first line) in its frame, or `from` when there is none; null when one of them begins on
// the frame before.
CLine* KeptRunStart(FennikDoc* doc, CLine* from)
{
    CLine* start = from;
    for (CLine* before = from->getPrev();
         before != nullptr && !InOtherFrame(before, from) && KeepsWithNext(doc, before); before = start->getPrev()) {
        start = before->getStartLineOfPara();
        if (start == nullptr || InOtherFrame(start, from)) {
            return nullptr;
        }
    }
    return start;
}

// The lines from `from` to the end of their frame go to the head of the frame that follows,
// never further: a paragraph that spans frames would else be put out of its order. The lines
// after are laid out again from there; the walk goes on after the paragraph's last line. That
// layout may join or refit lines and free them, the paragraph's last among them: the walk
// then goes on after the line that took its place, or from the line the layout stopped at.
CLine* MoveTail(FennikDoc* doc, CLine* from, CLine* last, int pageLimit)
{
    CLine* tail = from;
    while (tail->getNextInFrame() != nullptr) {
        tail = tail->getNextInFrame();
    }
    CLine* following = tail->getNext();
    if (following != nullptr && following->getFrame() != nullptr &&
        CTextProc::moveTailLinesToNextFrame(from, following->getFrame()) != 0) {
        const CLineWatch held(last);
        CLine* reached = CTextProc::protectWidowRearrange(doc, from, pageLimit);
        if (held.gone()) {
            return held.line() != nullptr ? held.line() : reached != nullptr ? reached : from;
        }
    }
    return last;
}

// A paragraph (or its lines from `from`) that does not fit its frame goes to the next, and a
// whole one takes the paragraphs kept with it, unless their run starts the frame: a run
// longer than a frame breaks before the paragraph that does not fit.
CLine* Carry(FennikDoc* doc, CLine* from, CLine* last, int pageLimit)
{
    CLine* start = from->isParaStart() ? KeptRunStart(doc, from) : from;
    return MoveTail(doc, start == nullptr || FirstOfItsFrame(start) ? from : start, last, pageLimit);
}

// A paragraph kept with the next one, which begins in the next frame, goes there with the
// paragraphs kept with it; where their run starts the frame all stay.
CLine* CarryToNext(FennikDoc* doc, CLine* first, CLine* last, int pageLimit)
{
    CLine* start = KeptRunStart(doc, first);
    return start == nullptr || FirstOfItsFrame(start) ? last : MoveTail(doc, start, last, pageLimit);
}

// The rule a paragraph's last line of several asks for; the line the walk goes on from.
CLine* KeepLastLineOnce(FennikDoc* doc, CLine* line, uint32_t keep, int pageLimit)
{
    CLine* first = line->getStartLineOfPara();
    CLine* next = line->getNext();
    // A paragraph kept with the next is kept whole as well.
    if ((keep & (CParaAtt::kKeepTogether | CParaAtt::kKeepWithNext)) != 0 && InOtherFrame(first, line) &&
        !FirstOfItsFrame(first)) {
        return Carry(doc, first, line, pageLimit);
    }
    if ((keep & CParaAtt::kKeepWithNext) != 0 && next != nullptr && InOtherFrame(next, line) &&
        !InOtherFrame(first, line)) {
        return CarryToNext(doc, first, line, pageLimit);
    }
    CLine* before = line->getPrev();
    if ((keep & CParaAtt::kWidowControl) != 0 && before != nullptr && FirstOfItsFrame(line) &&
        InOtherFrame(before, line) && !FirstOfItsFrame(before)) {
        // Two lines go when the one before would be left alone as the paragraph's first.
        CLine* earlier = before->getPrev();
        bool pair = earlier != nullptr && earlier->isParaStart() && !before->isParaStart() &&
                    !FirstOfItsFrame(earlier) && !InOtherFrame(earlier, before);
        return Carry(doc, pair ? earlier : before, line, pageLimit);
    }
    return line;
}

// A paragraph carried on with the kept paragraphs before it is laid out again from the head
// of the next frame, where it may still span frames: the rule is asked again, the run then
// starting its frame, so that the paragraph goes on alone. Each carry takes the paragraph's
// first line to a frame after the one it was in; a few such steps
// (`KeepWalkLimits::mostCarriesOfAParagraph`) end.
CLine* KeepLastLine(FennikDoc* doc, CLine* line, uint32_t keep, int pageLimit)
{
    for (int32_t carried = 0;; ++carried) {
        const CLine* first = line->getStartLineOfPara();
        const CFrame* was = first != nullptr ? first->getFrame() : nullptr;
        const int32_t arranged = doc->arrangeCounter;
        const CLineWatch held(line);
        CLine* reached = KeepLastLineOnce(doc, line, keep, pageLimit);
        if (held.gone() || reached != line || doc->arrangeCounter == arranged) {
            return reached;
        }
        first = line->getStartLineOfPara();
        if (first == nullptr || first->getFrame() == was || !line->isParaEnd()) {
            return reached;
        }
        if (carried + 1 >= doc->keepWalkLimits.mostCarriesOfAParagraph) {
            ++doc->keepWalkLimits.reached.mostCarriesOfAParagraph;
            return reached;
        }
    }
}

}  // namespace

int CTextProc::arrangeOneLine(FennikDoc* doc, CLine* line, int pull, int pullNext, int noSection)
{
    LineOptions options;
    options.pull = pull;
    options.pullNext = pullNext;
    options.noSection = noSection;
    return ArrangeLine(doc, line, options);
}

CLine* CTextProc::arrangeMarkingLines(FennikDoc* doc, CLine* first, CLine* last, int skipClean, int pageLimit,
                                      int noSection)
{
    return RunPass(doc, Pass::kMarking, first, last, skipClean, pageLimit, noSection);
}

CLine* CTextProc::arrangeDirtyLine(FennikDoc* doc, CLine* first)
{
    return RunPass(doc, Pass::kDirty, first != nullptr ? first->getFirstDirtyLine() : nullptr, nullptr, 0, 0, 0);
}

CLine* CTextProc::protectWidowRearrange(FennikDoc* doc, CLine* line, int pageLimit)
{
    CLine* stop = nullptr;
    const CFrame* movedTo = line != nullptr ? line->getFrame() : nullptr;
    CLine* unkept = line;
    for (CLine* l = doc != nullptr ? line : nullptr; l != nullptr && l->getCharNum() != 0; l = l->getNext()) {
        const CPage* page = l->getPage();
        if ((pageLimit != 0 && page != nullptr && page->m_nPageNum > pageLimit) || l == doc->keepWalkBound) {
            break;
        }
        // Unchanged lines (result 3) are broken again rather than shifted: the same layout.
        const int32_t height = l->m_nAscent + l->m_nDescent;
        int r = arrangeOneLine(doc, l, 1, 1, 0);
        stop = l;
        // A line heading a frame that breaks as it did may still stand taller or shorter (a
        // table's line whose piece grew): the frame laid out before no longer stands, the lines
        // below it being where the line as it was put them, and the walk lays them out.
        const bool resized = FirstOfItsFrame(l) && l->m_nAscent + l->m_nDescent != height;
        if (resized && l->getNext() != nullptr) {
            l->getNext()->setStatus(CLine::kDirty, 1);
        }
        if (r == kFailed || r == 2 || r == kSkipped || (r == kStop && !resized) || l->isOverFrame()) {
            break;
        }
        if (KeepsParagraphsTogether(doc) && HeadsAFrameLaidOutAfter(l, movedTo)) {
            if (CLine* kept = KeepWhereAFrameIsEntered(doc, unkept, l, pageLimit); kept != nullptr) {
                return kept;
            }
        }
    }
    return stop;
}

CLine* CTextProc::protectWidowLine(FennikDoc* doc, CLine* first, CLine* last, int pageLimit)
{
    CLine* stop = nullptr;
    const CLineWatch end(last);
    for (CLine* line = doc != nullptr ? first : nullptr; line != nullptr; line = line->getNext()) {
        // A walk, not a layout: the count of arranged lines stays.
        AdvanceProgress(true);
        if (MayYield(doc)) {
            FennikThreadYield(Tqcontext);
        }
        const CPage* page = line->getPage();
        if (pageLimit != 0 && page != nullptr && page->m_nPageNum > pageLimit) {
            break;
        }
        stop = line;
        const CParaAtt* att = doc->paraAttArray.getAttr(line->m_nParaAttrID);
        uint32_t keep = att != nullptr ? att->keepBits() : 0;
        bool passed = line->getStatus(CLine::kTableAnchor) != 0 || isBreakLine(line) != 0 || keep == 0 ||
                      line->getFrame() == nullptr;
        if (!passed) {
            bool start = line->isParaStart();
            bool end = line->isParaEnd();
            CLine* next = line->getNext();
            if (end && !start) {
                line = KeepLastLine(doc, line, keep, pageLimit);
            } else if (next != nullptr && InOtherFrame(next, line) && start && end &&
                       (keep & CParaAtt::kKeepWithNext) != 0) {
                line = CarryToNext(doc, line, line, pageLimit);
            } else if (next != nullptr && InOtherFrame(next, line) && !FirstOfItsFrame(line) && start && !end &&
                       (keep & CParaAtt::kWidowControl) != 0) {
                line = Carry(doc, line, line->getLastLineOfPara(), pageLimit);
                // The walk goes on after the paragraph's last line, which the carry may leave
                // in a later frame than its first: that line's rules (kept together, kept with
                // the next) are asked as well, or a layout that first met the paragraph whole
                // keeps a split a layout that met it a line at a time carries on.
                if (line != nullptr && line->isParaEnd() && !line->isParaStart()) {
                    line = KeepLastLine(doc, line, keep, pageLimit);
                }
            }
            stop = line;
        }
        // A step that laid lines out again may have freed `last`: the walk ends at the line
        // that took its place, or, with none, at the line the step returned, and its caller
        // lays out and walks on from there.
        if (end.gone()) {
            last = end.line();
        }
        if (line == last || (end.gone() && last == nullptr)) {
            break;
        }
    }
    return stop;
}

CLine* CTextProc::arrangeOneFrame(FennikDoc* doc, CFrame* frame)
{
    CLine* first = frame != nullptr ? frame->getFirstLine() : nullptr;
    return arrangeMarkingLines(doc, first, first);
}

int CTextProc::arrangeOnlyOneFrame(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || frame == nullptr || frame->getFirstLine() == nullptr) {
        return 0;
    }
    LineOptions options;
    options.pullNext = 0;
    options.keepInFrame = true;
    for (CLine* line = frame->getFirstLine(); line != nullptr;) {
        int r = ArrangeLine(doc, line, options);
        if (r == kFailed) {
            return 0;
        }
        if (line->isOverFrame()) {
            return 1;
        }
        CLine* next = line->getNextInFrame();
        // The text after a page or column break belongs beyond this frame: kept, not placed.
        // The web layout's one endless page has no page beyond it: its text runs on.
        if (next != nullptr && isBreakLine(line) != 0 && !doc->isWebLayout()) {
            postProcOverFrame(doc, frame, next);
            return 1;
        }
        line = next;
    }
    return 1;
}

CLine* CTextProc::arrangeOverFrame(FennikDoc* doc, CFrame* frame)
{
    CLine* first = frame != nullptr ? frame->getFirstLine() : nullptr;
    if (doc == nullptr || first == nullptr || first->isOverFrame()) {
        return nullptr;
    }
    int32_t gap = first->m_nBase - first->m_nAscent - frame->textTopInset();
    if (gap <= 0) {
        return nullptr;
    }
    CLine* line = first;
    CLine* reached = first;
    for (; line != nullptr && !line->isDirty() && !line->isOverFrame(); line = line->getNextInFrame()) {
        line->m_nBase -= gap;
        line->m_bMoved = 1;
        reached = line;
    }
    LineOptions options;
    options.pull = 0;
    while (line != nullptr) {
        options.pull = options.pull != 0 || line->isOverFrame() ? 1 : 0;
        int r = ArrangeLine(doc, line, options);
        reached = line;
        if (r == kFailed || r == kStop || r == 2) {
            break;
        }
        line = line->getNextInFrame();
    }
    return reached;
}

CLine* CTextProc::getLastLineOfUpdate(FennikDoc* doc, CFrame* frame, CLine* line, CLine* other)
{
    if (doc == nullptr || frame == nullptr || line == nullptr) {
        return nullptr;
    }
    bool flows = frame->m_nType == CFrame::kBasic || frame->m_nType == CFrame::kNote;
    if (!flows || (line->getFrame() == frame && other != nullptr && other->getFrame() == frame)) {
        CLine* last = nullptr;
        for (CLine* l = line; l != nullptr && !l->isOverFrame(); l = l->getNextInFrame()) {
            last = l;
        }
        return last;
    }
    int first = 0;
    int shown = 0;
    doc->getScrStartEndPageNum(first, shown);
    if (doc->getEditingPage(shown) == nullptr) {
        return nullptr;
    }
    CLine* last = nullptr;
    for (CLine* l = line; l != nullptr && l->getPage() != nullptr && l->getPage()->m_nPageNum <= shown;
         l = l->getNext()) {
        last = l;
    }
    return last;
}
