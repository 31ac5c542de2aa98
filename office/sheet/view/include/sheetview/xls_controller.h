// What the window adapter asks of the controller that takes the sheet's input and of the
// pointer handler (mouser) the controller picks for each press.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"

class xlsComponent;
class xlsTRange;
class xlsWindowDC;
struct WindowType;

class xlsController;
class xlsSSView;

// The pointer handler of one kind of gesture. The window calls `down`, `move`, `up` and
// `dblClk` of the one the controller made current; each answers whether the controller
// should see the event too.
class xlsMouser {
public:
    xlsMouser() = default;
    xlsMouser(xlsController* controller, int16_t cursor, bool autoScroll)
        : m_controller(controller), m_cursor(cursor), m_scrollX(autoScroll), m_scrollY(autoScroll)
    {}
    xlsMouser(const xlsMouser&) = delete;
    xlsMouser& operator=(const xlsMouser&) = delete;
    virtual ~xlsMouser() = default;
    virtual int instanceof () const { return kMouser; }
    virtual bool dblClk(int32_t /*x*/, int32_t /*y*/) { return true; }
    virtual bool down(int32_t /*x*/, int32_t /*y*/) { return true; }
    virtual void finish(xlsController* /*controller*/) {}
    // Whether the gesture starting at the pointer is this handler's.
    virtual bool hit() { return false; }
    virtual void invert(xlsWindowDC* /*dc*/) {}
    virtual bool move(int32_t /*x*/, int32_t /*y*/) { return true; }
    // Moves the drag feedback it drew by what the content scrolled.
    virtual void offsetInvert(int32_t /*dx*/, int32_t /*dy*/) {}
    virtual bool up(int32_t /*x*/, int32_t /*y*/) { return true; }
    // Whether moves without a pressed button reach it (hover).
    virtual bool wantMovesWithMouseUp() const { return false; }
    virtual void checkInverted(xlsController* /*controller*/, xlsWindowDC* /*dc*/) {}
    // Whether a drag past the window's edge scrolls the columns (X) or the rows (Y).
    virtual bool isScrollX() const { return m_scrollX; }
    virtual bool isScrollY() const { return m_scrollY; }
    // The range whose first cell tells auto-scroll whether the drag started in a frozen
    // pane: the gesture's own (the range it started from, the object's anchor, the range
    // moved or filled); null for the selection's first range.
    virtual const xlsTRange* getScrollAnchor() const { return nullptr; }

    static constexpr int kMouser = 109;
    xlsController* getController() const { return m_controller; }
    xlsSSView* getView() const;
    int16_t getCursor() const { return m_cursor; }
    void setCursor(int16_t cursor) { m_cursor = cursor; }
    // The pointer and the modifiers of the window's current event.
    int32_t getX() const;
    int32_t getY() const;
    // The pointer has not yet moved far enough from the press for a drag.
    bool isClick() const;
    static bool isControlDown();
    static bool isShiftDown();
    static bool isRBtnClick();
    void setRButtonClickValue(bool on) { m_rButtonClick = on; }

protected:
    void setScroll(bool x, bool y)
    {
        m_scrollX = x;
        m_scrollY = y;
    }
    bool m_rButtonClick = false;  // the press opened a context menu: the gesture does nothing

private:
    xlsController* m_controller = nullptr;
    int16_t m_cursor = 0;
    bool m_scrollX = false;
    bool m_scrollY = false;
};

// Told when the other pointer button presses on something with a context menu: its name.
class xlsMouserListener {
public:
    virtual ~xlsMouserListener() = default;
    virtual void fireMouserRBtnPressEvent(xlsMouser*, const BString&, int, int) {}
};

class xlsUndoableEdit;
class xlsUndoableEditListener;

class xlsController {
public:
    // The class number of a chart window's controller.
    static constexpr int kChartController = 102;

    virtual ~xlsController() = default;
    // Who keeps the edits it records (not owned), in the order added.
    void addUndoableEditListener(xlsUndoableEditListener* listener) { m_undoListeners.push_back(listener); }
    // Whether any listener keeps edits: only then are they recorded.
    bool wantsUndoableEdit() const;
    // The edit to every listener in turn (the first one takes it).
    void fireUndoableEditEvent(xlsUndoableEdit* edit);
    // Whether a listener's history holds the edit as its newest step; that step dropped.
    bool holdsNewestEdit(const xlsUndoableEdit* edit) const;
    void dropNewestEdit();
    virtual int instanceof () const { return 0; }
    // The sheet view the controller takes the input of; none for other views.
    virtual xlsSSView* getView() const { return nullptr; }
    virtual xlsMouser* curMouser() = 0;
    virtual void pickMouser() = 0;
    virtual bool mouseDown(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual bool mouseUp(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual bool mouseMove(xlsComponent* component, int32_t x, int32_t y) = 0;
    virtual bool mouseDblClk(xlsComponent* component, int32_t x, int32_t y) = 0;
    // 1 when the key was taken, 0 when the platform should handle it.
    virtual int keyPressed(xlsComponent* component, unsigned code) = 0;
    virtual void keyReleased(xlsComponent* component, unsigned code) = 0;
    virtual void keyTyped(WindowType* window, BChar character) = 0;
    virtual void focusGained(xlsComponent*) {}
    virtual void focusLost(xlsComponent*) {}
    virtual void OnFocusInputField() {}
    // The view's selection changed: a formula being edited takes the new reference (true),
    // any other edit ends with its entry.
    virtual bool eatSelectionChanged() { return false; }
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

private:
    std::vector<xlsUndoableEditListener*> m_undoListeners;
};
