// A test app that logs each life-cycle callback ("life: ..."), steered by its arguments:
// "fail-init" abandons initialisation, "quit-on-event" terminates from a user event it sends
// itself when it first comes to the foreground, "book-change" adds a contact to the phone's
// book, renames it, adds a second and removes the first while it initialises; "slow-start"
// waits a second and a half before the app is made; "turning-form" shows a form that follows
// the phone between portrait and landscape and logs each turn it is told.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "kwd/app.h"
#include "kwd/base.h"
#include "kwd/social.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/frame.h"

using namespace Kwd;
using namespace Kwd::App;
using namespace Kwd::Base;
using namespace Kwd::Base::Collection;

namespace {

bool HasArgument(const wchar_t* wanted)
{
    IList* args = Application::GetInstance()->GetAppArgumentListN();
    bool found = args != nullptr && args->Contains(String(wanted));
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
    return found;
}

class TurningForm final : public Ui::Controls::Form, public Ui::IOrientationEventListener {
public:
    void OnOrientationChanged(const Ui::Control&, Ui::OrientationStatus status) override
    {
        AppLog("life: turned %d (%d x %d)", static_cast<int>(status), GetWidth(), GetHeight());
    }
};

// The app's frame showing the form; null when either cannot be made.
Ui::Controls::Frame* ShowTurningForm()
{
    auto* frame = new Ui::Controls::Frame;
    if (IsFailed(frame->Construct())) {
        AppLog("life: no frame");
        delete frame;
        return nullptr;
    }
    auto* form = new TurningForm;
    if (IsFailed(form->Construct(Ui::Controls::FORM_STYLE_NORMAL)) || IsFailed(frame->AddControl(*form))) {
        AppLog("life: no form");
        delete form;
        return frame;
    }
    frame->SetCurrentForm(*form);
    form->SetOrientation(Ui::ORIENTATION_AUTOMATIC);
    form->AddOrientationEventListener(*form);
    return frame;
}

class LifecycleApp : public Application {
public:
    LifecycleApp() { AppLog("life: constructed"); }
    ~LifecycleApp() override { AppLog("life: destroyed"); }

    static Application* CreateInstance() { return new LifecycleApp(); }

    void OnAppControlOperationRequestedN(const String& appControlId, const String& operationId,
                                         const IList* data) override
    {
        const Object* first = data ? data->GetAt(0) : nullptr;
        AppLog("life: app control %ls %ls %ls", appControlId.GetPointer(), operationId.GetPointer(),
               first ? static_cast<const String*>(first)->GetPointer() : L"-");
        const_cast<IList*>(data)->RemoveAll(true);
        delete data;
    }
    bool OnAppInitializing(AppRegistry& registry) override
    {
        int starts = 0;
        if (registry.Get(String(L"starts"), starts) == E_KEY_NOT_FOUND) {
            registry.Add(String(L"starts"), 0);
        }
        registry.Set(String(L"starts"), starts + 1);
        AppLog("life: initializing (start %d)", starts + 1);
        if (HasArgument(L"book-change")) {
            ChangeTheBook();
        }
        if (HasArgument(L"turning-form")) {
            frame_ = ShowTurningForm();
        }
        return !HasArgument(L"fail-init");
    }
    void OnForeground() override
    {
        AppLog("life: foreground");
        if (HasArgument(L"quit-on-event") && !sent_) {
            sent_ = true;
            auto* args = new ArrayList();
            args->Add(*new Integer(42));
            SendUserEvent(7, args);
        }
    }
    void OnBackground() override { AppLog("life: background"); }
    void OnUserEventReceivedN(RequestId id, IList* args) override
    {
        AppLog("life: user event %d %d", id, static_cast<Integer*>(args->GetAt(0))->ToValue());
        args->RemoveAll(true);
        delete args;
        Terminate();
    }
    bool OnAppTerminating(AppRegistry&, bool forced) override
    {
        AppLog("life: terminating forced=%d", forced ? 1 : 0);
        delete frame_;
        frame_ = nullptr;
        return true;
    }

private:
    static void ChangeTheBook()
    {
        Social::Addressbook book;
        Social::Contact first;
        Social::Contact second;
        first.SetValue(Social::CONTACT_PROPERTY_ID_FIRST_NAME, String(L"Other"));
        second.SetValue(Social::CONTACT_PROPERTY_ID_FIRST_NAME, String(L"Second"));
        if (IsFailed(book.Construct()) || IsFailed(book.AddContact(first)) ||
            IsFailed(first.SetValue(Social::CONTACT_PROPERTY_ID_NICK_NAME, String(L"Renamed"))) ||
            IsFailed(book.UpdateContact(first)) || IsFailed(book.AddContact(second)) ||
            IsFailed(book.RemoveContact(first.GetRecordId()))) {
            AppLog("life: book change failed");
            return;
        }
        AppLog("life: book changed %lld %lld", static_cast<long long>(first.GetRecordId()),
               static_cast<long long>(second.GetRecordId()));
    }

    bool sent_ = false;
    Ui::Controls::Frame* frame_ = nullptr;
};

}  // namespace

extern "C" int KwdMain(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "slow-start") == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
    }
    auto* args = new ArrayList();
    args->Construct(10);
    for (int i = 0; i < argc; ++i) {
        args->Add(*new String(argv[i]));
    }
    result r = Application::Execute(LifecycleApp::CreateInstance, args);
    args->RemoveAll(true);
    delete args;
    if (IsFailed(r)) {
        AppLogException("Application execution failed-[%s].", GetErrorMessage(r));
        return static_cast<int>(r & 0xFFFF);
    }
    return 0;
}
