// Closing the document, suspending and resuming the viewer, and the view-mode switch.
#include <cstring>

#include "column_events.h"
#include "painter/bookclip_file.h"
#include "painter/bookmark_file.h"
#include "painter/page_reading.h"
#include "painter/painter_life.h"
#include "ebase/bstring.h"
#include "engine/lifecycle.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

namespace {

// A folder of a load that did not end may still be written by the filter it belonged to.
bool TempDirectoryMayGo()
{
    const FennikThreadAtom& atom = g_FennikThreadAtom;
    return atom.loadState == kLoadEnded && atom.printState != kPrintStarted && atom.settings.printReopen == 0;
}

void ForgetDocument()
{
    ViewerConfig& config = Tqcontext.config;
    config.filterMode = 0;
    config.documentExtension = 0;
    config.documentFileName[0] = '\0';
    config.currentPage = 0;
    config.totalPages = 0;
}

// The document's clips take its file's new size, the clips of a document never saved go,
// and the reading position is kept when the UI asks for it.
void KeepReadingPosition(Painter* painter)
{
    if (painter == nullptr || painter->doc == nullptr || painter->documentShown == 0) {
        return;
    }
    updateBookclip(painter);
    deleteTempBookclipData();
    if (Tqcontext.container.bookmarkInfoSaving != 0) {
        setBookmarkInfo(painter, 1, nullptr);
    }
}

}  // namespace

extern "C" {

int B_CloseDoc()
{
    KeepReadingPosition(gpPaint);
    if (TempDirectoryMayGo()) {
        TqDeleteEngineTempDirectory();
    }
    CleanupThread(Tqcontext);
    CloseDocumentFilters();
    if (gpMemPool != nullptr) {
        // The Painter's own frees are pointless: the whole heap goes below.
        gpMemPool->enabled = 0;
        if (gpPaint != nullptr) {
            free_Painter(gpPaint);
        }
        gpPaint = nullptr;
        B_SetPageBgLoad(0);
        ForgetDocument();
        BString::staticDelete();
        gpMemPool->enabled = 1;
        B_SetProgress(0, 0);
        FennikHeapMemFree();
    }
    return 1;
}

int B_SuspendViewer()
{
    g_FennikThreadAtom.viewerSuspended = 1;
    return 1;
}

int B_ResumeViewer()
{
    g_FennikThreadAtom.viewerSuspended = 0;
    return 1;
}

int B_ViewMode(int mode, int argument, int)
{
    if (gpPaint == nullptr || gpPaint->documentShown == 0) {
        return 0;
    }
    if (B_IsPageBgLoad() == 0) {
        B_TerminateThread(1, kTqThreadErrCancel);
    }
    B_TerminateThread(2, kTqThreadErrCancel);
    if (mode == kWebModeEnter || mode == kWebModeLeave) {
        return setWebMode_Painter(gpPaint, mode);
    }
    return setViewMode_Painter(gpPaint, mode, argument);
}

const void* TqPivotScreen(int landscape, int* width, int* height, FennikResultCallback callback)
{
    Tqcontext.config.landscape = static_cast<uint8_t>(landscape);
    Painter* painter = gpPaint;
    if (painter == nullptr || width == nullptr || height == nullptr) {
        return nullptr;
    }
    if (B_IsPageBgLoad() == 0) {
        B_TerminateThread(1, kTqThreadErrCancel);
    }
    // A stop inside the column's pivot (memory) must not leave this C entry.
    const void* turned = FennikEscapePoint<const void*>(
        nullptr, [&]() -> const void* { return PLMPivotScreen(landscape, width, height, callback); });
    if (const void* frame = turned) {
        return frame;
    }
    // Turning the page image is the page painter's: without it there is no image to give.
    if (pivot_Painter(painter, *width, *height) == 0) {
        return nullptr;
    }
    return B_GetImageBufferFrame(width, height);
}

}  // extern "C"
