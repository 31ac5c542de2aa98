#include "forms/form_main.h"

#include <string>

#include "app/marlo/util.h"
#include "content/user_events.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/frame.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using namespace Kwd::Ui::Controls;

int ViewerFormTypeOfLetter(const String& letter)
{
    std::string trimmed = letter.ToUtf8();
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    static const std::pair<const char*, int> kViewers[] = {
        {"U", FORM_TYPE_VIEW_URL},  {"I", FORM_TYPE_VIEW_IMAGE},    {"V", FORM_TYPE_VIEW_VIDEO},
        {"T", FORM_TYPE_VIEW_TEXT}, {"M", FORM_TYPE_VIEW_LOCATION}, {"P", FORM_TYPE_VIEW_NUMBER},
    };
    for (const auto& [code, type] : kViewers) {
        if (trimmed == code) {
            return type;
        }
    }
    return 0;
}

FormMain::FormMain(Web2MobileContentManager* manager, FormFactory factory)
    : manager_(manager), factory_(std::move(factory))
{
    savedPositions_.fill(-1);
}

FormMain::~FormMain() = default;

result FormMain::OnInitializing() { return E_SUCCESS; }

result FormMain::OnTerminating()
{
    retired_.clear();  // the frame deletes them with the rest
    box_.reset();
    return E_SUCCESS;
}

void FormMain::SwitchForm(int type, const wchar_t* text, int arg, int previous)
{
    if (current_ != this && type == currentType_) {
        if (auto* form = dynamic_cast<FormCommon*>(current_)) {
            form->OnUserEventReceivedN(USER_EVENT_THUMBNAIL_LOADED, nullptr);
        }
        return;
    }
    FormCommon* created = factory_ ? factory_(type, text, arg) : nullptr;
    if (!created) {
        return;
    }
    Frame* frame = Frame::GetInstance();
    if (!frame || IsFailed(frame->AddControl(*created))) {
        delete created;
        return;
    }
    Form* replaced = current_;
    frame->SetCurrentForm(*created);
    current_ = created;
    if (replaced != this) {
        replaced->SetShowState(false);
        retired_.push_back(replaced);
        Web2Mobile* app = Web2Mobile::GetRunning();
        if (!app || IsFailed(app->SendUserEvent(USER_EVENT_REMOVE_RETIRED_FORMS, nullptr))) {
            RemoveRetiredForms();
        }
    }
    previousType_ = previous >= 0 ? previous : currentType_;
    currentType_ = type;
    created->Draw();
    created->Show();
}

void FormMain::RemoveRetiredForms()
{
    Frame* frame = Frame::GetInstance();
    std::vector<Form*> retired;
    retired.swap(retired_);
    for (Form* form : retired) {
        if (frame) {
            frame->RemoveControl(*form);
        }
    }
}

void FormMain::ShowContentDetailView(const String& contentId, const String& letter)
{
    const int type = ViewerFormTypeOfLetter(letter);
    if (type != 0) {
        SwitchForm(type, contentId.GetPointer(), -1, FORM_TYPE_CONTENT_BOX);
    }
}

int FormMain::GetSavedListPosition(int type) const
{
    return type >= 0 && type < kFormTypeCount ? savedPositions_[static_cast<std::size_t>(type)] : -1;
}

void FormMain::SetSavedListPosition(int type, int position)
{
    if (type >= 0 && type < kFormTypeCount) {
        savedPositions_[static_cast<std::size_t>(type)] = position;
    }
}

int FormMain::MsgBoxDirectStr(const String& title, const String& text, MessageBoxStyle style, unsigned long timeout)
{
    HideMsgBox();
    if (boxAnswer_) {
        return boxAnswer_(title, text);
    }
    box_ = std::make_unique<MessageBox>();
    int modalResult = -1;
    if (!IsFailed(box_->Construct(title, text, style, timeout))) {
        box_->ShowAndWait(modalResult);
    }
    return modalResult;
}

int FormMain::MsgBox(const String& titleId, const String& textId, MessageBoxStyle style, unsigned long timeout)
{
    return MsgBoxDirectStr(Marlo::Util::GetStringRes(titleId), Marlo::Util::GetStringRes(textId), style, timeout);
}

int FormMain::MsgBox(const String& titleId, const String& formatId, int value, MessageBoxStyle style,
                     unsigned long timeout)
{
    // The resource is a text with one "%d", never a format of its own.
    std::string text = Marlo::Util::GetStringRes(formatId).ToUtf8();
    if (const std::size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(value));
    }
    return MsgBoxDirectStr(Marlo::Util::GetStringRes(titleId), String(text.substr(0, 512).c_str()), style, timeout);
}

void FormMain::HideMsgBox() { box_.reset(); }

}  // namespace Vexel
