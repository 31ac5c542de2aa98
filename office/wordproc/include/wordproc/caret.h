// The caret of the editable document: a place in the text (line, column), or a selection
// from an anchor to it, and the keys and characters that move it and edit the text there.
#pragma once

#include <cstdint>

#include "wordproc/char_pos.h"
#include "wordproc/text_att.h"

class CBullet;
class CCmdEngine;
class CFrame;
class CLine;
class CLineList;
class FennikDoc;
struct CLocation;

class CCaret {
public:
    enum Status : uint8_t { kNone = 0, kCaret = 1, kSelection = 2, kPainted = 3, kNoInput = 4 };
    enum Key : int {
        kPageUp = 33,
        kPageDown = 34,
        kEnd = 35,
        kHome = 36,
        kLeft = 37,
        kUp = 38,
        kRight = 39,
        kDown = 40,
        kInsert = 45,
        kDelete = 46
    };

    explicit CCaret(CCmdEngine* engine = nullptr);
    void init();
    void setFrame(CFrame* frame);
    void setCaretStatus(int value);
    CFrame* getLineFrame() const;
    // The caret at (line, column); a null line or one outside a frame resets it. Status 255
    // keeps the status.
    void update(CLine* at, int col, int value, int takeAttribute, int updateTable);
    void update(const CLocation& location, int value, int takeAttribute, int updateTable);
    // The selection anchor; a place that is not in the line clears it.
    void updateMS(CLine* at, int col, int realCol);
    void hide() { visible = 0; }
    void show();
    int hasMarkingData() const;
    int availableInput() const;
    // 1 when the selection runs forward: its moving end after its anchor.
    int isForwardMarking() const;
    int getTextAttID();
    void setFontAttr(int fromSelectionStart);
    int IsStartOfSentence() const;

    // One position on without skip rules; the wrap position of a line is passed in one step.
    int increase(int skip);
    int decrease(int skip);
    int leftOnly();
    int rightOnly();
    int left(int withKey);
    int right(int withKey);
    // The line above or below at the x a run of vertical moves keeps (the command engine's
    // remembered caret x); without such a line, the line's start (up) or last place (down).
    int up(int withKey);
    int down(int withKey);
    int home();
    int end();
    // By word: back to the start of the word before the caret, on to the start of the next
    // word (or the line's last place); by paragraph: to the start of this or the previous
    // paragraph, to the start of the next one (or before the text's final mark).
    int movePrevWord();
    int moveNextWord();
    int moveStartOfPrevPara();
    int moveStartOfNextPara();
    // The place in a laid-out line nearest to x; 0 for a line without layout position.
    int getLocationInLine(CLine* at, int32_t x, CLocation& location, int fromTop);
    // The index of the line under frame x (a column of a block), the line's last place
    // before its line end when x lies beyond its text; 0 for a line without layout.
    int getColPosInLine(CLine* at, int32_t x);
    int moveToStartOfDoc(int quiet);
    int moveToEndOfDoc(int quiet);

    // The typing attribute's id for a character, its direction switched first when the
    // character asks for the other one (Hebrew and Arabic right to left; Latin back).
    uint16_t typingAttIdFor(uint16_t code);
    int insert(uint16_t code, uint8_t linkType, uint8_t subType, int recordUndo);
    int deleteChar(int forward, int recordUndo);
    int deleteMarkData(int recordUndo);
    // Overwrite (`overwrite` 1): what stands at the caret deleted to make room for `code`,
    // which the caller then inserts; 1 when there is nothing to delete. Composition
    // (`overwrite` 0): the composed character before the caret becomes `code` in place, as
    // one undo step; 0 when the caret has no such character.
    int replace(uint16_t code, int overwrite, int recordUndo);
    // The caret's selection mode (`caretMode`): 0 and 1 give up marked cells for a plain
    // caret, 2 marks the caret's cell, 3 selects in the current table by `kind` (0 the whole
    // table, 1 the cell's row, 2 its column, 3 the one cell), 4 is cell resizing (only while
    // cells are marked, or without a table engine), codes above 4 are the user interface's
    // own. 1, or 0 for a mode not taken (the mode then stays).
    int setCurCaretMode(int mode, int kind);
    // The caret's cell marked as one cell, or, in cell-marking mode, the marked cell again;
    // 0 when there is neither.
    int OnSelectOneCell();
    int keyDownProc(void* painter, int keyCode, int modifiers);
    int charProc(void* painter, uint16_t code, int modifiers, int unused, int recordUndo);
    int markingWithShiftKey(void* dc, int keyCode, int ctrl);
    // The caret's place counted in the body text: paragraph and column in it.
    int getParaColumn(int& para, int& offset) const;
    // After an edit: the changed lines laid out again from the place, and the caret (a
    // plain caret) put on that place in the new lines. 0 when the place is gone.
    // `changed`, when given, is the first line the edit changed, which saves looking it up.
    int settleAt(const CCharPos& position, CLine* changed = nullptr);
    int settleAt(FennikDoc* doc, CLine* at, int col);
    // The horizontal-line mark (a rule the layout draws across its line) at the caret; 0
    // without an engine or a line.
    int insertHorizontalLineChar();
    // The selection's two handles published (AppStatic().objectHandle): its start at the top
    // of its line, its end at the foot of its line, in screen pixels; 0 (the record
    // cleared) without a selection on laid-out lines.
    int SetMarkingCaretPos();
    // The id of the field the caret stands in (its mark's code); 0 outside any field.
    int getCurFieldID() const;
    // The selection's ends in text order.
    void orderedSelection(CLine*& startLine, int& startColumn, CLine*& endLine, int& endColumn) const;
    // The selection's ends in text order, or both at the caret's place without a selection.
    void orderedSpan(CLine*& startLine, int& startColumn, CLine*& endLine, int& endColumn) const;
    // A selection from `start` to the caret.
    int selectFrom(const CCharPos& start);
    // One new line per selected line, holding its selected part, appended to `list`; 0 when
    // nothing is selected or memory fails (the lines appended so far stay the list's).
    int copy2LineList(CLineList* list);
    // Whether the selection (or the selected object) may be dragged: no field character
    // and no anchor of a missing frame among the selected entries; 1 or 0.
    int canDragMarkData() const;
    // Every line leaving its list and every line freed pass here (CLineList::unLink,
    // ~CLine), so an end of the caret never names a freed line: one on a freed line moves to
    // the end of the line that stood before it (the one a pull or a join took its text
    // into), or to the start of the one after it when none stood before; with neither, the
    // caret loses its line.
    void lineUnlinked(const CLine* gone, CLine* before, CLine* after);
    void lineFreed(const CLine* gone);

    CCmdEngine* engine = nullptr;
    int32_t column = 0;
    int32_t anchorColumn = 0;
    int32_t realColumn = -1;
    int32_t anchorRealColumn = -1;
    CFrame* frame = nullptr;
    CLine* line = nullptr;
    CLine* anchorLine = nullptr;
    CTextAtt typingAttr;
    uint8_t status = kNone;
    uint8_t caretMode = 0;
    int32_t compositionLength = 0;
    // The input method's two highlighted ranges inside the composition (from its start) and
    // their colours; a range with start >= end shows nothing.
    struct CompositionRange {
        int32_t start = 0;
        int32_t end = 0;
        uint32_t colour = 0;
    };
    CompositionRange compositionRanges[2];
    uint8_t frameType = 0;
    uint32_t frameId = 0;
    int32_t lineIndex = 0;
    int32_t footnoteRenumber = 0;
    int32_t endnoteRenumber = 0;
    uint8_t visible = 0;
    int32_t compositionCursor = -1;

private:
    // Where an end of the caret goes should its line, which left its list, be freed.
    struct StandIn {
        const CLine* of = nullptr;
        CLine* line = nullptr;
        bool atEnd = false;
    };
    static void noteStandIn(StandIn& standIn, const CLine* end, const CLine* gone, CLine* before, CLine* after);
    // The end (`at`, `col`) off the freed line `gone` onto its stand-in; false when it was not on it.
    static bool leaveFreedLine(CLine*& at, int32_t& col, StandIn& standIn, const CLine* gone);
    StandIn lineStandIn_;
    StandIn anchorStandIn_;

    FennikDoc* document() const;
    int availableDelete() const;
    // Lists through the caret (caret_lists.cpp). Enter on a listed paragraph's mark: one
    // holding only its bullet loses it first; one with text gives the list the new paragraph
    // continues. False when the bullet could not be taken away; `recordUndo` cleared when
    // that went unrecorded, so the mark goes in unrecorded too.
    bool listBeforeParagraphMark(int& recordUndo, const CBullet*& continued);
    // The new paragraph at the caret takes on the list of `from` (its outline numbers in
    // sequence).
    void continueList(const CBullet* bullet, const CLine* from);
    // The character to delete at the caret is one of its paragraph's bullet marks: the
    // bullet or number taken away through the command engine, 1 or 0; -1 when it is not.
    int deleteListMarks();
    // On the paragraph mark in front of a listed paragraph: the mark and that paragraph's
    // marks selected as one unit (true), to go together.
    bool markAvailableBulletLink();
    // A selection given up for a caret at its anchor or its moving end.
    int collapseSelection(bool toAnchor);
    // A logical column kept apart becomes the column.
    void takeRealColumn();
    int vertical(bool upward, int withKey);
    bool isSkipLink(int backward) const;
    void moveMarkingEnd(int keyCode, int ctrl);
    // A word or paragraph move's start: a selection collapsed (to its anchor for a move
    // back); false without a caret.
    bool giveUpSelection(bool toAnchor);
    void settleMove(CLine* at, int col);
    // The two halves of replace (caret_replace.cpp).
    int overwriteAt(uint16_t code, int recordUndo);
    int replaceComposed(uint16_t code);
    // Mode 3 of setCurCaretMode (caret_replace.cpp).
    int selectInTable(int kind);
};
