// The C API's view moves: page moves, zoom, scrolling by key, by offset and in the page map,
// and the arrow keys. Each runs atomic (no other engine fiber while the Painter is half-way)
// and moves the load state through started, under way and ended, as short operations do.
#include <algorithm>
#include <climits>
#include <iterator>

#include "engine/editor_api.h"
#include "engine/engine_properties.h"
#include "engine/lifecycle.h"
#include "engine/painter_link.h"
#include "engine/viewer_api.h"
#include "painter/document_globals.h"
#include "painter/page_map.h"
#include "painter/painter_hooks.h"
#include "rt/try_frame.h"
#include "viewer_guards.h"

using namespace viewer_guards;

namespace {

// The load state of a short view operation, ended however it leaves.
struct ShortOperation {
    ShortOperation() { g_FennikThreadAtom.loadState = kLoadStarted; }
    ~ShortOperation() { g_FennikThreadAtom.loadState = kLoadEnded; }
};

// Runs `move` (giving the distance moved) atomic, as a short operation with an escape point:
// after a stop inside it the distance reported is (0, 0).
template <class Move>
BPoint ShortMove(Move move)
{
    FennikAtomicOperation atomic(Tqcontext);
    ShortOperation operation;
    BPoint distance{0, 0};
    FennikEscapePoint(0, [&] {
        g_FennikThreadAtom.loadState = kLoadUnderWay;
        distance = move();
        return 1;
    });
    return distance;
}

constexpr int kKeyScrollUp = 11;
constexpr int kKeyScrollDown = 12;
constexpr int kKeyScrollLeft = 308;
constexpr int kKeyScrollRight = 309;
constexpr int kPageTurnStep = 2;

int KeyScroll(int direction, int step) { return B_Scroll(kScrollByKey, direction, step, 0, 0, nullptr); }

// Up: a page turn to the bottom of the previous page at the top of a page when the UI turns
// pages vertically; else a key step. `memoTest` keeps the view on the page while a memo is in
// use; without it (the turned arrow keys) the move is followed by the step.
int ArrowUp(Painter* painter, uint32_t info, int kind, bool memoTest)
{
    if ((kind & 4) == 0 || (info & kScrollPreviousPage) == 0 || (memoTest && getUseMemo_Painter(painter) != 0)) {
        return KeyScroll(kKeyScrollUp, 0);
    }
    if (painter->curPage <= 1) {
        return 0;
    }
    const int moved = B_SetPage(static_cast<int>(painter->curPage) - 1, kSetPageFromBelow, 1, nullptr);
    return memoTest ? moved : KeyScroll(kKeyScrollUp, 0);
}

int ArrowDown(Painter* painter, uint32_t info, int kind, bool memoTest)
{
    if ((kind & 4) == 0 || (info & kScrollNextPage) == 0 || (memoTest && getUseMemo_Painter(painter) != 0)) {
        return KeyScroll(kKeyScrollDown, 0);
    }
    if (painter->curPage + 1 > getTotalPages()) {
        return 0;
    }
    return B_SetPage(static_cast<int>(painter->curPage) + 1, kSetPageFromAbove, 1, nullptr);
}

// The scroll-info bits a sideways arrow reads: the edge it stops at, and the pattern (first
// bit clear, second set) that sends a row wrap to the neighbouring row.
struct SideBits {
    uint32_t edge;
    uint32_t wrapClear;
    uint32_t wrapSet;
};

// Left (`toLeft`) or right: a page turn at the edge with horizontal page turns, a wrap to the
// far end of the neighbouring row with row wrap, else a key step.
int ArrowSideways(bool toLeft, uint32_t info, int kind, int scrollMax, SideBits bits)
{
    const int along = toLeft ? kKeyScrollLeft : kKeyScrollRight;
    const int against = toLeft ? kKeyScrollRight : kKeyScrollLeft;
    if ((kind & 1) != 0) {
        if (scrollMax <= 1 || (info & bits.edge) != 0) {
            return KeyScroll(along, 0);
        }
        return KeyScroll(against, kPageTurnStep);
    }
    if ((kind & 2) == 0) {
        return KeyScroll(along, 0);
    }
    if ((info & bits.wrapClear) == 0 && (info & bits.wrapSet) != 0) {
        const int32_t rowStep = Tqcontext.container.keyScrollStep;
        // Far enough to reach the other end of any row: the offsets are 32-bit here, so the
        // far left is -32767 itself rather than its 16-bit form 32769.
        constexpr int32_t kAcrossTheRow = 32767;
        return toLeft ? B_Scroll(kScrollByOffset, along, 0, kAcrossTheRow, -rowStep, nullptr)
                      : B_Scroll(kScrollByOffset, along, 0, -kAcrossTheRow, rowStep, nullptr);
    }
    return KeyScroll(along, 0);
}

enum class Arrow { Up, UpFollowed, Down, Left, Right };

struct ArrowAction {
    Arrow arrow;
    SideBits bits;
};

// Which action a key runs at a rotation (rows: keys 276 to 279; columns 0, 90, 180, 270).
ArrowAction ArrowFor(int key, int rotation)
{
    const int column = std::clamp(rotation / 90, 0, 3);
    const SideBits leftBits0{1, 1, 2}, rightBits0{4, 4, 8};
    const SideBits up90{2, 2, 4}, down90{8, 8, 1};
    const ArrowAction table[4][4] = {
        {{Arrow::Up, {}}, {Arrow::Left, up90}, {Arrow::Down, {}}, {Arrow::Right, up90}},
        {{Arrow::Down, {}}, {Arrow::Right, down90}, {Arrow::UpFollowed, {}}, {Arrow::Left, down90}},
        {{Arrow::Left, leftBits0}, {Arrow::Down, {}}, {Arrow::Right, leftBits0}, {Arrow::UpFollowed, {}}},
        {{Arrow::Right, rightBits0}, {Arrow::UpFollowed, {}}, {Arrow::Left, rightBits0}, {Arrow::Down, {}}},
    };
    return table[key - 276][column];
}

}  // namespace

extern "C" {

int B_SetPage(int page, int mode, uint8_t keep, uint32_t* position)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    Painter* painter = gpPaint;
    if (IsViewerIdleMode() == 0 || painter == nullptr || page == 0) {
        atom.loadResult = 0;
        atom.errorCode = 0;
        return 0;
    }
    atom.searchState = kSearchIdle;
    atom.printState = kPrintIdle;
    atom.saveState = kSaveIdle;
    atom.loadState = kLoadStarted;
    atom.loadResult = 1;
    atom.errorCode = 1;
    atom.internalStringPage = 0;
    std::fill(std::begin(atom.internalStringPositions), std::end(atom.internalStringPositions), -1);
    const int result = FennikEscapePoint(0, [&] {
        atom.loadState = kLoadUnderWay;
        unsigned shown = 0;
        const int set = setPage_Painter(painter, static_cast<unsigned>(page), static_cast<char>(keep), &shown);
        if (position != nullptr) {
            *position = shown;
        }
        if (set != 0) {
            painter->scrollKeyMode = 0;
            if (mode == kSetPageFromBelow) {
                // To the end of the page, so that a backward move lands on its bottom.
                painter->scrollKeyMode = 2;
                scrollKeyDown_Painter(painter, kKeyScrollDown);
                painter->scrollKeyMode = 0;
            }
        }
        return set;
    });
    atom.loadState = kLoadEnded;
    if (result != 0) {
        return result;
    }
    if (atom.loadResult == 1 && atom.errorCode == 1) {
        atom.loadResult = 0;
        atom.errorCode = 0;
    }
    atom.viewChange = 0;
    return 0;
}

int B_Zoom(int kind, int fit, int zoom, int release)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return 0;
    }
    int32_t lowest = 0;
    int32_t highest = 0;
    getMinMaxZoom_Painter(painter, &lowest, &highest);
    const int32_t limited = std::min(zoom, highest);
    // Only a zoom that would leave the view as it is is refused: from the highest zoom a
    // zoom out or a fit-page request must still be taken, and a gesture's release ends the
    // gesture at the zoom its last step reached.
    constexpr int kGestureRelease = 2;
    if (kind == kZoomToPercent && limited == painter->zoom && release != kGestureRelease) {
        return 0;
    }
    FennikAtomicOperation atomic(Tqcontext);
    ShortOperation operation;
    const int result = FennikEscapePoint(0, [&] {
        g_FennikThreadAtom.loadState = kLoadUnderWay;
        switch (kind) {
            case kZoomToFit: return setPageZoom_Painter(painter, fit);
            case kZoomToPercent: return setZoom_Painter(painter, limited, release);
            default: return 0;
        }
    });
    g_FennikThreadAtom.viewChange = result != 0 ? painter->zoom : 0;
    return result != 0 ? painter->zoom : 0;
}

int B_Scroll(int kind, int direction, int step, int dx, int dy, BPoint* moved)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return 0;
    }
    const BPoint distance = ShortMove([&] {
        if (kind == kScrollByKey) {
            // The painter's key scroll has no page turn of its own: a page step moves no
            // further than the edge.
            static_cast<void>(step);
            return scrollKeyDown_Painter(painter, direction);
        }
        if (kind == kScrollByOffset) {
            const BPoint before(painter->ptView.x, painter->ptView.y);
            scrollByOffset_Painter(painter, dx, dy);
            return BPoint(painter->ptView.x - before.x, painter->ptView.y - before.y);
        }
        return BPoint(0, 0);
    });
    if (moved != nullptr) {
        *moved = distance;
    }
    g_FennikThreadAtom.viewChange = 1;
    return 1;
}

int B_ScrollByPageMapMove(int x, int y, int32_t* moved)
{
    Painter* painter = IdlePainterWithPlayerOff();
    if (painter == nullptr) {
        return 0;
    }
    const BPoint distance = ShortMove([&] { return scrollByPageMapMove_Painter(painter, x, y); });
    g_FennikThreadAtom.viewChange = IsSheetType(painter) != 0 || distance.x != 0 || distance.y != 0 ? 1 : 0;
    if (moved != nullptr) {
        moved[0] = distance.x;
        moved[1] = distance.y;
    }
    return g_FennikThreadAtom.viewChange;
}

int TqScrollByPageMapMove(int x, int y)
{
    Painter* painter = IsViewerIdleMode() != 0 ? gpPaint : nullptr;
    if (painter == nullptr) {
        return 0;
    }
    const BPoint distance = scrollByPageMapMove_Painter(painter, x, y);
    return distance.x != 0 || distance.y != 0 ? 1 : 0;
}

int B_InputCharMode(int key, int value, int count, uint8_t a, uint8_t b)
{
    Painter* painter = gpPaint;
    if (painter == nullptr) {
        return 0;
    }
    if (InWordOrSlideEditor(painter)) {
        return EditorCharacterInput(painter, key, value, count, a, b);
    }
    if (key < 276 || key > 279) {
        return 0;
    }
    const int scrollMax = B_GetScrollMax(0);
    const auto info = static_cast<uint32_t>(B_GetScrollInfo());
    const int kind = checkScrollType(painter, info, Tqcontext.container.scrollType);
    const ArrowAction action = ArrowFor(key, painter->rotation);
    switch (action.arrow) {
        case Arrow::Up: return ArrowUp(painter, info, kind, true);
        case Arrow::UpFollowed: return ArrowUp(painter, info, kind, false);
        case Arrow::Down: return ArrowDown(painter, info, kind, painter->rotation == 0);
        case Arrow::Left: return ArrowSideways(true, info, kind, scrollMax, action.bits);
        case Arrow::Right: return ArrowSideways(false, info, kind, scrollMax, action.bits);
    }
    return 0;
}

}  // extern "C"
