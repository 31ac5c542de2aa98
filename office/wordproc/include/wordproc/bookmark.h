// Bookmarks: a named stretch of the text between a start and an end mark (link type 1,
// subtypes 1 and 2, the bookmark's id as code), and the document's table of them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

class CCaret;
class CCharSet;
class CCmdEngine;
class CEditorPainter;
class CFrame;
class CFrameList;
class CLine;
class FennikDoc;

// A place in the text: a line and a character index in it.
struct CLocation {
    CLine* line = nullptr;
    int32_t index = 0;
    // The logical column in a right-to-left line where it differs from `index`, else -1.
    int32_t realColumn = -1;
    void setLocation(CLine* at, int32_t i, int32_t real)
    {
        line = at;
        index = i;
        realColumn = real;
    }
    bool isValid() const { return line != nullptr; }
    bool operator==(const CLocation& other) const { return line == other.line && index == other.index; }
    // Walking the text (text_locations.cpp): one character on or back over line ends: 1
    // within the line, 2 onto the next line of the paragraph, 3 across a paragraph's end, 0
    // at the text's ends (the place unchanged).
    int moveToNextCharacter(int flag);
    int moveToPrevCharacter(int flag);
    // On toward the next entry of that code (`exact` 0: also of the same lower-case form),
    // through anchored text boxes and table cells: 6 found (the place on it), 1 before an
    // entry a combining mark follows, 4 into or out of an anchored object's text, else the
    // line end's step (2, 3, or 0 at the body's end).
    int moveToNextCharacterEx(uint16_t code, int exact);
    // The line's end (before the text's final mark), the paragraph's last place and first.
    int moveToEndOfLine();
    int moveToEndOfPara();
    int moveToStartOfPara();
    // Over the characters that are not white space, back or on; 1, 0 for no place.
    int moveToStartOfWord();
    int moveToEndOfWord();
    // The last line of the frame (null: the location's own), before the text's final mark;
    // 0 for a frame without lines (location_spans.cpp).
    int moveToEndOfFrame(CFrame* frame);
    // Back / on over the neighbouring entries of that attribute, stopping at line ends.
    int moveToStartOfAttr(uint16_t attrID);
    int moveToEndOfAttr(uint16_t attrID);
    // From beside a field mark to the start / end of the field, over nested fields (with
    // `stepOver` past its mark); 0 when the place is not inside a field.
    int moveToStartOfField(int stepOver);
    int moveToEndOfField(int stepOver);
    // Beside a field mark (side 1 before, else after): moved to that end of the field, and
    // the code of the mark there; 0 otherwise.
    int isFieldPos(int side);
    int setLocationToStartOfDoc(FennikDoc* doc);
    int setLocationToEndOfDoc(FennikDoc* doc);
    // The entry at the place, or null past its line's end.
    CCharSet* getCharacterOfLocation() const;
    // One entry put in or taken out at the place (recorded for undo on request); 1 or 0.
    int insertCharSetAtPos(FennikDoc* doc, const CCharSet& entry, int recordUndo);
    int deleteCharSetAtPos(FennikDoc* doc, int recordUndo);
};

// The text between two locations.
struct CRange {
    void setRange(const CLocation& first, const CLocation& second)
    {
        start = first;
        end = second;
    }
    void init() { *this = CRange(); }
    void setAllStart() { end = start; }
    void setAllEnd() { start = end; }
    int setRangeToStartOfDoc(FennikDoc* doc)
    {
        if (end.setLocationToStartOfDoc(doc) == 0) {
            return 0;
        }
        start = end;
        return 1;
    }
    int expandRangeToOneDocument(FennikDoc* doc)
    {
        return start.setLocationToStartOfDoc(doc) != 0 && end.setLocationToEndOfDoc(doc) != 0 ? 1 : 0;
    }
    bool isValid() const { return start.isValid() && end.isValid(); }
    // 0 invalid, 1 empty, 2 holding text.
    int getRangeStatus() const;
    // The text characters of the range into at most `size` - 1 units and a 0 (others give
    // `substitute` when it is not 0); a null buffer only counts. The number of units.
    int getWordString(uint16_t* buffer, int size, uint16_t substitute, int flag, int withBullets) const;
    // The characters of the range (all, or the text ones only); 0 above 100000.
    int calcWordString(int countAll, int flag) const;
    int expandRangeToParagraph();
    int expandRangeToWord();
    // The end moved by CLocation::moveToNextCharacterEx, the range then empty there when it
    // moved; its result.
    int moveToNextCharacterEx(uint16_t code, int exact);
    // The caret on the range: a plain caret at an empty one, else a selection from the start.
    int setCaretToRange(CCaret* caret) const;
    // The range's text taken out (with undo), the range then empty at that place. 1 at once
    // for an empty range, 0 for an invalid one.
    int deleteRange(FennikDoc* doc);
    // The `oldLength` characters from the start given the `newLength` codes of `text` in
    // place (each keeps its attribute; extra ones take the first's), then laid out again;
    // the range ends after the new text. 0 with nothing changed.
    // `replaced`, when given, turns 1 the moment the text stands replaced, before the lines
    // are arranged again: the caller knows what happened even when the engine's stop
    // unwinds through the arrangement.
    int insertWordString(FennikDoc* doc, const uint16_t* text, int oldLength, int newLength, bool* replaced = nullptr);
    // The range's lines laid out again.
    int drawUpdatedLines(FennikDoc* doc);
    CLocation start;
    CLocation end;
};

class CBookMark {
public:
    CBookMark() = default;
    CBookMark(const CBookMark&) = delete;
    CBookMark& operator=(const CBookMark&) = delete;
    virtual ~CBookMark() = default;
    void setString(const BString& text) { name = text; }
    void setStartPos(CLine* line, int32_t index) { start.setLocation(line, index, -1); }
    void setEndPos(CLine* line, int32_t index) { end.setLocation(line, index, -1); }

    int32_t id = 0;
    int32_t value = 0;
    BString name;
    CLocation start;
    CLocation end;
};

class CBookMarkArray {
public:
    CBookMarkArray() = default;
    CBookMarkArray(const CBookMarkArray&) = delete;
    CBookMarkArray& operator=(const CBookMarkArray&) = delete;
    ~CBookMarkArray();
    // Appended with the next id (ids are never reused); null when memory fails.
    CBookMark* addItem(const BString& name, const CLocation& start, const CLocation& end);
    // The first entry of the name (with its place in the table), or null.
    CBookMark* getItem(const BString& name) const;
    CBookMark* getItem(const BString& name, int& index) const;
    CBookMark* getItem(int id) const;
    // The first entry of that id taken out of the table (the caller's then), or null.
    CBookMark* takeItem(int id);
    // An entry taken out before put back at the end; 0 (still the caller's) when memory fails.
    int appendItem(CBookMark* item);
    uint32_t count() const { return items_.count(); }
    CBookMark* itemAt(uint32_t i) const { return i < items_.count() ? items_[i] : nullptr; }
    // Every entry deleted; ids start again at 0.
    void clear();
    // Both marks from the line on along the text flow: 1 with the locations set, 0 when
    // the end mark is not found.
    int getRangeOfBookMarkItem(CLine* line, CBookMark* bookmark) const;
    // The body text from its first line, then the headers, footers and the text of
    // anchored frames.
    int getRangeOfBookMarkItem(FennikDoc* doc, CBookMark* bookmark) const;

    // The bookmark's two marks in the lines from `line` to `last` (null: the flow's end), or
    // in a frame's text (groups searched child by child): 1 with both locations set.
    static int findMarksInLines(CLine* line, CLine* last, CBookMark* bookmark);
    static int findMarksInFrame(CFrame* frame, CBookMark* bookmark);
    // The same over each frame of a list in turn.
    static int getBookMarkItemInFrameList(CFrameList* list, CBookMark* bookmark);

    // The editing side (bookmark_edits.cpp). The two marks of bookmark `id` put in at the
    // caret (a bare caret: both at it; a selection: around it), recorded for undo; 1 or 0
    // with the text as it was.
    int setBookMark(int id, CCmdEngine* engine);
    // The bookmark's text selected (or the caret put at it when it holds at most two
    // places) and brought into view; 1, or 0 when its marks are not in the text.
    int gotoItem(CEditorPainter* painter, CCmdEngine* engine, const BString& name, int select);
    // The two marks of bookmark `id` taken out of the text, recorded for undo; the entry
    // stays in the table. 1, or 0 when they are not found. `recorded`, when given, is set
    // to 1 when the history keeps a record that holds the entry once it leaves the table.
    int deleteBookMarkInDoc(CCmdEngine* engine, int id, int* recorded = nullptr);

    int32_t nextId = 0;
    // The entries the look-ups by name or id compared so far (those of the hash buckets
    // probed): a measure of the table's work that does not grow with its size.
    uint64_t comparisons() const { return comparisons_; }

private:
    // The first entry of each name and the entry of each id, kept in step with `items_` so
    // that a file of many bookmarks is read and shown in linear time.
    static std::u16string NameKey(const BString& name);
    void unindex(const CBookMark* item);

    BArray<CBookMark*> items_;
    std::unordered_map<std::u16string, CBookMark*> byName_;
    std::unordered_map<int32_t, CBookMark*> byId_;
    mutable uint64_t comparisons_ = 0;
};
