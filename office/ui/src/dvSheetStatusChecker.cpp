#include "ui/dvSheetStatusChecker.h"

#include "framework/proxy_pal.h"
#include "result_words.h"
#include "ui/evCompInterface.h"

namespace {

bool SameRange(const dvSheetRange& a, const dvSheetRange& b)
{
    return a.row1 == b.row1 && a.col1 == b.col1 && a.row2 == b.row2 && a.col2 == b.col2;
}

}  // namespace

bool dvSheetStatusChecker::IsCellSelected() const { return cell_.selected.col1 != -1; }

bool dvSheetStatusChecker::IsSingleCellSelected() const
{
    const dvSheetRange& s = cell_.selected;
    return IsCellSelected() && ((s.row1 == s.row2 && s.col1 == s.col2) || SameRange(s, cell_.active));
}

bool dvSheetStatusChecker::IsEmptyCell() const { return format_.cellState == 0; }

bool dvSheetStatusChecker::IsMergeCell() const
{
    return format_.cellState != -1 && (format_.cellState & kMergedCell) != 0;
}

bool dvSheetStatusChecker::IsSingleMergeCell() const
{
    const dvSheetRange& s = cell_.selected;
    return IsMergeCell() && s.row1 == s.row2 && s.col1 == s.col2;
}

bool dvSheetStatusChecker::IsModified() const { return engine_ != nullptr && engine_->DocumentModified_Editor() != 0; }

bool dvSheetStatusChecker::IsProtected() const
{
    if (engine_ == nullptr) {
        return false;
    }
    int index = 0;
    if (!ui_result::Succeeded(engine_->GetCurrentSheetIndex(&index))) {
        return false;
    }
    _tagEV_SHEET_INFO info{};
    return engine_->GetSheetInfo(&info, index) != 0 && dvSheetInfoFields::From(info).isProtected != 0;
}

int dvSheetStatusChecker::CanUndo() const { return !IsProtected() && (status_ & kUndoPossible) != 0 ? 1 : 0; }

int dvSheetStatusChecker::CanRedo() const { return !IsProtected() && (status_ & kRedoPossible) != 0 ? 1 : 0; }

int dvSheetStatusChecker::CanCut() const { return IsProtected() ? 0 : 1; }

int dvSheetStatusChecker::CanClipboard() { return proxy_pal_IClipBoard_IsData() != 0 ? 1 : 0; }

int dvSheetStatusChecker::CanPaste() const { return !IsProtected() && CanClipboard() != 0 ? 1 : 0; }

int dvSheetStatusChecker::OnUnprotectedSelection() const { return !IsProtected() && IsCellSelected() ? 1 : 0; }

int dvSheetStatusChecker::CanFont() const { return OnUnprotectedSelection(); }

int dvSheetStatusChecker::CanAlignment() const { return OnUnprotectedSelection(); }

int dvSheetStatusChecker::CanNumber() const { return OnUnprotectedSelection(); }

int dvSheetStatusChecker::CanCellAttribute() const { return OnUnprotectedSelection(); }

int dvSheetStatusChecker::CanInsert() const
{
    if (IsProtected()) {
        return 0;
    }
    return IsSingleCellSelected() || (IsCellSelected() && !IsEmptyCell()) ? 1 : 0;
}

int dvSheetStatusChecker::CanMerge() const
{
    return !IsProtected() && IsCellSelected() && !IsSingleCellSelected() ? 1 : 0;
}

int dvSheetStatusChecker::CanSplit() const { return !IsProtected() && IsMergeCell() ? 1 : 0; }

int dvSheetStatusChecker::CanEdit() const
{
    return !IsProtected() && objectType_ == kCellObject && IsCellSelected() ? 1 : 0;
}
