// DruvanIM's entry: the platform runs the application with its arguments.
#include "imforms/druvan_im.h"
#include "kwd/base/collection/array_list.h"

extern "C" int KwdMain(int argc, char** pArgv)
{
    auto* arguments = new Kwd::Base::Collection::ArrayList();
    arguments->Construct(10);
    for (int i = 0; i < argc; ++i) {
        arguments->Add(*new Kwd::Base::String(pArgv[i]));
    }
    const result ran = Kwd::App::Application::Execute(DruvanIM::CreateInstance, arguments);
    arguments->RemoveAll(true);
    delete arguments;
    return static_cast<int>(ran);
}
