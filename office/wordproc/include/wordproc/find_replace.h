// Find and replace over the word-processor document: a string searched forward or back,
// with or without case and as a whole word, or runs of an attribute's flags; replaced one
// match at a time or all at once (one undo group per request), and the interface's steps
// on the caret.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_pos.h"
#include "wordproc/text_att.h"
#include "wordproc/undo_engine.h"

class CCaret;
class CCharSet;
class CLine;
class FennikDoc;
class TqDC;

// An engine object (engine heap: `new` gives null when memory is short).
class CFindReplace : public BObject {
public:
    enum Direction : uint8_t { kBackward = 1, kForward = 2 };
    enum Mode : uint8_t { kReplaceRun = 1, kReplaceAllRun = 2 };
    // Units the buffers hold, their terminator included.
    static constexpr int kPrevFindBytes = 256;
    static constexpr int kSearchUnits = 261;
    static constexpr int kReplaceUnits = 260;
    // Scan steps after which one search step gives up.
    static constexpr int32_t kMaxScanSteps = 300000;
    // Replacements one replace-all request makes at most.
    static constexpr int kMaxReplacements = 100;
    // Results of the interface steps.
    enum StepResult : int {
        kNothing = 0,
        kFound = 1,
        kNotFound = 2,
        kSearchEnded = 16,
        kReplacedAndFound = 51,
    };
    // The units of a selection taken as the search string, its terminator included.
    static constexpr int kSelectionUnits = 130;

    CFindReplace();
    ~CFindReplace() override = default;
    CFindReplace(const CFindReplace&) = delete;
    CFindReplace& operator=(const CFindReplace&) = delete;

    void init();
    // The setters cut a longer text at its buffer: what is kept is always terminated.
    void setSearchString(const uint16_t* text);
    void setFindString(const uint16_t* text);
    void setReplaceString(const uint16_t* text);
    void setPrevStrFind(const char* text);
    // The style flag bits the mask bits stand for.
    static uint16_t maskedFlagsOf(int32_t mask);
    // The flag bits of `attribute` that the mask selects, set.
    static void setAttr(CTextAtt& attribute, int32_t mask);
    void setSearchAttr(int32_t mask);
    void setReplaceAttr(int32_t mask);

    // The search starts at the document's start.
    void setStartPosition(FennikDoc* doc);
    // The search starts at the caret's range: a selection, while the search string is empty,
    // becomes the search string (at most kSelectionUnits - 1 units) and the current match.
    // Without a caret (null, or status 0) at the start of the caret's document.
    void setStartPosition(CCaret* caret);
    // 1 for a match (the match range holds it), 0 for none, -1 for an empty search string.
    int find(FennikDoc* doc);
    // The attribute search: the next character whose attribute has every flag the search
    // mask selects, with the run of its attribute; 1, or 0 for none.
    int findAtt(FennikDoc* doc);
    // Whether the character (readable, no paragraph mark or soft break) has those flags.
    bool compareAtt(const CCharSet* character) const;
    // The current attribute match given the replace mask's flags in place of the nine
    // maskable ones (through the formatting command, with its undo); 1, or 0 without a match
    // or a caret.
    int replaceAtt(FennikDoc* doc);
    // The current match replaced (with its undo record); 1, or 0 without a match.
    int replace(FennikDoc* doc);
    // From the document's start, at most kMaxReplacements; the number made.
    int replaceAll(FennikDoc* doc);
    // Whether the entry matches search unit `index`; `matched` the search units it stood
    // for (two for a precomposed letter against a letter and its combining mark). Forward,
    // a letter of the text followed by a combining mark may match the precomposed unit:
    // `location` (the letter's place) then moves onto the mark.
    bool compare(const CCharSet* character, int index, int& matched, int towards, CLocation* location) const;
    // Whether the character after the place, in its line, is a combining mark.
    static bool isNextCharCombiningMark(const CLocation& location);
    void doFindReplDialog(int) {}

    // The interface steps on the document's caret, drawing through `dc` (none when null);
    // their StepResult. A find wraps around the document once.
    int OnFind(FennikDoc* doc, TqDC* dc, int byAttribute, int unused);
    int OnReplace(FennikDoc* doc, TqDC* dc, int byAttribute);
    // The number of replacements.
    int OnReplaceAll(FennikDoc* doc, TqDC* dc);
    // One find pass without wrapping around: the old selection painted back when nothing is
    // found, or (the result form) only the caret shown again.
    int OnFindEPub(FennikDoc* doc, TqDC* dc);
    int OnFindResultSendEPub(FennikDoc* doc);
    // The caret on the match, its end scrolled into view.
    int syncCaretToRange(CCaret* caret);
    // The search run ended: everything reset, a selection collapsed to its anchor.
    void setEndSearch(FennikDoc* doc);

    char prevFind[kPrevFindBytes] = {};
    uint16_t searchString[kSearchUnits] = {};
    BString searchText;
    uint16_t replaceString[kReplaceUnits] = {};
    BString replaceText;
    int32_t searchLength = 0;
    int32_t replaceLength = 0;
    CRange match;
    CLocation searchStart;
    uint8_t wholeWord = 0;
    uint8_t matchCase = 0;
    uint8_t direction = 0;
    uint8_t runDirection = 0;
    uint8_t silent = 0;
    uint8_t matchCurrent = 0;
    CTextAtt searchAttr;
    CTextAtt replaceAttr;
    int32_t searchMask = 0;
    int32_t replaceMask = 0;
    uint8_t runStarted = 0;
    CLocation lastReplacement;
    uint8_t mode = 0;
    CCharPos firstMatch;
    CCharPos currentMatch;
    uint16_t yieldCounter = 0;
    CLine* firstReplacementLine = nullptr;
    // The group of a replace-all request that stopped at its limit: the next request of the
    // same replace-all records into it, so that one undo takes the whole replace-all back.
    CUndoEngine::GroupMark replaceAllGroup;

private:
    // Whether the search string matches at `from` (forward: from there on; backward: ending
    // there); the match range set when it does.
    bool matchForward(const CLocation& from);
    bool matchBackward(const CLocation& to);
    bool isWordEdge(const CLocation& at, bool before) const;
    int scanOn(CLocation& at) const;
    // While replace-all extends a match far down the document: the progress moved on and the
    // interface given a turn.
    void yieldWhileExtending(const CLocation& at);
    // Whether a found match is the search run's first one again.
    bool comesAround(FennikDoc* doc);
    // One pass of a find step: its find's result. When nothing is found the caret takes
    // `restore` again (painted with `paintOld`).
    int findPass(FennikDoc* doc, TqDC* dc, int byAttribute, bool paintOld, const CRange& restore);
    // A found match shown as the caret's selection, or the end of a run that came around.
    int showFound(FennikDoc* doc, TqDC* dc);
    void paintMatch(FennikDoc* doc, TqDC* dc, const CRange& range) const;
};
