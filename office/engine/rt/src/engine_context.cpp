// The engine context, the status record and the status operations of the engine API.
#include "rt/engine_context.h"

#include <cstring>

#include "rt/engine_hooks.h"

FennikThreadAppContext Tqcontext;
FennikThreadAtom g_FennikThreadAtom;
Painter* gpPaint = nullptr;

namespace {

constexpr int kErrorFileTooLarge = 16;
constexpr int kErrorSheetNotLoaded = 32;

bool ViewerIdle() { return CallEngineHook(gFennikEngineHooks.isViewerIdleMode, 0) != 0; }

// Copies a path into a record's field, cut to the field.
void CopyPath(char (&to)[kEnginePathLength], const char* from)
{
    size_t length = strnlen(from, kEnginePathLength - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

}  // namespace

extern "C" {

int B_ReadyLoadStatus()
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    if (atom.viewerSuspended != 0) {
        return 0;
    }
    FennikViewerSettings kept = atom.settings;
    atom = FennikThreadAtom{};
    atom.settings = kept;
    for (int32_t& position : atom.internalStringPositions) {
        position = -1;
    }
    atom.loadState = kLoadStarted;
    atom.loadResult = kResultPending;
    return 1;
}

int B_ReadySearchStatus()
{
    if (!ViewerIdle()) {
        return 0;
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.searchState = kSearchStarted;
    atom.searchStartPage = CallEngineHook(gFennikEngineHooks.painterCurrentPage, 0);
    atom.searchResult = kResultPending;
    std::memset(atom.searchText, 0, sizeof(atom.searchText));
    return 1;
}

int B_ReadyPrintStatus(int firstPage, int lastPage, const char* path)
{
    bool noPath = path == nullptr || path[0] == '\0';
    if (!ViewerIdle() && noPath) {
        return 0;
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.printState = kPrintStarted;
    atom.printResult = kResultPending;
    atom.printFirstPage = atom.printCurrentPage = firstPage == 0 ? 1 : firstPage;
    atom.printLastPage = lastPage;
    atom.printFlags = 0;
    CopyPath(atom.printSourcePath, noPath ? Tqcontext.config.documentFileName : path);
    atom.printFilterType = CallEngineHook(gFennikEngineHooks.filterTypeOfPath, 0, atom.printSourcePath);
    return 1;
}

int B_ReadySaveStatus()
{
    if (!ViewerIdle()) {
        return 0;
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.saveState = kSaveStarted;
    atom.savePages[0] = atom.savePages[1] = 0;
    atom.saveResult = kResultPending;
    atom.saveDocumentType = CallEngineHook(gFennikEngineHooks.painterDocumentKind, 0);
    CopyPath(atom.saveFileName, Tqcontext.config.documentFileName);
    return 1;
}

int B_GetPrintStatus() { return g_FennikThreadAtom.printState; }

// Clears the reported flag too: a code reported before the reset must not hide the next one.
void B_ResetErrorCode()
{
    g_FennikThreadAtom.errorCode = kNoError;
    g_FennikThreadAtom.errorReported = 0;
    Tqcontext.openFailurePending = 0;
}

int B_GetErrorCode(int report)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    if (report == 0 && atom.errorCode == kErrorFileTooLarge) {
        atom.errorCode = kErrorSheetNotLoaded;
    }
    if (atom.errorReported != 0) {
        return kNoError;
    }
    if (atom.errorCode != kNoError) {
        atom.errorReported = 1;
    }
    return atom.errorCode;
}

void B_SetProgress(int active, int kind)
{
    g_FennikThreadAtom.lastProgress = -1;
    g_FennikThreadAtom.progressTotal = 0;
    g_FennikThreadAtom.progressDone = 0;
    Tqcontext.container.progressActive = static_cast<uint8_t>(active);
    Tqcontext.container.progressKind = static_cast<uint16_t>(kind);
}

}  // extern "C"
