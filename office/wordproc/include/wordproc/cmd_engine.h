// The command engine of the editable document: the view it is shown in, its caret, and the
// commands that put text in at the caret and take it out.
#pragma once

#include <cstdint>

#include "wordproc/caret.h"

// The view's unit converter, of which the document keeps the zoom the painter shows it at.
struct CDrawUnit {
    int32_t xResolution = 300;
    int32_t yResolution = 300;
    int32_t zoom = 100;
    static int32_t mmToTWIP(int32_t mm) { return mm * 1440 * 10 / 254; }
};

class CLine;
class CLineList;
struct CLocation;
class CUndoEngine;
class FennikDoc;

class CCmdEngine {
public:
    static constexpr int kInsertionLineLength = 100;
    // The caret line's length up to which one inserted line is spliced into it.
    static constexpr int kLongestSpliceLine = 199;

    CCmdEngine() : caret(this) {}
    CCmdEngine(const CCmdEngine&) = delete;
    CCmdEngine& operator=(const CCmdEngine&) = delete;

    void setDocument(FennikDoc* doc) { document = doc; }
    void init(int htmlMode) { htmlEngineMode = htmlMode; }
    void setViewerSize(int32_t width, int32_t height)
    {
        viewerWidth = width;
        viewerHeight = height;
    }
    // The size (twips) of the text that imported strings take; 0 keeps the document's own.
    void setDefFSize(int32_t size) { defaultFontSize = size; }
    CUndoEngine* getUndoEngine() const;
    // Edit mode 1 (text): the edit states cleared and the caret brought back.
    void setTextMode(int keepSelection);
    void clearAllStatus();

    // Text at the caret (a selection is replaced): cut into lines at paragraph marks and
    // every 100 entries, code 13 dropped, Hebrew and Arabic switching the attribute's
    // direction. A refused splice leaves the document and the selection as they were.
    void doInsertString(const uint16_t* text, int count, int recordUndo, int arrange, int unused, int joinField);
    void doInsertCWSTR(const uint16_t* text, int count, int recordUndo, int arrange, int unused);
    int doSimpleInsertCWSTR(const uint16_t* text, int count, int recordUndo, int arrange);
    // The lines spliced in at the caret; 1, or 0 with nothing changed.
    int insertMultiLine(CLineList* list, int arrange, int unused, int arrangeMode, int unused2);
    // Delete: the selection, or `count` characters after a plain caret.
    int processOnEditClear(void* painter, int count);
    int OnEditClear(void* painter) { return processOnEditClear(painter, 0); }
    // Undo and redo of the user: a failure clears the history.
    int OnUndo(void* painter);
    int OnRedo(void* painter);
    // Undo of the newest attribute changes only, their records dropped.
    int OnUndoEx(void* painter);

    // Imported text appended at the document's end: line feeds end paragraphs, everything
    // else joins the last paragraph. 1, or 0 when memory fails (what was appended before
    // stays). No caret, no undo.
    int appendImportedString(const uint16_t* text, int length);

    FennikDoc* document = nullptr;
    CCaret caret;
    int32_t defaultFontSize = 0;
    int htmlEngineMode = 0;
    int32_t viewerWidth = 0;
    int32_t viewerHeight = 0;
    uint8_t hasTextFrame = 0;
    int editMode = 1;
    // The caret's x kept by a run of up and down moves; -1 none.
    int32_t caretX = -1;
    // The first and last pages shown on screen.
    int32_t screenFirstPage = 1;
    int32_t screenLastPage = 1;

private:
    int ensureCaret();
    int insertLines(CLineList* lines, int recordUndo, int arrange, int arrangeMode);
    int finishInsertion(const CLocation& end, int arrange);
    int runHistoryStep(void* painter, bool undo, bool attributesOnly);
};
