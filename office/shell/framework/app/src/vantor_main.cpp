// The entry the platform calls, exported from the app's shared object.
#include <dlfcn.h>

#include <string>

#include "framework/pl_link.h"
#include "kwd/base/collection/array_list.h"
#include "vantor/xbaApplet.h"

using namespace Kwd;

namespace {

// The folder of this module: its component libraries lie beside it.
std::string ModuleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&appDocMaster::CreateInstance), &info) == 0 || info.dli_fname == nullptr) {
        return ".";
    }
    const std::string path(info.dli_fname);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int KwdMain(int argc, char** argv)
{
    framework::SetComponentFolder(ModuleFolder());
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
