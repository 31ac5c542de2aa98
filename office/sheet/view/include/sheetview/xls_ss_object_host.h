// The sheet controller as the host of a drawing object under the pointer: its keys and
// button, the painter's pixels of the whole sheet and of anchors (an anchor set from view
// pixels through the sheet's own pixels, as a drag of the object moves it), its selection,
// its pointer handler's cursor, and the parts of its view a change or its feedback touched
// painted again.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_gr_object_host.h"

class xlsMouser;
class xlsSSController;
struct xlsPixelRect;

class xlsSSObjectHost final : public xlsGRObjectHost {
public:
    // The cursor an object asks for goes to `cursorOwner` when given (a pointer handler that
    // hit-tests before it is current), else to the controller's current handler.
    explicit xlsSSObjectHost(xlsSSController* controller, xlsMouser* cursorOwner = nullptr)
        : m_controller(controller), m_cursorOwner(cursorOwner)
    {}

    bool isShiftDown() const override;
    bool isCtrlDown() const override;
    bool isAltDown() const override;
    bool isPointerDown() const override;
    int getZoom() const override;

    BRect getSheetBounds(const xlsGRObject* object) override;
    BRect rangeToPos(const xlsGRObject* object) override;
    void posToRange(xlsGRObject* object, const BRect& rect) override;
    // To the top-left corner of the cell under the point.
    void pinPointToGrid(BPoint& point) override;

    bool isObjectSelected(const xlsGRObject* object) const override;
    void addToSelection(xlsGRObject* object) override;
    void removeFromSelection(xlsGRObject* object) override;
    void setSelection(xlsGRObject* object) override;
    int getSelectedObjectCount() const override;
    void restoreCellSelection() override;

    // A drag lands once, at the release, as the sheet's own object drag does; meanwhile the
    // feedback is a repaint of the view, which draws no inverted frames of its own.
    bool wantsInvertedMoves() const override { return true; }
    void setCursor(int cursor) override;
    void beginInvert(bool /*solid*/, const BRect& /*rect*/) override {}
    void invertFrame(const BRect& rect, int penStyle, int penTwips) override;
    void invertLine(const BPoint& from, const BPoint& to) override;
    void endInvert() override {}
    void invalidateView() override;
    // View pixels; nothing outside the view.
    void invalidateArea(const xlsPixelRect& area);

    void objectChanged(xlsGRObject* object) override;
    void objectClicked(xlsGRObject* object) override;
    void creationStarted(xlsGRObject* object) override;

private:
    int32_t TwipsToViewPixels(int twips) const;

    xlsSSController* m_controller;
    xlsMouser* m_cursorOwner;
};
