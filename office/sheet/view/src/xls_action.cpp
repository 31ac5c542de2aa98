// The action object: each operation on every selected sheet of the view's book.
#include "sheetview/xls_action.h"

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"

xlsAction::xlsAction(xlsSSView* view, xlsSSController* controller) : m_view(view), m_controller(controller) {}

void xlsAction::start() {}
int xlsAction::getNext() { return 0; }
bool xlsAction::contains(int) const { return false; }
bool xlsAction::contains(int, int) const { return false; }
int xlsAction::setText(int, int, const BString&) { return 0; }
int xlsAction::setNumber(int, int, double) { return 0; }
int xlsAction::setLogical(int, int, bool) { return 0; }
int xlsAction::setFormula(int, int, bool, const BString&, int) { return 0; }
int xlsAction::enter(xlsBookListener*, int, int, const BString&) { return 0; }
int xlsAction::enterArrayFormula(xlsBookListener*, int, int, int, int, const BString&) { return 0; }
int xlsAction::setTopLeftText(const BString&) { return 0; }
int xlsAction::setRowText(int, const BString&) { return 0; }
int xlsAction::setColText(int, const BString&) { return 0; }
int xlsAction::setRowHidden(int, int, bool) { return 0; }
int xlsAction::setColHidden(int, int, bool) { return 0; }
int xlsAction::setRowHeight(int, int, int, bool, bool) { return 0; }
int xlsAction::setColWidth(int, int, int, bool) { return 0; }
int xlsAction::setColWidthInTwips(int, int, int, bool) { return 0; }
int xlsAction::setHeaderWidth(int) { return 0; }
int xlsAction::setHeaderHeight(int) { return 0; }
int xlsAction::setDefaultRowHeight(int, bool) { return 0; }
int xlsAction::setDefaultColWidth(int) { return 0; }
int xlsAction::setEnableProtection(bool, bool) { return 0; }
int xlsAction::objectSendToBack() { return 0; }
int xlsAction::objectBringToFront() { return 0; }
int xlsAction::copyRange(const xlsTRange&, const xlsTRange&, int, bool, int) { return 0; }
int xlsAction::copyRange(int, int, int, int, xlsSheet*, int, int, int, int, int) { return 0; }
int xlsAction::copyRight() { return 0; }
int xlsAction::copyDown() { return 0; }
int xlsAction::clearRange(int, int, int, int, bool, int, int, bool) { return 0; }
int xlsAction::clearRange(const xlsTRange&, bool, int, int, bool) { return 0; }
int xlsAction::isEmpty(int, int, int, int) { return 1; }
int xlsAction::moveRange(int, int, int, int, int, int, bool, bool, xlsSSUndoableEdit*) { return 0; }
int xlsAction::insertRange(int, int, int, int, int, xlsSSUndoableEdit*) { return 0; }
int xlsAction::deleteRange(int, int, int, int, int, xlsSSUndoableEdit*) { return 0; }
int xlsAction::checkLocked(int) { return 1; }
int xlsAction::checkLocked(int, int, int, int, int) { return 1; }
int xlsAction::checkLocked(const xlsTRange&, int) { return 1; }
