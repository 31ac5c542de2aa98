// The sheet's pointer handlers: selecting and clicking cells, dragging the fill handle,
// shifting a selection by its border, resizing rows and columns, clicking and grabbing
// drawing objects, and panning. The sheet controller owns one of each and
// makes one current for every press.
#pragma once

#include <cstdint>
#include <memory>

#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_trange.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_ss_object_host.h"
#include "sheetview/xls_window_dc.h"

class xlsGRObject;
class xlsSheetPainter;
class xlsSSUndoableEdit;
class xlsSSController;
class xlsWndAdapter;

// What the sheet's handlers share: the sheet controller, its painter and the context menu
// a right-button press opens.
class xlsSheetMouser : public xlsMouser {
public:
    xlsSheetMouser(xlsSSController* controller, int16_t cursor, bool autoScroll);
    xlsSSController* sheetController() const { return m_sheetController; }

protected:
    // Clear everything, every lock check, and the copy of every part.
    static constexpr int kClearEverything = 3;
    static constexpr int kAllLocks = 7;
    static constexpr int kCopyEveryPart = 7;

    xlsSheetPainter* Painter() const;
    xlsWndAdapter* Window() const;
    // The menu of the selection's cells at the pointer, with the right-button flag set.
    void FireCellMenu();
    void FireMenu(const char* name);
    // The cell under the point, false off the cells.
    bool CellAt(int32_t x, int32_t y, int32_t& row, int32_t& col) const;
    static bool InRect(const xlsPixelRect& rect, int32_t x, int32_t y);
    // Whether the point lies in the selection as painted.
    bool PointInSelection(int32_t x, int32_t y) const;

private:
    xlsSSController* m_sheetController;
};

// Clicks: a release applies the format painter, a double click edits the cell or a header.
class xlsClickerMouser : public xlsSheetMouser {
public:
    static constexpr int kClassNumber = 103;
    xlsClickerMouser(xlsSSController* controller, bool autoScroll) : xlsSheetMouser(controller, kCursor, autoScroll) {}
    int instanceof () const override { return kClassNumber; }
    // The point lies neither right of nor below the sheet's area.
    bool hit() override;
    bool up(int32_t x, int32_t y) override;
    bool dblClk(int32_t x, int32_t y) override;

private:
    static constexpr int16_t kCursor = 14;
};

// Selecting cells, rows and columns by pressing and dragging.
class xlsSelectMouser : public xlsClickerMouser {
public:
    static constexpr int kClassNumber = 118;
    explicit xlsSelectMouser(xlsSSController* controller) : xlsClickerMouser(controller, true) {}
    int instanceof () const override { return kClassNumber; }
    bool down(int32_t x, int32_t y) override;
    bool move(int32_t x, int32_t y) override;
    bool up(int32_t x, int32_t y) override;
    void setFuncMode(int mode) { m_funcMode = mode != 0; }
    const xlsTRange* getScrollAnchor() const override { return &m_range; }

protected:
    xlsTRange m_range;
    xlsTCell m_press;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    bool m_funcMode = false;

private:
    // The gesture's columns (rows): false when the point has none.
    bool GestureSpan(bool rows, int32_t x, int32_t y, bool inSelection);
};

// A select handler that only takes presses inside the painted selection.
class xlsSelectIconMouser : public xlsSelectMouser {
public:
    static constexpr int kClassNumber = 999;
    using xlsSelectMouser::xlsSelectMouser;
    int instanceof () const override { return kClassNumber; }
    bool hit() override;
};

// Dragging the fill handle: the selection follows along one axis, and the release fills it
// from the starting range.
class xlsFillMouser : public xlsSheetMouser {
public:
    static constexpr int kClassNumber = 305;
    explicit xlsFillMouser(xlsSSController* controller) : xlsSheetMouser(controller, 9, true) {}
    int instanceof () const override { return kClassNumber; }
    bool hit() override;
    bool down(int32_t x, int32_t y) override;
    bool move(int32_t x, int32_t y) override;
    bool up(int32_t x, int32_t y) override;
    const xlsTRange* getScrollAnchor() const override { return &m_start; }
    const xlsSelection& getPressedSelection() const { return m_pressed; }
    // The undo code of a fill.
    static constexpr int kUndoFill = 0x14000011;
    // The part the grown range adds to the start along one side; false when none.
    static bool AddedPart(const xlsTRange& start, const xlsTRange& grown, xlsTRange* added);

private:
    void CommitFill();
    void Fill(int type, const xlsTRange& added);

    xlsTCell m_corner;
    xlsTRange m_start;
    xlsSelection m_pressed;
};

// Shifting (or with Control copying) the selected range by dragging its border.
class xlsMoveMouser : public xlsSheetMouser {
public:
    static constexpr int kClassNumber = 110;
    // How far outside the range's rectangle a press still grabs its border.
    static constexpr int32_t kBorderReach = 3;
    // Undo codes: a copy, a move.
    static constexpr int kUndoCopy = 0x04000004;
    static constexpr int kUndoMove = 0x14000005;
    explicit xlsMoveMouser(xlsSSController* controller) : xlsSheetMouser(controller, 13, true) {}
    int instanceof () const override { return kClassNumber; }
    bool hit() override;
    bool down(int32_t x, int32_t y) override;
    bool move(int32_t x, int32_t y) override;
    bool up(int32_t x, int32_t y) override;
    const xlsTRange* getScrollAnchor() const override { return &m_start; }

private:
    // The parts of the target outside the starting range cleared, on every selected sheet.
    void ClearUncovered(const xlsTRange& target);

    int32_t m_rows = 0;
    int32_t m_cols = 0;
    xlsTCell m_press;
    xlsTCell m_active;
    xlsTCell m_anchor;
    xlsTCell m_extend;
    xlsTRange m_start;
    bool m_copy = false;
    xlsSelection m_pressed;
};

// Dragging a column's right edge (or the hidden-columns grip) to size or unhide columns.
// The row twin shares it with the axis turned.
class xlsColWidthMouser : public xlsSheetMouser {
public:
    static constexpr int kClassNumber = 306;
    // How near an edge a press still grabs it, in pixels.
    static constexpr int32_t kEdgeReach = 4;
    explicit xlsColWidthMouser(xlsSSController* controller) : xlsColWidthMouser(controller, false) {}
    int instanceof () const override { return kClassNumber; }
    bool hit() override;
    bool down(int32_t x, int32_t y) override;
    bool move(int32_t x, int32_t y) override;
    bool up(int32_t x, int32_t y) override;
    bool dblClk(int32_t x, int32_t y) override;
    void invert(xlsWindowDC* dc) override;
    // The sized column lies outside every selected whole-column range.
    bool justDoCurrentCol() const { return JustDoCurrent(); }
    int32_t getTarget() const { return m_index; }

protected:
    xlsColWidthMouser(xlsSSController* controller, bool rows);
    bool JustDoCurrent() const;

private:
    // The coordinate along the sized axis, and across it.
    int32_t Along(int32_t x, int32_t y) const { return m_rows ? y : x; }
    int32_t Across(int32_t x, int32_t y) const { return m_rows ? x : y; }
    bool HeaderEdgeHit(int32_t along, int32_t across);
    bool GripHit(int32_t along, int32_t across);
    // The pixels as the value stored: twips or 1/256 characters, clamped.
    int32_t StoredSize(int64_t pixels) const;
    void Apply(int32_t value);
    void Unhide();
    // The size's record kept first; false, nothing to size, when it could not be.
    bool BeginSizeRecord();
    void FitToContents();
    bool WholeLines(const xlsTRange& range) const { return m_rows ? range.isWholeRows() : range.isWholeCols(); }

    bool m_rows;
    int32_t m_line = 0;
    int32_t m_edge = 0;
    int32_t m_startSize = 0;
    int32_t m_index = -1;
    int32_t m_offset = 0;
    bool m_unhide = false;
};

class xlsRowHeightMouser : public xlsColWidthMouser {
public:
    static constexpr int kClassNumber = 307;
    explicit xlsRowHeightMouser(xlsSSController* controller) : xlsColWidthMouser(controller, true) {}
    int instanceof () const override { return kClassNumber; }
    bool justDoCurrentRow() const { return JustDoCurrent(); }
};

// Clicks on drawing objects that act on their own: the form controls, whose presses are
// theirs and never the sheet's.
class xlsObjClickerMouser : public xlsSheetMouser {
public:
    static constexpr int kClassNumber = 112;
    explicit xlsObjClickerMouser(xlsSSController* controller) : xlsSheetMouser(controller, kCursor, false) {}
    int instanceof () const override { return kClassNumber; }
    bool hit() override;
    bool down(int32_t x, int32_t y) override { return Pass(); }
    bool move(int32_t x, int32_t y) override { return Pass(); }
    bool up(int32_t x, int32_t y) override { return Pass(); }
    bool dblClk(int32_t x, int32_t y) override;

private:
    static constexpr int16_t kCursor = 12;
    // A control takes the gesture itself: the controller does not see it.
    bool Pass() const;
    xlsGRObject* m_target = nullptr;
};

// Grabbing drawing objects: a press selects the object under the pointer (the last one
// drawn there), a drag moves it by as much as the pointer moved.
class xlsObjMouser : public xlsSheetMouser {
public:
    static constexpr int kClassNumber = 113;
    // The undo code of an object moved.
    static constexpr int kUndoObjectMoved = 0x02200013;
    explicit xlsObjMouser(xlsSSController* controller);
    ~xlsObjMouser() override;
    int instanceof () const override { return kClassNumber; }
    bool hit() override;
    bool down(int32_t x, int32_t y) override;
    bool move(int32_t x, int32_t y) override;
    bool up(int32_t x, int32_t y) override;
    bool dblClk(int32_t x, int32_t y) override;
    xlsGRObject* getTarget() const { return m_target; }

private:
    // The pointer's distance from the press, saturated.
    static int32_t Offset(int32_t at, int32_t pressed);
    void Drop();

    static constexpr int16_t kCursor = 13;
    // The object's pointer work answered by the controller.
    xlsSSObjectHost m_host;
    xlsGRObject* m_target = nullptr;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    bool m_grabbed = false;  // the press took the object
};

// One pan: the view scrolled by each step of the pointer, the headers painted again.
class xlsPanningOffset {
public:
    explicit xlsPanningOffset(xlsSSView* view) : m_view(view) {}
    bool panning(int32_t dx, int32_t dy);

private:
    xlsSSView* m_view;
};

// Panning the view by dragging, in the view's panning mode.
class xlsPanningMouser : public xlsSheetMouser {
public:
    static constexpr int kClassNumber = 115;
    // The view's panning states: the mode, and a pan being dragged.
    static constexpr int kPanningMode = 2;
    static constexpr int kPanningActive = 4;
    explicit xlsPanningMouser(xlsSSController* controller) : xlsSheetMouser(controller, 13, true) {}
    int instanceof () const override { return kClassNumber; }
    bool hit() override;
    bool down(int32_t x, int32_t y) override;
    bool move(int32_t x, int32_t y) override;
    bool up(int32_t x, int32_t y) override;

private:
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    std::unique_ptr<xlsPanningOffset> m_offset;  // from the first step that pans
};
