#include "ui/dvSheetSubToolbar.h"

#include <iterator>

#include "ui/dvSheetEditor.h"
#include "ui/dvSheetStatusChecker.h"
#include "ui/dvWidget.h"

namespace {

int Always(const dvSheetStatusChecker&) { return 1; }
int Undo(const dvSheetStatusChecker& c) { return c.CanUndo(); }
int Redo(const dvSheetStatusChecker& c) { return c.CanRedo(); }
int Cut(const dvSheetStatusChecker& c) { return c.CanCut(); }
int Copy(const dvSheetStatusChecker&) { return dvSheetStatusChecker::CanCopy(); }
int Paste(const dvSheetStatusChecker& c) { return c.CanPaste(); }
int Clipboard(const dvSheetStatusChecker&) { return dvSheetStatusChecker::CanClipboard(); }
int Number(const dvSheetStatusChecker& c) { return c.CanNumber(); }
int Insert(const dvSheetStatusChecker& c) { return c.CanInsert(); }
int Chart(const dvSheetStatusChecker& c) { return c.IsCellSelected() && !c.IsEmptyCell() ? 1 : 0; }
int Function(const dvSheetStatusChecker& c) { return c.IsSingleCellSelected() ? 1 : 0; }
int CellAttribute(const dvSheetStatusChecker& c) { return c.CanCellAttribute(); }
int MergeOrSplit(const dvSheetStatusChecker& c) { return c.CanMerge() != 0 || c.CanSplit() != 0 ? 1 : 0; }

constexpr dvSheetSubToolbar::Item kItems[] = {
    {"save", Always, true, dvDocBase::kCommandSave},
    {"save_as", Always, false, dvDocBase::kCommandSaveAs},
    {"undo", Undo, false, dvEditor::kCommandUndo},
    {"redo", Redo, false, dvEditor::kCommandRedo},
    {"cut", Cut, false, dvEditor::kCommandCut},
    {"copy", Copy, false, dvEditor::kCommandCopy},
    {"paste", Paste, false, dvEditor::kCommandPaste},
    {"clipboard", Clipboard, true, dvEditor::kCommandClipboard},
    {"general", Number, false, dvSheetEditor::kCommandGeneral},
    {"number", Number, false, dvSheetEditor::kCommandNumber},
    {"currency", Number, false, dvSheetEditor::kCommandCurrency},
    {"date", Number, false, dvSheetEditor::kCommandDate},
    {"time", Number, false, dvSheetEditor::kCommandTime},
    {"percent", Number, false, dvSheetEditor::kCommandPercent},
    {"fraction", Number, false, dvSheetEditor::kCommandFraction},
    {"scientific", Number, false, dvSheetEditor::kCommandScientific},
    {"text", Number, false, dvSheetEditor::kCommandText},
    {"cells", Insert, false, dvSheetEditor::kCommandInsertCells},
    {"chart", Chart, false, dvSheetEditor::kCommandInsertChart},
    {"sheet", Always, false, dvSheetEditor::kCommandInsertSheet},
    {"function", Function, false, dvSheetEditor::kCommandInsertFunction},
    {"clear", CellAttribute, false, dvSheetEditor::kCommandClear},
    {"delete", CellAttribute, false, dvSheetEditor::kCommandDeleteCells},
    {"merge", MergeOrSplit, false, dvSheetEditor::kCommandMergeSplit},
};

}  // namespace

const dvSheetSubToolbar::Item* dvSheetSubToolbar::Items(size_t& count)
{
    count = std::size(kItems);
    return kItems;
}

dvSheetStatusChecker dvSheetSubToolbar::Checker(const dvSheetEditor& editor) { return editor.SheetChecker(); }
