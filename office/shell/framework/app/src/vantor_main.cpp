// The entry the platform calls, exported from the app's shared object.
#include "framework/pl_link.h"
#include "kwd/base/collection/array_list.h"
#include "vantor/xbaApplet.h"

using namespace Kwd;

extern "C" __attribute__((visibility("default"))) int KwdMain(int argc, char** argv)
{
    framework::SetComponentFolderBeside(reinterpret_cast<const void*>(&appDocMaster::CreateInstance));
    auto* arguments = new Base::Collection::ArrayList;
    arguments->Construct(10);
    for (int k = 0; k < argc; ++k) {
        arguments->Add(new Base::String(argv[k]));
    }
    const result r = App::Application::Execute(appDocMaster::CreateInstance, arguments);
    arguments->RemoveAll(true);
    delete arguments;
    return r == E_SUCCESS ? 0 : static_cast<int>(r & 0xFFFF);
}
