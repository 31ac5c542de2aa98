// The input of a chart window: hovering shows the handle under the pointer, a drag with a
// button held moves or resizes the selected plot area, legend, title or data label, its
// change kept in the model and, when someone keeps undo steps, recorded as one; Escape
// clears the selection.
#pragma once

#include <cstdint>
#include <memory>

#include "sheetview/xls_controller.h"

class xlsChartPainter;
class xlsChartSelection;
class xlsChartUndoableEdit;
class xlsChartView;
class xlsLocationInfo;
class xlsRectangle;

class xlsChartController : public xlsController {
public:
    static constexpr unsigned kEscape = 27;

    explicit xlsChartController(xlsChartView* view);
    xlsChartController(const xlsChartController&) = delete;
    xlsChartController& operator=(const xlsChartController&) = delete;
    ~xlsChartController() override;

    int instanceof () const override { return kChartController; }
    // The chart controller, the controller and the spreadsheet object class numbers.
    bool instanceof (int id) const { return id == kChartController || id == 105 || id == 111; }

    bool wantsInput() const;
    int keyPressed(xlsComponent* component, unsigned key) override;
    void keyReleased(xlsComponent* /*component*/, unsigned /*key*/) override {}
    void keyTyped(WindowType* /*window*/, BChar /*character*/) override {}
    bool mouseDown(xlsComponent* component, int32_t x, int32_t y) override;
    bool mouseMove(xlsComponent* component, int32_t x, int32_t y) override;
    bool mouseUp(xlsComponent* component, int32_t x, int32_t y) override;
    bool mouseDblClk(xlsComponent* /*component*/, int32_t /*x*/, int32_t /*y*/) override { return true; }
    xlsMouser* curMouser() override { return nullptr; }
    void pickMouser() override {}

    // The dragged element's rectangle follows the pointer, kept half a margin inside the chart.
    void move(int32_t x, int32_t y);
    // The grabbed handle's edges follow the pointer.
    void size(int32_t x, int32_t y);
    void sizeNorth(int32_t y);
    void sizeEast(int32_t x);
    void sizeSouth(int32_t y);
    void sizeWest(int32_t x);

    bool isDraggable() const;
    // A second tap goes one level down: from a series to its point, from a series' labels to one.
    bool doDelay() const;
    bool setObjectDragFlag();
    bool getObjectDragFlag() const { return objectDrag || dragging; }
    int16_t getHandle() const { return handle; }
    bool isDragging() const { return dragging; }
    // Set while a press of the other button (a context menu) runs.
    static bool m_bRBtnClick;

private:
    void StartDrag();
    void DragStep(int32_t x, int32_t y);
    // The dragged element's new rectangle back in the model; false when it did not change.
    bool StoreDragged();
    int32_t HalfMarginX() const;
    int32_t HalfMarginY() const;

    xlsChartView* view;
    xlsChartSelection* selection;
    xlsChartPainter* painter;
    int16_t handle = 0;
    std::unique_ptr<xlsRectangle> before;
    std::unique_ptr<xlsRectangle> after;
    xlsLocationInfo* dragged = nullptr;
    // The current drag's undo step until the drag ends; then the undo listeners'.
    xlsChartUndoableEdit* edit = nullptr;
    bool dragging = false;
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t prevX = -100;
    int32_t prevY = -100;
    bool objectDrag = false;
};
