// One laid-out line of a text frame: its character entries, paragraph, vertical metrics,
// per-character positions and status bits; and the ring of lines a text frame owns.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "wordproc/char_set.h"
#include "wordproc/pool_object.h"

class CFrame;
class CLineList;
class CColumn;
class CPage;
class CSectionInfomation;
class FennikDoc;

class CLine : public WpPoolObject {
public:
    static constexpr int32_t kOverFrame = -9999;
    // m_flags2: an anchored object moved into the frame's first line; the pass starts over.
    static constexpr uint16_t kRestartBit = 0x10;
    // Status numbers of getStatus and setStatus.
    enum Status {
        kAnchors = 1,
        kBookmarks = 2,
        kFootnotes = 3,
        kEndnotes = 4,
        kFields = 5,
        kParaPosition = 6,  // bit 0 first line of a paragraph, bit 1 last line
        kTableAnchor = 7,
        kDirty = 8,
        kFormatterMark1 = 9,
        kPositionsValid = 10,
        kFormatterMark3 = 11,
        kTypeset2 = 12,
        kTypeset8 = 13,
    };

    CLine();
    explicit CLine(CLineList* list);
    explicit CLine(const CLine* source);
    virtual ~CLine();
    CLine(const CLine&) = delete;
    CLine& operator=(const CLine& other);
    void init();
    void remove();

    int getStatus(int n) const;
    void setStatus(int n, int value);
    bool isDirty() const { return getStatus(kDirty) != 0; }
    // The line's characters or place changed: dirty, its positions gone, and the page it
    // stands on marked changed (that page's thumbnail is made again when next asked for).
    void markChanged();
    bool isParaStart() const { return (getStatus(kParaPosition) & 1) != 0; }
    bool isParaEnd() const { return (getStatus(kParaPosition) & 2) != 0; }
    bool isDataTransferStatus() const;
    bool isRtl() const { return (m_status[1] & 0x10) != 0; }
    void setRtl(bool on) { m_status[1] = static_cast<uint8_t>(on ? m_status[1] | 0x10 : m_status[1] & ~0x10); }
    // The list depth of a bulleted or numbered paragraph's lines: status byte 2's high bits.
    int bulletDepth() const { return m_status[2] >> 4; }
    void setBulletDepth(int depth) { m_status[2] = static_cast<uint8_t>((m_status[2] & 0x0F) | ((depth & 0x0F) << 4)); }
    bool hasDisplayCodes() const { return (m_status[1] & 0x08) != 0; }
    void setDisplayCodes(bool on) { m_status[1] = static_cast<uint8_t>(on ? m_status[1] | 0x08 : m_status[1] & ~0x08); }
    bool isOverFrame() const { return m_nBase == kOverFrame; }
    // Set by the importers on a line that begins a new section; such a line is never pulled back.
    bool startsSection() const { return (m_status[3] & 0x80) != 0; }

    CPage* getPage() const;
    FennikDoc* getDocument() const;
    CFrame* getFrame() const;

    EBASE_ACCESSOR int getCharNum() const { return m_pCharSets != nullptr ? m_pCharSets->n() : 0; }
    EBASE_ACCESSOR CCharSet* getCharSet(int i) const
    {
        return m_pCharSets != nullptr ? m_pCharSets->getCharSet(i) : nullptr;
    }
    CCharSet* getFirstLink() const { return getCharSet(0); }
    CCharSet* getLastLink() const { return getCharSet(getCharNum() - 1); }
    // The indexes of the entries anchoring tables as characters, in order.
    void getTableLinkIndex(std::vector<int>& indexes) const;
    // The frame of the first table anchored in the line as a character, or null.
    CFrame* getFirstTable() const;
    // The anchor of the table with the id moved to the line's front (when not already
    // there); 1 when the line holds it.
    int moveTableToFirstPos(FennikDoc* doc, int32_t tableId);
    CCharSet* getFirstReadableLink(bool skipBullets) const;
    bool isEmpty() const;
    bool isSoftEnter() const;
    bool haveSoftEnter() const;
    bool isColBreak() const;
    bool isPageBreak() const;
    // The frame's last line ends with a page or a column break: the next frame's text stays
    // where it is (in the next column, or on the next page after a page's last column).
    bool havePageOrColBreakInFrame() const;
    bool isPageOrColBreak() const { return isColBreak() || isPageBreak(); }
    bool endsWithParagraphMark() const;
    // The paragraph mark ending the line before becomes a column break, laid out again; 1, or
    // 0 when that line ends otherwise or already with a column break.
    int insertColumnBreak();

    // Sections (section_breaks.cpp). m_flags2 bit kSectionApplied: the line's record was
    // applied. Each is 1 when done, 0 when nothing could be done or memory is short.
    static constexpr uint16_t kSectionApplied = 0x2;
    int updateSection(FennikDoc* doc, CSectionInfomation* section);
    int insertPageBreak(FennikDoc* doc, CSectionInfomation* section);
    int insertContinuousSectionBreak(FennikDoc* doc, CSectionInfomation* section);
    // A new column region below the previous line's region, on its page, after balancing
    // that region; the region's first frame, or null when none could be made.
    CFrame* createNewColumn(CColumn& column, CSectionInfomation* section);
    // A page after another takes over the column layout of the other's last region.
    void checkColumnInfo(FennikDoc* doc, CPage* page);
    // The line opens `page` (not the first): the page shows the section the line opens on
    // a new page, else goes on as the page before, as edits move section starts to other
    // pages (paper, columns, headers and footers).
    void followSection(FennikDoc* doc, CPage* page);
    static bool isSameColumnInfo(const CColumn& column, const CSectionInfomation& section);
    static void changePageSize(CPage* page, const CSectionInfomation& section);
    // Region 0 made from the section; the equal column width (0 for one or unequal columns)
    // through `width`.
    static void createColumn(CColumn& column, const CSectionInfomation& section, int32_t* width);

    CLine* getNext() const;
    CLine* getPrev() const;
    CLine* getNextInFrame() const;
    CLine* getPrevInFrame() const;
    CLine* getFirstLine() const;
    CLine* getLastLine() const;
    CLine* getLastLineInFrame() const;
    CLine* getStartLineOfPara() const;
    CLine* getFirstLineOfPara() const { return getStartLineOfPara(); }
    CLine* getLastLineOfPara() const;
    int getParaCharNum() const;
    // The paragraph's first n text entries, on its first line, become bullet entries;
    // anchors are passed over and any other entry ends the run.
    void setBulletLink(int n);
    int GetParaAlign(const FennikDoc* doc) const;

    CLine* getFirstDirtyLine();
    // Back over the dirty lines before this one.
    CLine* getStartDirtyLine();
    // Back to the paragraph's first line, stopping at the frame's first line and at a dirty
    // line after a paragraph's end or after a line that has one before it in the frame.
    CLine* getStartLineOfParaInOneFrame() const;
    // Applies the pending resets of status byte 3 (bit 4: no space before the paragraph
    // after a bulleted one; bit 5: no space after it before a bulleted one) to the paragraph
    // from this line on, through an attribute of its own.
    void ResetParaSpForDoc(FennikDoc* doc);
    static constexpr uint8_t kResetSpaceBefore = 0x10;
    static constexpr uint8_t kResetSpaceAfter = 0x20;
    // A line holding no text: its mark alone, or floating anchors and its line end.
    bool isEmptyLine(const FennikDoc* doc) const;
    // The paragraph mark takes the record's attribute with the mark's kind and faces.
    void setCRAttr(FennikDoc* doc, CTextAtt& record);
    CLine* getFirstNextDirtyLine();
    void setDirtyFromNextLine();
    CLine* getLastNoDirtyLine();
    // The body-text line that anchors this line's frame, through nested frames; this line in a
    // body frame; null when an anchor is missing. (Cells reach it once tables are built.)
    CLine* getBasicLine() const;

    // Floating objects anchored here (anchor_rects.cpp): the page rectangle one of them
    // takes (empty when the line reference 2 or 3 needs is missing), grown by its wrap
    // distances with the flag; what the layout reads of the line's anchors.
    BRect getPageRectOfParaAnchor(CFrame* frame, char withDistances);
    bool isRunAroundObject(const FennikDoc* doc) const;
    int32_t getLeftAlignWidth(FennikDoc* doc, int n) const;
    int32_t getMaxMinusDy(const FennikDoc* doc) const;
    int32_t getDownParaAnchorHgt(FennikDoc* doc) const;
    void checkPageRunAroundForParaObject(const FennikDoc* doc, BRect& rect) const;

    bool isAnchorSearch() const;
    bool isOnlyTableAnchor() const;
    int32_t getHeightWidthoutAnchor() const;
    // An inline object stands taller than the line's text: the object gives the line its height.
    bool isRaisedByAnchor() const;

    // The line's own character array, made when missing; null when memory is short.
    CCharSetArray* charSets();
    // A laid-out line of a web page, which holds every line of its text at once, gives back
    // the room its arrays kept for growing.
    void fitInOneBlock();

    CLineList* m_pLineList = nullptr;
    CLine* m_pNext = this;
    CLine* m_pPrev = this;
    CCharSetArray* m_pCharSets = nullptr;
    int32_t m_nParaAttrID = 0;
    int32_t m_nStyleID = 1;
    int32_t m_nBase = 0;
    int32_t m_nAscent = 0;
    int32_t m_nDescent = 0;
    uint8_t m_status[4] = {0, 0, 1, 0};
    int32_t m_nNoteNum = 0;
    int32_t m_nReserved = 0;
    int32_t m_nBulletID = 0;
    // The number an outline paragraph was last given at its own level.
    int32_t m_nBulletNum = 0;
    // Bit kOutlineRestart: the outline's numbering starts again at this paragraph.
    static constexpr uint8_t kOutlineRestart = 0x20;
    uint8_t m_listStatus = 0;
    bool restartsOutline() const { return (m_listStatus & kOutlineRestart) != 0; }
    void setRestartsOutline(bool on)
    {
        m_listStatus = static_cast<uint8_t>(on ? m_listStatus | kOutlineRestart : m_listStatus & ~kOutlineRestart);
    }
    BArray<uint32_t> m_arPos;
    BArray<uint32_t> m_arBand;  // 32-bit: no-wrap and web lines pass 65,535 characters
    BArray<uint16_t> m_arShaped;
    uint16_t m_flags2 = 0;
    CSectionInfomation* m_pSection = nullptr;  // owned
    int32_t m_nTopWork = 0;
    uint8_t m_bMoved = 0;
};

// Tells a walk that holds a line across layout steps whether one of them freed it: joining,
// refitting and moving lines free them under whoever holds them. A freed line's place is
// taken by the line before it in the list it left (the one a join pulled its text into),
// null when none stands. Watches nest.
class CLineWatch {
public:
    explicit CLineWatch(CLine* line);
    ~CLineWatch();
    CLineWatch(const CLineWatch&) = delete;
    CLineWatch& operator=(const CLineWatch&) = delete;
    bool gone() const { return gone_; }
    // The watched line, or the one standing in its place once it is gone.
    CLine* line() const { return line_; }
    // Watches `line` from now on.
    void watch(CLine* line)
    {
        line_ = line;
        standIn_ = nullptr;
        gone_ = false;
    }
    // Called as a line leaves its list, `before` it there, and as a line is freed.
    static void lineUnlinked(const CLine* line, CLine* before);
    static void lineFreed(const CLine* line);

private:
    CLine* line_;
    CLine* standIn_ = nullptr;
    CLineWatch* outer_;
    bool gone_ = false;
};

class CLineList : public WpPoolObject {
public:
    CLineList();
    virtual ~CLineList();
    CLineList(const CLineList&) = delete;
    CLineList& operator=(const CLineList&) = delete;
    void unLink(CLine* line);
    void remove(CLine* line);
    void removeAll();
    void insertAtHead(CLine* line);
    void insertAtTail(CLine* line);
    void insertAfter(CLine* position, CLine* line);
    void insertBefore(CLine* position, CLine* line);
    void insertAtHead(CLineList* list);
    void insertAtTail(CLineList* list);
    void insertAfter(CLine* position, CLineList* list);
    void insertBefore(CLine* position, CLineList* list);
    // The lines from `first`, one of this list's, to its end spliced into `to` after `after`
    // (at its head when null) in their order; the last of them. A move of the lines, not
    // their leaving: watches and the caret keep them, as the text does. `each`, when given,
    // is called on every moved line in the same walk.
    CLine* moveTailTo(CLine* first, CLineList* to, CLine* after, void (*each)(CLine*) = nullptr);

    CLine* getFirst() const;
    CLine* getLast() const;
    CLine* getNextInFrame(const CLine* line) const;
    CLine* getPrevInFrame(const CLine* line) const;
    CLine* getNext(const CLine* line) const;
    CLine* getPrev(const CLine* line) const;
    uint32_t getTotalLine() const;
    CLine* getNthLine(int n, int& outCount) const;
    CLine* getNthLine(int n) const;
    int getLineNum(const CLine* line, int& outNumber) const;
    bool isEmpty() const { return getFirst() == nullptr; }

    CLine* m_pHead;  // the ring sentinel, held in the list itself
    CFrame* m_pFrame = nullptr;

private:
    void Link(CLine* after, CLine* line);
    CLine sentinel;
};
