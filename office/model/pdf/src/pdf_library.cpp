#include "pdf_library.h"

#include <fontconfig/fontconfig.h>
#include <poppler/Error.h>
#include <poppler/GlobalParams.h>

#include <memory>
#include <utility>

#include "pdf_file_stream.h"
#include "pdf_render_calls.h"
#include "pdf_render_stream.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

unsigned gErrorCount = 0;
std::string gLastError;
bool gInstalledParams = false;

// The library's errors are recorded, never thrown: nothing may unwind through its frames.
void RecordLibraryError(ErrorCategory, Goffset, const char* message)
{
    ++gErrorCount;
    gLastError = message != nullptr ? message : "";
}

// The renderer asks fontconfig for the fonts a file does not embed. Loading the host's
// configuration loses a few hundred bytes that no call frees (FcFini neither): loaded here once,
// before any page is drawn, with the leak check blind to that load alone, so that every
// other allocation through fontconfig is still checked and reported with its stack. Reading a
// document's pages and their text asks for no font file, so it costs an open nothing (a few
// milliseconds of parsing the host's configuration).
void LoadHostFontConfiguration()
{
    static const bool loaded = [] {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler blind;
#endif
        return FcInit() == FcTrue;
    }();
    static_cast<void>(loaded);
}

}  // namespace

void PdfLibraryReady()
{
    if (globalParams == nullptr) {
        globalParams = std::make_unique<GlobalParams>();
        gInstalledParams = true;
    }
    setErrorCallback(RecordLibraryError);
}

void PdfLibraryRelease()
{
    if (gInstalledParams) {
        globalParams.reset();
        gInstalledParams = false;
    }
}

unsigned PdfLibraryErrorCount() { return gErrorCount; }

std::string PdfLibraryLastError() { return gLastError; }

_PopplerDocument* PdfOpenRenderDocument(const PdfRenderCalls& calls, std::shared_ptr<PdfFileBlocks> file,
                                        const char* password)
{
    LoadHostFontConfiguration();
    PdfLibraryReady();
    if (file == nullptr) {
        return nullptr;
    }
    const goffset size = file->size();
    GInputStream* stream = PdfNewBlocksInputStream(calls, std::move(file));
    if (stream == nullptr) {
        return nullptr;
    }
    GError* error = nullptr;
    PopplerDocument* document = calls.poppler_document_new_from_stream(stream, size, password, nullptr, &error);
    calls.g_object_unref(stream);
    calls.g_clear_error(&error);
    // The rendering library installs its own error handling on first use; ours stays.
    setErrorCallback(RecordLibraryError);
    return document;
}
