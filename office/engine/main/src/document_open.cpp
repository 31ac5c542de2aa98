// Opening a document on the long-process fiber: the Painter is made and the filter runs.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "common/porting.h"
#include "ebase/tq_units.h"
#include "engine/editor_api.h"
#include "engine/lifecycle.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "painter/document_globals.h"
#include "painter/screen_buffers.h"
#include "painter/word_editor_slots.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/try_frame.h"

FennikOpenParameters gOpenParameters{};

namespace {

bool PartialOpen(uint16_t flags) { return (flags & 0xF0) == kOpenPartialNibble; }

// The status record as a load starts it, whatever the outcome of the open.
void ResetForLoad()
{
    B_ReadyLoadStatus();
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.loadState = kLoadStarted;
    atom.loadResult = kNoError;
    atom.errorCode = kNoError;
    atom.settings.printReopen = 0;
    gEngineScreen.width = gEngineScreen.initialWidth;
    gEngineScreen.height = gEngineScreen.initialHeight;
    Tqcontext.container.animationFlag = 0;
}

void ReportLoadProgress(FennikResultCallback callback, int type)
{
    _tagBASEEVENTTYPE timer{0, sizeof(_tagBASEEVENTTYPE), kRequestTimer, 0, callback};
    Send_Fennik_Progress(&timer, 0, type, -1);
}

bool ProgressWanted(uint16_t flags) { return Tqcontext.previewActive == 0 && !PartialOpen(flags); }

// The Painter made and started; false (error code set) when it cannot be had.
bool MakePainter(const char* password, bool forEditing)
{
    SetMemoryMapFlagByFileType(Tqcontext.config.documentExtension);
    SetDocumentActive(1);
    gpPaint = static_cast<Painter*>(TqMalloc(static_cast<int>(sizeof(Painter))));
    if (gpPaint == nullptr) {
        g_FennikThreadAtom.errorCode = kErrorNoPainter;
        return false;
    }
    if (init_Painter(gpPaint) == 0) {
        g_FennikThreadAtom.errorCode = kErrorNoPainter;
        return false;
    }
    if (password != nullptr) {
        std::strncpy(gpPaint->password, password, sizeof gpPaint->password - 1);
    }
    gpPaint->editFlag = forEditing ? 1 : 0;
    return true;
}

// The steps after the filter; false when the document may not be opened as asked.
bool AfterFilter()
{
    Painter* painter = gpPaint;
    if (painter == nullptr || painter->editFlag == 0) {
        return true;
    }
    const uint16_t mode = Tqcontext.config.filterMode;
    if ((mode == 4097 || mode == 1) && EditProtectedDocument() != 0) {
        g_FennikThreadAtom.errorCode = kErrorEditProtected;
        return false;
    }
    if (mode == 256) {
        setViewMode_Painter(painter, 258, 1);
    } else if (mode == 1 || mode == 4097 || mode == 4 || mode == 4100 || mode == 32) {
        setViewMode_Painter(painter, 256, 1);
    }
    return true;
}

// The end of every open, however it went: 1 when `opened`.
int EndOpen(bool opened, bool progress, FennikResultCallback callback)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    SetDocumentActive(0);
    if (!opened && atom.errorCode == kNoError) {
        atom.errorCode = 0;
    }
    atom.loadResult = atom.errorCode;
    atom.progressDone = atom.progressTotal;
    atom.loadState = kLoadEnded;
    if (progress && Tqcontext.container.progressActive != 0) {
        ReportLoadProgress(callback, kResultProgress);
    }
    return opened ? 1 : 0;
}

// The common body of B_Open and B_OpenEx once the status record is reset.
int OpenDocument(const char* path, bool pathAccepted, const char* password, uint16_t flags,
                 FennikResultCallback callback, FennikResultCallback filterCallback)
{
    const bool progress = ProgressWanted(flags);
    // However the open leaves (a cancel or a close unwinds the fiber through here), it has
    // ended: a load left under way would keep the temporary folder past every close.
    struct EndOnUnwind {
        ~EndOnUnwind()
        {
            SetDocumentActive(0);
            FennikThreadAtom& atom = g_FennikThreadAtom;
            if (atom.loadState != kLoadEnded) {
                atom.loadResult = atom.errorCode;
                atom.loadState = kLoadEnded;
            }
        }
    } endOnUnwind;
    return FennikEscapePoint(0, [&] {
        if (!MakePainter(password, (flags & kOpenForEditing) != 0)) {
            return EndOpen(false, progress, callback);
        }
        if (progress) {
            B_SetProgress(1, 0);
            ReportLoadProgress(callback, kResultProgressStart);
        }
        g_FennikThreadAtom.loadState = kLoadUnderWay;
        TqMakeEngineTempDirectory();
        bool opened = false;
        if (pathAccepted) {
            readMemoInfo_Painter(gpPaint, path);
            opened = OpenFilter_Painter(gpPaint, 0, path, static_cast<int>(std::strlen(path)),
                                        reinterpret_cast<void*>(filterCallback)) != 0;
            if (opened) {
                ShowOpenedDocument(gpPaint);
            }
        }
        opened = AfterFilter() && opened;
        return EndOpen(opened, progress, callback);
    });
}

constexpr int kNewScreenChanged = 2;
constexpr int32_t kNewDocumentParameter = 30;

bool HasExtension(const char* path, const char* extension)
{
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && std::strcmp(dot, extension) == 0;
}

bool HasAnyExtension(const char* path, std::initializer_list<const char*> extensions)
{
    return std::any_of(extensions.begin(), extensions.end(), [path](const char* e) { return HasExtension(path, e); });
}

// The editor a new document of this name is made in, and its document type.
struct NewEditor {
    uint8_t mode;
    signed char type;
};

NewEditor NewEditorFor(const char* path)
{
    if (HasExtension(path, ".xls")) {
        return {kSheetEditorMode, 10};
    }
    if (HasExtension(path, ".xlsx")) {
        return {kSheetEditorMode, 19};
    }
    if (HasAnyExtension(path, {".pptx", ".PPTX", ".potx", ".POTX"})) {
        return {kSlideEditorMode, 20};
    }
    if (HasAnyExtension(path, {".ppt", ".PPT", ".pot", ".POT"})) {
        return {kSlideEditorMode, 11};
    }
    if (HasAnyExtension(path, {".docx", ".DOCX"})) {
        return {kWordEditorMode, 15};
    }
    if (HasAnyExtension(path, {".doc", ".DOC"})) {
        return {kWordEditorMode, 3};
    }
    return {kWordEditorMode, getDocType()};
}

// A new document no editor made: its Painter goes again, and the error word says the type
// cannot be handled unless the editor gave a reason of its own.
int RefuseNew(FennikResultCallback callback)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    const int32_t error = atom.errorCode == kNoError ? kErrorNotSupported : atom.errorCode;
    B_CloseDoc();
    atom.errorCode = error;
    return EndOpen(false, false, callback);
}

}  // namespace

void SetDocumentActive(int32_t on)
{
    if (gpMemPool != nullptr) {
        gpMemPool->docActive = on;
    }
}

extern "C" {

int B_Open(const char* path, const FennikOpenParameters* parameters, FennikResultCallback callback)
{
    static const FennikOpenParameters kNone{};
    const FennikOpenParameters& given = parameters != nullptr ? *parameters : kNone;
    ResetForLoad();
    gOpenParameters = given;
    g_FennikThreadAtom.openFlags = given.flags;
    g_FennikThreadAtom.openBuffer = given.buffer;
    g_FennikThreadAtom.openLength = given.length;
    gOpenParameters.memoryAllowance = BGetAvailableMemSize() / 10;
    const bool accepted = checkDocumentFilename(path) != 0;
    if (given.screenWidth != 0 && given.screenHeight != 0 &&
        (given.screenWidth != gEngineScreen.width || given.screenHeight != gEngineScreen.height)) {
        gEngineScreen = {given.screenWidth,  given.screenHeight,         given.screenWidth,
                         given.screenHeight, gEngineScreen.bitsPerPixel, gEngineScreen.resolution};
        // The Painter lays out and composes its frames at the device screen: the size the open
        // gives is the screen its pages are shown on.
        gnLCDWidth = given.screenWidth;
        gnLCDHeight = given.screenHeight;
    }
    return OpenDocument(path, accepted, BGetDocPassword(), given.flags, callback, callback);
}

int B_OpenEx(const char* path, const char* password, FennikResultCallback callback)
{
    ResetForLoad();
    gOpenParameters = FennikOpenParameters{};
    if (checkDocumentFilename(path) == 0) {
        return EndOpen(false, false, callback);
    }
    const char* kept = password != nullptr && password[0] != '\0' ? password : nullptr;
    return OpenDocument(path, true, kept, 0, callback, nullptr);
}

int B_New(const char* path, int flags, int width, int height, int templateId, FennikResultCallback callback)
{
    ResetForLoad();
    if (checkDocumentFilename(path) == 0) {
        return EndOpen(false, false, callback);
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.openFlags = static_cast<uint16_t>(flags);
    gOpenParameters.parameters[1] = kNewDocumentParameter;
    return FennikEscapePoint(0, [&] {
        if (!MakePainter(BGetDocPassword(), true)) {
            return EndOpen(false, false, callback);
        }
        atom.loadState = kLoadUnderWay;
        const NewEditor editor = NewEditorFor(path);
        gpPaint->editorMode = editor.mode;
        setDocType(editor.type);
        if (editor.mode == kWordEditorMode && !HasExtension(path, ".mht")) {
            readMemoInfo_Painter(gpPaint, path);
        }
        if (NewFilter_Painter(gpPaint, editor.mode == kSlideEditorMode ? templateId : 1) == 0) {
            return RefuseNew(callback);
        }
        int result = 1;
        if (width != 0 && height != 0 && (width != gEngineScreen.width || height != gEngineScreen.height)) {
            changeScreenViewInfo_Painter(gpPaint, width, height, 0);
            result |= kNewScreenChanged;
        }
        if (editor.mode != kSheetEditorMode) {
            setViewMode_Painter(gpPaint, 256, 1);
            if (gpPaint->screenBitmap == nullptr) {
                setScreenBuffer(gpPaint, 1, gnLCDWidth, gnLCDHeight);
            }
            RedrawEditingPage(gpPaint, 0);
            if (gpPaint->screenBitmap == nullptr) {
                return RefuseNew(callback);
            }
        }
        // Shown as an opened document is: the view's switches and the search ask for that.
        ShowOpenedDocument(gpPaint);
        return EndOpen(true, false, callback) != 0 ? result : 0;
    });
}

}  // extern "C"
