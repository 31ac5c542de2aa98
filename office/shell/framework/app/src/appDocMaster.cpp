#include "kwd/base/collection/array_list.h"
#include "vantor/xbaApplet.h"

using namespace Kwd;

Kwd::App::Application* appDocMaster::CreateInstance() { return new appDocMaster; }

bool appDocMaster::OnAppInitializing(App::AppRegistry&)
{
    frame_ = new Ui::Controls::Frame;
    if (IsFailed(frame_->Construct())) {
        delete frame_;
        frame_ = nullptr;
    }
    ph_CApplet::instance()->Create(nullptr);
    return true;
}

bool appDocMaster::OnAppTerminating(App::AppRegistry&, bool)
{
    // The form goes with the frame; its terminating event ends the middleware.
    delete frame_;
    frame_ = nullptr;
    ph_CApplet::destroyInstance();
    return true;
}

void appDocMaster::OnForeground() { ph_CApplet::instance()->Foreground(); }

void appDocMaster::OnBackground() { ph_CApplet::instance()->Background(); }

void appDocMaster::OnUserEventReceivedN(RequestId requestId, Base::Collection::IList* args)
{
    if (requestId != -65535) {
        // The platform hands a form its user events through the application.
        ph_CApplet::instance()->OnUserEventReceivedN(requestId, args);
        return;
    }
    if (args != nullptr && args->GetCount() >= 3) {
        ph_CApplet::instance()->HandleUserEvent(dynamic_cast<const Base::String*>(args->GetAt(2)));
    }
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
}
