// The line formatter: measures every character of one line, places the line in its frame,
// breaks it by the wrap, prohibited-character and hanging rules, aligns it and writes the
// positions into the line. One instance lives for one arrangement of one line.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"

class CBTable;
class CCharSetArray;
struct CLineMeasures;
class CFrame;
class CLine;
class CLineList;
class CPage;
class CParaAtt;
class CTextAttArray;
class FennikDoc;

class CTextEngine {
public:
    CTextEngine();
    ~CTextEngine();
    CTextEngine(const CTextEngine&) = delete;
    CTextEngine& operator=(const CTextEngine&) = delete;
    void init();

    int setData(FennikDoc* doc, CPage* page, CFrame* frame, CLine* line);
    int prepareArrangeOfOneLine();
    int getTopPositionOfLine();
    int preprocForArrange();
    int setArrangeValueOfLine(int from);
    // The line cut into pieces when it runs far past the character `edge` that passed its
    // width; 0 when its room was refused.
    int CutPastTheEdge(int edge);
    static constexpr int kFewCharacters = 16;
    static constexpr int kPieceAfterEdge = 64;
    // The line's heights again from the measured heights of the characters it now holds.
    void takeHeightFromCharacters();
    // A space, tab or line end stands as high as the least of the characters before it
    // (`least`, 0 when none), else as its own font: its height, or -1 for any other character.
    static int32_t heightBesideOthers(const CCharSet* c, int32_t least);
    int formatOneLine(int pull);
    // After a line that ends its paragraph: a page or column break sends the next line on.
    void processNextLineAfterCR();
    int getBasePositionOfLine(int pull);
    int postprocessForArrange();
    int checkArrangeStop();

    // Break rules and fit counting.
    int checkProhibition(int b) const;
    int checkWordBreak(int b) const;
    int checkPullSymbolChar(int m) const;
    int checkAnchorNode(int b) const;
    int getCharNumber(const CLine* other, int32_t position, int32_t width, int from, int mode) const;
    int getSkipCountOfTabArrange(int i, int type, int32_t room, int32_t& width) const;

    // Placement and alignment.
    int32_t getTopPosOfLine() const;
    int32_t getMaxTopPosOfLine() const;
    void setLineRect(BRect& rect) const;
    // 0, or 3 when the line meets a wrapping object: its bands are cut around them.
    void setBandTypeOfRunAround();
    int32_t getBandWidthOfRemainArea(int32_t w) const;
    void arrangePositionOfChar(int from, int to, int32_t start, int32_t width);
    void resetPositionOfCharSet();
    // 0 when the indexes of its anchors or spaces could not grow: the line is not finished.
    int resetFlagsAndHeightOfLine();
    // Tables in the line (table_line_flow.cpp). The line's heights again, a table anchored
    // as a character counting its height (its width in vertical text), any other table none,
    // the spaces and line ends after it the height it now gives them; 0 without characters or
    // for an anchor whose frame is gone.
    int resetHeightOfTableLine();
    // In a vertical body frame, a table standing in the line is wider than the frame.
    int isSplitTableOfSeroDir();
    // Tables split across frames (table_split_flow.cpp). The line's table to split at the
    // break (moved to where it can break), its index through `index`; null when none may.
    CFrame* getSplitTableFrame(FennikDoc* document, CCharSetArray* entries, int32_t& brk, int& index, int mode,
                               bool fontHeight);
    // The rows below the break (mode 2: all after the first) into the lower piece; 1 when
    // rows moved or the table only needed re-fitting.
    int attachRowsToNext(FennikDoc* document, CFrame* lineFrame, CFrame* upperFrame, CFrame* lowerFrame, int32_t top,
                         int32_t brk, int mode);
    int splitNestTable(FennikDoc* document, CBTable* table, int32_t brk);
    int splitOneNestTable(FennikDoc* document, CBTable* nested, int32_t brk);
    // The line's table split where the frame ends (1 when rows moved on), and the next
    // piece's rows joined back while room is left (the joining status, 0 for nothing).
    int splitTable(int32_t room, int mode);
    int mergeTable(int32_t room, int32_t extra);
    // The objects anchored in the finished line moved where their anchors place them.
    void resetPositionOfAnchorObject();
    // A text box whose width follows its one line: widened before breaking, narrowed to the
    // text after.
    void expandAutoWidth();
    void puckerAutoWidth();

    // When set, result 6 is not given: a pull that makes the line too tall for its frame
    // moves it to the next frame (5) or leaves it over frame, as a new top would.
    uint8_t forcePlace = 0;
    // Set by the one-frame pass: a line that does not fit stays in this frame, over frame, and
    // neither characters nor lines are taken from another frame.
    uint8_t keepInFrame = 0;

    BRect frameRect;
    BArray<int32_t> charWidths;
    BArray<int32_t> charSpacings;
    BArray<int32_t> charHeights;
    BArray<int32_t> charPositions;
    // The first character of each band after the first, and that band's number.
    BArray<uint32_t> bandStarts;
    BArray<uint32_t> bandNumbers;
    BArray<uint16_t> displayCodes;
    FennikDoc* doc = nullptr;
    CPage* page = nullptr;
    CFrame* frame = nullptr;
    CLine* line = nullptr;
    CLine* nextLine = nullptr;
    CLineList* lineList = nullptr;
    CCharSetArray* chars = nullptr;
    CTextAttArray* textAtts = nullptr;
    const CParaAtt* paraAtt = nullptr;
    BArray<uint32_t> anchorIndexes;
    BArray<uint32_t> spaceIndexes;
    int32_t lineStart = 0;
    int32_t lineWidth = 0;
    int32_t lineTop = 0;
    int32_t maxTop = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    uint8_t writesVertically = 0;
    // 0: the page has no wrapping object; else kRunAroundPageOwn when the page's special
    // frames are as many as its run-around entries, kRunAroundOthers otherwise, with
    // kRunAroundMeets when an object reaches the line's height.
    static constexpr uint8_t kRunAroundMeets = 1;
    static constexpr uint8_t kRunAroundOthers = 2;
    static constexpr uint8_t kRunAroundPageOwn = 4;
    uint8_t runAroundState = 0;
    int32_t minHeight = 0;
    int32_t maxHeight = 0;
    int bandCount = 0;
    int currentBand = 0;
    int32_t oldBaseline = 0;
    int32_t oldExtent = 0;
    int oldCharCount = 0;
    int nextOldCharCount = 0;
    uint8_t hasInlineTable = 0;
    uint8_t mayAdjustTable = 1;
    uint8_t skipPullOnce = 0;
    uint8_t splitContinuation = 0;
    uint8_t breakProcessed = 0;
    uint8_t pulled = 0;
    uint8_t autoWidthExpanded = 0;
    // A box widened for a line that is never formatted (an error, no room) gets this edge back.
    bool widthToRestore = false;
    int32_t rightBeforeWidening = 0;
    // The line characters were pulled from in this call; it takes an overflow back.
    CLine* pullSource = nullptr;

private:
    int n() const;
    bool continuesParagraph() const;
    bool isBodyFrame() const;
    // The line's height fits below its top, or the frame takes it anyway.
    bool fitsInFrame() const;
    // What the paragraph's bottom border takes below a line that ends up last in its frame.
    int32_t bottomBorderRoom() const;
    EBASE_ACCESSOR int32_t at(const BArray<int32_t>& a, int i) const { return *a.at(static_cast<uint32_t>(i)); }
    EBASE_ACCESSOR void set(BArray<int32_t>& a, int i, int32_t v) { *a.at(static_cast<uint32_t>(i)) = v; }
    int SizeArrays();
    // Shares the document's kept measures while no other formatter holds them.
    void BorrowMeasures();
    CLineMeasures* kept = nullptr;  // the pass's, when one ran as the formatter started
    CLineMeasures* borrowed = nullptr;
    bool measuresCleared = false;
    int FormatInBands(int pull);
    // The overflow from index m on continues in the next free band; 1, or 0 when none is left.
    int MoveToNextBand(int m, int& from, bool mayPull);
    // Places from index `from` in the band; the first index that does not fit, or n.
    int PlaceFrom(int from, int32_t bandStart, int32_t bandWidth, int& endsLine);
    int32_t PlaceTab(int m, int32_t bandStart, int32_t bandWidth);
    int BreakAt(int m, int bandFirst);
    int PullFromNextLine(int32_t room);
    void DropEmptyPullSource();
    // The last line of a body frame takes the next frame's first line when room may be left.
    void PullIntoRoomLeft();
    // The head line of the cell's next part pulled up after the cell's last line; tables
    // meeting so joined (kRestart then).
    int PullIntoCellPart();
    bool wordWrapApplies() const;
};
