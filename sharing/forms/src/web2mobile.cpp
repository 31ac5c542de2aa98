#include "forms/web2mobile.h"

#include <regex>

#include "forms/content_viewer_forms.h"
#include "forms/form_content_box.h"
#include "forms/form_about.h"
#include "forms/form_buddy_detail.h"
#include "forms/form_facebook.h"
#include "forms/form_friends.h"
#include "forms/form_inbox.h"
#include "forms/form_request.h"
#include "forms/form_information.h"
#include "forms/form_myaccount.h"
#include "forms/form_settings.h"
#include "forms/form_content_post.h"
#include "forms/form_content_select.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "kwd/log.h"
#include "kwd/system/system_time.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;

namespace {

Web2Mobile* gRunning = nullptr;

}  // namespace

Kwd::App::Application* Web2Mobile::CreateInstance() { return new Web2Mobile(); }

Web2Mobile* Web2Mobile::GetRunning() { return gRunning; }

FormMain* Web2Mobile::GetFormMain() { return gRunning ? gRunning->formMain_ : nullptr; }

const ViewerLinks& Web2Mobile::Links()
{
    static const ViewerLinks none;
    return gRunning ? gRunning->links_ : none;
}

std::string Web2Mobile::AppIdText() { return gRunning ? gRunning->GetAppId().ToUtf8() : std::string(); }

Web2Mobile::~Web2Mobile()
{
    for (auto& [id, args] : formEvents_) {
        if (args) {
            args->RemoveAll(true);
            delete args;
        }
    }
    if (gRunning == this) {
        gRunning = nullptr;
    }
}

void Web2Mobile::ReadLinks(Kwd::App::AppRegistry& registry)
{
    // The public services' addresses are the installation's: registry values, none built in.
    const std::pair<const wchar_t*, std::string*> values[] = {
        {L"MAP_SERVICE_URL", &links_.mapServiceUrl},     {L"STATIC_MAP_URL", &links_.staticMapUrl},
        {L"MAP_SCRIPT_HOST", &links_.mapScriptHost},     {L"VIDEO_SITE_URL", &links_.videoSiteUrl},
        {L"DOWNLOAD_PAGE_URL", &links_.downloadPageUrl},
    };
    for (const auto& [key, value] : values) {
        String text;
        if (!IsFailed(registry.Get(key, text))) {
            *value = text.ToUtf8();
        }
    }
}

bool Web2Mobile::OnAppInitializing(Kwd::App::AppRegistry& registry)
{
    gRunning = this;
    ReadLinks(registry);
    // First of all, and even without a content manager: a secret found in the clear is moved
    // to protected storage.
    const ShareService service = ReadShareService(registry);
    auto sink = [this](RequestId id, Kwd::Base::Collection::IList* args) { SendUserEventToActiveForm(id, args); };
    contents_ = std::make_unique<Web2MobileContentManager>();
    if (IsFailed(contents_->Construct())) {
        AppLogException("The content database cannot be opened.");
        contents_.reset();
    } else {
        contents_->SetUserEventSink(sink);
    }
    pushManager_ = std::make_unique<Kwd::App::PushManager>();
    if (IsFailed(pushManager_->Construct(*this, *this))) {
        AppLogException("The push service cannot be reached.");
        pushManager_.reset();
    }
    String loginId;
    GetTarvineAccountLoginId(loginId);
    signedInTarvine_ = !loginId.IsEmpty();
    phoneBook_ = std::make_unique<PhoneBookContactImporter>(sink);
    gateway_ = std::make_unique<Kwd::Social::Services::SnsGateway>();
    if (IsFailed(gateway_->Construct(*this))) {
        gateway_.reset();
    }
    publisher_ = std::make_unique<FacebookPublisher>(sink);
    publisher_->SetSnsGateway(gateway_.get());
    CreatePeopleManagers(registry, service);
    if (contents_) {
        contents_->SetShareService(service);
    }
    frame_ = new Kwd::Ui::Controls::Frame();
    if (IsFailed(frame_->Construct())) {
        delete frame_;
        frame_ = nullptr;
        return false;
    }
    formMain_ = new FormMain(contents_.get(),
                             [this](int type, const wchar_t* text, int arg) { return CreateForm(type, text, arg); });
    formMain_->Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR);
    frame_->AddControl(*formMain_);
    frame_->SetCurrentForm(*formMain_);
    formMain_->Draw();
    formMain_->Show();
    if (!signedInTarvine_) {
        SendUserEvent(USER_EVENT_SIGN_IN_PLATFORM, nullptr);
    }
    AppLog("Vexel started.");
    return true;
}

bool Web2Mobile::OnAppTerminating(Kwd::App::AppRegistry&, bool)
{
    if (worker_) {
        worker_->Stop();
        worker_->Join();
        worker_.reset();
    }
    if (buddies_) {
        buddies_->SetAllBuddiesNotNew();
    }
    profile_.reset();
    buddies_.reset();
    facebookImporter_.reset();
    publisher_.reset();
    gateway_.reset();
    pushManager_.reset();
    // The frame deletes its forms; one frame exists at a time, so it goes with the app.
    delete frame_;
    frame_ = nullptr;
    formMain_ = nullptr;
    gRunning = nullptr;
    return true;
}

FormCommon* Web2Mobile::CreateForm(int type, const wchar_t* text, int arg)
{
    Web2MobileContentManager* manager = contents_.get();
    switch (type) {
        case FORM_TYPE_VIEW_URL: return new FormContentViewURL(manager, text);
        case FORM_TYPE_VIEW_IMAGE: return new FormContentViewImage(manager, text);
        case FORM_TYPE_VIEW_VIDEO: return new FormContentViewVideo(manager, text);
        case FORM_TYPE_VIEW_LOCATION: return new FormContentViewLocation(manager, text);
        case FORM_TYPE_VIEW_TEXT: return new FormContentViewText(manager, text);
        case FORM_TYPE_VIEW_NUMBER: return new FormContentViewNumber(manager, text);
        case FORM_TYPE_VIEW_LOCATION_FULL: return new FormContentViewLocationFull(manager, text);
        case FORM_TYPE_CONTENT_POST: return new FormContentPost(manager, text);
        case FORM_TYPE_CONTENT_BOX: return new FormContentBox(manager);
        case FORM_TYPE_FACEBOOK: return new FormFacebook();
        case FORM_TYPE_INBOX: return new FormInbox();
        case FORM_TYPE_FRIEND_REQUESTS: return new FormRequest();
        case FORM_TYPE_SETTINGS: return new FormSettings(manager);
        case FORM_TYPE_FRIENDS: return new FormFriends();
        case FORM_TYPE_BUDDY_DETAIL:
            return new FormBuddyListDetail(formMain_ ? formMain_->GetCurrentFormType() : FORM_TYPE_FRIENDS,
                                           text ? text : L"", true);
        case FORM_TYPE_ABOUT: return new FormAboutVexel(arg == 1);
        case FORM_TYPE_APP_INFORMATION: return new FormVersioninfo();
        case FORM_TYPE_PROFILE: return new FormMyaccount();
        case FORM_TYPE_MEMORY_STATUS: return new FormMemorystatus(manager);
        case FORM_TYPE_DEBUG_LOG: return new FormDebug();
        case FORM_TYPE_FACEBOOK_SIGNIN: return new FormFacebookSignin();
        case FORM_TYPE_CONTENT_SELECT:
            return new FormContentSelect(manager, formMain_ ? formMain_->GetCurrentFormType() : FORM_TYPE_CONTENT_BOX,
                                         arg, text == nullptr);
        default:
            // The content box, the other viewers, the post, select, share-to-friends and the
            // forms of other work are not built yet.
            return nullptr;
    }
}

void Web2Mobile::SendUserEventToActiveForm(RequestId id, Kwd::Base::Collection::IList* args)
{
    formEvents_.emplace_back(id, args);
    if (IsFailed(SendUserEvent(USER_EVENT_DELIVER_TO_FORM, nullptr))) {
        formEvents_.pop_back();
        if (args) {
            args->RemoveAll(true);
            delete args;
        }
    }
}

void Web2Mobile::OnUserEventReceivedN(RequestId id, Kwd::Base::Collection::IList* args)
{
    OnPeopleEvent(id);
    switch (id) {
        case USER_EVENT_REGISTER_PUSH: StartPushRegistration(); break;
        case USER_EVENT_NOTIFICATION_CHANGE: OnHandleRequestNotificationChange(); break;
        case USER_EVENT_PUSH_REGISTERING:
        case USER_EVENT_PUSH_REGISTER_FAILED:
        case USER_EVENT_PUSH_REGISTERED:
        case USER_EVENT_NOTIFICATION_CHANGING:
        case USER_EVENT_NOTIFICATION_CHANGE_FAILED:
        case USER_EVENT_NOTIFICATION_CHANGED: SendUserEventToSettingsForm(id); break;
        default: break;
    }
    if (id == USER_EVENT_REMOVE_RETIRED_FORMS && formMain_) {
        formMain_->RemoveRetiredForms();
    }
    if (id == USER_EVENT_DELIVER_TO_FORM && !formEvents_.empty()) {
        auto [formId, formArgs] = formEvents_.front();
        formEvents_.pop_front();
        auto* form = formMain_ ? dynamic_cast<FormCommon*>(formMain_->GetCurrentForm()) : nullptr;
        if (form) {
            form->OnUserEventReceivedN(formId, formArgs);
        } else if (formArgs) {
            formArgs->RemoveAll(true);
            delete formArgs;
        }
    }
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
}

void Web2Mobile::OnAppControlOperationRequestedN(const String&, const String&, const Kwd::Base::Collection::IList* data)
{
    if (data) {
        const_cast<Kwd::Base::Collection::IList*>(data)->RemoveAll(true);
        delete data;
    }
    if (formMain_) {
        formMain_->SwitchForm(FORM_TYPE_CONTENT_BOX);
    }
}

bool Web2Mobile::GetNotificationFromReg(int& out)
{
    Kwd::App::AppRegistry* registry = GetAppRegistry();
    out = 1;
    if (registry && IsFailed(registry->Get(L"NOTIFICATION", out))) {
        out = 1;
        registry->Add(L"NOTIFICATION", 1);
        registry->Save();
    }
    return out > 0;
}

result Web2Mobile::SetNotificationToReg(int on)
{
    Kwd::App::AppRegistry* registry = GetAppRegistry();
    if (!registry) {
        return Kwd::E_INVALID_STATE;
    }
    registry->Remove(L"NOTIFICATION");
    result r = registry->Add(L"NOTIFICATION", on > 0 ? 1 : 0);
    return IsFailed(r) ? r : registry->Save();
}

result Web2Mobile::WriteToLogFile(const String& tag, const String& message, const String& detail)
{
    if (!debugMode_) {
        return Kwd::E_FAILURE;
    }
    Kwd::Io::Directory::Create(L"/Home/log", true);
    Kwd::Base::DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::Locales::WALL_TIME, now);
    Kwd::Io::File file;
    result r = file.Construct(L"/Home/log/vexellog.txt", L"w+");
    if (!IsFailed(r)) {
        const std::string line = "[" + now.ToString().ToUtf8() + "]  " + tag.ToUtf8() + "  " + message.ToUtf8() + "  " +
                                 detail.ToUtf8() + "\n";
        r = file.Write(line.data(), static_cast<int>(line.size()));
    }
    return r;
}

int Web2Mobile::GetLines(const String& mode, const String& text, int fontSize, int width,
                         Kwd::Graphics::FontStyle style)
{
    Kwd::Graphics::Font font;
    if (width < 1 || IsFailed(font.Construct(style, fontSize))) {
        return 0;
    }
    auto widthOf = [&font](const std::string& utf8) {
        const String piece(utf8.c_str());
        Kwd::Graphics::Dimension size;
        font.GetTextExtent(piece, piece.GetLength(), size);
        return size.width;
    };
    const std::string all = text.ToUtf8();
    if (mode == L"CHARACTER") {
        return widthOf(all) / width + 1;
    }
    if (mode != L"WORD") {
        return 0;
    }
    int lines = 1;
    std::string joined;
    std::string token;
    auto place = [&] {
        if (token.empty()) {
            return;
        }
        if (!joined.empty() && widthOf(joined + token) > width) {
            ++lines;
            joined.clear();
        }
        joined += token;
        token.clear();
    };
    for (char c : all) {
        if (c == ' ' || c == ',' || c == '.') {
            place();
        } else {
            token += c;
        }
    }
    place();
    return lines;
}

bool Web2Mobile::ValidateEmailAddress(const String& address)
{
    static const std::regex kAddress(
        "^[_A-Za-z0-9-]+(\\.[_A-Za-z0-9-]+)*@[A-Za-z0-9-]+(\\.[A-Za-z0-9]+)*(\\.[A-Za-z]{2,})$",
        std::regex::icase | std::regex::ECMAScript);
    return std::regex_match(address.ToUtf8(), kAddress);
}

bool Web2Mobile::ValidatePhoneNumber(const String& number, String& out)
{
    std::string kept;
    const std::string text = number.ToUtf8();
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '+' || c == '#' || c == '*') {
            kept += c;
        }
    }
    out = String(kept.c_str());
    return !text.empty() && kept != text;
}

int VexelKwdMain(int argc, char** argv)
{
    Kwd::Base::Collection::ArrayList args;
    args.Construct(10);
    for (int i = 0; i < argc; ++i) {
        args.Add(new String(argv[i]));
    }
    const result r = Kwd::App::Application::Execute(Web2Mobile::CreateInstance, &args, 1);
    args.RemoveAll(true);
    if (IsFailed(r)) {
        AppLogException("Application execution failed-[%s].", Kwd::GetErrorMessage(r));
        return static_cast<int>(r & 0xFFFF);
    }
    AppLog("Application finished.");
    return 0;
}

}  // namespace Vexel
