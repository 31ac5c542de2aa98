// What the window adapter asks of the controller that takes the sheet's input and of the
// pointer handler (mouser) the controller picks for each press.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class xlsComponent;
class xlsTRange;
class xlsWindowDC;
struct WindowType;

class xlsMouser {
public:
    virtual ~xlsMouser() = default;
    virtual bool down(int32_t x, int32_t y) = 0;
    virtual bool up(int32_t x, int32_t y) = 0;
    virtual bool move(int32_t x, int32_t y) = 0;
    virtual bool dblClk(int32_t x, int32_t y) = 0;
    // Whether moves without a pressed button reach it (hover).
    virtual bool wantMovesWithMouseUp() const { return false; }
    // Whether a drag past the window's edge scrolls the columns (X) or the rows (Y).
    virtual bool isScrollX() const { return false; }
    virtual bool isScrollY() const { return false; }
    // Moves the drag feedback it drew by what the content scrolled.
    virtual void offsetInvert(int32_t /*dx*/, int32_t /*dy*/) {}
    // The range whose first cell tells auto-scroll whether the drag started in a frozen
    // pane: the gesture's own (the range it started from, the object's anchor, the range
    // moved or filled); null for the selection's first range.
    virtual const xlsTRange* getScrollAnchor() const { return nullptr; }
};

class xlsController {
public:
    // The class number of a chart window's controller.
    static constexpr int kChartController = 102;

    virtual ~xlsController() = default;
    virtual int instanceof () const { return 0; }
    virtual xlsMouser* curMouser() = 0;
    virtual void pickMouser() = 0;
    virtual bool mouseDown(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual bool mouseUp(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual bool mouseMove(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual bool mouseDblClk(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual void keyPressed(xlsComponent* component, unsigned code) = 0;
    virtual void keyReleased(xlsComponent* component, unsigned code) = 0;
    virtual void keyTyped(WindowType* window, BChar character) = 0;
    virtual void focusGained(xlsComponent*) {}
    virtual void focusLost(xlsComponent*) {}
    virtual void OnFocusInputField() {}
    // Whether a formula being edited takes a reference picked on the sheet.
    virtual bool canEatSelection() const { return false; }
    // Whether a formula is being edited, and the range on the view's sheet its reference
    // picked on the sheet names; false when it names none.
    virtual bool isEditingFormula() const { return false; }
    virtual bool getFormulaReference(xlsTRange& /*range*/) const { return false; }
    // Draws again the feedback of a drawing object being dragged, when that is the gesture.
    virtual void checkInvertedObject(xlsWindowDC* /*dc*/) {}
    // Ends the edit in progress without taking it.
    virtual void cancelEdit() {}
    // The format painter, armed by the user, disarmed when the book changes under it.
    virtual void cancelFormatPaint() {}

    // ---- the cell being edited ----
    virtual bool isEditing() const { return false; }
    // The text and caret (unit offsets) the edit field shows, taken over before an edit ends.
    virtual void setEditText(const BString& /*text*/) {}
    virtual void setEditSelection(int /*start*/, int /*end*/) {}
    // Ends the edit, entering its text unless cancelled (commit false), as an array formula
    // with asArray: whether an edit was ended.
    virtual bool endEdit(bool /*commit*/, bool /*asArray*/) { return false; }
};
