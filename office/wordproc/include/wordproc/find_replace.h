// Find and replace over the word-processor document: a string searched forward or back,
// with or without case and as a whole word, and replaced one match at a time or all at once
// (one undo group per request).
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_pos.h"
#include "wordproc/text_att.h"

class CCharSet;
class CLine;
class FennikDoc;

class CFindReplace {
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

    CFindReplace();
    virtual ~CFindReplace() = default;
    CFindReplace(const CFindReplace&) = delete;
    CFindReplace& operator=(const CFindReplace&) = delete;

    void init();
    // The setters cut a longer text at its buffer: what is kept is always terminated.
    void setSearchString(const uint16_t* text);
    void setFindString(const uint16_t* text);
    void setReplaceString(const uint16_t* text);
    void setPrevStrFind(const char* text);
    // The flag bits of `attribute` that the mask selects, set.
    static void setAttr(CTextAtt& attribute, int32_t mask);
    void setSearchAttr(int32_t mask);
    void setReplaceAttr(int32_t mask);

    // The search starts at the document's start (a later caret-driven start comes with the
    // interface steps).
    void setStartPosition(FennikDoc* doc);
    // 1 for a match (the match range holds it), 0 for none, -1 for an empty search string.
    int find(FennikDoc* doc);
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

private:
    // Whether the search string matches at `from` (forward: from there on; backward: ending
    // there); the match range set when it does.
    bool matchForward(const CLocation& from);
    bool matchBackward(const CLocation& to);
    bool isWordEdge(const CLocation& at, bool before) const;
    int scanOn(CLocation& at) const;
};
