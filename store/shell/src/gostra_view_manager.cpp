#include "shell/gostra_view_manager.h"

#include "answer_values.h"

#include <cstdlib>
#include <memory>

#include "engine/gostra_log.h"
#include "engine/gostra_sns_manager.h"
#include "engine/gostra_util.h"
#include "kwd/app/app_manager.h"
#include "kwd/app/application.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "kwd/ui/controls/popup.h"
#include "protocol/gostra_sizes.h"
#include "shell/gostra_app.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_factory.h"
#include "shell/gostra_view_util.h"

using GostraAnswer::AmountOf;
using GostraAnswer::CountOf;
using GostraAnswer::FlagOf;
using GostraAnswer::IntOf;
using Kwd::Base::String;
using Kwd::Base::Collection::ArrayList;

namespace {

GostraViewManager* instance = nullptr;

result LogFailure(result r, const char* function)
{
    GostraLog("[GOSTRAVIEW]func: %s, error message=%s", function, Kwd::GetErrorMessage(r));
    return r;
}

result Refused()
{
    GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(E_FAILURE));
    return E_FAILURE;
}

// Opens the launch target stored while the store was starting.
void OpenInitialTarget(GostraViewManager& manager)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return;
    }
    GostraViewParam params;
    const String appId = config->GetInitialAppId();
    if (!appId.IsEmpty()) {
        const bool productList = appId.Equals(String(L"THEMELIST"), false) ||
                                 appId.Equals(String(L"TTSLANGUAGEPACKLIST"), false) ||
                                 appId.Equals(String(L"FONTLIST"), false);
        params.AddParam(productList ? VP_CONTENT_TYPE : VP_GUID, appId);
        manager.StackForm(productList ? GOSTRA_FORM_PREPOST_PRODUCT_LIST : GOSTRA_FORM_GUID_PRODUCT_DETAIL, &params);
    } else if (!config->GetInitialCategoryId().IsEmpty()) {
        params.AddParam(VP_CATEGORY_ID, config->GetInitialCategoryId());
        params.AddParam(VP_CATEGORY_NAME, String());
        manager.StackForm(GOSTRA_FORM_CATEGORY_PRODUCT_LIST, &params);
    } else if (!config->GetInitialProductSetId().IsEmpty()) {
        params.AddParam(VP_PRODUCT_SET_ID, config->GetInitialProductSetId());
        manager.StackForm(GOSTRA_FORM_PRODUCT_SET_LIST, &params);
    }
}

}  // namespace

void OpenGostraInitialTarget(GostraViewManager& manager) { OpenInitialTarget(manager); }

GostraViewManager* GostraViewManager::Instance()
{
    if (instance == nullptr) {
        auto* made = new GostraViewManager();
        instance = made;
        result r = made->Construct();
        if (IsFailed(r)) {
            GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
            instance = nullptr;
            delete made;
        }
    }
    return instance;
}

GostraViewManager* GostraViewManager::Existing() { return instance; }

void GostraViewManager::RemoveInstance()
{
    GostraViewManager* going = instance;
    delete going;
    instance = nullptr;
}

result GostraViewManager::Construct()
{
    if (GostraResourceRepository::Instance() == nullptr) {
        return E_FAILURE;
    }
    callbacks_.Construct(10);
    tabNames_.Construct(10);
    tabIds_.Construct(10);
    AddTabItem(GostraViewUtil::LocalizedString(L"IDS_VENDRA_TAB_FEATUED"), GOSTRA_FORM_FEATURED_LIST);
    AddTabItem(GostraViewUtil::LocalizedString(L"IDS_VENDRA_TAB_TOP"), GOSTRA_FORM_TOP_LIST);
    AddTabItem(GostraViewUtil::LocalizedString(L"IDS_VENDRA_TAB_CATEGORY"), GOSTRA_FORM_CATEGORY_LIST);
    frame_ = Kwd::Ui::Controls::Frame::GetInstance();
    if (frame_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    Gostra::SubscribeEventObserver(this);
    return E_SUCCESS;
}

GostraViewManager::~GostraViewManager()
{
    Gostra::UnSubscribeEventObserver(this);
    upgradeResponse_.reset();
    notifications_.reset();
    replacement_.reset();
    autoLogin_.reset();
    callbacks_.RemoveAll();
    if (popup_ != nullptr) {
        delete popup_;
        popup_ = nullptr;
    }
    while (frame_ != nullptr && frame_->GetControlCount() > 0) {
        frame_->RemoveControl(frame_->GetControlCount() - 1);
    }
    engine_.reset();
    packageManager_.reset();
    emergencyUpgrade_.reset();
    tabNames_.RemoveAll();
    tabIds_.RemoveAll();
    GostraResourceRepository::RemoveInstance();
}

GostraFormBase* GostraViewManager::FormAt(int index) const
{
    return frame_ == nullptr ? nullptr : dynamic_cast<GostraFormBase*>(frame_->GetControl(index));
}

bool GostraViewManager::InFrame(const GostraFormBase* form) const { return FormInFrame(form) != nullptr; }

GostraFormBase* GostraViewManager::FormInFrame(const Kwd::Base::Object* object) const
{
    // Compared as addresses only: the object named by a late event may have been deleted.
    for (int i = 0; frame_ != nullptr && i < frame_->GetControlCount(); ++i) {
        GostraFormBase* form = FormAt(i);
        if (form != nullptr && static_cast<const Kwd::Base::Object*>(form) == object) {
            return form;
        }
    }
    return nullptr;
}

GostraFormBase* GostraViewManager::LeavingFormInFrame(const Kwd::Base::Object* object) const
{
    // A switch or removal detaches its form before its event: a form found at the address
    // with its callbacks attached is a newer one that took the freed address, not the one named.
    GostraFormBase* form = FormInFrame(object);
    return form != nullptr && !callbacks_.Contains(form) ? form : nullptr;
}

result GostraViewManager::CreateForm(GostraFormId id, const GostraViewParam* param, GostraFormBase*& form)
{
    form = GostraViewFactory::CreateFormN(id);
    if (form == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (param != nullptr) {
        form->SetViewParam(*param);
    }
    result r = form->Create();
    if (IsFailed(r)) {
        OpenErrorMessageBox(0xFF0B, String());
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        delete form;
        form = nullptr;
    }
    return r;
}

result GostraViewManager::StackForm(GostraFormId id, const GostraViewParam* param)
{
    if (locked_) {
        return Refused();
    }
    if (frame_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    GostraFormBase* form = nullptr;
    result r = CreateForm(id, param, form);
    if (IsFailed(r)) {
        return r;
    }
    return StackCreatedForm(form);
}

result GostraViewManager::StackCreatedForm(GostraFormBase* form)
{
    if (locked_ || frame_ == nullptr || form == nullptr) {
        delete form;
        return locked_ ? Refused() : E_FAILURE;
    }
    result r = E_SUCCESS;
    if (popup_ != nullptr) {
        ClosePopup(GOSTRA_POPUP_ANY);
    }
    r = frame_->AddControl(*form);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        delete form;
        return r;
    }
    r = frame_->SetCurrentForm(*form);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        frame_->RemoveControl(*form);
        return r;
    }
    frame_->RequestRedraw(true);
    // Attached before Load, so that a request the form sends at once finds its way back.
    r = AttachToFormCbList(form);
    if (IsFailed(r)) {
        LogFailure(r, "StackForm");
        return E_FAILURE;
    }
    r = form->Load();
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraViewManager::SwitchForm(GostraFormId id, const GostraViewParam* param)
{
    if (locked_ || frame_ == nullptr || frame_->GetControlCount() == 0) {
        return Refused();
    }
    GostraFormBase* old = FormAt(frame_->GetControlCount() - 1);
    GostraFormBase* form = nullptr;
    result r = CreateForm(id, param, form);
    if (IsFailed(r)) {
        return r;
    }
    if (popup_ != nullptr) {
        ClosePopup(GOSTRA_POPUP_ANY);
    }
    r = DetachFromCbList(old);
    if (IsFailed(r)) {
        delete form;
        LogFailure(r, "SwitchForm");
        return E_FAILURE;
    }
    auto* args = new ArrayList();
    args->Construct(2);
    args->Add(*old);
    args->Add(*form);
    r = Kwd::App::Application::GetInstance()->SendUserEvent(GOSTRA_EVENT_SWITCH_FORM, args);
    if (IsFailed(r)) {
        args->RemoveAll(false);
        delete args;
        delete form;
        AttachToFormCbList(old);
        return r;
    }
    frame_->SetShowState(false);
    return E_SUCCESS;
}

result GostraViewManager::HandleSwitchForm(GostraFormBase* oldForm, GostraFormBase* newForm)
{
    frame_->SetShowState(true);
    // The old form may have gone meanwhile (a removal of all forms): only one still in the
    // frame is removed.
    if (InFrame(oldForm)) {
        result r = frame_->RemoveControl(*oldForm);
        if (IsFailed(r)) {
            GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
            delete newForm;
            return r;
        }
    }
    result r = frame_->AddControl(*newForm);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        delete newForm;
        return r;
    }
    r = frame_->SetCurrentForm(*newForm);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        frame_->RemoveControl(*newForm);
        return r;
    }
    frame_->RequestRedraw(true);
    r = AttachToFormCbList(newForm);
    newForm->Load();
    if (IsFailed(r)) {
        LogFailure(r, "HandleSwitchForm");
        return E_FAILURE;
    }
    return E_SUCCESS;
}

result GostraViewManager::RemoveForm(bool reload)
{
    if (locked_ || frame_ == nullptr || frame_->GetControlCount() == 0) {
        return Refused();
    }
    GostraFormBase* form = FormAt(frame_->GetControlCount() - 1);
    const GostraFormId id = form->FormId();
    const GostraReturnValueId value = form->ReturnValue();
    if (popup_ != nullptr) {
        ClosePopup(GOSTRA_POPUP_ANY);
    }
    result r = DetachFromCbList(form);
    if (IsFailed(r)) {
        LogFailure(r, "RemoveForm");
        return E_FAILURE;
    }
    auto* args = new ArrayList();
    args->Construct(4);
    args->Add(new Kwd::Base::Integer(id));
    args->Add(new Kwd::Base::Integer(reload ? 1 : 0));
    args->Add(new Kwd::Base::Integer(value));
    args->Add(*form);
    r = Kwd::App::Application::GetInstance()->SendUserEvent(GOSTRA_EVENT_REMOVE_FORM, args);
    if (IsFailed(r)) {
        for (int i = 0; i < 3; ++i) {
            delete args->GetAt(i);
        }
        args->RemoveAll(false);
        delete args;
        AttachToFormCbList(form);
    }
    return r;
}

result GostraViewManager::RemoveFormForAllRemove(bool reload)
{
    if (locked_ || frame_ == nullptr || frame_->GetControlCount() == 0) {
        return Refused();
    }
    GostraFormBase* form = FormAt(frame_->GetControlCount() - 1);
    const GostraFormId id = form->FormId();
    const GostraReturnValueId value = form->ReturnValue();
    if (popup_ != nullptr) {
        ClosePopup(GOSTRA_POPUP_ANY);
    }
    // A switch or removal on its way has detached the form already: it goes all the same, and
    // that event finds it gone.
    DetachFromCbList(form);
    return HandleRemoveForm(id, reload, value, form);
}

result GostraViewManager::HandleRemoveForm(GostraFormId id, bool reload, GostraReturnValueId value,
                                           GostraFormBase* form)
{
    // A form named by a late event may have left the frame already: nothing is done for it.
    if (!InFrame(form)) {
        GostraLog("[GostraView] Failed: null");
        return E_SUCCESS;
    }
    result r = frame_->RemoveControl(*form);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    frame_->RequestRedraw(true);
    if (frame_->GetControlCount() == 0) {
        Suicide();
        return E_SUCCESS;
    }
    GostraFormBase* current = CurrentForm();
    if (current == nullptr) {
        return E_SUCCESS;
    }
    frame_->SetCurrentForm(*current);
    if (reload) {
        current->Clean();
        current->Load();
    } else {
        current->Refresh();
    }
    current->OnUpperFormClosed(id, value);
    return E_SUCCESS;
}

result GostraViewManager::RemoveAllForms(int keep)
{
    if (frame_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    while (frame_->GetControlCount() > keep) {
        result r = RemoveFormForAllRemove(false);
        if (IsFailed(r)) {
            GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
            return r;
        }
    }
    return E_SUCCESS;
}

GostraFormBase* GostraViewManager::CurrentForm() const
{
    if (frame_ == nullptr || frame_->GetControlCount() == 0 || callbacks_.GetCount() == 0) {
        return nullptr;
    }
    GostraFormBase* form = nullptr;
    callbacks_.GetAt(callbacks_.GetCount() - 1, form);
    return form;
}

int GostraViewManager::FormCount() const { return frame_ == nullptr ? -1 : frame_->GetControlCount(); }

bool GostraViewManager::ContainsFormInStack(GostraFormId id) const
{
    for (int i = 0; i < FormCount(); ++i) {
        if (FormAt(i) != nullptr && FormAt(i)->FormId() == id) {
            return true;
        }
    }
    return false;
}

GostraFormId GostraViewManager::GetUpperFormId() const
{
    GostraFormBase* top = FormCount() > 0 ? FormAt(FormCount() - 1) : nullptr;
    return top == nullptr ? -1 : top->FormId();
}

GostraFormBase* GostraViewManager::LowerForm(const GostraFormBase* form) const
{
    for (int i = 1; i < FormCount(); ++i) {
        if (FormAt(i) == form) {
            return FormAt(i - 1);
        }
    }
    return nullptr;
}

result GostraViewManager::AttachToFormCbList(GostraFormBase* form) { return callbacks_.Add(form); }

result GostraViewManager::DetachFromCbList(GostraFormBase* form) { return callbacks_.Remove(form); }

void GostraViewManager::RefreshCurrentView()
{
    if (GostraFormBase* form = CurrentForm()) {
        form->Refresh();
    }
}

void GostraViewManager::PrintFormStack() const
{
    GostraLog("[GostraView] --------");
    for (int i = 0; i < FormCount(); ++i) {
        GostraLog("[GostraView] Form stack: %d", FormAt(i)->FormId());
        FormAt(i)->PrintExpectedTransactionList();
    }
    GostraLog("[GostraView] --------");
}

void GostraViewManager::Suicide()
{
    if (Kwd::App::Application* app = Kwd::App::Application::GetInstance()) {
        app->Terminate();
    }
}

result GostraViewManager::OpenPopup(GostraPopupId id, const GostraViewParam* param)
{
    std::unique_ptr<GostraPopupBase> popup(GostraViewFactory::CreatePopupN(id));
    if (!popup) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (param != nullptr) {
        popup->SetViewParam(*param);
    }
    result r = popup->Create();
    if (IsFailed(r)) {
        if (id != GOSTRA_POPUP_ERROR) {
            OpenErrorMessageBox(0xFF0B, String());
        }
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    if (popup_ != nullptr) {
        ClosePopup(GOSTRA_POPUP_ANY);
    }
    r = popup->Load();
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    popup->SetShowState(true);
    popup_ = popup.release();
    return E_SUCCESS;
}

result GostraViewManager::ClosePopup(GostraPopupId id)
{
    if (popup_ == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const GostraPopupId openId = popup_->PopupId();
    const GostraReturnValueId value = popup_->ReturnValue();
    if (id != openId && id != GOSTRA_POPUP_ANY) {
        return Refused();
    }
    GostraLog("[GostraView] Popup %d closed with %d", openId, value);
    GostraPopupBase* closing = popup_;
    popup_ = nullptr;
    closing->SetShowState(false);
    delete closing;
    GostraFormBase* form = CurrentForm();
    if (form == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    form->Refresh();
    form->OnPopupClosed(openId, value);
    return E_SUCCESS;
}

result GostraViewManager::OpenErrorMessageBox(int errorCode, const String& message)
{
    GostraLog("[GostraView] Error: %d", errorCode);
    GostraViewParam params;
    params.AddParam(VP_ERROR_CODE, errorCode);
    if (!message.IsEmpty()) {
        params.AddParam(VP_MESSAGE_TEXT, message);
    }
    result r = OpenPopup(GOSTRA_POPUP_ERROR, &params);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraViewManager::AddTabItem(const String& text, GostraFormId id)
{
    result r = tabNames_.Add(text);
    return IsFailed(r) ? r : tabIds_.Add(id);
}

result GostraViewManager::GetTabItemAt(int index, String& text, GostraFormId& id) const
{
    result r = tabNames_.GetAt(index, text);
    if (!IsFailed(r)) {
        r = tabIds_.GetAt(index, id);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

int GostraViewManager::TabCount() const
{
    return tabNames_.GetCount() == tabIds_.GetCount() ? tabNames_.GetCount() : 0;
}

void GostraViewManager::HandleUserEvent(RequestId id, Kwd::Base::Collection::IList* args)
{
    if (id == GOSTRA_EVENT_SWITCH_FORM) {
        GostraLog("[GostraViewManager]Switchform event catched");
        if (args == nullptr) {
            GostraLog("[GostraViewManager]No param");
            return;
        }
        // The old form is looked up, never read: a removal of all forms may have deleted it.
        // The new one belongs to the event.
        GostraFormBase* oldForm = LeavingFormInFrame(args->GetAt(0));
        auto* newForm = dynamic_cast<GostraFormBase*>(args->GetAt(1));
        if (newForm == nullptr) {
            GostraLog("[GostraViewManager]Invalid Form base param2");
            if (frame_ != nullptr) {
                frame_->SetShowState(true);
            }
            return;
        }
        const GostraFormId oldId = oldForm != nullptr ? oldForm->FormId() : -1;
        if (IsFailed(HandleSwitchForm(oldForm, newForm))) {
            GostraLog("[GostraViewManager]Fail to switch Form");
            return;
        }
        if (oldId == GOSTRA_FORM_SPLASH) {
            OpenInitialTarget(*this);
        }
    } else if (id == GOSTRA_EVENT_REPLACEMENT_DONE) {
        finishedReplacement_.reset();
    } else if (id == GOSTRA_EVENT_REMOVE_FORM) {
        GostraLog("[GostraViewManager]Remove event catched");
        if (args == nullptr) {
            GostraLog("[GostraViewManager]No param");
            return;
        }
        auto* formId = dynamic_cast<Kwd::Base::Integer*>(args->GetAt(0));
        auto* reload = dynamic_cast<Kwd::Base::Integer*>(args->GetAt(1));
        auto* value = dynamic_cast<Kwd::Base::Integer*>(args->GetAt(2));
        GostraFormBase* form = LeavingFormInFrame(args->GetAt(3));
        if (form == nullptr || formId == nullptr || reload == nullptr || value == nullptr) {
            GostraLog("[GostraViewManager]Invalid Form base param3");
        } else if (IsFailed(HandleRemoveForm(static_cast<GostraFormId>(formId->ToValue()), reload->ToValue() != 0,
                                             static_cast<GostraReturnValueId>(value->ToValue()), form))) {
            GostraLog("[GostraViewManager]Fail to remove Form");
        }
        delete formId;
        delete reload;
        delete value;
    }
}

result GostraViewManager::CreateEngInterface()
{
    auto engine = std::make_unique<CGostraEngInterface>();
    result r = engine->Construct();
    if (!IsFailed(r)) {
        r = engine->AppendInterfaceCb(this);
    }
    if (!IsFailed(r)) {
        engine->SubscribeTransactionProgress(this);
        r = engine->RequestBdPendingJobs();
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    engine_ = std::move(engine);
    return E_SUCCESS;
}

result GostraViewManager::SendRequest(EGostraInterfaceType type, CGostraReqBase* request)
{
    if (!engine_) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (request == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    result r = engine_->SendRequest(type, request);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    if (type == EGOSTRA_INTERFACE_APP) {
        auto* app = static_cast<CGostraReqAppBase*>(request);
        AddProductIdByTransactionId(app->GetTransactionId(), app->GetProductId());
        Download& entry = downloads_[app->GetTransactionId()];
        entry.iconFile = app->GetIconPath();
        entry.contentSize = app->GetContentSize();
        entry.installSize = 0;
    }
    return E_SUCCESS;
}

result GostraViewManager::CancelRequest(int tId)
{
    RemoveShareIconFile(tId);
    RemoveProductIdByTransactionId(tId);
    if (!engine_) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    return engine_->CancelRequest(tId);
}

void GostraViewManager::RequestComplete(EGostraInterfaceType type, CGostraRespBase* response)
{
    if (response == nullptr) {
        return;
    }
    if (type == EGOSTRA_INTERFACE_UPGRADE) {
        FillUpgrade(response);
        return;
    }
    // A download that failed ends as an error: it leaves the table too, or its product would
    // show as downloading (and refuse a new download) for the rest of the run.
    bool failedDownload = type == EGOSTRA_INTERFACE_ERROR && downloads_.count(response->GetTransactionId()) != 0;
    if (type == EGOSTRA_INTERFACE_APP || failedDownload) {
        int tId = response->GetTransactionId();
        RemoveShareIconFile(tId);
        RemoveProductIdByTransactionId(tId);
        RequestBdPendingJobs();
    }
    if (type == EGOSTRA_INTERFACE_SPEC) {
        initialRequestSucceeded_ = true;
        auto* spec = static_cast<CGostraRespSpecBase*>(response);
        if (spec->GetFunctionId() == EGOSTRA_FUNC_CHECK_APP_UPGRADE && spec->GetResultCode() == 0) {
            FillCheckAppUpgradeForm(spec);
        } else if (spec->GetFunctionId() == EGOSTRA_FUNC_GET_NOTIFICATION && spec->GetResultCode() == 0) {
            notifications_ = std::make_unique<GostraNotificationPopupManager>();
            notifications_->SetNotificationType(notificationType_);
            notifications_->FillGetNotificationForm(spec);
        }
    }
    if (popup_ != nullptr) {
        popup_->RequestComplete(type, response);
    }
    // A form that fills itself may stack or remove forms: walk a copy.
    Kwd::Base::Collection::ArrayListT<GostraFormBase*> forms;
    for (int i = 0; i < callbacks_.GetCount(); ++i) {
        GostraFormBase* form = nullptr;
        callbacks_.GetAt(i, form);
        forms.Add(form);
    }
    for (int i = 0; i < forms.GetCount(); ++i) {
        GostraFormBase* form = nullptr;
        forms.GetAt(i, form);
        if (callbacks_.Contains(form)) {
            form->RequestComplete(type, response);
        }
    }
}

void GostraViewManager::SetReadyToUse(bool ready)
{
    readyToUse_ = ready;
    if (!ready || checkUpgradeSent_) {
        return;
    }
    SendCheckAppUpgradeRequest();
    checkUpgradeSent_ = true;
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return;
    }
    if (config->autoLogin) {
        StartAutoLogin();
        return;
    }
    // Signed out of the store: the SNS sign-ins made under the last account go too.
    GostraSnsManager sns;
    if (!IsFailed(sns.Construct())) {
        sns.RemoveAuthResult();
    }
}

result GostraViewManager::StartAutoLogin()
{
    if (!autoLogin_) {
        auto autoLogin = std::make_unique<GostraAutoLogin>();
        result r = autoLogin->Construct(engine_.get());
        if (IsFailed(r)) {
            GostraLog("[GOSTRA] [%s] Auto login construct fail", __func__);
            return r;
        }
        autoLogin_ = std::move(autoLogin);
    }
    result r = autoLogin_->SignIn();
    if (IsFailed(r)) {
        GostraLog("[GOSTRA] [%s] Auto login fail", __func__);
    }
    return r;
}

result GostraViewManager::SendCheckAppUpgradeRequest()
{
    CGostraUtil* util = CGostraUtil::GetInstance();
    CGostraConfiguration* config = util ? util->Config() : nullptr;
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    bool installed = false;
    String agentVersion;
    GostraViewUtil::CheckAppInstalled(EGOSTRA_CONTENT_AGENT, String(L"70bzx26k3m"), installed, agentVersion);
    if (!installed) {
        agentVersion = L"0.0.9";
    }
    const String preload = String(L"8v7ev8a551@") + config->GetGostraVersion() + String(L"@1||70bzx26k3m@") +
                           agentVersion + String(L"@4||");
    CGostraReqSpecCheckAppUpgrade request;
    request.SetImei(config->GetImei());
    request.SetPreloadApp(preload);
    request.SetTransactionId(util->GenerateUniqueTransactionId());
    return SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
}

result GostraViewManager::OpenNotice(const wchar_t* textId, GostraReturnValueId type)
{
    GostraViewParam params;
    params.AddParam(VP_ERROR_CODE, 0);
    params.AddParam(VP_MESSAGE_TEXT, GostraViewUtil::LocalizedString(textId));
    params.AddParam(VP_RETURN_VALUE_ID, static_cast<int>(type));
    result r = OpenPopup(GOSTRA_POPUP_ERROR, &params);
    if (!IsFailed(r)) {
        locked_ = true;
    }
    return r;
}

result GostraViewManager::SendGetNotificationRequest()
{
    CGostraUtil* util = CGostraUtil::GetInstance();
    if (util == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    CGostraReqSpecBase request;
    request.SetFunctionId(EGOSTRA_FUNC_GET_NOTIFICATION);
    request.SetTransactionId(util->GenerateUniqueTransactionId());
    return SendRequest(EGOSTRA_INTERFACE_SPEC, &request);
}

result GostraViewManager::FillCheckAppUpgradeForm(CGostraRespSpecBase* response)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (response == nullptr || config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    upgradeResponse_ = GostraAnswer::CopyOf(*response);
    const auto* upgradeAnswer = dynamic_cast<const CGostraRespSpecCheckAppUpgrade*>(upgradeResponse_.get());
    if (upgradeAnswer == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const CGostraRespSpecCheckAppUpgrade& answer = *upgradeAnswer;
    // Numbers out of range (negative, not finite, not numbers) count as 0.
    config->SetMinPrice(AmountOf(answer, "minPrice"));
    config->SetAddMobEnable(FlagOf(answer, "addMobClsf"));
    config->SetSizeLimitation(CountOf(answer, "ContentSizeLimitation"), true);
    config->SetFreeTabPreceding(!FlagOf(answer, "freetabClsf"), true);
    const bool serverFree = !FlagOf(answer, "freeStoreClsf");
    const String clientType = answer.GetClientType();
    const bool unc = clientType == String(L"unc");
    const bool open = clientType == String(L"open");
    const String flexible = answer.GetFlexibleTabName();
    if (flexible != config->GetFlexibleTab() || !flexible.IsEmpty()) {
        config->SetFlexibleTab(flexible, true);
        if (GostraFormBase* form = CurrentForm(); form != nullptr && form->FormId() == GOSTRA_FORM_FEATURED_LIST) {
            form->RefreshFlexibleButtonText(flexible);
        }
    }
    bool newTerms = false;
    int compared = 0;
    if (!IsFailed(GostraViewUtil::CompareVersionString(config->GetDisclaimerVersion(), answer.GetDisclaimerVersion(),
                                                       compared)) &&
        compared < 0) {
        config->SetDisclaimerVersion(String(), true);
        newTerms = true;
    }
    config->SetSnsServiceCapability(IntOf(answer, "snsVal"), true);
    notificationType_ = CountOf(answer, "notificationType");
    const String configId = answer.GetQdvConfigurationId();
    if (!configId.IsEmpty()) {
        auto replacement = std::make_unique<CGostraConfigReplacement>();
        if (IsFailed(replacement->Construct(this, engine_.get()))) {
            GostraLog("[Gostra]Fail to create config replacement object");
        } else if (IsFailed(replacement->StartReplacement(configId))) {
            GostraLog("[Gostra]Fail to start config replacement");
        } else {
            replacement_ = std::move(replacement);
            return E_SUCCESS;
        }
    } else if (config->GetGostraConfigId().GetLength() > 2) {
        if (IsFailed(config->RevertToDefault())) {
            GostraLog("[Gostra]Fail to replace default config");
        } else {
            ShutDownWith(L"Default configuration restored!, Force shut down!!");
            return E_SUCCESS;
        }
    }
    const int upgrade = IntOf(answer, "upgrade");
    if (upgrade != 0) {
        return OpenNotice(config->usingWifi ? L"IDS_VENDRA_POP_TARVINE_APPS_UPDATE_AVAILABLE_UPDATE_Q"
                                            : L"IDS_VENDRA_POP_TARVINE_APPS_UPDATE_AVAILABLE_USING_OPERATORS_NETWORK_"
                                              L"WILL_INCUR_EXTRA_CHARGES_UPDATE_Q",
                          GOSTRA_RETURN_UPGRADE_NOW);
    }
    if (config->lastCountryFree != serverFree || open) {
        return OpenNotice(L"IDS_VENDRA_POP_TARVINE_APPS_UPDATE_AVAILABLE_UPDATE_Q",
                          GOSTRA_RETURN_RESTART_WITH_SERVER_SETTINGS);
    }
    if (config->miniMode != unc) {
        return OpenNotice(L"IDS_VENDRA_POP_YOUR_DEVICE_OR_COUNTRY_IS_ONLY_AVAILABLE_FOR_LIMITED_SERVICE",
                          GOSTRA_RETURN_RESTART_WITH_SERVER_SETTINGS);
    }
    if (newTerms && (notificationType_ & 8) == 0) {
        return OpenNotice(L"IDS_VENDRA_POP_CONFIRM_NEW_TERMS_AND_CONDITIONS_TO_USE_SERVICE", GOSTRA_RETURN_NEW_TERMS);
    }
    if (newTerms || notificationType_ > 0) {
        return SendGetNotificationRequest();
    }
    return E_SUCCESS;
}

void GostraViewManager::ShutDownWith(const wchar_t* text)
{
    Kwd::Ui::Controls::MessageBox box;
    int answer = 0;
    if (!IsFailed(box.Construct(String(L"CAUTION!!!"), String(text), Kwd::Ui::Controls::MSGBOX_STYLE_OK, 5000))) {
        box.ShowAndWait(answer);
    }
    Suicide();
}

void GostraViewManager::NotifyReplacementResult(bool replaced)
{
    // Reported from inside the replacement's own callback: it goes once that returns.
    auto* done = replacement_.release();
    Kwd::App::Application::GetInstance()->SendUserEvent(GOSTRA_EVENT_REPLACEMENT_DONE, nullptr);
    finishedReplacement_.reset(done);
    if (!replaced) {
        GostraLog("[GostraView]Configuration replacement failed");
        return;
    }
    ShutDownWith(L"Configuration Exchanged!, Force shut down!!");
}

result GostraViewManager::SelfUpdate(bool restart)
{
    locked_ = false;
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (!upgradeResponse_ || config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (!restart) {
        return UpgradeThroughAgent();
    }
    config->SetLastCountryFree(!FlagOf(*upgradeResponse_, "freeStoreClsf"), true);
    config->SetMiniMode(upgradeResponse_->Value("ClientType") == "unc", true);
    config->SetCachedHostAddr(String(), true);
    config->SetLastCountryCode(String(), true);
    config->SetDisclaimerVersion(String(L" "), true);
    result r = RemoveAllForms(1);
    if (!IsFailed(r)) {
        r = SwitchForm(GOSTRA_FORM_SPLASH, nullptr);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraViewManager::UpgradeThroughAgent()
{
    const auto* answer = dynamic_cast<const CGostraRespSpecCheckAppUpgrade*>(upgradeResponse_.get());
    if (answer == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const String qdvUrl = answer->GetQdvUrl();
    const String bdUrl = answer->GetBdUrl();
    double qdvSize = std::atof(upgradeResponse_->Value("qdvSize").c_str());
    double bdSize = std::atof(upgradeResponse_->Value("bdSize").c_str());
    bool installed = false;
    String agentVersion;
    GostraViewUtil::CheckAppInstalled(EGOSTRA_CONTENT_AGENT, String(STR_VODUVUR_APPID), installed, agentVersion);
    result r = E_SUCCESS;
    if (installed) {
        r = SendUpgradeRequest(qdvUrl, qdvSize, bdUrl, bdSize);
    } else {
        // No agent to carry the upgrade: its package is fetched here, then installed.
        emergencyUpgrade_ = std::make_unique<CGostraEmergencyUpgrade>(this);
        ExpectAgentPackage(GostraIsValidSize(bdSize) ? GostraSizeToInt64(bdSize) : -1);
        r = emergencyUpgrade_->SendUpgradeRequest(bdUrl, bdSize);
    }
    if (!IsFailed(r)) {
        r = RemoveAllForms(1);
    }
    if (!IsFailed(r)) {
        r = SwitchForm(GOSTRA_FORM_UPGRADE, nullptr);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

result GostraViewManager::SendUpgradeRequest(const String& gostraUrl, double gostraSize, const String& bdUrl,
                                             double bdSize)
{
    // Sizes that are no sizes would make every package look wrong or right.
    if (!GostraIsValidSize(gostraSize) || !GostraIsValidSize(bdSize)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(Kwd::E_INVALID_ARG));
        return Kwd::E_INVALID_ARG;
    }
    CGostraReqUpgradeBase upgrade;
    upgrade.SetGostraUrl(gostraUrl);
    upgrade.SetGostraSize(gostraSize);
    upgrade.SetBdUrl(bdUrl);
    upgrade.SetBdSize(bdSize);
    result r = SendRequest(EGOSTRA_INTERFACE_UPGRADE, &upgrade);
    if (!IsFailed(r)) {
        ExpectAgentPackage(GostraSizeToInt32(bdSize));
    }
    return r;
}

result GostraViewManager::DisclaimerUpdate()
{
    locked_ = false;
    result r = StackForm(GOSTRA_FORM_DISCLAIMER, nullptr);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    } else {
        GostraLog("[GOSTRA][ViewManager] Success : Change to Updated Disclaimer Form");
    }
    return r;
}

result GostraViewManager::CheckNextNotification()
{
    if (notifications_) {
        return notifications_->CheckNextNotification();
    }
    return notificationType_ != 0 ? SendGetNotificationRequest() : E_SUCCESS;
}

result GostraViewManager::SetPromotionBannerList(CGostraRespSpecBase* response)
{
    if (response == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    promotionBanners_ = GostraAnswer::CopyOf(*response);
    return E_SUCCESS;
}

result GostraViewManager::GoPromotionPage() { return notifications_ ? notifications_->GoPromotionPage() : E_SUCCESS; }

result GostraViewManager::StartKwdLoginControl(const String& operationId)
{
    std::unique_ptr<Kwd::App::AppControl> control(
        Kwd::App::AppManager::FindAppControlN(String(L"kwd.appcontrol.SIGNIN"), operationId));
    if (!control) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    const bool listened = operationId == String(L"kwd.appcontrol.operation.SIGNIN") ||
                          operationId == String(L"kwd.appcontrol.operation.TWO_PHASE_SIGNIN_QDV") ||
                          operationId == String(L"kwd.appcontrol.operation.deleteaccount") ||
                          operationId == String(L"kwd.appcontrol.operation.DELETE_ACCOUNT");
    result r = control->Start(nullptr, listened ? this : nullptr);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

void GostraViewManager::OnAppControlCompleted(const String& appControlId, const String& operationId,
                                              const Kwd::Base::Collection::IList* results)
{
    GostraLog("[GOSTRA] OnAppControlCompleted");
    GostraLog("[GOSTRA] appControlId : [%ls]", appControlId.GetPointer());
    GostraLog("[GOSTRA] operationId : [%ls]", operationId.GetPointer());
    const String* first =
        results != nullptr && results->GetCount() > 0 ? dynamic_cast<const String*>(results->GetAt(0)) : nullptr;
    const bool succeeded = first != nullptr && *first == String(L"Succeeded");
    const bool deletion = operationId == String(L"kwd.appcontrol.operation.deleteaccount") ||
                          operationId == String(L"kwd.appcontrol.operation.DELETE_ACCOUNT");
    GostraFormBase* form = CurrentForm();
    if (GostraIsSpecialModel() && deletion) {
        if (succeeded && form != nullptr) {
            form->Logout();
        }
        return;
    }
    if ((appControlId != String(L"kwd.appcontrol.SIGNIN") && appControlId != String(APPCONTROL_SIGNIN_TEMP)) ||
        form == nullptr) {
        return;
    }
    const bool signIn = operationId == String(L"kwd.appcontrol.operation.SIGNIN") ||
                        operationId == String(L"kwd.appcontrol.operation.TWO_PHASE_SIGNIN_QDV");
    if (!signIn || !succeeded) {
        if (results == nullptr) {
            GostraLog("[GOSTRA] pResultList is NULL");
        }
        form->OnKwdLoginFailed();
        return;
    }
    if (form->FormId() == GOSTRA_FORM_PRODUCT_DETAIL) {
        GostraLog("[GostraView][%s] signInControl Succeeded", __func__);
    }
    // The new terms were accepted on a special model: the store signs in by itself first.
    if (GostraIsSpecialModel() && form->FormId() == GOSTRA_FORM_DISCLAIMER && IsFailed(StartAutoLogin())) {
        return;
    }
    form->OnKwdLoginSucceeded();
}
