// Stand-ins, until the typing item builds them, for the application statics (the scratch
// band and overlap lists line placement fills for one line at a time) and the command
// engine (the viewer size the document stores in it).
#pragma once

#include <cstdint>

#include "ebase/brect.h"

struct CBand {
    int32_t start;
    int32_t end;
};

class CAppStatic {
public:
    static constexpr int kMaxOverlaps = 50;
    static constexpr int kMaxBands = 51;

    void reset();

    BRect overlaps[kMaxOverlaps];
    int overlapCount = 0;
    CBand bands[kMaxBands] = {};
    // The page being laid out, for page-number items.
    int32_t layoutPage = 0;
    // Set while a page's master objects are drawn or exported.
    uint8_t drawingMaster = 0;
    uint8_t noUndo = 0;
    uint8_t noUpdate = 0;
};
// The filter face's statics while it exists (g_pAppStatic), else the program's own.
CAppStatic& AppStatic();
extern CAppStatic* g_pAppStatic;

// The view's unit converter, of which the document keeps the zoom the painter shows it at.
struct CDrawUnit {
    int32_t xResolution = 300;
    int32_t yResolution = 300;
    int32_t zoom = 100;
};

class FennikDoc;

class CCmdEngine {
public:
    void setDocument(FennikDoc* doc) { document = doc; }
    void init(int htmlMode) { htmlEngineMode = htmlMode; }
    void setViewerSize(int32_t width, int32_t height)
    {
        viewerWidth = width;
        viewerHeight = height;
    }
    // The size (twips) of the text that inserted strings take; 0 keeps the document's own.
    void setDefFSize(int32_t size) { defaultFontSize = size; }
    // The text typed at the caret, which an import keeps at the document's end: line feeds
    // end paragraphs, everything else joins the last paragraph. 1, or 0 when memory fails
    // (what was inserted before stays).
    int doInsertString(const uint16_t* text, int length);

    FennikDoc* document = nullptr;
    int32_t defaultFontSize = 0;
    int htmlEngineMode = 0;
    int32_t viewerWidth = 0;
    int32_t viewerHeight = 0;
    uint8_t hasTextFrame = 0;
    // The first and last pages shown on screen.
    int32_t screenFirstPage = 1;
    int32_t screenLastPage = 1;
};
