// A book of even cells, 64 by 20 pixels at 96 dpi with no headers (one sheet unless asked),
// drawn on a white device: cell (r, c) starts at (64 c, 20 r). The view's painting tests
// start from it.
#pragma once

#include <cstdint>
#include <memory>

#include "base_fixture.h"
#include "book_fixture.h"
#include "device_target.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_window_dc.h"

namespace view_testing {

constexpr int32_t kRedIndex = 10;  // palette entries of the default palette
constexpr int32_t kBlueIndex = 12;
constexpr int32_t kColumnTwips = 960;  // 64 pixels
constexpr int32_t kRowTwips = 300;     // 20 pixels

// A new book whose first font is DejaVu Sans of 10 points (the fonts started first).
inline std::unique_ptr<xlsBook> DejaVuBook(int sheets = 1)
{
    std::unique_ptr<xlsBook> book = book_testing::NewBook(sheets);
    book->getFont(0)->setFont(200, BString("DejaVu Sans"), false, false);
    return book;
}

class PlainGrid : public base_testing::EngineBase {
protected:
    PlainGrid(int32_t width, int32_t height, int sheets = 1) : width_(width), height_(height), sheets_(sheets) {}
    void SetUp() override
    {
        EngineBase::SetUp();
        StartFonts();
        book = DejaVuBook(sheets_);
        book->setColWidthInTwips(true);
        for (int i = 0; i < book->getSheetCount(); ++i) {
            xlsSheet* each = book->getSheet(i);
            each->setDefaultColWidth(kColumnTwips);
            each->setColWidth(0, xlsTRange::kLastCol, kColumnTwips, false);
            each->setRowHeight(0, xlsTRange::kLastRow, kRowTwips, false, false);
            each->getViewInfo()->setShowRowHeading(false);
            each->getViewInfo()->setShowColHeading(false);
        }
        sheet = book->getSheet(0);
        target = std::make_unique<DeviceTarget>(width_, height_);
        dc = std::make_unique<xlsWindowDC>(book.get(), target->dc(), 96, 96);
    }
    void TearDown() override
    {
        view.reset();
        dc.reset();
        target.reset();
        book.reset();
        EndFonts();
        EngineBase::TearDown();
    }

    std::unique_ptr<xlsBook> book;
    xlsSheet* sheet = nullptr;
    std::unique_ptr<DeviceTarget> target;
    std::unique_ptr<xlsWindowDC> dc;
    std::unique_ptr<xlsSSView> view;

private:
    int32_t width_, height_;
    int sheets_;
};

}  // namespace view_testing
