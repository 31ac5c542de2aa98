#include "ui/dvWordEditor.h"

#include <new>

#include "common/pl_shell.h"
#include "ui/dvBookmark.h"
#include "ui/dvBulletNumbering.h"
#include "ui/dvColumns.h"
#include "ui/dvEditorToolbar.h"
#include "ui/dvHyperLink.h"
#include "ui/dvIME.h"
#include "ui/dvInsertShape.h"
#include "ui/dvInsertTable.h"
#include "ui/dvMenu.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvParagraph.h"
#include "ui/dvSettings.h"
#include "ui/dvTableCells.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/dvWidget.h"
#include "ui/dvWordSubToolbar.h"
#include "ui/dvZoom.h"
#include "ui/evCompInterface.h"

namespace {

// The editing state's word 0 while a selection is being typed over.
constexpr int32_t kTypingState = 2;

// The word editor's sub-toolbar of a toolbar button, null for the buttons that open a dialog.
const char* WordSubToolbarOf(const dvWidget& button)
{
    static const struct {
        const char* button;
        const char* layout;
    } kSubToolbars[] = {
        {"save", "dvWordEditor_SubToolbar_Save"},   {"undo", "dvWordEditor_SubToolbar_Undo"},
        {"edit", "dvWordEditor_SubToolbar_Edit"},   {"insert", "dvWordEditor_SubToolbar_Insert"},
        {"table", "dvWordEditor_SubToolbar_Table"},
    };
    for (const auto& entry : kSubToolbars) {
        if (button.IsID(entry.button)) {
            return entry.layout;
        }
    }
    return nullptr;
}

// The dialog a command or a menu item opens.
bool DialogOfCommand(uint8_t command, dvWordDialog& which)
{
    switch (command) {
        case dvWordEditor::kCommandInsertShape: which = dvWordDialog::kInsertShape; return true;
        case dvWordEditor::kCommandHyperLink: which = dvWordDialog::kHyperLink; return true;
        case dvWordEditor::kCommandBookmark: which = dvWordDialog::kBookmark; return true;
        case dvWordEditor::kCommandInsertTable: which = dvWordDialog::kInsertTable; return true;
        case dvWordEditor::kCommandInsertCells: which = dvWordDialog::kInsertCells; return true;
        case dvWordEditor::kCommandDeleteCells: which = dvWordDialog::kDeleteCells; return true;
        case dvWordEditor::kCommandSelectCells: which = dvWordDialog::kSelectCells; return true;
        case dvWordEditor::kCommandSplitCells: which = dvWordDialog::kSplitCells; return true;
        default: return false;
    }
}

}  // namespace

dvWordEditor::~dvWordEditor() { dvEditor::Destroy(); }

const char* dvWordEditor::SubToolbarOf(const dvWidget& button) const { return WordSubToolbarOf(button); }

int dvWordEditor::Create(dvViewGroup* parent) { return dvEditor::Create(parent, kLayout); }

int dvWordEditor::OnBeforeShowMenu(dvMainMenuContext* menu)
{
    if (menu != nullptr) {
        menu->SetCheck("reflowtext", reflow_);
    }
    return 1;
}

dvViewGroup* dvWordEditor::OpenDialog(dvWordDialog which)
{
    dvViewGroup* dialog = nullptr;
    switch (which) {
        case dvWordDialog::kZoom: dialog = dvOpenCreated(new (std::nothrow) dvZoom, this, "dvZoom"); break;
        case dvWordDialog::kSettings: dialog = dvOpenCreated(new (std::nothrow) dvSettings, this); break;
        case dvWordDialog::kFont: dialog = OpenFormatDialog(FormatDialog::kFont); break;
        case dvWordDialog::kFillBorders: dialog = OpenFormatDialog(FormatDialog::kFillBorders); break;
        case dvWordDialog::kShape: dialog = OpenFormatDialog(FormatDialog::kShape); break;
        case dvWordDialog::kShapeLine: dialog = OpenFormatDialog(FormatDialog::kShapeLine); break;
        case dvWordDialog::kColumns: dialog = dvOpenCreated(new (std::nothrow) dvColumns, this); break;
        case dvWordDialog::kHyperLink: dialog = dvOpenCreated(new (std::nothrow) dvHyperLink, this); break;
        case dvWordDialog::kInsertTable: dialog = dvOpenCreated(new (std::nothrow) dvInsertTable, this); break;
        case dvWordDialog::kInsertCells: dialog = dvOpenCreated(new (std::nothrow) dvInsertCells, this); break;
        case dvWordDialog::kDeleteCells: dialog = dvOpenCreated(new (std::nothrow) dvDeleteCells, this); break;
        case dvWordDialog::kSelectCells: dialog = dvOpenCreated(new (std::nothrow) dvSelectCells, this); break;
        case dvWordDialog::kSplitCells: dialog = dvOpenCreated(new (std::nothrow) dvSplitCells, this); break;
        case dvWordDialog::kParagraph: dialog = dvOpenCreated(new (std::nothrow) dvParagraph, this); break;
        case dvWordDialog::kBulletNumbering: dialog = dvOpenCreated(new (std::nothrow) dvBulletNumbering, this); break;
        case dvWordDialog::kBookmark: dialog = dvOpenCreated(new (std::nothrow) dvBookmark, this); break;
        case dvWordDialog::kInsertShape: dialog = dvOpenCreated(new (std::nothrow) dvInsertShape, this); break;
    }
    if (dialog != nullptr) {
        dialog->SetOnDismissListener(this);
    }
    return dialog;
}

int dvWordEditor::OnMenuClicked(const dvWidget& item)
{
    if (dvEditor::OnMenuClicked(item) != 0) {
        return 1;
    }
    if (item.IsID("readmode")) {
        ChangeMode(1);
    } else if (item.IsID("zoom")) {
        OpenDialog(dvWordDialog::kZoom);
    } else if (item.IsID("reflowtext")) {
        PostCommand(kCommandReflow);
    } else if (item.IsID("findreplace")) {
        PostCommand(kCommandFindReplace);
    } else if (item.IsID("columns")) {
        OpenDialog(dvWordDialog::kColumns);
    } else if (item.IsID("setting")) {
        OpenDialog(dvWordDialog::kSettings);
    } else {
        return 0;
    }
    return 1;
}

int dvWordEditor::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    if (dvEditor::OnCommand(command, value) != 0) {
        return 1;
    }
    const auto code = static_cast<uint8_t>(command);
    dvWordDialog which{};
    if (DialogOfCommand(code, which)) {
        OpenDialog(which);
        return 1;
    }
    switch (code) {
        case kCommandReflow:
            if (evCompInterface* engine = Engine()) {
                reflow_ == 0 ? engine->SetWebMode() : engine->SetPrintMode();
            }
            reflow_ = reflow_ == 0 ? 1 : 0;
            return 1;
        case kCommandPickImage: pl_IShell_PickImage(); return 1;
        case kCommandCamera: pl_IShell_CaptureCamera(); return 1;
        default: return 0;
    }
}

bool dvWordEditor::FillBorderDialog(dvWordDialog& which) const
{
    FormatDialog format{};
    if (!FillBorderFormat(format)) {
        return false;
    }
    which = format == FormatDialog::kFillBorders ? dvWordDialog::kFillBorders
            : format == FormatDialog::kShapeLine ? dvWordDialog::kShapeLine
                                                 : dvWordDialog::kShape;
    return true;
}

dvPopupWindow* dvWordEditor::OpenSubToolbar(const dvWidget& button, const char* layoutId)
{
    return OpenSubToolbarFor<dvWordSubToolbar>(this, button, layoutId);
}

int dvWordEditor::OnWidgetClicked(const dvWidget& widget)
{
    if (dvEditor::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (const char* layout = SubToolbarOf(widget)) {
        OpenSubToolbar(widget, layout);
        return 0;
    }
    dvWordDialog which{};
    if (widget.IsID("font")) {
        which = dvWordDialog::kFont;
    } else if (widget.IsID("paragraph")) {
        which = dvWordDialog::kParagraph;
    } else if (widget.IsID("bullet_number")) {
        which = dvWordDialog::kBulletNumbering;
    } else if (!widget.IsID("fill_border") || !FillBorderDialog(which)) {
        return 0;
    }
    OpenDialog(which);
    return 0;
}

void dvWordEditor::OnViewGroupDismiss(const dvViewGroup& group)
{
    dvEditor::OnViewGroupDismiss(group);
    if (dvEditorToolbar* toolbar = GetToolbar()) {
        toolbar->UnselectAll();
    }
}

int dvWordEditor::OnWidgetDoubleTouch(const dvWidget& widget, const dvTouchEventInfo& info)
{
    const int handled = dvEditor::OnWidgetDoubleTouch(widget, info);
    const bool typing = Checker().CanEdit() != 0 || (KeypadShown() && GetZADInfo().state == kTypingState);
    ActivateEditMode(typing ? 1 : 0);
    return handled;
}
