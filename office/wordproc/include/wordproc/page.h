// One page of the editable document (paper, columns, the basic frames carrying its body
// text and its special frames) and the ordered array of pages a document keeps.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "wordproc/page_setup.h"
#include "wordproc/pool_object.h"
#include "wordproc/typeset_info.h"

class CFrame;
class CFrameList;
class CLine;
class CPageArray;
class CRunAroundArray;
class FennikDoc;

class CDrawUnit;
struct Painter;
class TqDC;
struct _tBITMAPINFOHEADER;

class CPage : public WpPoolObject {
public:
    explicit CPage(CPageArray* array);
    virtual ~CPage();
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;
    enum Flags : uint32_t { kAppliesMaster = 0x1, kShowsMasterObjects = 0x2 };
    void init();
    // The header and footer records sized from the top and bottom margins.
    void initHeaderFooter()
    {
        m_header.setDefaultMar(m_column.m_nTop);
        m_footer.setDefaultMar(m_column.m_nBottom);
    }
    // Both frame lists were made.
    bool complete() const { return m_pBasicList != nullptr && m_pSpecialList != nullptr; }

    CFrame* getFirstBasic() const;
    CFrame* getLastBasic() const;
    CFrame* getFrame(int32_t id) const;
    // The document's anchored-object list for this page: the master pages' list on a master
    // page, else the body's.
    CFrameList* getAnchorFrameList(FennikDoc* doc) const;
    // A floating object of the list that stands on this page, anchored to no line and not
    // in a line as a character.
    bool isSpecialHere(const CFrame* frame) const;
    // The first / last such frame of this page; null when none.
    CFrame* getFirstSpecial(FennikDoc* doc) const;
    CFrame* getLastSpecial(FennikDoc* doc) const;
    // The first special frame of that type, the first header and the first footer; null
    // when none.
    CFrame* getFirstSpecialOfType(int type) const;
    CFrame* getFirstHeaderFrame() const;
    CFrame* getFirstFooterFrame() const;
    // The first slide-notes frame of the special list; null when none.
    CFrame* getPPTNoteFrame() const;
    // The master page this page refers to; null when its index names none of the
    // document's master pages.
    CPage* getMstPage(FennikDoc* doc) const;
    bool appliesMaster() const { return (m_flags & kAppliesMaster) != 0; }
    bool showsMasterObjects() const { return (m_flags & kShowsMasterObjects) != 0; }
    CLine* getFirstLine() const;
    CLine* getLastLine() const;
    bool isEmpty() const;
    bool isEmpty(bool strict) const;
    void getBasicBoundary(BRect& rect) const;
    // A basic frame for every column of every region, appended in reading order; the first
    // of them, or null (none made) when the layout has no column or memory is short.
    CFrame* makeBasicFrameWithCV(FennikDoc* doc);
    // The frame of `table` whose column has reading order `order`; null when none.
    CFrame* getFrameWithOrder(int order, CFrame* (&table)[CColumn::kMax][CColumn::kMax]) const;
    // Lays out the body from the line before the page's first line to its last line.
    void arrangeBasicFrame();
    // The region and column separator lines, drawn through the unit.
    void drawColumnLine(TqDC* dc, CDrawUnit& unit) const;
    // The page number in its margin, as the page's numbering item says; `pageRect` is the
    // page in logical units.
    void drawPageNum(TqDC* dc, CDrawUnit& unit, const BRect& pageRect);
    void clearApplyMasterInfo();
    void setModifiedFlag(int flag);
    // m_flags bit 5: a frame on the page was changed.
    static constexpr uint32_t kFrameModified = 0x20;
    // m_flags bit 6: every picture on the page is decoded for its size on screen.
    static constexpr uint32_t kPicturesCached = 0x40;
    void setFrameModified() { m_flags |= kFrameModified; }
    bool isFrameModified() const { return (m_flags & kFrameModified) != 0; }
    // The page's special frames become `list` (the page's own are deleted).
    void setTFrameList(CFrameList* list);
    // Drawing (page_draw.cpp): the page's frames onto the context through the unit, and the
    // page alone rendered into a new device bitmap at the zoom (the caller frees it; null
    // when it cannot be made).
    void OnDraw(Painter* painter, TqDC* dc, CDrawUnit& unit, int master, int unused, int skipBody);
    _tBITMAPINFOHEADER* pageToDIB(Painter* painter, int skipBody, int32_t zoom = 100);

    CPaperSize m_paper;
    CColumn m_column;
    CHeaderFooter m_header;
    CHeaderFooter m_footer;
    CFrameList* m_pBasicList = nullptr;
    CFrameList* m_pSpecialList = nullptr;
    // The areas the page's wrapping objects keep free of body text; null until the first
    // entry (CTextProc::addOneRunAround). Entries name frames by id, so a deleted frame
    // leaves nothing dangling here.
    CRunAroundArray* m_pRunAroundArray = nullptr;
    int32_t m_nPageNum = 1;
    int32_t m_nMasterIdx = 1;
    // The document's header and footer set the page takes (CPageFurniture; -1: none), and
    // the set and place it shows now (-1: nothing copied from a set).
    int32_t m_nFurniture = -1;
    int32_t m_nFurnished = -1;
    uint32_t m_flags = 1;
    uint8_t m_bColumnsChanged = 0;
    // A slide's frames were changed since the slide was last taken in; set by the edits.
    uint8_t m_bSlideChanged = 0;
    // Two work values of the slide commands, copied with the page.
    int32_t m_nWork2020 = 0;
    int32_t m_nWork2024 = 0;
    // What a slide's page keeps of its slide (the presentation filters): the id of the
    // master it follows, or a master page's own id; the slide's id in its file (-1 none); its
    // notes' id (0 none); the layout geometry (-1 none); its position in the presentation.
    // m_flags bits 2 and 3: the slide follows its master's colour scheme and background.
    static constexpr uint32_t kFollowsMasterColours = 0x4;
    static constexpr uint32_t kFollowsMasterBackground = 0x8;
    int32_t m_nMasterId = 0;
    int32_t m_nSlideId = -1;
    int32_t m_nNotesId = 0;
    int32_t m_nLayout = -1;
    int32_t m_nSlideIndex = 0;
    CPageArray* m_pPageArray = nullptr;

private:
    // The first special frame from the list's head (step 1) or tail (-1).
    CFrame* SpecialFrom(FennikDoc* doc, int step) const;
};

class CPageArray {
public:
    explicit CPageArray(FennikDoc* doc = nullptr);
    virtual ~CPageArray();
    CPageArray(const CPageArray&) = delete;
    CPageArray& operator=(const CPageArray&) = delete;

    virtual uint32_t count() const { return pages.count(); }
    virtual void clear() { deleteAll(); }
    CPage* getPage(int i) const;
    bool isEmpty() const;
    void updatePageArray(int start);
    int insertPrev(int i, CPage* page, bool renumber);
    int insertNext(int i, CPage* page, bool renumber);
    // Appends; 1, or 0 when memory is short.
    int Add(CPage* page);
    // Page i (1-based) becomes `page`, numbered i, the page there deleted; 0 (the page not
    // taken) for an i outside the array.
    int replacePage(int i, CPage* page);
    void Delete(int start, int n, bool deletePages);
    // Room for n more pages in an array holding some, so that inserting them cannot fail;
    // 0 when memory is short or the array is empty (an empty array keeps no block).
    int reserve(int n);
    void deleteAll();
    void clearApplyMasterInfo();
    int indexOf(const CPage* page) const;

    FennikDoc* m_pDoc = nullptr;

private:
    int InsertAt(int index, CPage* page);
    BArray<CPage*> pages;
};
