// The undo and redo history of one document: typed records under kind codes, grouped so
// that one user action is undone and redone at once.
#pragma once

#include <cstdint>

#include "wordproc/char_pos.h"
#include "ebase/bgarray.h"
#include "wordproc/joined_paragraph.h"
#include "wordproc/pool_object.h"
#include "wordproc/text_att.h"

class BRect;
class CCharSetArray;
class CCmdEngine;
class CFrame;
class CLine;
class CLineList;
class FennikDoc;
struct CLocation;
struct ErasedFrames;
class CUndoBookmark;
class CUndoBulletDepth;
class CUndoInsertBullet;
class CUndoVerticalAlign;
class CCellBorderEntries;
class CCellMarkingInfo;
class CCellSizeSnapshot;
class CCellTexts;
class CUndoResetCellText;
class CUndoMakeAnchorTable;
class CUndoSplitCell;
class CUndoEraseCell;
class CUndoAddCell;
class CUndoUnionCell;
class CTableEngine;
class CUndoCellBorder;
class CUndoCellSize;
class CFrameSet;
class CPage;
class CUndoFramePos;
class CUndoPaperColumn;
class CUndoFrameResize;
class CUndoResetFrame;
class CUndoAnchorFrame;
class CUndoLayerChange;
class CUndoFrameImageEffect;
class CUndoReplaceImageFrame;
class CUndoDrawing;
class CUndoChangeFrameAttr;
class CUndoFrameInfo2;
class CUndoFrameRotate;
class CFrameList;
class CUndoMakeFrame;
class CUndoMakePage;
class CUndoMovePage;

// Every undo record, in engine heap blocks like the document it records; the engine only
// deletes them.
class BObject : public WpPoolObject {
public:
    BObject() = default;
    BObject(const BObject&) = delete;
    BObject& operator=(const BObject&) = delete;
    virtual ~BObject() = default;
};

// One history entry: the record, its kind, and 0 for a group's first record (1 after).
class CUndoCommand : public BObject {
public:
    CUndoCommand(int32_t recordKind, int8_t groupMark, BObject* record)
        : kind(recordKind), group(groupMark), data(record)
    {}
    ~CUndoCommand() override;

    int32_t kind;
    int8_t group;
    BObject* data;
};

// A bounded stack of entries, newest on top. A full stack makes room by dropping its whole
// oldest group, never part of one.
class CStack {
public:
    CStack() = default;
    CStack(const CStack&) = delete;
    CStack& operator=(const CStack&) = delete;
    ~CStack() { removeAllElements(); }

    // The entry, or null for a null entry or when the stack cannot grow.
    CUndoCommand* push(CUndoCommand* entry);
    CUndoCommand* pop(bool deleteIt);
    CUndoCommand* peek() const;
    CUndoCommand* at(int i) const { return entries[i]; }
    int count() const { return size; }
    void removeBottom(int n);
    void removeAllElements();
    void setMaxSize(int n) { maxSize = n; }
    int getMaxSize() const { return maxSize; }
    // The entries of the bottom group.
    int bottomGroupLength() const;

    // Room for n entries, so that a later push cannot fail; 0 when memory fails.
    int reserve(int n);

private:
    CUndoCommand** entries = nullptr;
    int size = 0;
    int capacity = 0;
    int maxSize = 100;
};

// Kinds of records.
enum UndoKind : int32_t {
    kUndoInsertChar = 2000,
    kUndoInsertString = 2001,
    kUndoDeleteChar = 2003,
    kUndoDeleteMark = 2004,
    kUndoPasteText = 2007,
    kUndoTextAttr = 2034,
    kUndoParaAttr = 2035,
    kUndoReplaceString = 2069,
    kUndoCaretAttr = 2079,
    kUndoInsertBookmark = 2048,
    kUndoDeleteBookmark = 2049,
    kUndoInsertBullet = 2055,
    kUndoBulletDepth = 2070,
    kUndoVerticalAlign = 2075,
    kUndoMoveFrames = 2008,
    kUndoPaperColumn = 2076,
    kUndoResizeFrame = 2009,
    kUndoClearFrame = 2005,
    kUndoPasteFrames = 2061,
    kUndoDeleteAnchorFrame = 2050,
    kUndoLayerForward = 2030,
    kUndoLayerBackward = 2031,
    kUndoImageEffect = 2078,
    kUndoReplaceImage = 2081,
    kUndoDrawObjAttr = 2038,
    kUndoChangeFrameAttr = 2065,
    kUndoCreateFrame = 2043,
    kUndoRotateFrames = 2077,
    kUndoMoveDragDrop = 2057,
    kUndoCreatePage = 2072,
    kUndoDeletePages = 2073,
    kUndoMovePage = 2074,
};

// Characters typed or inserted (2000, 2001) or deleted one at a time (2003). Insert
// records hold the characters only while undone, delete records while the deletion stands.
class CUndoAddChar : public BObject {
public:
    ~CUndoAddChar() override;
    CCharPos position;
    int32_t count = 0;
    uint8_t forward = 1;
    CCharSetArray* saved = nullptr;
};

// A deleted (2004) or pasted (2007) range: the text between the two positions while it is
// out of the document.
class CUndoEraseMark : public BObject {
public:
    ~CUndoEraseMark() override;
    CCharPos start;
    CCharPos end;
    uint16_t renumberStart = 0;
    CCharSetArray* removed = nullptr;
    // The notes of the references among the removed entries, with their numbers; null when
    // there were none.
    CLineList* removedFootnotes = nullptr;
    CLineList* removedEndnotes = nullptr;
    // A deletion joins the paragraphs after each removed mark to the first one, settings and
    // all; putting the text back gives each its own, so its lines break as they did.
    BArray<CJoinedParagraph> joined;
    // The frames anchored in the removed text, out of the document while it is; owned.
    ErasedFrames* removedFrames = nullptr;
};

// A replaced string (2069): what undo puts back and what stands now, each at its length.
class CUndoReplaceString : public BObject {
public:
    ~CUndoReplaceString() override;
    CCharPos position;
    uint16_t* putBack = nullptr;
    int32_t putBackLength = 0;
    uint16_t* standing = nullptr;
    int32_t standingLength = 0;
};

// Character (2034) or paragraph (2035) attributes of a range: one id per character, or per
// paragraph start, exchanged with the document's at every run.
class CUndoTextAttr : public BObject {
public:
    CCharPos start;
    CCharPos end;
    BArray<uint16_t> ids;
};
// The paragraph id of a line, by where the line starts: the paragraph's number within the
// range and the offset of the line's first character within that paragraph.
struct CLineParaId {
    uint32_t paragraph;
    int32_t offset;
    uint16_t id;
};
// Paragraph ids with each paragraph's list depth beside its id. Lines of one paragraph may
// carry different ids (an imported page's line spacing); `lineIds` keeps each, by offset, so
// that it finds its line again after the change re-broke the paragraph.
class CUndoParaAttr : public CUndoTextAttr {
public:
    BArray<uint8_t> depths;
    BArray<CLineParaId> lineIds;
};

// The caret's typing attribute (2079), and the attribute of a paragraph mark at the caret.
class CUndoCaretAttr : public BObject {
public:
    CCharPos position;
    CTextAtt typing;
    uint8_t onParagraphMark = 0;
    uint32_t markAttr = 0;
};

// Text (move kind 2) or an inline object (4) moved by drag and drop (2057): where the moved
// material stands and where it came from, rewritten by every run so that the next run
// moves it back.
class CUndoDragDropPos : public BObject {
public:
    static constexpr uint8_t kTextMove = 2;
    static constexpr uint8_t kObjectMove = 4;
    uint8_t moveKind = kTextMove;
    CCharPos selectionStart;
    CCharPos selectionEnd;
    CCharPos dropTarget;
    // The settings of the paragraphs the last run's cut joined to its first one: the next
    // run gives them back where it puts the text, since the cut cannot.
    BArray<CJoinedParagraph> joined;
};

class CUndoEngine {
public:
    static constexpr int kMaxGroups = 10;
    explicit CUndoEngine(int maxRecords = 300);
    CUndoEngine(const CUndoEngine&) = delete;
    CUndoEngine& operator=(const CUndoEngine&) = delete;
    ~CUndoEngine() = default;

    // 1 when the record is the engine's; 0 (nothing changed, the record still the caller's)
    // when no entry could be made.
    int storeUndoData(int32_t kind, BObject* record);
    int preengageUndoData(int32_t kind, BObject* record);
    int setContinueFlag(int flag);
    void resetUndoData();
    int isUndoAvailable() const;
    int isRedoAvailable() const;
    int isUndoAvailableEx() const;
    // One user action back / forward: 1, or 0 with the history left as it was (the caller
    // then resets it).
    int doUndo(void* painter, CCmdEngine* engine);
    int doRedo(void* painter, CCmdEngine* engine);
    void chkUndoStack();
    // The newest group, for one action recorded over several requests (replace-all).
    struct GroupMark {
        const CUndoEngine* engine = nullptr;
        const CUndoCommand* top = nullptr;
        uint32_t opened = 0;
    };
    GroupMark markGroup() const { return GroupMark{this, undoStack.peek(), groupsOpened}; }
    // As setContinueFlag (1); while the marked group is still the newest (nothing recorded,
    // undone or cleared since) the next records join it instead of opening a group.
    int continueGroup(const GroupMark& mark);
    // The newest record taken back and deleted, for a change that failed once recorded; the
    // next record opens the group again when that one had opened it.
    void discardNewest();
    void setDiscardMode(int on) { discardMode = static_cast<uint8_t>(on); }

    // Record builders of the text kinds; each stores its own record (1) or nothing (0).
    int makeUndoInsertChar(FennikDoc* doc, CFrame* frame, CLine* line, int index, int count, int merge);
    int makeUndoInsertChar(const CCharPos& position, int count, int merge);
    int makeUndoInsertString(FennikDoc* doc, CFrame* frame, CLine* line, int index, int count);
    // Deletes `count` characters at (line, index) and records them; 0 changes nothing.
    int makeUndoDeleteChar(FennikDoc* doc, CFrame* frame, CLine* line, int index, int count, int forward);
    // Deletes [start, end) into the record (which the caller stores as 2004).
    int makeUndoDeleteMarkData(FennikDoc* doc, CLine* startLine, CLine* endLine, int startIndex, int endIndex,
                               CUndoEraseMark* record);
    int makeUndoReplaceString(FennikDoc* doc, const CLocation& at, const uint16_t* takenOut, int takenOutLength,
                              const uint16_t* putIn, int putInLength);

    // Attribute records, stored by the caller (2034, 2035, 2079); null when a place cannot
    // be kept or memory fails.
    CUndoTextAttr* makeUndoTextAtt(FennikDoc* doc, CLine* startLine, CLine* endLine, int startIndex, int endIndex);
    CUndoParaAttr* makeUndoParaAtt(FennikDoc* doc, CLine* startLine, CLine* endLine, int startIndex, int endIndex);
    CUndoCaretAttr* makeUndoCaretAtt(FennikDoc* doc, CLine* line, int index);

    // Records of bookmarks, bullets and alignments (undo_mark_records.cpp), stored by the
    // caller; null when a place cannot be kept or memory fails.
    CUndoInsertBullet* makeUndoInsertBullet(FennikDoc* doc, CLine* startLine, int startIndex, CLine* endLine,
                                            int endIndex);
    CUndoBulletDepth* makeUndoIncDecBulletDepth(FennikDoc* doc, CLine* startLine, CLine* endLine, int startIndex,
                                                int endIndex, int increase);
    CUndoBookmark* makeUndoInsertBookmark(FennikDoc* doc, CLine* startLine, int startIndex, CLine* endLine,
                                          int endIndex);
    // Also copies the two marks and finds the table entry. The command then takes the marks
    // and the entry (`CBookMarkArray::takeItem`) out and stores the record, which owns the
    // entry from then on; a command that gives up first clears the record's entry.
    CUndoBookmark* makeUndoDeleteBookmark(FennikDoc* doc, CLine* startLine, int startIndex, CLine* endLine,
                                          int endIndex);
    CUndoVerticalAlign* makeUndoVerticalAlign();
    // The depth of the start line and of each later paragraph start up to the end line; 0
    // when memory fails.
    static int GetBulletDepth(CLine* startLine, CLine* endLine, BArray<uint16_t>& depths);

    // Handlers (named for the direction; the opposite one is the same algorithm). A handler
    // calls `markChangeMade` once its change and its record are done, before laying the
    // text out: an engine stop after that point still moves its entry across.
    static void markChangeMade(CCmdEngine* engine);
    static int undoInsertChar(CCmdEngine* engine, CUndoAddChar* record);
    static int redoInsertChar(CCmdEngine* engine, CUndoAddChar* record);
    // The multi-line insertion and the deletion run the same two algorithms.
    static int undoInsertString(CCmdEngine* engine, CUndoAddChar* record) { return undoInsertChar(engine, record); }
    static int redoInsertString(CCmdEngine* engine, CUndoAddChar* record) { return redoInsertChar(engine, record); }
    static int undoDeleteChar(CCmdEngine* engine, CUndoAddChar* record) { return redoInsertChar(engine, record); }
    static int redoDeleteChar(CCmdEngine* engine, CUndoAddChar* record) { return undoInsertChar(engine, record); }
    static int undoDeleteMarkData(CCmdEngine* engine, CUndoEraseMark* record, int restoreSelection);
    static int redoDeleteMarkData(CCmdEngine* engine, CUndoEraseMark* record);
    static int undoTextAtt(CCmdEngine* engine, CUndoTextAttr* record);
    static int redoTextAtt(CCmdEngine* engine, CUndoTextAttr* record) { return undoTextAtt(engine, record); }
    static int undoParaAtt(CCmdEngine* engine, CUndoParaAttr* record);
    static int redoParaAtt(CCmdEngine* engine, CUndoParaAttr* record) { return undoParaAtt(engine, record); }
    static int undoCaretAtt(CCmdEngine* engine, CUndoCaretAttr* record);
    static int undoReplaceString(CCmdEngine* engine, CUndoReplaceString* record, int group);
    static int redoReplaceString(CCmdEngine* engine, CUndoReplaceString* record, int group)
    {
        return undoReplaceString(engine, record, group);
    }
    // A pasted range (2007) is taken out by the range deletion and put back by its undo.
    static int undoPasteNativeTextData(CCmdEngine* engine, CUndoEraseMark* record)
    {
        return redoDeleteMarkData(engine, record);
    }
    static int redoPasteNativeTextData(CCmdEngine* engine, CUndoEraseMark* record)
    {
        return undoDeleteMarkData(engine, record, 0);
    }
    static int undoInsertBookmark(CCmdEngine* engine, CUndoBookmark* record);
    static int redoInsertBookmark(CCmdEngine* engine, CUndoBookmark* record);
    static int undoDeleteBookmark(CCmdEngine* engine, CUndoBookmark* record)
    {
        return redoInsertBookmark(engine, record);
    }
    static int redoDeleteBookmark(CCmdEngine* engine, CUndoBookmark* record)
    {
        return undoInsertBookmark(engine, record);
    }
    static int undoInsertBullet(CCmdEngine* engine, CUndoInsertBullet* record);
    static int redoInsertBullet(CCmdEngine* engine, CUndoInsertBullet* record)
    {
        return undoInsertBullet(engine, record);
    }
    static int undoIncDecBulletDepth(CCmdEngine* engine, CUndoBulletDepth* record);
    static int redoIncDecBulletDepth(CCmdEngine* engine, CUndoBulletDepth* record)
    {
        return undoIncDecBulletDepth(engine, record);
    }
    static int undoVerticalAlign(CCmdEngine* engine, CUndoVerticalAlign* record);
    static int redoVerticalAlign(CCmdEngine* engine, CUndoVerticalAlign* record)
    {
        return undoVerticalAlign(engine, record);
    }
    // A drag move (undo_drag_records.cpp) replayed from where it stands back to where it
    // came from; undo and redo are the same run.
    static int undoMoveDragDrop(void* painter, CCmdEngine* engine, CUndoDragDropPos* record);
    static int redoMoveDragDrop(void* painter, CCmdEngine* engine, CUndoDragDropPos* record)
    {
        return undoMoveDragDrop(painter, engine, record);
    }
    // The handler of the bookmark, bullet and alignment kinds; -1 for another kind.
    static int runMarkRecordHandler(CCmdEngine* engine, CUndoCommand* entry, bool undo);

    // ---- table records (src/tables/table_undo_*.cpp) ----
    // The sizes of every cell of the current table's chain; null when memory is short.
    static CCellSizeSnapshot* collectCellSizeInfo(CTableEngine* engine);
    // The snapshot's sizes given to the chain's cells (changed cells queued for re-fitting),
    // each piece's rectangle their union, or the current table's `tableRect` when given (a
    // rectangle not always its cells' union); every rectangle is in place before the queue,
    // which asks for memory.
    static void setCellSizeInfo(CTableEngine* engine, const CCellSizeSnapshot* sizes, const BRect* tableRect = nullptr);
    static void deallocCollectCellInfo(CCellSizeSnapshot* sizes);
    // The borders, diagonals and fills of the marking's cells; null when memory is short.
    static CCellBorderEntries* collectCellBorderInfo(CTableEngine* engine, const CCellMarkingInfo* marking);
    // The entries' looks exchanged with the cells'.
    static void setCellBorderInfo(CTableEngine* engine, const CCellMarkingInfo* marking, CCellBorderEntries* entries);
    // The marked cells' texts taken out, each cell left with an empty paragraph of its last
    // one; null (nothing changed) when memory is short. Given back, each held list replaces
    // its cell's text.
    static CCellTexts* collectCellTextInfo(CTableEngine* engine, const CCellMarkingInfo* marking);
    static void setCellTextInfo(CTableEngine* engine, const CCellMarkingInfo* marking, CCellTexts* texts);
    // Clears the marked cells' text into the record (2006), the caller's to store.
    static CUndoResetCellText* makeUndoClearCellText(CCmdEngine* engine);
    static int undoClearCellText(CCmdEngine* engine, CUndoResetCellText* record);
    static int redoClearCellText(CCmdEngine* engine, CUndoResetCellText* record)
    {
        return undoClearCellText(engine, record);
    }
    // The record of a table frame anchored at (line, index); null when the character there
    // is no anchor of that frame. The caller sets its line-break flag and stores it (2056).
    static CUndoMakeAnchorTable* makeUndoCreateAnchoredTable(FennikDoc* doc, CFrame* tableFrame, CLine* line,
                                                             int index);
    static int undoCreateAnchoredTable(CCmdEngine* engine, CUndoMakeAnchorTable* record);
    static int redoCreateAnchoredTable(CCmdEngine* engine, CUndoMakeAnchorTable* record);
    // The record of a split about to be made on the marked cells (`wasMarked`: they were
    // marked before the command); the split fills in what it made. Null when memory is short.
    static CUndoSplitCell* makeUndoSplitCells(CTableEngine* engine, int wasMarked, int unused);
    static int undoSplitCells(CCmdEngine* engine, CUndoSplitCell* record);
    static int redoSplitCells(CCmdEngine* engine, CUndoSplitCell* record);
    // Records of rows or columns about to be deleted (2011; `columns` 0 rows, 1 columns) or
    // inserted (2012; kind as `insertCell`'s) and of marked cells about to be merged (2018,
    // null without marked cells); the command hands them what it removes and stores them.
    // Null without a current table or when memory is short.
    static CUndoEraseCell* makeUndoDeleteCells(CCmdEngine* engine, int columns, int wasMarked);
    static CUndoAddCell* makeUndoInsertCells(CCmdEngine* engine, int kind, int wasMarked);
    static CUndoUnionCell* makeUndoMergeCells(CCmdEngine* engine);
    static int undoDeleteCells(CCmdEngine* engine, CUndoEraseCell* record);
    static int redoDeleteCells(CCmdEngine* engine, CUndoEraseCell* record);
    static int undoInsertCells(CCmdEngine* engine, CUndoAddCell* record);
    static int redoInsertCells(CCmdEngine* engine, CUndoAddCell* record);
    static int undoMergeCells(CCmdEngine* engine, CUndoUnionCell* record);
    static int redoMergeCells(CCmdEngine* engine, CUndoUnionCell* record);
    // Records of the table commands, stored by the caller (2025, 2039); null without a
    // current table or when memory is short.
    static CUndoCellBorder* makeUndoCellBorder(CCmdEngine* engine);
    static CUndoCellSize* makeUndoResizeCells(CCmdEngine* engine);
    static int undoCellBorder(CCmdEngine* engine, CUndoCellBorder* record);
    static int redoCellBorder(CCmdEngine* engine, CUndoCellBorder* record) { return undoCellBorder(engine, record); }
    static int undoResizeCells(void* painter, CCmdEngine* engine, CUndoCellSize* record, int direction);
    static int redoResizeCells(void* painter, CCmdEngine* engine, CUndoCellSize* record)
    {
        return undoResizeCells(painter, engine, record, 0);
    }
    // ---- frame records (undo_frame_records.cpp) ----
    // The selection moved by (dx, dy) twips from `page` to `targetPage`, stored by the
    // caller (2008); null without a selected frame or a page, or when memory is short.
    CUndoFramePos* makeUndoMovedFrames(CFrameSet* selection, CPage* page, CPage* targetPage, int32_t dx, int32_t dy);
    // The recorded frames still there selected and moved back; 0 when none is left.
    static int undoMovedFrames(CCmdEngine* engine, CUndoFramePos* record);
    static int redoMovedFrames(CCmdEngine* engine, CUndoFramePos* record) { return undoMovedFrames(engine, record); }
    // The sizes of the selected frames (or of one frame) before a resize, stored by the
    // caller (2009); null without a frame or when memory is short.
    CUndoFrameResize* makeUndoResizeFrame(CFrameSet* selection);
    CUndoFrameResize* makeUndoResizeFrame(CFrame* frame);
    // Entries for a group's members, nested groups' members first; 0 when memory is short.
    int makeUndoResizeGroupFrame(CFrameList* members, CUndoFrameResize* record);
    static int undoResizeFrame(CCmdEngine* engine, CUndoFrameResize* record);
    static int redoResizeFrame(CCmdEngine* engine, CUndoFrameResize* record) { return undoResizeFrame(engine, record); }
    // The page's column count before a column command (`mode` as it passes to
    // `setPaperColumnEx`), stored as 2076: 1, or 0 without a page or when memory is short.
    int makeUndoPaperColumn(CPage* page, uint8_t mode, int unused);
    static int undoPaperColumn(CCmdEngine* engine, CUndoPaperColumn* record);
    static int redoPaperColumn(CCmdEngine* engine, CUndoPaperColumn* record) { return undoPaperColumn(engine, record); }
    // ---- deleted frames (undo_clear_records.cpp) ----
    // The selected frames taken out of the document into a new record, with the frames
    // anchored in their text and their bookmarks; null, nothing changed, when memory is short.
    static CUndoResetFrame* makeUndoClearFrame(CCmdEngine* engine);
    // The record of the selected frames just pasted (2061): their places, no frame held;
    // null without a selection or when memory is short.
    static CUndoResetFrame* makeUndoPasteNativeFramesData(CCmdEngine* engine);
    // An entry for each selected frame, the frames taken out of the document (held by the
    // entries); null, nothing changed, when memory is short.
    static BArray<CUndoFrameInfo2*>* collectFrameInfoAndUnlink(CCmdEngine* engine);
    // The held frames back in their places and selected; 0 without entries or a place.
    static int undoClearFrame(CCmdEngine* engine, CUndoResetFrame* record);
    // The recorded frames taken out again.
    static int redoClearFrame(CCmdEngine* engine, CUndoResetFrame* record);
    // The frame anchored at (line, index), for the caller to delete the anchor; null when the
    // character there names no frame or memory is short.
    static CUndoAnchorFrame* makeUndoDeleteAnchorFrame(FennikDoc* doc, CLine* line, int index);
    static int undoDeleteAnchorFrame(CCmdEngine* engine, CUndoAnchorFrame* record);
    static int redoDeleteAnchorFrame(CCmdEngine* engine, CUndoAnchorFrame* record);
    // The selection's turns before a rotation (`angle` the first frame's), stored by the
    // caller (2077); null without a selected frame or a page, or when memory is short.
    CUndoFrameRotate* makeUndoRotatedFrames(CFrameSet* selection, CPage* page, int32_t angle);
    // The recorded frames selected and given their turns and rectangles back; 0 when none
    // of them is left.
    static int undoRotatedFrame(CCmdEngine* engine, CUndoFrameRotate* record);
    static int redoRotatedFrame(CCmdEngine* engine, CUndoFrameRotate* record)
    {
        return undoRotatedFrame(engine, record);
    }
    // ---- stacking order (undo_layer_records.cpp) ----
    // The selection's places in its list before a step forward or backward, stored by the
    // caller (2030, 2031); null without a selected frame or when memory is short.
    CUndoLayerChange* makeUndoMovedLayer(CFrameSet* selection);
    // The recorded frames selected; undo puts each back after the frame it followed, with
    // its behind-text bit (a step back would miss frames the step passed without
    // overlapping them); redo steps forward or backward again. 0 when none of them is left.
    static int undoToForward(CCmdEngine* engine, CUndoLayerChange* record);
    static int redoToForward(CCmdEngine* engine, CUndoLayerChange* record);
    static int undoToBackward(CCmdEngine* engine, CUndoLayerChange* record) { return undoToForward(engine, record); }
    static int redoToBackward(CCmdEngine* engine, CUndoLayerChange* record);
    // ---- pictures and drawing attributes (undo_picture_records.cpp) ----
    // Records stored by the caller (2078, 2081, 2038); null without a selected frame and
    // page, without a picture or a drawing object, or when memory is short.
    CUndoFrameImageEffect* makeUndoImageEffectFrames(CFrameSet* selection, CPage* page, int32_t value1, int32_t value2);
    CUndoReplaceImageFrame* makeUndoReplaceImageFrame(CFrame* frame);
    CUndoDrawing* makeUndoDrawObjAttr(CFrame* frame);
    // Each exchanges the record's values with the frame's; 0 without its frame.
    static int undoImageEffectFrame(CCmdEngine* engine, CUndoFrameImageEffect* record);
    static int redoImageEffectFrame(CCmdEngine* engine, CUndoFrameImageEffect* record)
    {
        return undoImageEffectFrame(engine, record);
    }
    static int undoReplaceImageFrame(CCmdEngine* engine, CUndoReplaceImageFrame* record);
    static int redoReplaceImageFrame(CCmdEngine* engine, CUndoReplaceImageFrame* record)
    {
        return undoReplaceImageFrame(engine, record);
    }
    static int undoDrawObjAttr(CCmdEngine* engine, CUndoDrawing* record);
    static int redoDrawObjAttr(CCmdEngine* engine, CUndoDrawing* record) { return undoDrawObjAttr(engine, record); }
    // ---- frame attributes (undo_frame_attr_records.cpp) ----
    // Copies of the selected frames before an attribute change, stored as 2065: 1, or 0
    // (nothing stored) without a selection or when any frame cannot be kept.
    int makeUndoChangeFrameAttr(CCmdEngine* engine, CFrameSet* selection);
    // Each held copy exchanged with its frame, which the entry keeps; the copies selected.
    static int undoChangeFrameAttr(CCmdEngine* engine, CUndoChangeFrameAttr* record);
    static int redoChangeFrameAttr(CCmdEngine* engine, CUndoChangeFrameAttr* record)
    {
        return undoChangeFrameAttr(engine, record);
    }
    // The handler of the frame kinds; -1 for another kind.
    static int runFrameRecordHandler(CCmdEngine* engine, CUndoCommand* entry, bool undo);
    // ---- created frames (undo_create_records.cpp) ----
    // The new frame (or every frame of the selection), stored by the caller (2043); null
    // when its place cannot be kept or memory is short. The step-back flag is not read: an
    // in-line frame is recorded at its own anchor.
    CUndoMakeFrame* makeUndoCreateFrame(CCmdEngine* engine, CFrame* frame, int stepBack);
    CUndoMakeFrame* makeUndoCreateFrame(CCmdEngine* engine, CFrameSet* selection);
    // Undo takes the recorded frames out of the document into the record; redo puts them
    // back (0, nothing changed, when a place is gone).
    static int undoCreateFrame(CCmdEngine* engine, CUndoMakeFrame* record);
    static int redoCreateFrame(CCmdEngine* engine, CUndoMakeFrame* record);
    static int runCreateRecordHandler(CCmdEngine* engine, CUndoCommand* entry, bool undo);

    // ---- pages (undo_page_records.cpp) ----
    // The page just inserted (2072), as the first and last page; null without it or when
    // memory is short. The caller stores it.
    static CUndoMakePage* makeUndoCreatePage(CCmdEngine* engine, CPage* page);
    // Pages first to last of the editing pages taken out of the document into the record,
    // with the floating objects standing on them; null, nothing changed, when a page is
    // missing, when no page would be left or memory is short. The caller stores it (2073).
    static CUndoMakePage* makeUndoDeletePages(CCmdEngine* engine, int first, int last);
    static CUndoMovePage* makeUndoMovePage(CCmdEngine* engine, int from, int to);
    // Undo of an insertion takes the pages out into the record, its redo puts them back;
    // a deletion runs them the other way. 0, nothing changed, without its pages, a place or
    // memory.
    static int undoCreatePage(CCmdEngine* engine, CUndoMakePage* record);
    static int redoCreatePage(CCmdEngine* engine, CUndoMakePage* record);
    static int undoDeletePages(CCmdEngine* engine, CUndoMakePage* record) { return redoCreatePage(engine, record); }
    static int redoDeletePages(CCmdEngine* engine, CUndoMakePage* record) { return undoCreatePage(engine, record); }
    // The page moved back; the record then holds the move the other way.
    static int undoMovePage(CCmdEngine* engine, CUndoMovePage* record);
    static int redoMovePage(CCmdEngine* engine, CUndoMovePage* record) { return undoMovePage(engine, record); }
    // The handler of the page kinds; -1 for another kind.
    static int runPageRecordHandler(CCmdEngine* engine, CUndoCommand* entry, bool undo);

    // The handler of the table kinds; -1 for another kind.
    static int runTableRecordHandler(void* painter, CCmdEngine* engine, CUndoCommand* entry, bool undo);

    CStack undoStack;
    CStack redoStack;
    uint8_t busy = 0;
    uint8_t resetPending = 0;
    uint8_t provisional = 0;
    uint8_t continueFlag = 0;
    uint8_t groupStart = 0;
    uint8_t discardMode = 0;
    // Set by the running handler once its change to the document is made and only laying it
    // out and placing the caret are left (`markChangeMade`).
    uint8_t changeMade = 0;
    // Groups opened so far: a group mark from before a later one no longer matches.
    uint32_t groupsOpened = 0;

private:
    CUndoCommand* newEntry(int32_t kind, int8_t group, BObject* record);
    void makeRoomForGroup();
    // A typed or inserted run's record (kind 2000 or 2003).
    int storeInsertion(int32_t kind, const CCharPos& position, int count);
    int runTop(void* painter, CCmdEngine* engine, bool undo);
    void moveTop(CCmdEngine* engine, bool undo);
    int rollBack(void* painter, CCmdEngine* engine, int count, bool undone);
    void giveBackStopped(void* painter, CCmdEngine* engine, int moved, bool undone);
    static int runHandler(void* painter, CCmdEngine* engine, CUndoCommand* entry, bool undo);
};
