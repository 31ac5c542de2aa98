// The engine's entry, exported under its plain name for the platform to find.
#include "kwd/base/collection/array_list.h"
#include "kwd/log.h"
#include "kwd/result.h"
#include "yx/service/client_engine.h"

namespace {

constexpr int kInitialArguments = 10;

// What the platform's run ended with, else what ended the engine's own run.
Kwd::result runResult(Kwd::result executed) { return IsFailed(executed) ? executed : yxclientengine::GetRunFailure(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int KwdMain(int argc, char** argv)
{
    AppLog("Starting YxEngine. \n");
    auto* arguments = new Kwd::Base::Collection::ArrayList();
    arguments->Construct(kInitialArguments);
    for (int i = 0; i < argc; ++i)
        arguments->Add(*new Kwd::Base::String(argv[i]));
    const Kwd::result ran = runResult(Kwd::App::Service::Execute(yxclientengine::CreateInstance, arguments, 1));
    int status = 0;
    if (IsFailed(ran)) {
        AppLog("YxEngine execution failed-[%s].\n", Kwd::GetErrorMessage(ran));
        status = static_cast<int>(ran & 0xFFFF);
    }
    arguments->RemoveAll(true);
    delete arguments;
    AppLog("YxEngine Ended. \n");
    return status;
}
