#include "kwd/base/collection/array_list.h"
#include "voduvur_agent.h"

extern "C" __attribute__((visibility("default"))) int KwdMain(int argc, char** argv)
{
    Kwd::Base::Collection::ArrayList args;
    for (int i = 0; i < argc; ++i) {
        args.Add(*new Kwd::Base::String(argv[i]));
    }
    result r = Kwd::App::Application::Execute(VoduvurAgent::CreateInstance, &args);
    args.RemoveAll(true);
    return IsFailed(r) ? static_cast<int>(r & 0xFFFF) : 0;
}
