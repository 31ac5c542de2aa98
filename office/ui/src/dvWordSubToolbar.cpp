#include "ui/dvWordSubToolbar.h"

#include <iterator>

#include "ui/dvStatusChecker.h"
#include "ui/dvWidget.h"
#include "ui/dvWordEditor.h"

namespace {

int Always(const dvStatusChecker&) { return 1; }
int Undo(const dvStatusChecker& c) { return c.CanUndo(); }
int Redo(const dvStatusChecker& c) { return c.CanRedo(); }
int Cut(const dvStatusChecker& c) { return c.CanCut(); }
int Copy(const dvStatusChecker& c) { return c.CanCopy(); }
int Paste(const dvStatusChecker& c) { return c.CanPaste(); }
int Clipboard(const dvStatusChecker&) { return dvStatusChecker::CanClipboard(); }
int Insert(const dvStatusChecker&) { return dvStatusChecker::CanInsert(); }
int InsertWithCaret(const dvStatusChecker& c) { return c.CanInsertWithCaret(); }
int CellAttribute(const dvStatusChecker& c) { return c.CanCellAttribute(); }

constexpr dvWordSubToolbar::Item kItems[] = {
    {"save", Always, true, dvDocBase::kCommandSave},
    {"save_as", Always, false, dvDocBase::kCommandSaveAs},
    {"undo", Undo, false, dvEditor::kCommandUndo},
    {"redo", Redo, false, dvEditor::kCommandRedo},
    {"cut", Cut, false, dvEditor::kCommandCut},
    {"copy", Copy, false, dvEditor::kCommandCopy},
    {"paste", Paste, false, dvEditor::kCommandPaste},
    {"clipboard", Clipboard, true, dvEditor::kCommandClipboard},
    {"image", Insert, true, dvWordEditor::kCommandPickImage},
    {"camera", Insert, true, dvWordEditor::kCommandCamera},
    {"shape", Insert, false, dvWordEditor::kCommandInsertShape},
    {"hyperlink", InsertWithCaret, false, dvWordEditor::kCommandHyperLink},
    {"bookmark", Insert, false, dvWordEditor::kCommandBookmark},
    {"table", Insert, false, dvWordEditor::kCommandInsertTable},
    {"insert_cells", CellAttribute, false, dvWordEditor::kCommandInsertCells},
    {"delete_cells", CellAttribute, false, dvWordEditor::kCommandDeleteCells},
    {"select_cells", CellAttribute, false, dvWordEditor::kCommandSelectCells},
    {"split_cells", CellAttribute, false, dvWordEditor::kCommandSplitCells},
};

}  // namespace

const dvWordSubToolbar::Item* dvWordSubToolbar::Items(size_t& count)
{
    count = std::size(kItems);
    return kItems;
}

dvStatusChecker dvWordSubToolbar::Checker(const dvWordEditor& editor)
{
    return dvStatusChecker(editor.GetZADInfo(), editor.GetObjectType());
}
