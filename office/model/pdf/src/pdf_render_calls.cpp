#include "pdf_render_calls.h"

#include <dlfcn.h>

#include <string>

namespace {

const char* const kBindingFile = "libpoppler-glib.so.8";

std::string& bindingFile()
{
    static std::string file = kBindingFile;
    return file;
}

struct Library {
    PdfRenderCalls calls;
    bool loaded = false;
};
Library& library()
{
    static Library l;
    return l;
}

// The binding's handle finds every call: glib, its object system and cairo are among the
// libraries it needs, and a handle's look-up searches those too.
bool Load(PdfRenderCalls& calls)
{
    void* binding = ::dlopen(bindingFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    bool found = binding != nullptr;
    PdfRenderCalls loaded;
#define VORN_PDF_RENDER_FIND(name)                                                  \
    if (found) {                                                                    \
        loaded.name = reinterpret_cast<decltype(&::name)>(::dlsym(binding, #name)); \
        found = loaded.name != nullptr;                                             \
    }
    VORN_PDF_RENDER_CALLS(VORN_PDF_RENDER_FIND)
#undef VORN_PDF_RENDER_FIND
    if (!found) {
        if (binding != nullptr) {
            ::dlclose(binding);
        }
        return false;
    }
    calls = loaded;
    return true;
}

}  // namespace

const PdfRenderCalls* PdfRenderLibrary()
{
    Library& l = library();
    if (!l.loaded) {
        l.loaded = Load(l.calls);
    }
    return l.loaded ? &l.calls : nullptr;
}

namespace pdf_testing {

void SetRenderLibraryFile(const char* binding)
{
    bindingFile() = binding != nullptr && binding[0] != '\0' ? binding : kBindingFile;
}

void ForgetRenderLibrary() { library().loaded = false; }

}  // namespace pdf_testing
