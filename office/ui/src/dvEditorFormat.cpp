#include <new>

#include "ui/dvEditor.h"
#include "ui/dvFillBorders.h"
#include "ui/dvFont.h"
#include "ui/dvObjectInfo.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvShape.h"

namespace {

const char* FontLayoutOf(unsigned mode)
{
    switch (mode) {
        case dvEditor::kModeSlide: return dvFont::kSlideLayout;
        case dvEditor::kModeSheet: return dvFont::kSheetLayout;
        default: return dvFont::kWordLayout;
    }
}

}  // namespace

dvViewGroup* dvEditor::OpenFormatDialog(FormatDialog which)
{
    dvViewGroup* dialog = nullptr;
    switch (which) {
        case FormatDialog::kFont: dialog = dvOpenCreated(new (std::nothrow) dvFont, this, FontLayoutOf(mode_)); break;
        case FormatDialog::kFillBorders: dialog = dvOpenCreated(new (std::nothrow) dvFillBorders, this); break;
        case FormatDialog::kShape:
        case FormatDialog::kShapeLine:
            dialog = dvOpenCreated(new (std::nothrow) dvShape, this, which == FormatDialog::kShapeLine ? 1 : 0);
            break;
    }
    if (dialog != nullptr) {
        dialog->SetOnDismissListener(this);
    }
    return dialog;
}

bool dvEditor::FillBorderFormat(FormatDialog& which) const
{
    const dvStatusChecker can = Checker();
    if (can.CanCellAttribute() != 0) {
        which = FormatDialog::kFillBorders;
        return true;
    }
    if (can.CanShape() != 0) {
        which = GetObjectType() == kEditObjectLine ? FormatDialog::kShapeLine : FormatDialog::kShape;
        return true;
    }
    return false;
}
