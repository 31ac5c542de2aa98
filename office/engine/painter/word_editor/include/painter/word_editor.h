// The word editor's side of the Painter: what the command engine asks of its page painter
// (the scroll of the page bitmap and its redraw), and the redraw state the editor keeps
// between events. One editor exists while a word document is open in the editor.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/brect.h"
#include "wordproc/edit_painter.h"

struct Painter;
class CCmdEngine;
class CLine;
class FennikDoc;

class WordEditorPainter : public CEditorPainter {
public:
    explicit WordEditorPainter(Painter* shown) : painter(shown) {}

    // Within the work area (the document's end at the current zoom), as the Painter's view.
    BPoint scrollByOffset_Painter(int32_t dx, int32_t dy) override;
    // The screen redrawn: the editor's draw with no shift and the invalid area kept.
    void makePagePixmap_Painter_ZAD() override;

    // The command engine reads the seam's copy of the view; the Painter's own fields are
    // the truth between events, so each entry copies them in and back out.
    void pullView();
    void pushView();

    Painter* painter;
    // The caret moved without a redraw: the engine reports it with the caret information.
    uint8_t caretChanged = 0;
    // The last redraw covered only `editorInvalidRect`.
    uint8_t editorInvalid = 0;
    BRect editorInvalidRect;
    // 2 lets background page caching run; pointer input stops it.
    uint8_t pageCaching = 0;
    uint8_t captureRotation = 0;
    // Set while a pinch gesture runs (its first step to its release).
    uint8_t zoomGesture = 0;
    int32_t gestureZoom = 0;
    int32_t gestureScrOrgX = 0;
    int32_t portraitZoom = 0;
    // The Painter's zoom when the editor was entered, and the display mode saved for a
    // portrait screen (-1 none).
    int32_t viewZoom = 0;
    int32_t savedContinuousView = -1;
    // 1 while the editor shows its pages, 0 in the web view.
    uint8_t editorScreenMode = 1;
    // The previous and current draw modes (15 off-screen, 17 page-move animation, 0 normal).
    uint8_t drawModes[2] = {0, 0};
};

// The editor of the Painter bound to the open document's command engine: made on first
// use, null without a word document (theDOvizDoc) or when memory is short.
WordEditorPainter* OpenWordEditor(Painter* painter);
// The editor unbound from the command engine and freed (nothing without one).
void CloseWordEditor();
// The open editor, or null.
WordEditorPainter* CurrentWordEditor();

// For the length of an editor entry: the command engine sees the Painter's view, and the
// Painter takes back what the engine moved.
class EditorViewScope {
public:
    explicit EditorViewScope(WordEditorPainter* editor) : editor_(editor)
    {
        if (editor_ != nullptr) {
            editor_->pullView();
        }
    }
    ~EditorViewScope()
    {
        if (editor_ != nullptr) {
            editor_->pushView();
        }
    }
    EditorViewScope(const EditorViewScope&) = delete;
    EditorViewScope& operator=(const EditorViewScope&) = delete;

private:
    WordEditorPainter* editor_;
};

// The page state bit an edit sets and a new thumbnail clears (CPage::setModifiedFlag).
constexpr uint32_t kPageChangedSinceThumbnail = 0x10;

// The number of the page the line is laid out on; 0 for none.
int PageNumberOf(const CLine* line);
// The Painter's current page (and the editor's copy); with `engineToo` the command
// engine's as well.
void SetEditorPage(Painter* painter, int page, bool engineToo);

// The command engine lays its pages out in one column (else one page at a time).
bool ContinuousView(const CCmdEngine& engine);

// One editor entry: the open document and its editor, the view in step for the entry's
// length; false without them.
class EditorEntry {
public:
    EditorEntry();
    explicit operator bool() const { return doc != nullptr && editor != nullptr; }
    // The document's command engine (with a document only).
    CCmdEngine& engine() const;
    EditorEntry(const EditorEntry&) = delete;
    EditorEntry& operator=(const EditorEntry&) = delete;

    FennikDoc* const doc;
    WordEditorPainter* const editor;

private:
    EditorViewScope scope_;
};

// The screen's whole rectangle (0, 0, width, height).
BRect WholeScreen();
// The document's invalid area becomes the whole screen and the next draw is not clipped.
void InvalidateWholeScreen(FennikDoc* doc);

// UTF-16 units as UTF-8 in a buffer of `size` bytes, cut to fit and always terminated.
void EditorUtf8(const uint16_t* units, int count, char* out, int size);
// 8-bit text (UTF-8 first, then the system code page) as UTF-16 units, unterminated.
std::vector<uint16_t> EditorTextUnits(const char* text);
// The same as the engine's string.
class BString;
BString EditorText(const char* text);
