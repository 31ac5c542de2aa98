// The sheet editor's keys, pointers and flicks, handed to the frame as the sheet window's
// own messages.
#include <cmath>

#include "ebase/tq_text.h"
#include "engine/action_helper.h"
#include "sheeteditor/sheet_editor_actions.h"
#include "sheetframe/xls_frame.h"
#include "engine/gui_events.h"

namespace {

// The frame's keys of the engine's key kinds 275 to 283 (delete, the arrows, home, end and
// the page keys), from 275 on.
constexpr unsigned kNavigationKeys[] = {46, 38, 40, 37, 39, 36, 35, 33, 34};
constexpr uint16_t kTab = 9;

// The frame's modifier bits of the engine's modifier: 16 Shift, 17 Control.
unsigned KeyModifiers(uint16_t modifier)
{
    switch (modifier) {
        case 16: return 8;
        case 17: return 16;
        default: return 0;
    }
}

// The sheet window's key state of a pointer message with the engine's modifier.
unsigned PointerKeyState(uint16_t modifier)
{
    switch (modifier) {
        case 16: return 9;
        case 17: return 17;
        default: return 1;
    }
}

constexpr int kPointerMessages[] = {xlsFrame::kPointerDown,        xlsFrame::kPointerMove,  xlsFrame::kPointerUp,
                                    xlsFrame::kPointerDoubleClick, xlsFrame::kPressAndHold, xlsFrame::kGestureReset};

// The elapsed time of the flick since its clock last started, in hundredths of a second.
int FlickHundredths() { return TqGetElapsedTime(gActionHelper.startTick) / 10; }

// The flick's offset after `hundredths`, as whole pixels.
bool MoveFlick(Painter* painter, int hundredths)
{
    const BRVector offset = gActionHelper.getFlickOffset(hundredths);
    return g_pXLSFrame->changeFlick(painter, static_cast<int>(std::lround(offset.x)),
                                    static_cast<int>(std::lround(offset.y)));
}

}  // namespace

int editSheet_InputChar_Action(Painter* painter, uint16_t kind, uint16_t character, uint16_t modifier)
{
    if (g_pXLSFrame == nullptr) {
        return 0;
    }
    unsigned key = 0;
    if (kind == 272 || kind == 273) {
        // Typed text reaches the cell through the input field: only the tab moves here.
        if (character != kTab) {
            return 0;
        }
        key = kTab;
    } else if (kind >= 275 && kind <= 283) {
        key = kNavigationKeys[kind - 275];
    } else {
        return 0;
    }
    g_pXLSFrame->keyPressed(painter, key, KeyModifiers(modifier));
    return 1;
}

int editSheet_HID_Action(Painter* painter, uint16_t kind, int16_t x, int16_t y, uint16_t modifier)
{
    if (g_pXLSFrame == nullptr) {
        return 0;
    }
    if (g_pXLSFrame->isFlick()) {
        killFlick_Editor(painter);
    }
    if (kind >= std::size(kPointerMessages)) {
        return 0;
    }
    return g_pXLSFrame->getStatus(painter, tagBPoint{x, y}, kPointerMessages[kind], PointerKeyState(modifier), true);
}

int selectAll_Editor(Painter* painter)
{
    if (g_pXLSFrame == nullptr) {
        return 0;
    }
    const tagBPoint corner{1, 1};
    if (g_pXLSFrame->getStatus(painter, corner, xlsFrame::kPointerDown, 1, true) != 0) {
        return 0;
    }
    return g_pXLSFrame->getStatus(painter, corner, xlsFrame::kPointerUp, 1, true);
}

int startFlick_Editor(Painter* painter, const _tagBASEEVENTTYPE* flick)
{
    if (g_pXLSFrame == nullptr) {
        return 0;
    }
    // The record whole, its three words, or no flick.
    const auto* start = reinterpret_cast<const FennikFlickEvent*>(flick);
    const bool whole = flick != nullptr && flick->size >= sizeof(FennikFlickEvent);
    if (whole && g_pXLSFrame->startFlick(painter) != 0) {
        gActionHelper.setVelocity(start->values[0], start->values[1]);
        if (MoveFlick(painter, 30)) {
            return 1;
        }
    }
    killFlick_Editor(painter);
    return 1;
}

int changeFlick_Editor(Painter* painter)
{
    if (g_pXLSFrame == nullptr || !g_pXLSFrame->isFlick()) {
        return 0;
    }
    if (!MoveFlick(painter, FlickHundredths())) {
        killFlick_Editor(painter);
    }
    return 1;
}

int killFlick_Editor(Painter* painter)
{
    gActionHelper.velocity = BRVector{};
    gActionHelper.startTick = 0;
    gActionHelper.offsetX = gActionHelper.offsetY = 0;
    if (g_pXLSFrame == nullptr) {
        return 0;
    }
    g_pXLSFrame->killFlick(painter);
    return 1;
}
