#include "forms/content_viewer_forms.h"

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "content/content_id.h"
#include "content/location.h"
#include "content/web2mobile_content_manager.h"
#include "content/whole_file.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/app/app_control.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "kwd/ui/controls/button.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
namespace FormHelper = Marlo::FormHelper;

namespace {

constexpr unsigned long kShareAndBrowser = FormHelper::FOOTER_BIT_SHARE_VIA | FormHelper::FOOTER_BIT_OPEN_IN_BROWSER;

String PageOf(const String& contentId) { return String(("/Home/C/" + contentId.ToUtf8() + ".html").c_str()); }

}  // namespace

ContentViewerForm::ContentViewerForm(Web2MobileContentManager* manager, int typeId, const wchar_t* contentId,
                                     unsigned long footerBits)
    : Web2MobileContentDetailViewer(manager, typeId, String(contentId ? contentId : L"")), footerBits_(footerBits)
{
    Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_HEADER |
              Kwd::Ui::Controls::FORM_STYLE_FOOTER);
}

result ContentViewerForm::OnInitializing()
{
    GetInfo();
    InitializeLayout();
    DrawContentInfo(-1);
    // The body starts on the next turn, once the form is on screen.
    if (Web2Mobile* app = Web2Mobile::GetRunning()) {
        app->SendUserEventToActiveForm(USER_EVENT_THUMBNAIL_LOADED, nullptr);
    }
    return E_SUCCESS;
}

result ContentViewerForm::_Set_LinkedControls()
{
    infoLabel_ = new Kwd::Ui::Controls::Label();
    infoLabel_->Construct(Kwd::Graphics::Rectangle(0, 0, 480, PanelTop()), L"");
    return AddControl(*infoLabel_);
}

result ContentViewerForm::_InitalizeHeader()
{
    const result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_TYPE_DELETE);
    return IsFailed(r) ? r : FormHelper::UpdateHeaderTitle(this, Marlo::Util::GetStringRes(L"IDS_COM_OPT_DETAIL"), L"");
}

result ContentViewerForm::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, footerBits_, FormHelper::FOOTER_TAB_NONE);
}

void ContentViewerForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (!OnAction(this, actionId)) {
        OnViewerAction(actionId);
    }
}

FormContentViewText::FormContentViewText(Web2MobileContentManager* manager, const wchar_t* contentId)
    : ContentViewerForm(manager, CONTENT_TYPE_TEXT, contentId, kShareAndBrowser)
{}

String FormContentViewText::PagePath() const { return PageOf(contentId_); }

bool FormContentViewText::Refresh()
{
    GetInfo();
    std::string text = content_.description;
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    if (!text.empty()) {
        Kwd::Io::Directory::Create(L"/Home/C", true);
    }
    failed_ = text.empty() || !IsSafeContentId(contentId_) || IsFailed(WriteFileWhole(PagePath(), TextPageHtml(text)));
    if (failed_) {
        content_.title = Marlo::Util::GetStringRes(L"IDS_DLNA_POP_FAILED_TO_DOWNLOAD").ToUtf8();
        timestamp_ = -1;
        sender_.Clear();
    }
    DrawContentInfo(-1);
    return !failed_;
}

void FormContentViewText::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    if (id == 7100 || id == USER_EVENT_THUMBNAIL_LOADED) {
        Refresh();
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

result FormContentViewText::OnTerminating()
{
    if (IsSafeContentId(contentId_)) {
        Kwd::Io::File::Remove(PagePath());
    }
    return E_SUCCESS;
}

FormContentViewNumber::FormContentViewNumber(Web2MobileContentManager* manager, const wchar_t* contentId)
    : ContentViewerForm(manager, CONTENT_TYPE_PHONE_NUMBER, contentId, FormHelper::FOOTER_BIT_SHARE_VIA)
{}

void FormContentViewNumber::OnViewerAction(int actionId)
{
    if (actionId == kActionDial) {
        StartAppControl(Kwd::App::APPCONTROL_PROVIDER_CALL, Kwd::App::APPCONTROL_OPERATION_CALL,
                        {DialArgument(content_.description), "type:voice"});
    }
}

void FormContentViewImage::OnViewerAction(int actionId)
{
    if (actionId == kActionSaveImage) {
        SaveToGallery();
    }
}

void PictureViewerForm::SaveToGallery(const wchar_t* savedTitle)
{
    FormMain* main = Web2Mobile::GetFormMain();
    auto tell = [main](const wchar_t* title, const wchar_t* text) {
        if (main) {
            main->MsgBox(title, text, Kwd::Ui::Controls::MSGBOX_STYLE_OK, 0);
        }
    };
    // Only a picture that decoded is saved.
    if (!HasPicture() || !IsSafeContentId(contentId_) || !WholeFileExists(PicturePath())) {
        tell(L"IDS_VEXL_OPT1_VEXEL", L"IDS_VEXL_POP_FAILED_TO_SAVE_IMAGE");
        return;
    }
    const String destination(("/Media/Images/Vexel_" + contentId_.ToUtf8() + ".jpg").c_str());
    Kwd::Io::Directory::Create(L"/Media/Images", true);
    const result r = CopyFileWhole(PicturePath(), destination);
    if (r == Kwd::E_FILE_ALREADY_EXIST) {
        tell(L"IDS_VEXL_OPT1_VEXEL", L"IDS_VEXL_POP_IMAGE_ALREADY_EXISTS_IN_GALLERY");
    } else if (IsFailed(r)) {
        tell(L"IDS_VEXL_OPT1_VEXEL", L"IDS_VEXL_POP_FAILED_TO_SAVE_IMAGE");
    } else {
        tell(savedTitle, L"IDS_VEXL_POP_IMAGE_SAVED_IN_GALLERY");
    }
}

bool PictureViewerForm::ShowInImageViewer()
{
    if (!IsSafeContentId(contentId_) || !WholeFileExists(PicturePath())) {
        return false;
    }
    Kwd::Io::Directory::Create(L"/Home/Share", true);
    Kwd::Io::File::Remove(L"/Home/Share/extimg.jpg");
    if (IsFailed(Kwd::Io::File::Copy(PicturePath(), L"/Home/Share/extimg.jpg", false))) {
        return false;
    }
    const std::string appId = Web2Mobile::AppIdText();
    return StartAppControl(Kwd::App::APPCONTROL_PROVIDER_IMAGE, Kwd::App::APPCONTROL_OPERATION_VIEW,
                           {"type:image", "path:/Share/" + appId + "/extimg.jpg"});
}

FormContentViewLocationFull::FormContentViewLocationFull(Web2MobileContentManager* manager, const wchar_t* contentId)
    : manager_(manager), contentId_(contentId ? contentId : L"")
{
    Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR);
}

String FormContentViewLocationFull::PagePath() const { return PageOf(contentId_); }

result FormContentViewLocationFull::OnInitializing()
{
    String description;
    if (manager_) {
        manager_->GetContentsText(contentId_, description);
    }
    if (IsFailed(ReadLocationAndAddress(description, latitude_, longitude_, address_))) {
        latitude_ = 0;
        longitude_ = 0;
    }
    SetBackgroundColor(Kwd::Graphics::Color(255, 255, 255));
    WritePage();
    // The map page itself is not shown here (the web control loads web addresses only); the
    // back button is.
    auto* back = new Kwd::Ui::Controls::Button();
    back->Construct(Kwd::Graphics::Rectangle(480 - 88, 762 - 90, 82, 64),
                    Marlo::Util::GetStringRes(L"IDS_COM_SK_BACK"));
    back->SetActionId(kActionBack);
    back->AddActionEventListener(*this);
    return AddControl(*back);
}

void FormContentViewLocationFull::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == kActionBack) {
        if (Web2Mobile* app = Web2Mobile::GetRunning()) {
            app->SendUserEventToActiveForm(kEventBack, nullptr);
        }
    }
}

void FormContentViewLocationFull::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    FormCommon::OnUserEventReceivedN(id, args);
    if (id == kEventBack) {
        // Back to the location viewer, whose own back then leads to the content box.
        if (FormMain* main = Web2Mobile::GetFormMain()) {
            main->SwitchForm(FORM_TYPE_VIEW_LOCATION, contentId_.GetPointer(), -1, FORM_TYPE_CONTENT_BOX);
        }
    } else if (id == USER_EVENT_THUMBNAIL_LOADED) {
        WritePage();
    }
}

bool FormContentViewLocationFull::WritePage()
{
    if (!IsSafeContentId(contentId_)) {
        return false;
    }
    Kwd::Io::Directory::Create(L"/Home/C", true);
    return !IsFailed(WriteFileWhole(PagePath(), LocationFullPageHtml(latitude_, longitude_, Web2Mobile::Links())));
}

}  // namespace Vexel
