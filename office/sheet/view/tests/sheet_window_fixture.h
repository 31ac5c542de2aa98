// The sheet controller over a painted window of 400 by 300 (cells of 64 by 20 pixels, with
// headers): what the tests of the pointer handlers and the edit bar start from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plain_grid_fixture.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_wnd_adapter.h"

namespace view_testing {

constexpr int kMove = 512;
constexpr int kPress = 513;
constexpr int kRelease = 514;
constexpr unsigned kLeft = 1;
constexpr unsigned kRight = 2;

struct Menus : xlsMouserListener {
    void fireMouserRBtnPressEvent(xlsMouser*, const BString& name, int, int) override
    {
        names.emplace_back(name.latin1());
    }
    std::vector<std::string> names;
};

class SheetWindow : public PlainGrid {
protected:
    SheetWindow() : PlainGrid(400, 300) {}
    void SetUp() override
    {
        PlainGrid::SetUp();
        sheet->getViewInfo()->setShowRowHeading(true);
        sheet->getViewInfo()->setShowColHeading(true);
        view = std::make_unique<xlsSSView>(book.get());
        view->getBookViewInfo()->setBorder(false);
        view->setEditViewMode(xlsSSView::kEditMode);
        book->addBookListener(view.get());  // as the book facade wires it
        controller = std::make_unique<xlsSSController>(view.get());
        controller->addMousetPopupMenuListener(&menus);
        provider = std::make_unique<xlsJDKAdapter>(book.get());
        panel = std::make_unique<xlsWndPanel>(nullptr, provider.get());
        panel->OnSize(400, 300);
        Window()->init(view.get(), controller.get());
        view->setBounds({0, 0, 400, 300});
        device.dc = target->dc();
        Window()->setRepaint(true);
        Window()->paint(device);
        panel->focusGained();
        cells = view->getPainter();
        ASSERT_NE(cells, nullptr);
    }
    void TearDown() override
    {
        book->removeBookListener(view.get());
        panel.reset();
        controller.reset();
        provider.reset();
        PlainGrid::TearDown();
    }
    xlsWndAdapter* Window() { return panel->getAdapter(); }
    int Pointer(int type, int32_t x, int32_t y, unsigned flags = kLeft)
    {
        return Window()->getStatus(device, panel.get(), x, y, type, flags, true);
    }
    // The middle of a cell's pixels.
    int32_t X(int col) { return cells->getColList().getHeaderEnd() + 1 + 64 * col + 32; }
    int32_t Y(int row) { return cells->getRowList().getHeaderEnd() + 1 + 20 * row + 10; }
    xlsSelection& Selection() { return *view->getSheetViewInfo()->getSelection(); }
    // A rectangle over B3:C5, shown.
    xlsGRObject* Rectangle()
    {
        xlsGRObject* object = sheet->createObj(xlsGRObject::kRectangle);
        xlsPosRange& anchor = object->getAnchor();
        anchor.set(2, 1, 4, 2);
        anchor.m_top = anchor.m_left = 0;
        anchor.m_bottom = 256;
        anchor.m_right = 1024;
        cells->invalidateObjects();
        Window()->paint(device);
        return object;
    }

    Menus menus;
    std::unique_ptr<xlsSSController> controller;
    std::unique_ptr<xlsJDKAdapter> provider;
    std::unique_ptr<xlsWndPanel> panel;
    xlsPaintTarget device;
    xlsSheetPainter* cells = nullptr;
};

}  // namespace view_testing
