#include "common/pl_shell.h"

#include "common/pl_results.h"
#include "kwd/app/application.h"

extern "C" {

tqResult pl_IShell_CloseApplet()
{
    if (Kwd::App::Application* application = Kwd::App::Application::GetInstance()) {
        application->Terminate();
    }
    return pl::kOk;
}

tqResult pl_IShell_PostEvent(long, const uint32_t* event)
{
    if (event != nullptr && event[0] == 4099) {
        return pl_IShell_CloseApplet();
    }
    return pl::kFailed;
}

}  // extern "C"
