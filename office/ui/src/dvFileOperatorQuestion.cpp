// The file operator's boxes: the overwrite questions for a file and a folder, the message
// that a folder cannot be copied into itself, and the toast of a rename whose name is taken.
#include <cstring>

#include "common/tqWString.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvFileOperator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvMsgBox.h"
#include "ui_strings.h"

namespace {

constexpr int kCodePage = 70;

struct Box {
    const char* layout;
    const char* text;  // the format naming the item in "filename", or null
};

Box BoxOf(dvFileOperatorQuestion::eKind kind)
{
    switch (kind) {
        case dvFileOperatorQuestion::kFile: return {"dvOverwritePopup", "FILE_OVERWRITE_ALERT"};
        case dvFileOperatorQuestion::kFolder: return {"dvFolderOverwritePopup", "FOLDER_OVERWRITE_ALERT"};
        default: return {"dvSubFolderCopyMsgBox", nullptr};
    }
}

void Named(tqWString& text, const char* format, const char* name)
{
    tqWString wide;
    dvFileUtils::StringToWString(wide, name, kCodePage);
    ui_strings::Format(text, ui_strings::Get(format), wide.GetWStr());
}

}  // namespace

int dvFileOperatorQuestion::Open(dvViewGroup* form, eKind kind, const char* name)
{
    Forget();
    const Box box = BoxOf(kind);
    box_ = dvMsgBox::open(form, box.layout, 0);
    if (box_ == nullptr) {
        return 0;
    }
    kind_ = kind;
    box_->SetPopupEventListener(this);
    box_->SetOnDismissListener(this);
    if (box.text != nullptr) {
        tqWString text;
        Named(text, box.text, name);
        if (!text.IsEmpty()) {
            ui_strings::Show(box_->GetView(), "filename", text.GetWStr());
        }
    }
    return 1;
}

void dvFileOperatorQuestion::Forget()
{
    if (box_ != nullptr) {
        box_->SetPopupEventListener(nullptr);
        box_->SetOnDismissListener(nullptr);
        box_->Close();
        box_ = nullptr;
    }
    kind_ = kNone;
}

bool dvFileOperatorQuestion::AppliesToAll() const
{
    const auto* check = box_ != nullptr && box_->GetView() != nullptr
                            ? dynamic_cast<const dvToggleButtonWidget*>(box_->GetView()->FindWidgetById("CheckButton"))
                            : nullptr;
    return check != nullptr && check->IsSelected();
}

int dvFileOperatorQuestion::Answer(const dvWidget& button, bool yes)
{
    if (box_ == nullptr || (box_->GetPositiveButton() != &button && box_->GetNegativeButton() != &button)) {
        return 0;
    }
    const bool all = AppliesToAll();
    // The box is closing; the answer may open the next question at once.
    box_->SetOnDismissListener(nullptr);
    box_->SetPopupEventListener(nullptr);
    Tell(yes, all);
    return 1;
}

void dvFileOperatorQuestion::Tell(bool yes, bool all)
{
    const eKind kind = kind_;
    box_ = nullptr;
    kind_ = kNone;
    if (kind == kFile) {
        owner_.AnswerFileOverwrite(yes, all);
    } else if (kind == kFolder) {
        owner_.AnswerFolderOverwrite(yes, all);
    } else {
        owner_.Resume();
    }
}

void dvFileOperatorQuestion::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group != box_) {
        return;
    }
    // Closed without an answer: the item asked about is skipped, the message read.
    Tell(false, false);
}

void dvFileOperator::TellNameTaken(const char* path)
{
    char name[kDvaNameLength];
    char folder[kDvaPathLength];
    if (dvFileUtils::SplitFileNameAndPath(path, name, sizeof(name), folder, sizeof(folder)) == 0) {
        return;
    }
    tqWString text;
    Named(text, "FILE_OVERWRITE_ALERT", name);
    if (!text.IsEmpty()) {
        ui_strings::Toast(text.GetWStr(), 0);
    }
}
