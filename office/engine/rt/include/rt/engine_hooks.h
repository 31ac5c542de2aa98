// What the run-time floor needs of the painter and the font manager, which sit above it.
// The engine fills these at start-up; a hook left null answers as when no document is
// open (no Painter, not idle, no screen).
#pragma once

struct FennikEngineHooks {
    // 1 when the Painter exists and its printing flag or its second suppress flag is set.
    int (*painterSuppressesTerminate)();
    // The current page as the C API reports it (B_GetCurPage).
    int (*getCurPage)();
    // IsViewerIdleMode: the viewer is not suspended and a Painter holds an open document.
    int (*isViewerIdleMode)();
    // The Painter's current page number.
    int (*painterCurrentPage)();
    // The Painter's document kind, recorded when a save starts.
    int (*painterDocumentKind)();
    // The filter type of a document path.
    int (*filterTypeOfPath)(const char* path);
    // The font library's close hook; FennikHeapMemFree calls it first.
    void (*closeFontLibrary)();
    // For the memory limits: the device screen and the engine's bits per pixel.
    int (*screenWidth)();
    int (*screenHeight)();
    int (*bitsPerPixel)();
    // 1 while the Painter is in an editor mode.
    int (*painterInEditor)();
    // The Painter's flag word, of which bit 1 spares spreadsheets the image reserve.
    int (*painterFlagWord)();
    // Bytes of page bitmaps in use (the layout manager's figure or the page map's).
    int (*imageBufferInUse)();
    // The Painter's screen bitmap, and the zoom in percent it draws at.
    void* (*painterScreenBitmap)();
    int (*painterZoom)();
    // The open document's type code (getDocType): 10 a workbook, for the font manager.
    int (*getDocType)();
};

extern FennikEngineHooks gFennikEngineHooks;

// Calls a hook, or answers `absent` when it is not set.
template <class Result, class... Args, class... Given>
Result CallEngineHook(Result (*hook)(Args...), Result absent, Given... arguments)
{
    return hook != nullptr ? hook(arguments...) : absent;
}
