#include "ui/dvWordSubToolbar.h"

#include "ui/dvIME.h"
#include "ui/dvStatusChecker.h"
#include "ui/dvWidget.h"
#include "ui/dvWordEditor.h"
#include "ui/mfMMIFramework.h"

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

const dvWordSubToolbar::Item* dvWordSubToolbar::FindItem(const dvWidget& widget)
{
    for (const Item& item : kItems) {
        if (widget.IsID(item.id)) {
            return &item;
        }
    }
    return nullptr;
}

int dvWordSubToolbar::Create(dvViewGroup* parent, int x, const char* layoutId)
{
    if (dvPopupWindow::Create(parent, layoutId, 1, 0) == 0) {
        return 0;
    }
    if (dvViewGroup* view = GetView()) {
        for (dvWidget* w = view->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
            if (w->IsFocusable()) {
                UpdateItem(*w);
                w->SetOnClickListener(this);
            }
        }
    }
    SetOutsideTouchable(1);
    SetArrow(kArrowBottom, x, 0, kArrowDrawable);
    return 1;
}

void dvWordSubToolbar::UpdateItem(dvWidget& item)
{
    const Item* found = ItemOf(item);
    const int enabled = found != nullptr && editor_ != nullptr
                            ? found->enabled(dvStatusChecker(editor_->GetZADInfo(), editor_->GetObjectType()))
                            : 0;
    item.SetEnable(enabled != 0 ? 1 : 0);
}

int dvWordSubToolbar::OnWidgetClicked(const dvWidget& widget)
{
    if (dvPopupWindow::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    const Item* item = ItemOf(widget);
    if (!widget.IsEnabled() || item == nullptr) {
        return 1;
    }
    dvWordEditor* editor = editor_;
    Close();
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->PostMessage(dvIME::kEndComposition, 0, 0);
        if (item->hidesKeypad) {
            frame->PostMessage(dvIME::kHideKeypad, 0, 0);
        }
    }
    if (editor != nullptr) {
        editor->PostMessage(dvViewGroup::kCommandMessage, item->command, 0);
    }
    return 1;
}
