#include "ui/dvRowDeleteQuestion.h"

#include "ui/dvLayout.h"
#include "ui/dvMsgBox.h"
#include "ui/dvWidget.h"

void dvRowDeleteQuestion::Ask(dvViewGroup* form, dvIPopupEventListener* answers, dvIDismissEventListener* dismissal,
                              const dvWidget& button)
{
    if (box_ != nullptr) {
        return;
    }
    box_ = dvMsgBox::open(form, "dvDeleteConfirmMsgBox", 0);
    if (box_ != nullptr) {
        box_->SetPopupEventListener(answers);
        box_->SetOnDismissListener(dismissal);
        button_ = &button;
    }
}

void dvRowDeleteQuestion::Forget()
{
    box_->SetPopupEventListener(nullptr);
    box_->SetOnDismissListener(nullptr);
    box_ = nullptr;
    button_ = nullptr;
}

long dvRowDeleteQuestion::TakeYes(const dvWidget& button)
{
    if (box_ == nullptr || box_->GetPositiveButton() != &button || !button.IsEnabled()) {
        return -1;
    }
    // The row's place now: rows before it may have gone since its button was made.
    const dvLayout* body = button_ != nullptr ? button_->GetParentLayout() : nullptr;
    const dvWidget* row = body != nullptr ? body->GetParentWidget() : nullptr;
    const auto* item = row != nullptr ? dynamic_cast<const dvListItem*>(row->GetUserData()) : nullptr;
    Forget();
    return item != nullptr ? static_cast<long>(item->GetIndex()) : -1;
}

bool dvRowDeleteQuestion::TakeNo(const dvWidget& button)
{
    if (box_ == nullptr || box_->GetNegativeButton() != &button) {
        return false;
    }
    Forget();
    return true;
}

void dvRowDeleteQuestion::OnDismissed(const dvViewGroup& group)
{
    if (&group == box_) {
        Forget();
    }
}

void dvRowDeleteQuestion::Close()
{
    if (box_ != nullptr) {
        dvMsgBox* box = box_;
        Forget();
        box->Close();
    }
}
