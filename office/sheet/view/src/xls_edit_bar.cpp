// The edit bar: the name box's text, built from the edit, the selected object or the
// selection, sent to the interface only when it changes.
#include "sheetview/xls_edit_bar.h"

#include <algorithm>
#include <vector>

#include "ebase/tq_text.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_text_area.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

// Drawing-object shape types that have a name box word of their own.
constexpr int kRectangle = 1;
constexpr int kOval = 3;
constexpr int kLine = 32;
constexpr int kPicture = 75;
constexpr int kFirstWordArt = 136;
constexpr int kLastWordArt = 175;
constexpr int kLastShapeType = 401;

const char* ShapeWord(int type)
{
    if (type == kRectangle) {
        return "Rectangle ";
    }
    if (type == kOval) {
        return "Oval ";
    }
    if (type == kLine) {
        return "Line ";
    }
    if (type == kPicture) {
        return "Picture ";
    }
    return type >= kFirstWordArt && type <= kLastWordArt ? "WordArt " : "AutoShape ";
}

}  // namespace

xlsEditBar::xlsEditBar(WindowType* window, xlsSSController* controller, std::unique_ptr<xlsTextArea> area)
    : m_controller(controller),
      m_view(controller->getView()),
      m_window(window),
      m_area(std::move(area)),
      m_nameBox(std::make_unique<xlsNameBox>(this))
{
    controller->setEdit(m_area.get());
    m_printAreaName = xlsDefinedName::getBuiltinName(xlsDefinedName::kPrintArea);
}

xlsEditBar::~xlsEditBar()
{
    if (m_controller->getEdit() == m_area.get()) {
        m_controller->setEdit(nullptr);
    }
}

void xlsEditBar::paint(xlsWindowDC& dc, int x, int y, int w, int h)
{
    checkLayout();
    dc.paint3dRect(x, y, w, h, true);
}

void xlsEditBar::checkLayout()
{
    const xlsBookViewInfo* info = m_controller->getBookViewInfo();
    if (info != nullptr && info->isShowEditBarCellRef() != m_showCellReference) {
        m_showCellReference = info->isShowEditBarCellRef();
        m_controller->invalidateEdit();
    }
}

xlsPalette* xlsEditBar::getPalette() const
{
    return m_view != nullptr && m_view->getBook() != nullptr ? m_view->getBook()->getPalette() : nullptr;
}

int xlsEditBar::getEditHeight() const { return m_area != nullptr ? m_area->getPreferredSize().bottom + 1 : 0; }

BString xlsEditBar::getSelectionArea() const
{
    const xlsSelection* selection = m_controller->getSelection();
    const xlsSheet* on = m_controller->getSheet();
    xlsCharBuffer out;
    for (int i = 0; selection != nullptr && on != nullptr && i < selection->getRangeCount(); ++i) {
        if (i > 0) {
            out.append(xlsLocal::getLocalInfo()->getListSeparator());
        }
        const xlsTRange& range = selection->getRange(i);
        xlsBook::formatRange(on, range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), true, true, true,
                             true, false, out);
    }
    return out.toString();
}

bool xlsEditBar::isDefiendNameArea(const BString& area)
{
    xlsBook* book = m_controller->getBook();
    const xlsSheet* on = m_controller->getSheet();
    const xlsSelection* selection = m_controller->getSelection();
    if (book == nullptr || on == nullptr || selection == nullptr) {
        return false;
    }
    for (int i = 0; i < book->getDefinedNameCount(); ++i) {
        const xlsDefinedName* name = book->getDefinedName(i);
        if (name == nullptr || !name->showInDlg() ||
            (name->getSheetNumber() != 0 && name->getSheetNumber() != on->getIndex() + 1)) {
            continue;
        }
        if (name->getFormula(book, selection->getActiveRow(), selection->getActiveCol(), 1) == area) {
            Show(name->getName());
            return true;
        }
    }
    return false;
}

void xlsEditBar::OnSelchange(const BString& name)
{
    if (name != m_printAreaName) {
        m_view->setSelection(name, 1);
    } else {
        m_view->setSelectionPrintArea(name);
    }
    if (auto* window = dynamic_cast<xlsWndAdapter*>(m_view->getAdapter())) {
        window->requestFocus();
    }
}

BString xlsEditBar::FunctionBeingTyped() const
{
    const xlsTextArea* area = m_controller->getCurCellEdit();
    const BString typed = area != nullptr ? area->getText().mid(1) : BString();
    for (const char* word : {"SUM", "MAX", "MIN", "AVERAGE", "COUNT"}) {
        if (typed.startsWith(BString(word))) {
            return BString(word);
        }
    }
    return BString("");
}

BString xlsEditBar::ObjectName() const
{
    xlsSelection* selection = m_controller->getSelection();
    xlsGRObject* object = selection != nullptr && selection->getObjectCount() > 0 ? selection->getObject(0) : nullptr;
    if (object == nullptr || object->getShapeType() < 1 || object->getShapeType() > kLastShapeType) {
        return BString();
    }
    if (!object->getName().isEmpty()) {
        return object->getName();
    }
    xlsCharBuffer word{BString(ShapeWord(object->getShapeType()))};
    word.append(object->getID());
    return word.toString();
}

BString xlsEditBar::CellReference() const
{
    const xlsSelection* selection = m_controller->getSelection();
    const xlsSheet* on = m_controller->getSheet();
    const xlsWndAdapter* window = dynamic_cast<xlsWndAdapter*>(m_view->getAdapter());
    bool dragging = window != nullptr && (window->isMouseDown() || xlsWndAdapter::isShiftDown());
    int32_t row = selection->getActiveRow();
    int32_t col = selection->getActiveCol();
    xlsTRange range = selection->getRangeCount() > 0 ? selection->getRange() : xlsTRange(row, col, row, col);
    if (range.isWholeRows() || range.isWholeCols()) {
        dragging = false;
    } else {
        if (const xlsMergedCells* merged = on->getMergedCells(row, col)) {
            row = merged->getRow1();
            col = merged->getCol1();
        }
        if (range.isSingleCell()) {
            dragging = false;
        } else {
            m_controller->GrowByMergedCells(range);
        }
    }
    xlsCharBuffer out;
    xlsBook::formatRange(row, col, range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), dragging ? 1 : 0,
                         out);
    return out.toString();
}

void xlsEditBar::update()
{
    checkLayout();
    if (!m_showCellReference || m_controller->getSelection() == nullptr || m_controller->getSheet() == nullptr) {
        return;
    }
    const BString area = getSelectionArea();
    const int bang = area.find(BChar('!'));
    if ((bang >= 0 && isDefiendNameArea(area.mid(static_cast<uint32_t>(bang + 1)))) || isDefiendNameArea(area)) {
        return;
    }
    BString text;
    if (m_controller->isEditingFormula()) {
        text = FunctionBeingTyped();
    } else if (m_view->getAdapter() != nullptr) {
        text = ObjectName();
        if (text.isEmpty()) {
            text = CellReference();
        }
    }
    Show(text);
}

void xlsEditBar::Show(const BString& text)
{
    if (text == m_shown) {
        return;
    }
    m_shown = text;
    if (!m_sink) {
        return;
    }
    if (text.isEmpty()) {
        m_sink(nullptr);
        return;
    }
    std::vector<uint16_t> units;
    for (uint32_t i = 0; i < text.length() && static_cast<int>(units.size()) < kNameBoxChars; ++i) {
        if (text.at(i).unicode != 0) {
            units.push_back(text.at(i).unicode);
        }
    }
    std::vector<char> bytes(kNameBoxBytes + 1, '\0');
    FennikWideCharToUTF8(units.data(), static_cast<int>(units.size()), bytes.data(), kNameBoxBytes);
    m_sink(bytes.data());
}
