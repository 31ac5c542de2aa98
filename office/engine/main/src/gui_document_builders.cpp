// The builders that open a document or make a new one: they close what is open, empty the
// queue and queue the open or new-document event.
#include <cctype>
#include <cstring>

#include "builder_support.h"
#include "rt/engine_hooks.h"
#include "rt/thread_manager.h"

using namespace engine_builders;

namespace {

constexpr int32_t kWholeDocumentPageLimit = 0xffffff;

// Open flags: the nibble of bits 4 to 7 equal to 1 asks for a partial open; bit 6 asks
// for one of a text document.
bool IsPartialOpen(uint16_t flags, const char* path)
{
    if ((flags & 0xF0) == 0x10) {
        return true;
    }
    if ((flags & 0x40) == 0 || path == nullptr) {
        return false;
    }
    const int extension = Tqcontext.config.documentExtension;
    if (extension == 12 || extension == 35) {
        return true;
    }
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && (strcasecmp(dot, ".txt") == 0 || strcasecmp(dot, ".epub") == 0);
}

void CloseOpenDocument()
{
    CallEngineHook(gFennikBuilderHooks.closeDocument, 0);
    TqFlushEvent();
}

// The engine's document type of a new document, from its upper-cased extension; 0 for an
// extension the editors cannot make.
int8_t NewDocumentType(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr) {
        return 0;
    }
    static const struct {
        const char* extension;
        int8_t type;
    } kTypes[] = {{".XLS", 10}, {".XLSX", 19}, {".DOC", 3}, {".PPT", 11}, {".DOCX", 15}, {".PPTX", 20}};
    for (const auto& row : kTypes) {
        if (strcasecmp(dot, row.extension) == 0) {
            return row.type;
        }
    }
    return 0;
}

}  // namespace

extern "C" {

int setGUIOpenEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& open = As<FennikOpenRequest>(request);
    CloseOpenDocument();
    Tqcontext.config.landscape = open.landscape;
    auto event = MakeEvent<FennikOpenEvent>(kEventOpen, request, callback);
    if (!CopyPath(event.path, open.path)) {
        return kGuiNothingQueued;
    }
    event.openFlags = open.openFlags;
    event.buffer = open.buffer;
    event.length = open.length;
    std::memcpy(event.openParameters, open.openParameters, sizeof(event.openParameters));
    event.screenWidth = open.screenWidth;
    event.screenHeight = open.screenHeight;
    event.pageRange[0] = open.pageRange[0];
    event.pageRange[1] = open.pageRange[1];
    event.passedOn = open.passedOn;
    if (IsPartialOpen(open.openFlags, open.path)) {
        Tqcontext.pageLimit = open.pageRange[0];
        Tqcontext.firstPage = open.pageRange[1];
    } else {
        Tqcontext.pageLimit = kWholeDocumentPageLimit;
        Tqcontext.firstPage = 0;
    }
    Tqcontext.viewerOptions[0] = open.viewerOption;
    return Queue(event);
}

int setGUIOpenExEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& open = As<FennikOpenExRequest>(request);
    TqFlushEvent();
    CallEngineHook(gFennikBuilderHooks.closeDocument, 0);
    Tqcontext.config.landscape = open.landscape;
    auto event = MakeEvent<FennikOpenExEvent>(kEventOpenEx, request, callback);
    if (!CopyPath(event.path, open.path) || !CopyText(event.password, open.password)) {
        return kGuiNothingQueued;
    }
    return Queue(event);
}

int setGUINewEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& document = As<FennikNewDocumentRequest>(request);
    TqFlushEvent();
    CleanupThread(Tqcontext);
    if (document.path == nullptr || document.path[0] == '\0') {
        return kGuiNotHandled;
    }
    const int8_t type = NewDocumentType(document.path);
    auto event = MakeEvent<FennikNewDocumentEvent>(kEventNewDocument, request, callback);
    if (type == 0 || !CopyPath(event.path, document.path)) {
        return kGuiNothingQueued;
    }
    Tqcontext.config.landscape = document.landscape;
    if (Tqcontext.config.documentType != type) {
        Tqcontext.config.documentType = type;
    }
    event.templateKind = document.templateKind;
    event.screenWidth = document.screenWidth;
    event.screenHeight = document.screenHeight;
    return Queue(event);
}

}  // extern "C"
