#include "music/form/account_form_parts.h"

#include <memory>

#include "kwd/app/app_control.h"
#include "kwd/app/app_manager.h"
#include "kwd/base/collection/array_list.h"

#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/popup.h"
#include "music/control/box_wait.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;

namespace AccountFormParts {

Kwd::Ui::Controls::EditField* CreateField(const Kwd::Graphics::Rectangle& rect, Kwd::Ui::Controls::EditFieldStyle style,
                                          int limit, const wchar_t* guideId)
{
    auto field = std::make_unique<Kwd::Ui::Controls::EditField>();
    if (IsFailed(field->Construct(rect, style, Kwd::Ui::Controls::INPUT_STYLE_OVERLAY, false, limit))) {
        return nullptr;
    }
    field->SetGuideText(StringTable::Text(guideId));
    return field.release();
}

namespace {

Kwd::Ui::Controls::Label* AccountPictureLabel(const Kwd::Graphics::Rectangle& rect, const wchar_t* pictureId)
{
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    if (IsFailed(label->Construct(rect, String()))) {
        return nullptr;
    }
    // The resource manager owns the picture; the label keeps a copy.
    const Kwd::Graphics::Bitmap* picture =
        ResManager::ms_this != nullptr ? ResManager::ms_this->GetBitmap(String(pictureId)) : nullptr;
    if (picture != nullptr) {
        label->SetBackgroundBitmap(*picture);
    }
    return label.release();
}

}  // namespace

bool CheckBox::Create(const Kwd::Graphics::Rectangle& rect)
{
    std::unique_ptr<Kwd::Ui::Controls::Label> empty(AccountPictureLabel(rect, L"RES_COMMON_IMAGE_CHECK_BOX"));
    std::unique_ptr<Kwd::Ui::Controls::Label> tick(AccountPictureLabel(rect, L"RES_COMMON_IMAGE_CHECK_ON"));
    if (!empty || !tick) {
        return false;
    }
    tick->SetShowState(false);
    box = empty.release();
    mark = tick.release();
    return true;
}

void CheckBox::Show(bool ticked)
{
    if (box == nullptr || mark == nullptr) {
        return;
    }
    mark->SetShowState(ticked);
    box->Invalidate(false);
    mark->Invalidate(false);
}

Kwd::Ui::Controls::Label* CreateText(const Kwd::Graphics::Rectangle& rect, const wchar_t* textId, int fontSize)
{
    auto label = std::make_unique<Kwd::Ui::Controls::Label>();
    if (IsFailed(label->Construct(rect, StringTable::Text(textId)))) {
        return nullptr;
    }
    label->SetTextConfig(fontSize, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_LEFT);
    return label.release();
}

void ReopenKeypad(Kwd::Ui::Controls::Form& form, Kwd::Ui::Controls::EditField* field)
{
    if (field != nullptr) {
        field->ShowKeypad();
        field->SetFocus();
    }
    form.Draw();
    form.Show();
}

bool ShowOkBox(const String& text)
{
    MUSIC_LOG(LOGTYPE_INFO, "AccountForm", "Message box: %ls", text.GetPointer());
    Kwd::Ui::Controls::MessageBox box;
    if (IsFailed(box.Construct(String(), text, Kwd::Ui::Controls::MSGBOX_STYLE_OK, 0))) {
        return false;
    }
    int pressed = Kwd::Ui::Controls::MSGBOX_RESULT_CLOSE;
    BoxWait::ShowAndWait(box, pressed);
    MUSIC_LOG(LOGTYPE_INFO, "AccountForm", "Message box answered: %d", pressed);
    return pressed == Kwd::Ui::Controls::MSGBOX_RESULT_OK;
}

void OpenInBrowser(const String& url)
{
    std::unique_ptr<Kwd::App::AppControl> browser(Kwd::App::AppManager::FindAppControlN(
        String(L"kwd.appcontrol.BROWSER"), String(Kwd::App::APPCONTROL_OPERATION_VIEW)));
    if (!browser) {
        MUSIC_LOG(LOGTYPE_ERROR, "AccountForm", "No browser to open the page");
        return;
    }
    Kwd::Base::Collection::ArrayList arguments;
    arguments.Add(*new String(String(L"url:") + url));
    browser->Start(&arguments, nullptr);
    arguments.RemoveAll(true);
}

}  // namespace AccountFormParts
