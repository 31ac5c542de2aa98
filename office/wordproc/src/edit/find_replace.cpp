// String search and replacement over the document's text.
#include "wordproc/find_replace.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "format_edits.h"
#include "search_steps.h"
#include "ebase/tq_chars.h"
#include "model/script_vietnamese.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/undo_engine.h"
#include "../document/text_codes.h"

namespace {

using text_codes::IsHighSurrogate;
using text_codes::IsLowSurrogate;

// Copies at most `capacity` - 1 units and a terminator; the number copied. A surrogate pair
// the cut would split is left out whole, so that no lone half ends the text.
int CopyBounded(uint16_t* buffer, int capacity, const uint16_t* text)
{
    int n = 0;
    while (n < capacity - 1 && text[n] != 0) {
        buffer[n] = text[n];
        ++n;
    }
    if (n > 0 && text[n] != 0 && IsHighSurrogate(buffer[n - 1]) && IsLowSurrogate(text[n])) {
        --n;
    }
    buffer[n] = 0;
    return n;
}

// Mask bit to attribute flag bit.
struct MaskFlag {
    int32_t mask;
    uint16_t flag;
};
constexpr MaskFlag kMaskFlags[] = {
    {0x20, 0x8000},   {0x40, 0x4000},   {0x80, 0x2000},    {0x100, 0x1000},   {0x200, 0x0080},
    {0x1000, 0x0002}, {0x2000, 0x0001}, {0x10000, 0x0008}, {0x20000, 0x0004},
};

// Replace-all's progress while it extends matches: a step for each fifteenth of the
// document's height the match's line lies below.
constexpr int32_t kProgressStretches = 15;
constexpr int32_t kProgressPerStretch = 9;

bool Readable(const CCharSet* entry) { return entry != nullptr && entry->isReadable(); }

bool IsCombiningMark(uint16_t unit) { return unit >= kFirstCombiningMark && unit <= kLastCombiningMark; }

// A backward search from the document's end, where a caret stands before the text's final
// paragraph mark, takes that mark in: a match may end with it, as forward.
void TakeInTheFinalMark(FennikDoc* doc, CLocation& at)
{
    CLocation end;
    if (end.setLocationToEndOfDoc(doc) == 0 || at.line != end.line || at.index != end.index ||
        end.index + 1 != end.line->getCharNum()) {
        return;
    }
    const CCharSet* mark = end.getCharacterOfLocation();
    if (mark != nullptr && mark->isCRLink()) {
        at.index = end.line->getCharNum();
    }
}

}  // namespace

CFindReplace::CFindReplace() { init(); }

void CFindReplace::init()
{
    searchString[0] = 0;
    replaceString[0] = 0;
    searchText = BString();
    replaceText = BString();
    searchLength = 0;
    replaceLength = 0;
    yieldCounter = 0;
    mode = 0;
    runStarted = 0;
    lastReplacement.setLocation(nullptr, 0, -1);
    wholeWord = 0;
    matchCase = 0;
    direction = 0;
    silent = 0;
    matchCurrent = 0;
    searchAttr.init();
    replaceAttr.init();
    searchMask = 0;
    replaceMask = 0;
    firstReplacementLine = nullptr;
    replaceAllGroup = CUndoEngine::GroupMark{};
}

void CFindReplace::setSearchString(const uint16_t* text)
{
    static const uint16_t kEmpty[1] = {0};
    searchLength = CopyBounded(searchString, kSearchUnits, text != nullptr ? text : kEmpty);
}

void CFindReplace::setFindString(const uint16_t* text)
{
    if (text == nullptr || text[0] == 0) {
        searchLength = 0;
        return;
    }
    searchLength = CopyBounded(searchString, kSearchUnits, text);
}

void CFindReplace::setReplaceString(const uint16_t* text)
{
    if (text == nullptr || text[0] == 0) {
        replaceLength = 0;
        return;
    }
    replaceLength = CopyBounded(replaceString, kReplaceUnits, text);
}

void CFindReplace::setPrevStrFind(const char* text)
{
    if (text == nullptr) {
        prevFind[0] = 0;
        return;
    }
    // Cut at the buffer, never inside a two-byte character (a lead byte above 127).
    size_t n = std::min(std::strlen(text), sizeof(prevFind) - 1);
    size_t whole = 0;
    for (size_t i = 0; i < n;) {
        const size_t step = static_cast<unsigned char>(text[i]) > 127 ? 2 : 1;
        if (i + step > n) {
            break;
        }
        i += step;
        whole = i;
    }
    std::memcpy(prevFind, text, whole);
    prevFind[whole] = 0;
}

uint16_t CFindReplace::maskedFlagsOf(int32_t mask)
{
    uint16_t flags = 0;
    for (const MaskFlag& m : kMaskFlags) {
        if ((mask & m.mask) != 0) {
            flags = static_cast<uint16_t>(flags | m.flag);
        }
    }
    return flags;
}

void CFindReplace::setAttr(CTextAtt& attribute, int32_t mask)
{
    attribute.styleBits = static_cast<uint16_t>(attribute.styleBits | maskedFlagsOf(mask));
}

void CFindReplace::setSearchAttr(int32_t mask)
{
    searchMask = mask;
    setAttr(searchAttr, mask);
}

void CFindReplace::setReplaceAttr(int32_t mask)
{
    replaceMask = mask;
    setAttr(replaceAttr, mask);
}

void CFindReplace::setStartPosition(FennikDoc* doc)
{
    match.init();
    if (doc != nullptr) {
        match.setRangeToStartOfDoc(doc);
    }
    matchCurrent = 0;
    searchStart = match.start;
}

bool CFindReplace::compare(const CCharSet* character, int index, int& matched, int towards, CLocation* location) const
{
    matched = 0;
    if (!Readable(character) || character->isBulletLink() || index < 0 || index >= searchLength) {
        return false;
    }
    const uint16_t unit = searchString[index];
    auto same = [this](uint16_t a, uint16_t b) { return a == b || (matchCase == 0 && TqToLower(a) == TqToLower(b)); };
    if (same(character->code, unit)) {
        matched = 1;
        return true;
    }
    if (towards == kBackward) {
        return false;
    }
    // A precomposed letter of the text against a letter and its mark in the search string.
    if (index + 1 < searchLength && IsCombiningMark(searchString[index + 1])) {
        const uint16_t composed = getCodeWithCombiningMark(unit, 0, searchString[index + 1]);
        if (composed != 0 && same(character->code, composed)) {
            matched = 2;
            return true;
        }
    }
    // A letter and its mark in the text against a precomposed search unit.
    if (location != nullptr && isNextCharCombiningMark(*location)) {
        const uint16_t mark = location->line->getCharSet(location->index + 1)->code;
        const uint16_t composed = getCodeWithCombiningMark(character->code, 0, mark);
        if (composed != 0 && same(composed, unit)) {
            ++location->index;
            matched = 1;
            return true;
        }
    }
    return false;
}

bool CFindReplace::isNextCharCombiningMark(const CLocation& location) { return IsFollowedByCombiningMark(location); }

// Missing text or white space beside the match: before it (the character in front of `at`)
// or after it (the one at `at`).
bool CFindReplace::isWordEdge(const CLocation& at, bool before) const
{
    CLocation place = at;
    if (before && place.moveToPrevCharacter(0) == 0) {
        return true;
    }
    const CCharSet* entry = place.getCharacterOfLocation();
    return entry == nullptr || entry->isWhiteCharacterLink(false);
}

bool CFindReplace::matchForward(const CLocation& from)
{
    CLocation at = from;
    for (int k = 0; k < searchLength;) {
        const CCharSet* entry = at.getCharacterOfLocation();
        if (entry == nullptr) {
            return false;
        }
        // Entries that are neither text nor anchors stand in no word: passed over.
        const bool passedOver = k > 0 && !entry->isReadable() && !entry->isAnchorLink();
        if (!passedOver) {
            int matched = 0;
            if (!compare(entry, k, matched, kForward, &at)) {
                return false;
            }
            k += matched;
        }
        if (at.moveToNextCharacter(0) == 0) {
            if (k < searchLength) {
                return false;
            }
            ++at.index;  // past the text's last entry
        }
        yieldWhileExtending(at);
    }
    if (wholeWord != 0 && (!isWordEdge(from, true) || !isWordEdge(at, false))) {
        return false;
    }
    match.setRange(from, at);
    return true;
}

bool CFindReplace::matchBackward(const CLocation& to)
{
    CLocation at = to;
    for (int k = searchLength - 1; k >= 0;) {
        if (at.moveToPrevCharacter(0) == 0) {
            return false;
        }
        const CCharSet* entry = at.getCharacterOfLocation();
        const bool passedOver =
            k < searchLength - 1 && entry != nullptr && !entry->isReadable() && !entry->isAnchorLink();
        if (!passedOver) {
            int matched = 0;
            if (!compare(entry, k, matched, kBackward, nullptr)) {
                return false;
            }
            --k;
        }
        yieldWhileExtending(at);
    }
    if (wholeWord != 0 && (!isWordEdge(at, true) || !isWordEdge(to, false))) {
        return false;
    }
    match.setRange(at, to);
    return true;
}

void CFindReplace::yieldWhileExtending(const CLocation& at)
{
    if (mode != kReplaceAllRun || at.line == nullptr) {
        return;
    }
    FennikDoc* doc = at.line->getDocument();
    const CPage* page = at.line->getPage();
    const CFrame* frame = at.line->getFrame();
    if (doc == nullptr || page == nullptr || frame == nullptr) {
        return;
    }
    CCmdEngine& engine = doc->cmdEngine;
    const int32_t stretch = engine.docEndY / kProgressStretches;
    const int32_t y = engine.getDocPageStartY(page->m_nPageNum) + frame->m_rcFrame.top + at.line->m_nBase;
    if (stretch <= 0 || y <= stretch * yieldCounter) {
        return;
    }
    ++yieldCounter;
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressDone = std::min(status.progressTotal, status.progressDone + kProgressPerStretch);
    FennikThreadYield(Tqcontext);
}

// Forward past a position that cannot start a match: one character where a combining mark
// may join the comparison, else straight to the next occurrence of the first search unit.
int CFindReplace::scanOn(CLocation& at) const
{
    if ((searchLength > 1 && IsCombiningMark(searchString[1])) || isNextCharCombiningMark(at)) {
        return StepOnThroughAnchors(at);
    }
    return at.moveToNextCharacterEx(searchString[0], matchCase);
}

int CFindReplace::find(FennikDoc* doc)
{
    if (doc == nullptr) {
        return 0;
    }
    if (!match.isValid()) {
        setStartPosition(doc);
    }
    if (searchLength <= 0) {
        return -1;
    }
    if (!match.isValid()) {
        return 0;
    }
    const bool backward = direction == kBackward;
    CLocation at;
    if (matchCurrent != 0) {
        // Overlapping matches count: the next one starts one character further.
        at = backward ? match.end : match.start;
        if ((backward ? StepBackThroughAnchors(at) : StepOnThroughAnchors(at)) == 0) {
            matchCurrent = 0;
            return 0;
        }
    } else {
        at = backward ? match.start : match.end;
        if (backward) {
            TakeInTheFinalMark(doc, at);
        }
    }
    matchCurrent = 0;
    for (int32_t steps = 0; steps < kMaxScanSteps; ++steps) {
        if (backward ? matchBackward(at) : matchForward(at)) {
            matchCurrent = 1;
            return 1;
        }
        if ((backward ? StepBackThroughAnchors(at) : scanOn(at)) == 0) {
            break;
        }
    }
    // Nothing further: the next search starts where this one ended.
    match.setRange(at, at);
    return 0;
}

namespace {

// The caret kept as a text place across replacements: their layout joins lines into others
// and frees them, and a caret left on such a line leads the next command (a box deleted, a
// key) into freed memory. A caret that cannot be kept is cleared. Settling may ask for memory,
// so it is a step of the run's normal end: a destructor must not stop the engine (that ends
// the process), and one run while the engine's stop unwinds only clears the caret.
class KeptCaret {
public:
    explicit KeptCaret(FennikDoc* doc) : caret(doc->cmdEngine.caret)
    {
        had = caret.line != nullptr || caret.anchorLine != nullptr;
        kept = had && places.keep(doc, caret);
    }
    void settle()
    {
        if (had && !(kept && places.settle(caret, nullptr))) {
            caret.init();
        }
        had = false;
    }
    ~KeptCaret()
    {
        if (had) {
            caret.init();
        }
    }
    KeptCaret(const KeptCaret&) = delete;
    KeptCaret& operator=(const KeptCaret&) = delete;

private:
    CCaret& caret;
    format_edits::CaretPlaces places;
    bool had = false;
    bool kept = false;
};

}  // namespace

int CFindReplace::replace(FennikDoc* doc)
{
    if (doc == nullptr || matchCurrent == 0 || !match.isValid()) {
        return 0;
    }
    const int matchLength = match.calcWordString(1, 0);
    // The undo record keeps the text that stood there, not the search string: with case
    // folding they differ.
    std::vector<uint16_t> matched(static_cast<size_t>(matchLength) + 1, 0);
    const int takenOut = match.getWordString(matched.data(), matchLength + 1, 0, 0, 1);
    const bool recorded =
        takenOut == matchLength && doc->undoEngine.makeUndoReplaceString(doc, match.start, matched.data(), matchLength,
                                                                         replaceString, replaceLength) != 0;
    if (!recorded && mode == kReplaceAllRun) {
        // A reset would leave the replace-all's later records without its earlier ones: it
        // stops here instead, every replacement made in its group.
        return 0;
    }
    if (!recorded) {
        doc->undoEngine.resetUndoData();
    }
    // A record of a replacement not made leaves the history, whether the insertion failed or
    // the engine's stop unwound through it before the text changed; once it has, the record
    // stays with it.
    struct PendingRecord {
        CUndoEngine* undo;
        bool replaced = false;
        ~PendingRecord()
        {
            if (undo != nullptr && !replaced) {
                undo->discardNewest();
            }
        }
    } pending{recorded ? &doc->undoEngine : nullptr};
    const CLocation start = match.start;
    if (match.insertWordString(doc, replaceString, matchLength, replaceLength, &pending.replaced) == 0) {
        return 0;
    }
    matchCurrent = 0;
    if (silent == 0) {
        match.drawUpdatedLines(doc);
    }
    // Forward the next search goes on after the replacement; backward before it, so a match
    // just in front of it is still found.
    if (direction == kBackward) {
        match.setRange(start, start);
    } else {
        match.setAllEnd();
    }
    return 1;
}

CFindReplace::ReplaceAllRequest CFindReplace::requestOf() const
{
    ReplaceAllRequest request;
    request.searchLength = std::clamp(searchLength, 0, kSearchUnits - 1);
    request.replaceLength = std::clamp(replaceLength, 0, kReplaceUnits - 1);
    std::copy(searchString, searchString + request.searchLength, request.search);
    std::copy(replaceString, replaceString + request.replaceLength, request.replacement);
    request.wholeWord = wholeWord;
    request.matchCase = matchCase;
    request.direction = direction;
    return request;
}

bool CFindReplace::sameRequest(const ReplaceAllRequest& a, const ReplaceAllRequest& b)
{
    return a.searchLength == b.searchLength && a.replaceLength == b.replaceLength && a.wholeWord == b.wholeWord &&
           a.matchCase == b.matchCase && a.direction == b.direction &&
           std::equal(a.search, a.search + a.searchLength, b.search) &&
           std::equal(a.replacement, a.replacement + a.replaceLength, b.replacement);
}

int CFindReplace::replaceAll(FennikDoc* doc)
{
    if (doc == nullptr) {
        return 0;
    }
    FennikThreadAtom& status = g_FennikThreadAtom;
    KeptCaret keptCaret(doc);
    match.init();
    match.setRangeToStartOfDoc(doc);
    silent = 1;
    matchCurrent = 0;
    const uint8_t previousMode = mode;
    mode = kReplaceAllRun;
    // The interface's further request of the same replace-all joins its group; a different
    // replace-all straight after one of exactly the limit is an action of its own.
    const ReplaceAllRequest request = requestOf();
    if (!sameRequest(request, replaceAllRequest)) {
        replaceAllGroup = CUndoEngine::GroupMark{};
    }
    // However the run ends, the engine's stop unwinding through it too, the history's group
    // closes and the find engine speaks again: left open, the next edit would join the
    // replacements, and left silent, no later find would show a match.
    struct RunEnd {
        CFindReplace& find;
        CUndoEngine& undo;
        int previous;
        uint8_t previousMode;
        ~RunEnd()
        {
            undo.setContinueFlag(previous);
            find.mode = previousMode;
            find.silent = 0;
            find.yieldCounter = 0;
        }
    } end{*this, doc->undoEngine, doc->undoEngine.continueGroup(replaceAllGroup), previousMode};
    replaceAllGroup = CUndoEngine::GroupMark{};
    status.progressDone = 1;
    status.progressTotal = 100;
    FennikThreadYield(Tqcontext);
    int count = 0;
    while (count < kMaxReplacements && find(doc) == 1) {
        status.progressDone = std::min(status.progressTotal, status.progressDone + 1);
        FennikThreadYield(Tqcontext);
        if (replace(doc) == 0) {
            break;
        }
        ++count;
    }
    replaceAllGroup = count == kMaxReplacements ? doc->undoEngine.markGroup() : CUndoEngine::GroupMark{};
    replaceAllRequest = request;
    status.progressDone = status.progressTotal;
    status.saveState = FennikDoc::kSaveEnded;
    keptCaret.settle();
    return count;
}
