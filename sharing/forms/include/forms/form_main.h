#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "forms/form_common.h"
#include "kwd/ui/controls/popup.h"

namespace Vexel {

class Web2MobileContentManager;

// The forms `SwitchForm` knows by type.
enum FormType : int {
    FORM_TYPE_NONE = 0,
    FORM_TYPE_CONTENT_BOX = 2,
    FORM_TYPE_SETTINGS = 4,
    FORM_TYPE_CONTENT_SELECT = 5,
    FORM_TYPE_VIEW_URL = 7,
    FORM_TYPE_VIEW_IMAGE = 8,
    FORM_TYPE_VIEW_VIDEO = 9,
    FORM_TYPE_VIEW_TEXT = 10,
    FORM_TYPE_VIEW_LOCATION = 11,
    FORM_TYPE_VIEW_NUMBER = 12,
    FORM_TYPE_BUDDY_DETAIL = 13,
    FORM_TYPE_APP_INFORMATION = 15,
    FORM_TYPE_PROFILE = 16,
    FORM_TYPE_MEMORY_STATUS = 17,
    FORM_TYPE_FRIEND_REQUESTS = 18,
    FORM_TYPE_CONTENT_POST = 19,
    FORM_TYPE_INBOX = 20,
    FORM_TYPE_FRIENDS = 21,
    FORM_TYPE_SHARE_FRIENDS = 22,
    FORM_TYPE_FACEBOOK = 23,
    FORM_TYPE_FACEBOOK_SIGNIN = 24,
    FORM_TYPE_VIEW_LOCATION_FULL = 25,
    FORM_TYPE_ABOUT = 27,
    FORM_TYPE_DEBUG_LOG = 28,
};
constexpr int kFormTypeCount = 29;

// The viewer form of a content type letter ("U", "I", "T", "V", "M", "P"); 0 for another.
int ViewerFormTypeOfLetter(const Kwd::Base::String& letter);

// The app's root form and form switcher: every screen change goes through SwitchForm, which
// creates the new form, makes it current and destroys the one it replaces. It also owns the
// app's one message box.
class FormMain : public FormCommon {
public:
    // A new form of `type` for `SwitchForm(type, text, arg, ...)`, or null for a type without one.
    using FormFactory = std::function<FormCommon*(int type, const wchar_t* text, int arg)>;

    FormMain(Web2MobileContentManager* manager, FormFactory factory);
    ~FormMain() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;

    // Shows the form of `type` (7404 to the current one when it is of that type already);
    // `previous` (when 0 or more) becomes the type to go back to, else the replaced form's.
    void SwitchForm(int type, const wchar_t* text = nullptr, int arg = -1, int previous = -1);
    // The viewer of a content type letter, going back to the content box.
    void ShowContentDetailView(const Kwd::Base::String& contentId, const Kwd::Base::String& letter);
    // Back to the previous form type.
    void GoBack() { SwitchForm(previousType_); }

    Kwd::Ui::Controls::Form* GetCurrentForm() const { return current_; }
    int GetCurrentFormType() const { return currentType_; }
    int GetPreviousFormType() const { return previousType_; }
    int GetSavedListPosition(int type) const;
    void SetSavedListPosition(int type, int position);
    // The loading animation's frame, 0 to 9.
    int GetAnimationFrame() const { return animationFrame_; }
    void AdvanceAnimationFrame() { animationFrame_ = (animationFrame_ + 1) % 10; }

    // Modal boxes of resource texts (a box still shown goes first); the modal result.
    int MsgBox(const Kwd::Base::String& titleId, const Kwd::Base::String& textId,
               Kwd::Ui::Controls::MessageBoxStyle style, unsigned long timeout);
    int MsgBox(const Kwd::Base::String& titleId, const Kwd::Base::String& formatId, int value,
               Kwd::Ui::Controls::MessageBoxStyle style, unsigned long timeout = 0);
    int MsgBoxDirectStr(const Kwd::Base::String& title, const Kwd::Base::String& text,
                        Kwd::Ui::Controls::MessageBoxStyle style, unsigned long timeout);
    void HideMsgBox();
    // Deletes the forms that SwitchForm replaced (their own handlers may still have been on
    // the stack when they were replaced, so they go on a later turn).
    void RemoveRetiredForms();

    // How tests and hosts without fingers answer boxes: when set, a box is not shown and this
    // gives its result.
    using BoxAnswer = std::function<int(const Kwd::Base::String& title, const Kwd::Base::String& text)>;
    void SetBoxAnswer(BoxAnswer answer) { boxAnswer_ = std::move(answer); }

private:
    Web2MobileContentManager* manager_;
    FormFactory factory_;
    Kwd::Ui::Controls::Form* current_ = this;
    int currentType_ = FORM_TYPE_NONE;
    int previousType_ = FORM_TYPE_NONE;
    std::array<int, kFormTypeCount> savedPositions_;
    std::vector<Kwd::Ui::Controls::Form*> retired_;  // the frame's, until removed
    std::unique_ptr<Kwd::Ui::Controls::MessageBox> box_;
    BoxAnswer boxAnswer_;
    int animationFrame_ = 0;
};

}  // namespace Vexel
