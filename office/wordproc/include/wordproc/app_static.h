// The application statics: the scratch band and overlap lists line placement fills for one
// line at a time, and the flags through which the editing commands coordinate.
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/brect.h"
#include "wordproc/data_transfer.h"
#include "wordproc/find_replace.h"

struct CBand {
    int32_t start;
    int32_t end;
};

// The handles the painter shows over the selection on screen (a marked table block's right
// edge, a selected frame, a text selection's two ends): the rectangle from its start to its
// end and the grip in screen pixels, whether shown, the grip's kind (`secondKind`) and the
// object's (`kindCode`, the interface's object types), and a frame's size in millimetres.
struct CGuiObjectHandle {
    // Object kinds of `kindCode`.
    enum : int32_t {
        kTextSelection = 3,
        kTableObject = 4,
        kPictureObject = 5,
        kShapeObject = 6,
        kTextFrameObject = 7,
        kLineObject = 9,
    };
    BRect rect{0, 0, 0, 0};
    BPoint grip{0, 0};
    uint8_t shown = 0;
    int32_t secondKind = 0;
    int32_t kindCode = 0;
    int32_t widthMM = 0;
    int32_t heightMM = 0;
};

class CAppStatic {
public:
    static constexpr int kMaxOverlaps = 50;
    static constexpr int kMaxBands = 51;
    // The pen widths offered for lines, twips.
    static constexpr int kLineWidthCount = 11;
    static constexpr int32_t m_LineWidthTable[kLineWidthCount] = {0, 5, 10, 15, 20, 30, 40, 50, 60, 90, 120};

    void reset();

    BRect overlaps[kMaxOverlaps];
    int overlapCount = 0;
    CBand bands[kMaxBands] = {};
    // The page being laid out, for page-number items.
    int32_t layoutPage = 0;
    // Set while a page's master objects are drawn or exported.
    uint8_t drawingMaster = 0;
    // Edits record no undo while set.
    uint8_t noUndo = 0;
    // A text box anchored in a line and sized both ways by its text keeps the rectangle it
    // was made with.
    uint8_t keepTextBoxRect = 0;
    uint8_t noUpdate = 0;
    // Set while the command engine lays out whole pages again.
    uint8_t rearrange = 0;
    uint8_t footnoteRearrange = 0;
    // Imported or pasted text is being inserted: the caret takes no typing attribute.
    uint8_t bulkInsertion = 0;
    // HTML is being pasted: it is laid out to the document's own frame width.
    uint8_t htmlPasting = 0;
    // The HTML reader's index of its default style in the style table; -1 none.
    int32_t defaultStyleIndex = -1;
    // Defaults an application style text gives the HTML reader: the face (empty: the
    // document's), the size in points, the line spacing and its kind (0 points, 1 percent,
    // 2 twips; -1 none given), and the top and bottom margins in pixels (-1 none given).
    char htmlDefaultFace[64] = {};
    int32_t htmlDefaultFontPoints = 10;
    int32_t htmlDefaultLineSpace = 0;
    int32_t htmlDefaultLineSpaceKind = -1;
    int32_t htmlDefaultMarginTop = -1;
    int32_t htmlDefaultMarginBottom = -1;
    // The normalised selection's anchor is its moving end.
    uint8_t selectionReversed = 0;
    // A run of deletions is under way (the Delete key held).
    uint8_t repeatedDelete = 0;
    uint8_t redrawLines = 0;
    int32_t documentCounter = 0;
    // Pen state the hit tests and marking share: the tolerance a gesture set (pixels at
    // the device resolution, twips at the zoom), where it pressed, the last point a
    // marking step saw, the last long-press point, and the resize handle in use.
    int32_t hitTolerancePixels = 0;
    int32_t hitToleranceTwips = 0;
    BPoint pressPoint{0, 0};
    BPoint markPoint{0, 0};
    BPoint longPressPoint{0, 0};
    int32_t resizeHandle = 0;
    // A drag of selected objects: the last point its outline was drawn for, the pressed
    // frame's rectangle and the selection's grown by a pixel (screen pixels at the press).
    BPoint lastMovingPoint{0, 0};
    BRect movingFrameRect;
    BRect movingSetRect;
    // A resize or rotation under way: the origin code, its point and the reference corner
    // (pixels); the turn before the gesture and the one shown.
    int32_t resizeOrigin = 0;
    BPoint resizeOriginPoint{0, 0};
    BPoint resizeReference{0, 0};
    int32_t rotationBefore = 0;
    int32_t rotationNow = 0;
    // Set while a slide show runs.
    uint8_t slideShow = 0;
    // The user hides the on-screen guides of lines that have no colour (table borders).
    uint8_t hideGuides = 0;
    CGuiObjectHandle objectHandle;
    // The application clipboard (owned): the last copy or cut.
    std::unique_ptr<CDataTransfer> clipboard;
    // The platform's clipboard folder, where a copied picture goes as a file; empty: none.
    char clipboardFolder[256] = {};
    // The application's find and replace state, made by the first search request and kept
    // (getFindReplace: null when memory fails).
    std::unique_ptr<CFindReplace> findReplace;
    CFindReplace* getFindReplace();
};
// The filter face's statics while it exists (g_pAppStatic), else the program's own.
CAppStatic& AppStatic();
extern CAppStatic* g_pAppStatic;

#include "wordproc/cmd_engine.h"
