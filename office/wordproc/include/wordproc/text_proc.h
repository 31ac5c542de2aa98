// The word processor's text procedures used by layout: character widths and line metrics,
// free bands around run-around objects, moving characters and lines between lines, frames
// and pages, and the passes that arrange lines.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"

class BRect;
class CCharSet;
class CCharSetArray;
class CFrame;
class CFrameList;
class CLineList;
class CParaAtt;
class CParaAttArray;
class CBookMark;
class CCmdEngine;
class CNote;
class CBullet;
class CFrameSet;
class CCaret;
class CBookMarkArray;
class CDataTransfer;
struct CRange;
class CLine;
struct CLocation;
class CPage;
class CPageArray;
class BPoint;
class CStyleAttArray;
class CTextAtt;
class FennikDoc;
class BString;
class CDrawUnit;
struct Painter;
class TqDC;
struct DRAWCHARINFO;

// 1 between stretching a text box and shortening it back.
extern uint8_t g_bZadStretchFlag;

// Character classes of right-to-left layout.
enum CODE_TYPE : uint8_t {
    kCodeOther = 0,
    kCodeBidiSpecial = 1,
    kCodeDigit = 2,
    kCodeLatin = 3,
    kCodeHangul = 4,
    kCodeCjk = 5,
    kCodeArabic = 6,
    kCodeHebrew = 7,
    kCodeThai = 8,
};

// The form an Arabic letter takes: 0 final, 1 medial, 2 initial, 3 isolated, 255 none.
enum arabic_code_pos : uint8_t { kPosFinal = 0, kPosMedial = 1, kPosInitial = 2, kPosIsolated = 3, kPosNone = 255 };

// Slide layouts of a new slide: 1 blank, 2 title slide, 3 title only, 4 title and text,
// 5 title and two texts, 6 text only, 7 title, text and picture, 8 title and picture.
enum TqSlideTemplateType : int {
    kSlideBlank = 1,
    kSlideTitle = 2,
    kSlideTitleOnly = 3,
    kSlideTitleAndText = 4,
    kSlideTitleAndTwoTexts = 5,
    kSlideTextOnly = 6,
    kSlideTitleTextAndPicture = 7,
    kSlideTitleAndPicture = 8,
};

class CTextProc {
public:
    // Results of arranging one line.
    enum Result {
        kFailed = 0,
        kDone = 1,
        kShifted = 3,
        kGoOn = 4,
        kNextFrame = 5,
        kRestart = 6,
        kSkipped = 7,  // a clean line a marking pass did not arrange
        kStop = 8,
    };
    // Restarts of one line (results 5 and 6) before it is placed where it stands.
    static constexpr int kMaxLineRestarts = 8;
    static constexpr int32_t kFormFeedWidth = 100000;
    static constexpr int32_t kNarrowestBand = 380;

    static bool isWhiteCharacter(uint16_t code, uint8_t subType);

    // The built-in styles a style table lacks (headings, bullet, numbering, header, footer,
    // notes, HTML address); styles already there keep their settings.
    static void setDefaultTypesetStyle(CStyleAttArray& styles);

    // Frame navigation and object lookup (frame_navigation.cpp); tables are not walked.
    static CPage* getPage(int n, FennikDoc* doc = nullptr);
    static CFrame* getNextFrame(CFrame* frame);
    static CFrame* getPrevFrame(CFrame* frame);
    static CLine* getFirstLineOfFrame(CFrame* frame);
    static CLine* getNextValidLine(CLine* line);
    static CLine* getPrevValidLine(CLine* line);
    // The neighbour of the same type in the frame's own list (one page).
    static CFrame* getNextTextFrameInOnePage(const CFrame* frame);
    static CFrame* getPrevTextFrameInOnePage(const CFrame* frame);
    // The next / previous floating object of the editing pages (anchored to no line, not in
    // a line), over the following / earlier pages; null for any other frame.
    static CFrame* getNextOnlySpecialFrame(CFrame* frame);
    static CFrame* getPrevOnlySpecialFrame(CFrame* frame);
    // The frame of the first text among the floating objects of the first page that has one.
    static CFrame* getFirstSpecialTextFrameOfDoc(FennikDoc* doc);
    // The next / previous frame in reading order that holds text (text boxes, basic
    // frames); with `withLines` one that has a first line.
    static CFrame* getNextSpecialTextFrame(CFrame* frame, char withLines);
    static CFrame* getPrevSpecialTextFrame(CFrame* frame, char withLines);
    // The entry after / before a location, over line ends; with `move` the location
    // moves onto it. Null at the flow's ends.
    static CCharSet* getNextCharSet(CLocation& location, char move);
    static CCharSet* getPrevCharSet(CLocation& location, char move);
    static int existLineInText(FennikDoc* doc, CFrame* frame, CLine* line);
    static int existLineInFrameList(FennikDoc* doc, CFrameList* list, CLine* line);
    static int existLineInFrame(FennikDoc* doc, CFrame* frame, CLine* line);
    static int existLineInPage(FennikDoc* doc, CPage* page, CLine* line);
    // The frame with that 16-bit id on the editing pages or among the anchored objects;
    // null for id 0.
    static CFrame* findObjectWithID(FennikDoc* doc, int id);
    static CFrame* findObjectWithIDInGroupFrame(CFrameList* list, int id);
    // A floating frame that was out of the document put back on page `pageNum` right after
    // the frame of `previousFrameId` in its list (at the head for 0 or a frame gone), with
    // its anchor; 0 without that page (undo_create_records.cpp).
    static int revertSpecialFrame(FennikDoc* doc, int pageNum, int32_t previousFrameId, CFrame* frame);
    static CBullet* getDefaultBulletOfCurLine(FennikDoc* doc, const CLine* line);
    static CBullet* getCurrentBulletOfCurLine(FennikDoc* doc, const CLine* line);
    static int getFirstBookmarkCount(const CLine* line);
    // The span of a bookmark: its two marks, searched along the body text from its first
    // line, then in the text of the anchored objects. 1 when both are found.
    static int getBookMarkItemRange(FennikDoc* doc, uint16_t id, CRange& range);
    static int getBookMarkItemRangeOfLines(CLine* first, CBookMark& marks);
    static int getBookMarkItemRangeOfFrameList(CFrameList* list, CBookMark& marks);
    // Bullet entries at a line's start (line_addresses.cpp): the location onto the first one
    // after the leading bookmarks (0 when there is none), past the run of them; whether one
    // lies in [from, to) over lines; whether position i stands inside one.
    static int getFirstBulletPos(CLocation& location);
    static int getLastBulletPos(CLocation& location);
    static int existBulletLink(CLine* fromLine, CLine* toLine, int fromIndex, int toIndex);
    static int isInsideBulletLink(CLine* line, int i);
    // Bullet snapshots for undo (undo_mark_records.cpp): per paragraph start from `first`'s
    // paragraph to `last`, a line holding copies of its leading bullet entries with its
    // paragraph attribute, bullet reference and depth, appended to `records`; and such a
    // snapshot written back, the current leading bullets replaced. 1, or 0 when memory fails
    // (the push then leaves the paragraphs it did not reach as they were).
    static int takeBulletOutlineLinksInLines(CLine* first, CLine* last, CLineList* records);
    static int pushBulletOutlineLinksInLines(FennikDoc* doc, CLine* first, CLine* last, CLineList* records);
    // A position as (paragraph number, offset in it) counted from the flow's first line, and
    // back; 0 when the walk never meets the line, or an exact position lies beyond the text.
    // The offset just past a paragraph's mark is that line's end (index = its count).
    static int getParaColIndex(FennikDoc* doc, CFrame* frame, CLine* line, int index, int& para, int& offset);
    static int getPositionWithParaColIndex(CLine* start, int para, int offset, CLocation* location, char exact);
    // The line a frame keeps its height by, for notes up to `noteNumber`; null when its first
    // line is already beyond it.
    static CLine* getLineForResizingFrame(CFrame* frame, int noteNumber);
    static int getFieldStartPosition(const CCharSetArray* entries, int i, int unused = 0);
    static int getFieldEndPosition(const CCharSetArray* entries, int i, int unused = 0);

    // BiDi classes and Arabic shaping (bidi_classes.cpp).
    static CODE_TYPE getCodeType(uint16_t code);
    static bool isRTLCode(CODE_TYPE type) { return type == kCodeArabic || type == kCodeHebrew; }
    static bool isSpecialCode(CODE_TYPE type) { return type == kCodeOther || type == kCodeBidiSpecial; }
    static bool isBidiSpecialChar(uint16_t code);
    static bool isDigitLinkSpecialChar(uint16_t code);
    // Brackets mirrored beside right-to-left neighbours (by code or run flag).
    static uint16_t getChangeCodeFromBidiAttr(uint16_t code, const CCharSet* previous, const CCharSet* next);
    // The contextual form of an Arabic letter; a lam-alef pair gives its ligature (ligature 1).
    static uint16_t getArabicCodeToDisplay(uint16_t code, uint16_t previous, uint16_t next, arabic_code_pos& form,
                                           arabic_code_pos previousForm, char& ligature);
    static int getLigature(uint16_t& out, uint16_t previous, uint16_t code, arabic_code_pos& form,
                           arabic_code_pos previousForm);
    // Selection rectangles (page coordinates) of characters [first, end) of a line (-1: the
    // line's start, its end); 1, or 0 for a line that is not placed or a start past its end.
    static int getMarkingArea(FennikDoc* doc, CFrame* frame, CLine* line, int first, int end, BRect& rect);
    // The same on a line of mixed directions: one rectangle per visually joined stretch.
    // The anchor ends, when valid, replace the ends.
    static int getBidiMarkingArea(FennikDoc* doc, CFrame* frame, CLine* line, int first, int end, int anchorFirst,
                                  int anchorEnd, BArray<BRect>& rects);
    // Orders two text positions (effective index: the override when 0 or more): 1 when exchanged.
    static int minMaxLineChar(CLine*& line1, int& index1, int& over1, CLine*& line2, int& index2, int& over2);
    static int minMaxLine(CLine*& line1, CLine*& line2);
    static int chkNormalMarkingOrder(CLine* line1, int index1, CLine* line2, int index2);

    // Page-number fields: "#" while master pages are edited; else the page's shown number
    // (code 133 lower-case Roman, 134 upper-case Roman, 136 the page count) in at most
    // `size` bytes with the terminator. Nothing without document or buffer.
    static void getPgNumString(FennikDoc* doc, int page, int code, char* out, int size = kPageNumberBytes);
    // Upper-case Roman numerals of n clamped to 0..3999 ("0" for 0).
    static void makeRomanString(int n, char* out);
    static constexpr int kPageNumberBytes = 24;
    // The text a page-number or date entry shows on `page`: the page-number string widened
    // unit by unit, or the date by the simple date format (the attribute table keeps no date
    // kind or format index, so both read as 0). At most `room` - 1 units and a 0; the count.
    static int getPgNumTimeDateText(FennikDoc* doc, int page, const CCharSet* entry, uint16_t* out, int room);
    static constexpr int kPgNumTimeDateUnits = 64;

    // Text metrics.
    // A pass over a line's glyphs in order carries the unrounded width of the run it is in,
    // so that a glyph's share of its run costs one measure and the line costs its length,
    // not its length squared. One walk for one pass over text that does not change under
    // it: what it holds is the text, attributes and faces as the pass found them.
    struct RunWalk {
        const CCharSetArray* entries = nullptr;
        int next = -1;       // the glyph `before` stands before
        int64_t before = 0;  // the fine width of its run's glyphs before it
    };
    // A glyph's width; a glyph of a line measured in place (`entry` at `index` of `entries`)
    // is its share of its run. Without a walk the run is summed again from its start.
    static int32_t getTextLinkWidth(FennikDoc* doc, const CTextAtt* att, uint16_t code, const CCharSet* entry,
                                    const CCharSetArray* entries, int index, const CLine* line,
                                    RunWalk* walk = nullptr);
    static int32_t getCharSetWidth(FennikDoc* doc, CPage* page, const CCharSet* entry, int vertical,
                                   const CCharSetArray* entries, int index, RunWalk* walk = nullptr);
    // Glyph widths the faces were asked for since the program started: a seam for tests that
    // a line's layout costs its length.
    static uint64_t getGlyphMeasureCount();
    // A page-number or date entry's text (of the page laid out: `page`, else the statics'
    // page) measured by `getStringWidth` in the attribute's Asian font and size; the units up
    // to the first one above 255.
    static int32_t getTextLinkWidthOfPgNumTimeDate(FennikDoc* doc, CPage* page, const CTextAtt* att,
                                                   const CCharSet* entry);
    static int32_t getCharWid(FennikDoc* doc, const CLine* line, int i, RunWalk* walk = nullptr);
    static int32_t getCharSize(FennikDoc* doc, const CLine* line, int i);
    static int32_t getCharPos(FennikDoc* doc, CLine* line, int n);
    static int32_t getLineSpace(FennikDoc* doc, const CLine* line, bool withoutAfter, bool borderCheck);
    // The share of a line's spacing that stands above its text and inline objects: half of
    // it, none in HWP-compatible layout nor on a Word line an inline object makes taller.
    static int32_t getLineSpaceAbove(FennikDoc* doc, const CLine* line, bool borderCheck = false);
    // The base a line's text is drawn on, in twips from its frame: its laid-out base lowered
    // by the spacing that stands above it. Whatever is shown at the text (the caret) stands on it.
    static int32_t getDrawnBase(FennikDoc* doc, const CLine* line);
    // The rows (frame twips) a line's letters take as drawn: from the line's ascent above its
    // glyphs' deepest descent to that descent below the drawn base. The caret's bar and the
    // selection's stems stand there.
    static void getDrawnLineSpan(FennikDoc* doc, const CLine* line, int32_t& top, int32_t& bottom);
    static int getLineStartAndWidth(FennikDoc* doc, const CFrame* frame, const CLine* line, int32_t& start,
                                    int32_t& width);
    static int getAvailArea(int n, int32_t left, int32_t right);
    // The largest descent (ascent when asked) of the fonts of a line's text, in twips; 0 without text.
    static int32_t getMaxDescentOfCurLine(FennikDoc* doc, const CLine* line, bool wantAscent);
    // The descent of the attribute's Asian face at its Asian size.
    static int32_t getCurCharDescent(FennikDoc* doc, const CLine* line, const CTextAtt* att);
    // Widths of 8-bit text (bytes above 128 lead two-byte codes) and of null-terminated UTF-16
    // text, measured in points; twips unless `deviceSize` says the size is already in points.
    static int32_t getStringWidth(FennikDoc* doc, const char* text, int fontId, int size, uint16_t style,
                                  uint16_t ratio, char deviceSize);
    static int32_t getStringWidthW(FennikDoc* doc, const uint16_t* text, int fontId, int size, uint16_t style,
                                   uint16_t ratio);
    // A text attribute's style bits in the string measure's layout: superscript and subscript
    // kept, bold and italic moved to bits 5 and 6 (bit 6 of the attribute is reversed colours).
    static uint16_t getStringWidthStyle(uint16_t attributeStyle);
    // The page rectangle a placed line takes (inclusive), spacing after it included; 0 over frame.
    static int getArrangeArea(FennikDoc* doc, const CFrame* frame, const CLine* line, BRect& rect);
    static int32_t getHWPSpecialCodeWidth(uint16_t code, int32_t size) { return code == 51064 ? size : size / 2; }

    // Paragraph decorations: the page rectangle a placed line's shading or border covers (0
    // when it has none), and the runs of lines decorated alike. A run stops at an unplaced or
    // dirty line; meeting a bordered paragraph sets the frame's has-borders mark.
    static int getParaDecoDrawArea(FennikDoc* doc, CFrame* frame, CLine* line, BRect& rect);
    // The border sides of a decoration rectangle the mask asks for, in the order top,
    // bottom, left, right, each as a segment (left, top) to (right, bottom); their count.
    static int getParaDecoSideLines(const BRect& rect, uint8_t sides, BRect out[4]);
    // The union of a run's first and last decoration areas; 0 when either has none.
    static int getParaDecoRunArea(FennikDoc* doc, CFrame* frame, CLine* first, CLine* last, BRect& rect);
    // Where a run's border lines go: round its text, apart from it by the border's spaces, the
    // top and bottom through the middle of their lines; 0 when the run has no area.
    static int getParaDecoBorderArea(FennikDoc* doc, CFrame* frame, CLine* first, CLine* last, BRect& rect);
    static CLine* getParaDecoBackgroundStart(CParaAttArray* atts, CFrame* frame, CLineList* list, CLine* line);
    static CLine* getParaDecoBackgroundEnd(CParaAttArray* atts, CFrame* frame, CLineList* list, CLine* start);
    static CLine* getParaDecoLineStart(CParaAttArray* atts, CLineList* list, CLine* line);
    static CLine* getParaDecoLineEnd(CParaAttArray* atts, CLineList* list, CLine* start);

    // Anchored objects in layout (anchored_objects.cpp). Search flags of the lookups: bit 0
    // a searched list frame with the id counts itself, bit 1 the page's body frames, bit 9
    // the editing pages, bit 10 the master pages first, bit 11 only the master pages (while
    // they are edited).
    enum AnchorSearch : int {
        kSearchSelf = 0x1,
        kSearchBody = 0x2,
        kSearchEditing = 0x200,
        kSearchMasterFirst = 0x400,
        kSearchMasterOnly = 0x800,
        kSearchPage = 511,
        kSearchDoc = 2047,
    };
    static constexpr int32_t kObjectHitTolerance = 60;
    static void resetAnchorPositionCache(FennikDoc* doc);
    static int getAnchorPositionInPage(FennikDoc* doc, CPage* page, int id, CLocation& location, int flags);
    static int getAnchorPositionInPageArray(FennikDoc* doc, CPageArray* pages, int id, CLocation& location, int flags);
    static int getAnchorPositionInDoc(FennikDoc* doc, int id, CLocation& location, int flags);
    static int findAnchorPositionInList(FennikDoc* doc, CFrameList* list, int id, CLocation& location, int flags);
    static int findAnchorPositionInText(FennikDoc* doc, CFrame* frame, int id, CLocation& location, int flags);
    static int findAnchorPositionInTable(FennikDoc* doc, CFrame* table, int id, CLocation& location, int flags);
    static void moveFrame(FennikDoc* doc, CPage* page, CFrame* frame, int32_t dx, int32_t dy, int unused = 0);
    static void moveFrameList(FennikDoc* doc, CPage* page, CFrameList* frames, int32_t dx, int32_t dy);
    // The objects anchored in a text frame's lines follow the frame (its lines are
    // frame-relative and stay as they are).
    static void moveDataInTextFrame(FennikDoc* doc, CPage* page, CFrame* frame, int32_t dx, int32_t dy);
    static void moveAnchorObject(FennikDoc* doc, CPage* page, CFrame* frame, int32_t x, int32_t y, int invalidate);
    static void moveFrameWithOrgPara(FennikDoc* doc, CPage* page, CFrame* frame);
    static int setFrameAnchorPosition(FennikDoc* doc, CFrame* frame);
    static CPage* restoreBackwardPointOfPage(FennikDoc* doc, CFrame* frame);
    static CFrame* getAnchorParent(FennikDoc* doc, CFrame* frame);
    static CFrame* getAnchorBasicFrame(FennikDoc* doc, CFrame* frame);
    // The body frame holding the frame through its anchors, with the outermost anchor's line
    // and index there (each may be null); null for a body frame or an unanchored one.
    static CFrame* getParentBasicFrameOfFrame(CFrame* frame, CLine** line, int* index);
    static CFrame* detectAnchorObjectInText(FennikDoc* doc, CFrame* frame, const BPoint& point);
    static CFrame* detectAnchorObjectInTable(FennikDoc* doc, CFrame* table, const BPoint& point);
    static void updateParentOfAnchor(FennikDoc* doc, CFrame* frame, int pageLimit);
    static int pullAnchorFrame(FennikDoc* doc, CCharSetArray* chars, CFrameList* frames);
    static int deleteAnchorLink(FennikDoc* doc, CLine* line, int index, int unused = 0);

    // Tables in the text flow (table_line_flow.cpp): the parts of one table cut across pages
    // stand at the starts of consecutive lines and share the table's id.
    static bool isSameLogicalTable(const CFrame* a, const CFrame* b);
    // Whether the entries before and at `index` (the previous line's last at 0, the next
    // line's first at the line's end) anchor parts of one table.
    static bool isInSameLogicalTable(FennikDoc* doc, CLine* line, int index);
    // Where a table frame's anchor stands; in body text the first of the anchors of its
    // table's pieces run together there. 1, or 0 when it stands nowhere.
    static int getTableStartPosition(FennikDoc* doc, CPage* page, CFrame* frame, int tableId, CLocation& at);
    // The previous line's table when it ends with a part of the table `line` starts with.
    static CFrame* existPrevLinkedTable(FennikDoc* doc, CLine* previous, CLine* line);
    static CLine* getLinkedTableStartLine(FennikDoc* doc, CLine* line);
    // The frame of the next part of the line's table, or null.
    static CFrame* existLinkedTable(FennikDoc* doc, CLine* line);
    static CLine* getLinkedTableEndLine(FennikDoc* doc, CLine* line);
    // The line's first table of more than one row.
    static CFrame* checkSplitTableLine(FennikDoc* doc, CLine* line);
    // From (line, index) on, the anchors of the table's parts leave the text, their frames
    // put at the head of `frames`; stops at the first other entry. How many were taken.
    static int pullLinkedTableLink(FennikDoc* doc, CLine* line, int index, CFrame* table, CFrameList* frames);
    // The object drawn with its top-left, less its left wrap distance, at device (x, y);
    // the unit's origin is the same afterwards.
    static void drawAnchorObject(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame, int32_t x, int32_t y);
    // How far the page's first header reaches below the frame's top; 0 when it does not.
    static int32_t getOverlapHeightWithHeader(CPage* page, const CFrame* frame);

    // New text boxes, picture frames and slide placeholders (default_frames.cpp). The
    // frames made are in no list; the layouts append theirs to the anchored-object list
    // (the master pages' with `toMaster`) and return the title frame.
    static CFrame* createTextFrame(FennikDoc* doc, CPage* page, BRect rect, char noShape);
    static int setDefaultTextFrame(FennikDoc* doc, CFrame* frame, char breakMark, int docType);
    static CFrame* createImageFrame(FennikDoc* doc, CPage* page, BRect rect);
    static CFrame* createDefaultPPTLayoutFrames1(FennikDoc* doc, CPage* page, TqSlideTemplateType type);
    static CFrame* createDefaultPPTLayoutFrames2(FennikDoc* doc, CPage* page, TqSlideTemplateType type, char toMaster);
    static int addDefaultImage4Placeholder(CFrame* frame, TqSlideTemplateType type);
    static void changeDefaultMstPage(FennikDoc* doc, int columns);
    // The smallest side of a new text box in slide editing.
    static constexpr int32_t kSlideTextBoxMinimum = 361;

    // Bands of the application statics.
    // The line's bands around the wrapping objects it meets (run_around_bands.cpp), in the
    // frame-relative units of its positions: a square object cuts the line, a top-and-bottom
    // one leaves no band; the number of bands.
    static int makeRearrangeBand(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line, const BRect& rect,
                                 int afterWrappingBreak);
    static int getOverlapRAAreaInBasic(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line, const BRect& rect);
    // 1 when a top-and-bottom object took the whole line.
    static int getOverlapRAAreaInFrame(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line, const BRect& rect,
                                       int afterWrappingBreak);
    // The page's run-around list (run_around_list.cpp). One entry a wrapping object standing
    // on the page, made or brought up to date as the object is placed; 1, or 0 when memory
    // is short (the list is then as it was, and the bands fall back on the object itself).
    static int addOneRunAround(CPage* page, CFrame* frame);
    // Every frame of the list with a wrap type, groups through their members; 1, or 0 when
    // an entry was refused.
    static int addGroupRunAround(CPage* page, CFrameList* frames);
    // The frame has a wrap type, or is a group holding such a frame at any depth.
    static bool isRunAroundFrame(const CFrame* frame);
    // The list made anew from the floating wrapping objects standing on the page.
    static int setRunStatusOfPage(CPage* page);
    // The list made anew and the page's body lines laid out again around it (`redraw`:
    // the lines are redrawn as well); what follows them moves on as the pass decides.
    static void updateRunAroundArea(FennikDoc* doc, CPage* page, int redraw);
    // An object's area and the text beside it follow a change of its place, size or wrap,
    // on the page it left as well as the one it stands on.
    static void updateRunAroundOfFrame(FennikDoc* doc, CFrame* frame, CPage* before);
    // Word-compatible layout: the rectangle slid right past the first n collected overlaps
    // whose right edge lies inside it, keeping its width; 1 when it moved.
    static int recalcRunArndRect(BRect& rect, int n);
    // A line with no band steps down by this much while it is still inside its frame.
    static constexpr int32_t kBandSearchStep = 100;
    static int makeDefaultBand(int32_t start, int32_t end);
    static int getAvailableBand(int count, int from, int unused);
    static int getBandStartAndWidth(int k, int32_t& start, int32_t& width);

    static int getArrangeSkipCount(const CCharSetArray* array, int i, bool bullets);

    // Moves between lines, frames and pages.
    static CLine* moveToNextLine(CLine* line, int index, CLine* target);
    // A line cut into lines of its paragraph after each line end it holds and, when longer
    // than two pieces of `piece` characters (none when `piece` is 0, for a line that does
    // not wrap), every `piece` characters; a piece starts with a line end or a space only
    // right after a line end, never with the mark. All or nothing (0 when memory fails,
    // nothing changed): the layout then breaks a line off a piece at a time, in time
    // proportional to the piece rather than to the rest of the paragraph.
    static constexpr int kLongLinePiece = 1024;
    static int cutLongLine(CLine* line, int piece);
    static CLine* moveToPrevLine(CLine* line, int count, CLine* target);
    static int moveTailLinesToNextFrame(CLine* line, CFrame* frame);
    static int moveToNextFrame(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line);
    static int moveToNextPage(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line);
    static int moveToNewPage(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line);
    static CPage* insertPage(FennikDoc* doc, CPage* after);
    static int pullHeadLineOfNextFrame(CFrame* frame, CFrame* next);
    // The line a body frame emptied by pulling `pulled` takes next, or null where the chain stops.
    static CLine* getNextPullHeadLine(const CFrame* emptied, const CLine* pulled);
    // 2 a page break, 1 a column break (the last entry first, then the first break), else 0.
    static int isBreakLine(const CLine* line);
    // Characters taken out of the document: [from in first, to in last) as lines appended to
    // `out`; `count` characters from `from` on (over the following lines) into `out`. Both make
    // what they need before taking anything, and change nothing when they fail.
    static int pullCharLines(CLine* first, CLine* last, int from, int to, CLineList* out);
    static int pullCharSets(CLine* line, int from, int count, CCharSetArray* out);
    static void moveFrameListOnly(CFrameList* list, int32_t dx, int32_t dy);
    // Facing pages: from page `first` on, a page whose margins mirror its parity's reference
    // (page 1 odd, page 2 even) takes the reference's columns, its frames moved along. The
    // number of pages changed.
    static int changeColumnOfPage(FennikDoc* doc, int first);
    static CLine* getLastLineOfFrame(const CFrame* frame);
    static CLine* getFirstBasicLineOfPage(const CPage* page);
    static CLine* getLastBasicLineOfPage(const CPage* page);
    static void postProcOverFrame(FennikDoc* doc, CFrame* frame, CLine* line);
    static CLine* getOverFrameFirstLine(const CFrame* frame);
    static int32_t getArrangedHeightInFrame(const CFrame* frame, const CLine* line);
    static int32_t getTopPosOfLine(CPage* page, const CFrame* frame, const CLine* line);
    static CFrame* getNextTextFrame(const CFrame* frame);
    static CFrame* getPrevTextFrame(const CFrame* frame);
    static CFrame* createDefaultBasicFrame(FennikDoc* doc, CPage* page);
    static CLine* getFirstBasicLineOfDoc(FennikDoc* doc);
    static CLine* getLastBasicLineOfDoc(FennikDoc* doc);
    // The last body frame of the last page that has one.
    static CFrame* getLastBasicFrame(FennikDoc* doc);
    static void deleteOneLine(CLine* line);

    // Editing the text (text_edit.cpp). Entries put in at (line, index): a paragraph mark
    // ends its line, the rest of the line following the last mark on a new line; `end`
    // receives the place after them. `count` entries taken out from (line, index) on, over
    // line ends (a removed mark joins the next paragraph to this one), appended to `out`
    // when given; the text's final mark stays. Both 1, or 0 with nothing changed.
    static int insertCharSet(FennikDoc* doc, CLine* line, int index, const CCharSet& entry, CLocation* end);
    static int insertCharSetArray(FennikDoc* doc, CLine* line, int index, const CCharSet* entries, int count,
                                  CLocation* end);
    static int deleteCharSet(FennikDoc* doc, CLine* line, int index, int count, CCharSetArray* out);
    // As deleteCharSet, without a record, the frames anchored in the entries going with them
    // (erased_frames.cpp): an insertion taken back leaves no frame on a line that is gone.
    static int deleteCharSetAndFrames(FennikDoc* doc, CLine* line, int index, int count);
    // The `oldLength` entries from the location on given the codes of `text` in place (each
    // keeping its attribute; more codes take that of the entry at the place, fewer remove the
    // rest). 1, or 0 with nothing changed; `end` receives the place after the new text.
    static int replaceCharSets(FennikDoc* doc, const CLocation& at, int oldLength, const uint16_t* text, int length,
                               CLocation* end);
    // The entries from (first, from) to (last, to); -1 when `last` does not follow.
    static int countCharSetsBetween(CLine* first, int from, CLine* last, int to);
    // Plain copies (copy_frames.cpp): the lines, entries and child frames duplicated. A
    // frame whose content cannot be duplicated here (HTML objects, tables) is refused
    // (null), as is a list holding one, rather than copied empty or sharing its source's.
    static CLineList* copyLineList(CLineList* list);
    static CLine* copyLine(const CLine* line);
    static CFrame* copyFrame(CFrame* frame);
    static int copyFrameAtt(CFrame* target, CFrame* source);
    static CFrameList* copyFrameList(CFrameList* list);
    // Transfer copies (transfer_copies.cpp): also what the text refers to (anchored frames,
    // field records) copied, guided by the transfer (null: a copy inside the document, whose
    // frames take new ids and lose their bookmarks). Null, with nothing left behind, when
    // memory fails or the frame cannot be copied; an anchored frame of a kind that cannot be
    // copied here becomes a space.
    static CLineList* copyLineList(FennikDoc* doc, CLineList* list, CDataTransfer* transfer);
    static CFrameList* copyFrameList(FennikDoc* doc, CFrameList* list, CDataTransfer* transfer);
    static CFrame* copyFrame(FennikDoc* doc, CFrame* frame, CDataTransfer* transfer);
    // Every bookmark entry taken out of a text frame's lines.
    static void unlinkBookMarkInFrame(CFrame* frame);
    // Special entries of removed or copied text (special_links.cpp): bookmark and anchor
    // entries appended to their arrays, anchored frames searched too; 1 when any was found.
    // Note references are the caller's own search, so `notes` receives nothing.
    static int searchSpecialLinksInLineList(FennikDoc* doc, CLineList* lines, CCharSetArray* bookmarks,
                                            CCharSetArray* notes, CCharSetArray* anchors);
    static int searchSpecialLinksInOneFrame(FennikDoc* doc, CFrame* frame, CCharSetArray* bookmarks,
                                            CCharSetArray* notes, CCharSetArray* anchors);
    static int searchSpecialLinksInFrameList(FennikDoc* doc, CFrameList* list, CCharSetArray* bookmarks,
                                             CCharSetArray* notes, CCharSetArray* anchors);
    static int searchSpecialLinksInFrameSet(FennikDoc* doc, CFrameSet* set, CCharSetArray* bookmarks,
                                            CCharSetArray* notes, CCharSetArray* anchors);
    // Bookmarks whose two marks are both among the entries leave the table (to `receiver`
    // when given, else deleted); the entries keep only the marks whose partner survived.
    static void deleteBookmarkItems(FennikDoc* doc, CCharSetArray* entries, CBookMarkArray* receiver);
    // A paste place outside field marks: before a field start, past other field entries.
    static void getValidPosForPaste(CLocation* location);
    // 1 unless the selection spans more than 10 pages or cuts a field in two.
    static int canTextDataTransfer(CCaret* caret);
    // The line and the empty lines after it deleted while they hold no entries; 1 when any.
    static int deleteEmptyLine(CLine* line, CCaret* caret, char pull);
    // A trailing empty paragraph of a text frame removed (all of them in a body frame); 1
    // when one was.
    static int removeLastCR(FennikDoc* doc, CFrame* frame);
    // The attribute ids of the entries from `from` to (not including) `to`, or of the
    // paragraph starts among the lines from `from`'s to `to`'s: collected (set 0) or written
    // back in the same order (set 1; a paragraph's id goes to all its lines). 1, or 0 when
    // the range does not hold as many as given or memory fails.
    static int getSetCharSetAttID(CLocation& from, CLocation& to, BArray<uint16_t>& ids, char set);
    // The mask keeps the values every selected character's attribute shares with `att`; 1
    // when any remains, else -1.
    static int getTextApplyDataMarking(FennikDoc* doc, const CCaret& caret, CTextAtt& att, uint32_t& mask);
    // The same over every readable character of a text frame (a table frame: of its cells).
    static int getTextApplyDataInFrame(FennikDoc* doc, CFrame* frame, CTextAtt& att, uint32_t& mask);
    // Every character of a text frame (a table frame: of its cells) takes the font mask, as
    // a selection would; its lines are left to be laid out. 1, or 0 for no text frame.
    static int changeTextAttrInFrame(FennikDoc* doc, CFrame* frame, const CTextAtt& att, uint32_t mask, int step);
    static int getSetLineParaAttID(CLocation& from, CLocation& to, BArray<uint16_t>& ids, char set);
    // The same walk for the list depth of each paragraph, which an indent set by hand clears.
    static int getSetLineBulletDepth(CLocation& from, CLocation& to, BArray<uint8_t>& depths, char set);
    // How many of `count` entries from (line, index) on may be taken out.
    static int countCharSetsTo(CLine* line, int index, int count);
    // From the last page down to page n, the pages without lines or floating objects are
    // deleted (never the first); 1 when one was.
    static int deleteEmptyPage(FennikDoc* doc, int n);
    // Pages left empty between pages with text (text taken out before a page break or a
    // section that starts a page) go, and the pages after them follow their sections and
    // numbers again. 1 when one went.
    static int closeEmptyPages(FennikDoc* doc);
    // Pages a to b (either order; b cut at the last page) of the editing pages deleted with
    // the floating objects standing on them (page_procs.cpp), with `record` as one undo step
    // (2073) that holds them; 1, or 0 (nothing changed) outside the pages, when no page would
    // be left or memory is short. Page `from` moved to place `to` (2074 with `record`); 1
    // when moved, 0 for the same place or a page outside the array.
    static int deletePages(FennikDoc* doc, int a, int b, char record);
    static int movePage(FennikDoc* doc, int from, int to, char record);
    // A frame given a new rectangle (frame_resizing.cpp): a group maps its children along,
    // a text frame is laid out again; nothing for a rectangle without extent.
    static void resizeFrame(FennikDoc* doc, CPage* page, CFrame* frame, BRect& rect);
    static void resizeGroup(FennikDoc* doc, CPage* page, CFrame* frame, BRect& rect);
    // The changed lines laid out again, from the first one marked (a cell's through the
    // cell's own pass below).
    static CLine* arrangeAndExpandFrame(FennikDoc* doc, CLine* first, CLine* last, int flag, int mode);
    // A cell's text laid out again and the cell fitted to it (src/tables/cell_text_layout.cpp):
    // mode 1 grows the row only when the last line lies over the frame, the other modes
    // grow or shrink it; the table is redrawn after a change, else the cell's band. The
    // cell's last line, or null for a frame that is no cell.
    static CLine* arrangeExpandRedrawCellFrame(FennikDoc* doc, CFrame* cellFrame, CLine* first, CLine* last, int mode,
                                               int drawFlags);

    // Vertical placement of a frame's lines, its text height, text boxes fitted to their text.
    static int arrangeLineTopPos(FennikDoc* doc, CFrame* frame, int moveObjects);
    static int arrangeLinePos(FennikDoc* doc, CFrame* frame, int moveObjects);
    static void chkSumLineHgtForHWP(FennikDoc* doc, const CFrame* frame, const CLine* first, const CLine* last,
                                    int32_t top, int32_t& height);
    static int32_t getTextHeight(FennikDoc* doc, const CFrame* frame, int overFrame);
    static int stretchTextFrame(CPage* page, CFrame* frame);
    static int shortenTextFrame(CPage* page, CFrame* frame);

    // Arrangement. `pullNext` lets a cell's last line take the next part's first line and the
    // section flag skips section changes: neither has an effect until cells and sections flow.
    static int arrangeOneLine(FennikDoc* doc, CLine* line, int pull, int pullNext = 1, int noSection = 0);
    static CLine* arrangeMarkingLines(FennikDoc* doc, CLine* first, CLine* last, int skipClean = 0, int pageLimit = 0,
                                      int noSection = 0);
    static CLine* arrangeDirtyLine(FennikDoc* doc, CLine* first);
    static CLine* arrangeOneFrame(FennikDoc* doc, CFrame* frame);
    // Widow protection's pass: from the line until one ends as before, an empty line or a page
    // beyond the limit; the line it stopped at.
    static CLine* protectWidowRearrange(FennikDoc* doc, CLine* line, int pageLimit);
    // Widow and orphan control, keep with next and keep together from first to last (or
    // the page limit, 0 none); the line it stopped at. Where a step's layout freed `last`, the
    // walk ends at the line that took its place, or with none at the line the step returned.
    static CLine* protectWidowLine(FennikDoc* doc, CLine* first, CLine* last, int pageLimit);
    // Each line of the frame in place: what does not fit stays in it, over frame. 1, 0 on failure.
    static int arrangeOnlyOneFrame(FennikDoc* doc, CFrame* frame);
    static CLine* arrangeOverFrame(FennikDoc* doc, CFrame* frame);
    // The last line to redraw after arranging from `line`: within the frame, or over the
    // following frames up to the last page on screen.
    static CLine* getLastLineOfUpdate(FennikDoc* doc, CFrame* frame, CLine* line, CLine* other);

    // ---- Drawing laid-out text onto a drawing context (text_draw_*.cpp) ----
    // Device rectangles and points; positions of a line are twips from its frame's edge.
    // A character whose code lies in the Asian ranges takes the attribute's Asian face and size.
    static bool isHanFaceCode(uint16_t code);
    // One string in a device rectangle, aligned, the font shrunk a pixel at a time until it
    // fits when asked; 1 when drawn.
    static int drawText(TqDC* dc, FennikDoc* doc, BString* text, CTextAtt* att, uint8_t hAlign, uint8_t vAlign,
                        uint8_t vertical, BRect* rect, char shrink);

    // One line's characters (text_draw_line.cpp); (x0, y0) is the frame's left edge and the
    // line's base y (vertical text: the line's x and the frame's top).
    static void drawGaroOneLine(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0,
                                int length, int bands);
    static void drawSeroOneLine(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0,
                                int length, int bands);
    static void drawGaroCharSet(TqDC* dc, CDrawUnit& unit, int x, int y, int lineHeight, int maxDescent,
                                CCharSet* entry, CTextAtt* att, int align, char rtl, CLine* line, int index);
    static void drawSeroCharSet(TqDC* dc, CDrawUnit& unit, int x, int y, int lineWidth, int unused, CFrame* frame,
                                CCharSet* entry, CTextAtt* att, int alignAndGather, char rtl);
    // The width (pixels) of the drawn text.
    static int drawGaroCharSetPgNumTimeDate(TqDC* dc, CDrawUnit& unit, int x, int y, int lineHeight, int maxDescent,
                                            CCharSet* entry, CTextAtt* att, int align, char rtl, CLine* line,
                                            int index);
    static void drawStringOfCharWord(TqDC* dc, CDrawUnit& unit, int x, int y, int lineHeight, int maxDescent,
                                     CTextAtt* att, int align, CCharSetArray* entries, int first, int count,
                                     BArray<uint32_t>& positions);
    static int getCharCountOfEngWord(CCharSetArray* entries, int first, int end, BArray<uint16_t>* display);
    static int getTextWidthOfCharWord(CDrawUnit& unit, int first, int count, BArray<uint32_t>& positions, int* widths);
    // 0: nothing to draw for the entry.
    static int drawCharMakeParam(CDrawUnit& unit, CCharSet* entry, CTextAtt* att, DRAWCHARINFO& record, CLine* line,
                                 int index);
    static int drawCharChangedFont(DRAWCHARINFO& a, DRAWCHARINFO& b);
    static int drawCharChangedColor(DRAWCHARINFO& a, DRAWCHARINFO& b);
    static void resetDrawCharInfo();
    static int isRotatingChar(uint16_t code, uint8_t flags, uint8_t mode);
    static uint16_t isConvertingChar(uint16_t code, uint16_t previous, uint16_t next);
    static int isGatheringChar(uint16_t code, uint8_t flags);

    // The layers around a line's characters (text_draw_layers.cpp): backgrounds before them,
    // underlines and strike-outs after them, and the glyphs drawn in place of marks.
    static void drawBackgroundOfGaroOneLine(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line,
                                            int x0, int y0, int bands);
    static void drawBackgroundOfSeroOneLine(TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0,
                                            int bands);
    static void drawCompBackgroundOfGaroOneLine(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line,
                                                int x0, int y0, int bands);
    static int getCompBackIndex(CLine* caretLine, int caretIndex, int length, int start, int end, CLine* target,
                                int& first, int& last);
    static void drawForegroundOfGaroOneLine(TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0,
                                            int bands);
    static void drawForegroundOfSeroOneLine(TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* line, int x0, int y0,
                                            int bands);
    static void drawCRCode(TqDC* dc, uint16_t code, int x, int y, uint8_t vertical, uint32_t colour, char rtl,
                           int descent);
    static void drawHLineCode(TqDC* dc, int x, int y, int length, int thickness, uint8_t vertical);
    static void drawBulletCode(TqDC* dc, int size, int x, int y, uint32_t colour);

    // A text frame (text_draw_frame.cpp): shading, then each line that meets the invalid
    // area, then borders.
    static void drawTextFrame(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame);
    static int preprocessDrawTextFrame(FennikDoc* doc, CFrame* frame);
    static void drawParaDecoBackground(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame);
    static void drawParaDecoLine(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame);
    static void drawParaDecoLineGaro(TqDC* dc, CDrawUnit& unit, CFrame* frame, CLine* first, CLine* last,
                                     const CParaAtt* para);
    // Whether the device rectangle (x, y, x + width or height, y + height) is to be drawn.
    static int isClipRegion(int x, int y, int height, int width);

    // Invalidation of changed lines and frames (text_invalidate.cpp); page twips.
    static int getInvalidateArea(FennikDoc* doc, CFrame* frame, CLine* line, BRect& rect);
    static void invalidateTextArea(FennikDoc* doc, CLine* first, CLine* last);
    static void drawUpdatedLines(FennikDoc* doc, CLine* first, CLine* last, int flags);
    static void updateDrawLines(FennikDoc* doc, CLine* first, CLine* last, int flags, char arrange);
    static void invalidateFrame(FennikDoc* doc, CFrame* frame);
    static void invalidateFrameSet(FennikDoc* doc, CFrameSet* set);
    // The area of the set's frames laid out again (frame_set_area.cpp): the pages of
    // frames the text flows around make their run-around areas anew, the rest is redrawn.
    static void arrangeFrameSetArea(FennikDoc* doc, CFrameSet* set);
    // The frame of that id in the list or in its groups, or null; `location` unused.
    static CFrame* findObjectInList(FennikDoc* doc, CFrameList* list, int id, CLocation* location);
    static void reformDrawRectPos(CFrame* frame, BRect& rect);

    // Headers and footers following their text (header_footer_layout.cpp). The frame's
    // lines arranged with the frame stretched to half the paper less 720 twips, its bottom
    // put back; the height its text needs (the last placed line's arranged height and the
    // inner bottom margin; the frame's height when every line is over); that after
    // stretching (-1 without a placed line); that less the frame's height.
    static void stretchHeaderFooterText(CFrame* frame);
    static int32_t findMaxPosInHeaderFooter(CFrame* frame);
    static int32_t getExpandHeaderFooterHeight(CFrame* frame);
    static int32_t getCompressHeaderFooterHeight(CFrame* frame);
    // A header grows downwards, a footer upwards, while its last line is over the frame,
    // and shrinks to its text otherwise; never beyond half the paper less 720 twips.
    static void processHeaderFooterTextOver(FennikDoc* doc, CFrame* frame);
    static void processHeaderFooterDeleteChar(FennikDoc* doc, CFrame* frame);
    // The header (which bit 0) and/or footer (bit 1) of `source` copied with their records
    // to the page numbered `target` of the same array, turned to its text direction; 1, or 0
    // without document, source or such a page.
    static int insertHeaderFooterFrame(FennikDoc* doc, int target, CPage* source, int which);
    // The page takes the header and footer of its furniture set (m_nFurniture) for its place:
    // the first page of its section (when the set has a title page), else an even or an odd
    // page by its number. The copies
    // stand between the page's margins at the set's distances; the frames it showed from a
    // set before go. 0 when a copy could not be made (the page then shows none of that kind).
    static int furnishPage(FennikDoc* doc, CPage* page, bool firstOfSection);
    // The header and footer set the page after `page` takes: that of the last section
    // started in the middle of `page` (it shows from the next page on), else `page`'s own.
    static int32_t furnitureAfter(const CPage* page);
    static void resizeHeaderFooterFromColumn(CCmdEngine* engine, CPage* page, int which);
    // After an edit in a note, header or footer frame: it grows or shrinks with its text.
    static void updateTypesetFrame(FennikDoc* doc, CFrame* frame);

    // Note marks (note_strings.cpp). Typeset entries of notes: their sub-types, and their
    // code the note's number.
    enum NoteKind { kFootnoteRef = 1, kFootnoteNumber = 2, kEndnoteRef = 4, kEndnoteNumber = 8 };
    static constexpr int kNoteStringUnits = 30;
    static CNote* getFootnoteOption(FennikDoc* doc);
    static CNote* getEndnoteOption(FennikDoc* doc);
    // References are raised; the numbers in the notes when their option asks for it.
    static int isSuperScriptTypesetLink(FennikDoc* doc, const CCharSet* entry);
    // The mark of note n of the kind into `out` (kNoteStringUnits units, cleared first): the
    // option's text before, the number in its format, the text after, cut at the buffer's last
    // unit, which stays 0. The units written.
    static int getNoteString(FennikDoc* doc, int n, uint16_t* out, int kind);
    // A note entry's mark into `mark` (kNoteStringUnits units) and each unit's width into
    // `widths`, as wide as its string at the Latin size in the attribute's weight and slant,
    // half size when the mark is raised: what every measure of the entry adds up, and where
    // its glyphs are placed. The units written.
    static int getNoteMarkWidths(FennikDoc* doc, const CCharSet* entry, uint16_t* mark, int32_t* widths);

    // Footnote layout (footnote_layout.cpp). A body frame's footnote frame (linked through
    // both frames' `m_nSplitFromID`); one made at the rectangle after the page's previous
    // footnote frame, wrapping top and bottom, its distance above the separator's space (with
    // a first note line numbered n); that line alone.
    static CFrame* getFootnoteFrame(const CFrame* body);
    // The body frame's footnote frame, made at its first footnote area when it has none;
    // null when it cannot be made.
    static CFrame* footnoteFrameFor(FennikDoc* doc, CFrame* body);
    static CFrame* makeFootnoteFrame(FennikDoc* doc, CFrame* body, const BRect& rect);
    static CFrame* makeFootnoteFrame(FennikDoc* doc, CFrame* body, const BRect& rect, int n);
    static CLine* makeFootnoteInsertLine(FennikDoc* doc, CFrame* frame, int n);
    // The area a body frame's first footnote frame starts in (its foot, above the footer of a
    // one-region page, one text size high), or a frame's area raised by one more line.
    static void getFirstFootnoteArea(FennikDoc* doc, const CFrame* body, BRect& rect);
    static void getFootnoteArea(FennikDoc* doc, const CFrame* frame, BRect& rect, int first);
    static void changeFootnoteArea(FennikDoc* doc, const CFrame* frame, BRect& rect);
    // The first line of footnote (kind 1) or endnote (kind 4) n; null when absent.
    static CLine* getNoteLine(FennikDoc* doc, int kind, int n);
    static CLine* getFirstNoteLineOfSameNum(CLine* line);
    static CLine* getLastLineNote(CLine* line);
    static CLine* getLastLineOfNoteNum(CLine* line);
    // The first footnote referenced from the line on in the frame (through the page's later
    // body frames); 0 without.
    static int getFirstFnoteNumInFrame(FennikDoc* doc, const CFrame* frame, const CLine* line);
    static int getFirstFnoteNumInPage(FennikDoc* doc, const CPage* page, const CFrame* frame, const CLine* line);
    static CFrame* getPrevFnoteFrameInPage(const CFrame* frame);
    static CFrame* getNextFnoteFrameInPage(const CFrame* frame);
    // A footnote frame without lines leaves its page; its body frame's link is cleared.
    static void deleteEmptyFnoteFrame(CFrame* frame);
    // The footnotes of a placed body line up to note `last` laid out below it: in the body
    // frame's footnote frame from the line's foot and the separator's space down, trimmed to
    // them; what does not fit continues in the next body frame's. 1, or 0 when a footnote
    // frame cannot be made.
    static int footnoteRearrange(FennikDoc* doc, CFrame* body, CLine* line, int unused, int last, int32_t height);
    static int arrangeFootnotesOfLine(FennikDoc* doc, CFrame* body, CLine* line);
    // Whether the line references a note, in its text or in the cells of a whole table it
    // anchors: a line that references none has no notes to place or to stand with.
    static bool refersToNotes(const CLine* line);
    // Whether the first note the line references starts in the body frame's own note frame:
    // a reference never stands on a page its note does not start on.
    static bool firstNoteStandsWithLine(FennikDoc* doc, const CFrame* body, const CLine* line);
    // After an edit in a footnote frame: with lines over the frame, or with room left below
    // its text, the page's notes and body are laid out again (1); else 0.
    // On screen (text_draw_typeset_line.cpp): the separator of a footnote frame (or of the
    // endnotes starting a body frame) at y, or its settings' place when y is 0; below the
    // page's first header or above its first footer, 1000 twips long, when shown.
    static void drawTypesetLine(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* frame, int unused, int32_t y);
    // Notes pushed on (1 when moved): from note n on, out of the body frame's footnote frame
    // into the head of the next body frame's; to the next page when no body frame follows on
    // this one (the page's later footnote frames with them); the frame left shrinks to its
    // lines or goes. Documents of type 15 whose flag bit 0 is clear never move notes.
    static int pushFootnoteLines(FennikDoc* doc, CPage* page, CFrame* body, int n);
    static int moveFnoteToNextFrame(FennikDoc* doc, CPage* page, CFrame* body, int n);
    static int moveFnoteToNextPage(FennikDoc* doc, CPage* page, int n);
    static int processFootnoteTextOver(FennikDoc* doc, CFrame* frame, int n);
    static int processFootnoteDeleteChar(FennikDoc* doc, CFrame* frame, int n);
    // After a column change: the page keeps its first footnote frame only, across the first
    // body frame's foot, linked to it, its lines to be laid out again.
    static void updateFootnoteFrameWithColumn(CPage* page);

    // Footnote numbers (footnote_numbers.cpp). A reference put in at (line, index) takes one
    // more than the nearest reference before it (its note's first line given back), or 1;
    // the note from `line` on takes number n on its lines and number marks of the kind; the
    // references from (line, index) to `end` take running numbers from n (the first one's
    // when 0), their notes with them.
    static int getNewFootnoteNum(CLine* line, int index, CLine** noteLine);
    static void reNumNoteLine(int kind, int n, int unused, CLine* line);
    static int renumberBasicFootnoteLink(CLine* line, CLine* end, int index, int n, int unused);
    // Note lines pasted for the reference at (line, index): numbered as a new reference,
    // put before the later notes of the body frame's footnote frame (made when missing),
    // which renumber up with their references; the note count grows. The number, 0 when
    // nothing could be pasted.
    static int pasteFnoteLineOfMark(FennikDoc* doc, CLine* line, int index, CLineList* lines);
    // A column row's `count` footnote references, the first `count` footnote references from
    // (line, index), numbered from `first`, their notes (the block's lines numbered 1 to
    // count) put before the later notes, which renumber up with their references; the
    // block's other note lines renumber down by count. `first`, 0 when nothing was pasted.
    static int pasteFnoteLineOfColMark(FennikDoc* doc, CLine* line, int index, int first, int count, CLineList* lines);
    // Endnotes, whose lines follow the body's last line: a new reference's number (one more
    // than the endnote reference before it) and the line its endnote follows; the references
    // from (line, index) to `end` renumbered from n (the first one's when 0) with their
    // endnotes' lines and number marks. The next free number.
    static int getNewEndNoteNum(CLine* line, int index, CLine** lastLine);
    static int resetEndNoteNum(CLine* line, CLine* end, int index, int n);
    // Endnote lines pasted for the reference at (line, index): numbered as a new reference,
    // put after the endnote before (or the body's last line), later endnotes and references
    // renumbered up, the count grown, the lines laid out at once. The number, 0 on failure.
    static int pasteEnoteLineOfMark(FennikDoc* doc, CLine* line, int index, CLineList* lines);
    // The same for a column row's endnote references: their notes follow endnote first - 1
    // (or the body's last line); laid out with the body, not at once.
    static int pasteEnoteLineOfColMark(FennikDoc* doc, CLine* line, int index, int first, int count, CLineList* lines);
    // The notes of the footnote references among deleted entries taken out (into
    // `footnoteOut` when given), later notes and references renumbered down, emptied
    // footnote frames removed, the count lowered; the first deleted number given back, the
    // array emptied. The number of notes taken out; endnotes go the same way (into
    // `endnoteOut`).
    static int deleteTypesetItems(FennikDoc* doc, CCharSetArray* chars, int* firstFootnote, int* cutNumber,
                                  int* firstEndnote, CLineList* footnoteOut, CLineList* endnoteOut);
    // The same for entries already out of the text, which stay as they are: the notes of
    // their footnote and endnote references go (into the lists when given, with their
    // numbers, in text order), later notes and references renumber down, the counts fall.
    // The first footnote and endnote numbers taken out (0 none); the number of notes.
    static int takeOutNotesOf(FennikDoc* doc, const CCharSetArray* chars, CLineList* footnoteOut, CLineList* endnoteOut,
                              int* firstFootnote, int* firstEndnote);
    // Notes taken out so put back under their numbers: the notes from the first of them on
    // (and their references) renumber up past them; footnotes go before the note that now
    // follows them (else into the body frame's footnote frame), endnotes after the endnote
    // before them (else after the body's last line). The lists are emptied. 0 when no
    // footnote frame could be had.
    static int putBackNotes(FennikDoc* doc, CFrame* body, CLineList* footnotes, CLineList* endnotes);
    // After references moved in the text: footnote and endnote references numbered from 1
    // in text order, their notes with them, each note frame's lines and the endnotes put in
    // the order of the new numbers; changed lines are marked for layout.
    static void renumberNotesInTextOrder(FennikDoc* doc);

    // Note frames (footnote_frames.cpp). On a page of one column region, each note frame in
    // turn keeps its height with its bottom at its body frame's bottom or the limit (the
    // footer's top), whichever is higher; the next one's limit is that bottom.
    static void resetFnotePosFromFooter(CPage* page, int32_t limit);
    // The redraw area of a note, header or footer change: `area` grown over `other`, by the
    // frame's wrap distances and by 200 twips.
    static void setUpdateTypesetArea(BRect& area, const BRect& other, const BRect& distances);
};
