// What a drawing object asks of the sheet's controller while the pointer works on it: the
// keys held, the pane's device coordinates of the sheet and of anchors, the grid, the
// selection, and the transient inverted feedback. The sheet controller of the view answers;
// the object's pointer handling (xls_gr_object_pointer.cpp) needs nothing else of it.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

class xlsGRObject;

class xlsGRObjectHost {
public:
    virtual ~xlsGRObjectHost() = default;

    virtual bool isShiftDown() const = 0;
    virtual bool isCtrlDown() const = 0;
    virtual bool isAltDown() const = 0;
    // Whether a button is held: moves without one only hover.
    virtual bool isPointerDown() const = 0;
    // Percent.
    virtual int getZoom() const = 0;

    // The whole sheet, rows 0 to 1,048,575 and columns 0 to 16,383 with their last ones full,
    // in the device coordinates of the pane that holds the object.
    virtual BRect getSheetBounds(const xlsGRObject* object) = 0;
    // The object's anchor in the same coordinates.
    virtual BRect rangeToPos(const xlsGRObject* object) = 0;
    // Turns a device rectangle of that pane into the object's anchor.
    virtual void posToRange(xlsGRObject* object, const BRect& rect) = 0;
    virtual void pinPointToGrid(BPoint& point) = 0;

    virtual bool isObjectSelected(const xlsGRObject* object) const = 0;
    virtual void addToSelection(xlsGRObject* object) = 0;
    virtual void removeFromSelection(xlsGRObject* object) = 0;
    // The object alone becomes the selection.
    virtual void setSelection(xlsGRObject* object) = 0;
    virtual int getSelectedObjectCount() const = 0;
    // Back to the cells the selection kept while objects were selected.
    virtual void restoreCellSelection() = 0;

    // Whether the view shows moves as an inverted frame rather than moving the object.
    virtual bool wantsInvertedMoves() const = 0;
    virtual void setCursor(int cursor) = 0;
    // Inverted drawing: XOR, a solid brush (`solid`) or a pen only, clipped to the cells of
    // the pane holding `rect`. invertFrame draws inside it; drawing twice erases.
    virtual void beginInvert(bool solid, const BRect& rect) = 0;
    virtual void invertFrame(const BRect& rect, int penStyle, int penTwips) = 0;
    virtual void invertLine(const BPoint& from, const BPoint& to) = 0;
    virtual void endInvert() = 0;
    // Asks for a repaint of the view (feedback drawn at the next paint).
    virtual void invalidateView() = 0;

    virtual void objectChanged(xlsGRObject* object) = 0;
    virtual void objectClicked(xlsGRObject* object) = 0;
    // A creation is under way: the painter leaves the object's view unplaced.
    virtual void creationStarted(xlsGRObject* object) = 0;
};
