#include "pdf_render_calls.h"

#include <dlfcn.h>

#include <string>

namespace {

const char* const kBindingFile = "libpoppler-glib.so.8";
const char* const kCairoFile = "libcairo.so.2";

struct Files {
    std::string binding = kBindingFile;
    std::string cairo = kCairoFile;
};
Files& files()
{
    static Files f;
    return f;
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

// The binding's handle finds glib's calls too (glib is among the libraries it needs); cairo's
// are asked of cairo itself. Each call is asked of the binding first.
void* Find(void* binding, void* cairo, const char* name)
{
    void* call = ::dlsym(binding, name);
    return call != nullptr ? call : ::dlsym(cairo, name);
}

bool Load(PdfRenderCalls& calls)
{
    void* binding = ::dlopen(files().binding.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* cairo = binding != nullptr ? ::dlopen(files().cairo.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    bool found = cairo != nullptr;
    PdfRenderCalls loaded;
#define VORN_PDF_RENDER_FIND(name)                                                            \
    if (found) {                                                                              \
        loaded.name = reinterpret_cast<decltype(&::name)>(Find(binding, cairo, #name));       \
        found = loaded.name != nullptr;                                                       \
    }
    VORN_PDF_RENDER_CALLS(VORN_PDF_RENDER_FIND)
#undef VORN_PDF_RENDER_FIND
    if (!found) {
        if (cairo != nullptr) {
            ::dlclose(cairo);
        }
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

void SetRenderLibraryFiles(const char* binding, const char* cairo)
{
    files().binding = binding != nullptr && binding[0] != '\0' ? binding : kBindingFile;
    files().cairo = cairo != nullptr && cairo[0] != '\0' ? cairo : kCairoFile;
}

void ForgetRenderLibrary() { library().loaded = false; }

}  // namespace pdf_testing
