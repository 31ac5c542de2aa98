// The question a list row's delete button asks before its row goes ("dvDeleteConfirmMsgBox"),
// over a form that hears its answers and its dismissal: one open at a time, the row that
// asked found again by its place in the list when the answer is yes.
#pragma once

#include "ui/dvViewGroup.h"

class dvMsgBox;

class dvRowDeleteQuestion {
public:
    dvRowDeleteQuestion() = default;
    ~dvRowDeleteQuestion() { Close(); }
    dvRowDeleteQuestion(const dvRowDeleteQuestion&) = delete;
    dvRowDeleteQuestion& operator=(const dvRowDeleteQuestion&) = delete;

    // The box over `form`, asked by the delete button `button` of a list row, unless one is
    // open already.
    template <class Form>
    void Ask(Form* form, const dvWidget& button)
    {
        Ask(form, form, form, button);
    }
    // The place now in its list of the row whose button asked, when `button` is the open box's
    // enabled yes: the question is then over. -1 for any other button.
    long TakeYes(const dvWidget& button);
    // True when `button` is the open box's no: the question is then over.
    bool TakeNo(const dvWidget& button);
    // The box gone by itself (`group` is it): the question is over.
    void OnDismissed(const dvViewGroup& group);
    // An open box closed, its answers no longer heard.
    void Close();
    dvMsgBox* GetBox() const { return box_; }

private:
    void Ask(dvViewGroup* form, dvIPopupEventListener* answers, dvIDismissEventListener* dismissal,
             const dvWidget& button);
    void Forget();

    dvMsgBox* box_ = nullptr;
    const dvWidget* button_ = nullptr;
};
