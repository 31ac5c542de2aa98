// The editable word-processor document: it owns the attribute and font tables, the frame
// lists and the three page arrays, and is reached through theDOvizDoc while it exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/bullet.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/grap_att.h"
#include "wordproc/field.h"
#include "wordproc/font_table.h"
#include "wordproc/frame_list.h"
#include "wordproc/keep_walk_limits.h"
#include "wordproc/undo_engine.h"
#include "wordproc/page.h"
#include "wordproc/page_furniture.h"
#include "wordproc/page_setup.h"
#include "wordproc/para_att.h"
#include "wordproc/style_att.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_att.h"
#include "wordproc/typeset_info.h"

class BRgn2;

struct CLineMeasures;

class CDataTransfer;
class CCharSet;
class CConv2TxtFilter;
class FennikPackage;
class FennikDocReader;
class CDrawUnit;
struct Painter;
class TqDC;
struct _tBITMAPINFOHEADER;
class CLine;
class CLineList;
class CImageLoader_HTML;
class CFrame;
class CImageObject;
struct tagImageOpenStruct;
class CFrameList;
class SvStream;
struct TqFILE;

// The placeholder kinds one PPTX layout offers, for the slide editor's choice of layouts.
struct SlideLayoutPlaceholders {
    int32_t layoutType = 0;
    int32_t layoutNumber = 0;
    std::vector<uint16_t> types;
    int32_t masterId = 0;
};

class FennikDoc {
public:
    static constexpr int32_t kWebPageHeight = 1683800;
    static constexpr uint32_t kMaxFrameId = 65535;
    // kNotesOrHeaders: an imported DOCX document has notes or headers, whose notes the layout
    // moves to their references' pages.
    enum DocFlags : uint8_t {
        kNotesOrHeaders = 0x1,
        kTiledBackground = 0x3,
        kWordOrigin = 0x4,
        kSlideDoc = 0x8,
        kLinePull = 0x10
    };
    enum ViewFlags : uint8_t { kMasterEditing = 0x1, kProhibit = 0x2, kWrapToWindow = 0x4 };
    enum StateFlags : uint8_t { kChanged = 0x1, kHwp = 0x2, kWordImported = 0x4, kWebLayout = 0x8 };
    enum LoadFlags : uint8_t { kFullyLoaded = 0x1, kAllArranged = 0x2, kBackgroundDone = 0x4, kFromStart = 0x8 };
    enum DrawFlags : uint8_t {
        kClipRect1 = 0x1,
        kClipRect2 = 0x2,
        kInvalidArea = 0x4,
        kModified = 0x8,
        kPageSetupFromConfig = 0x10,
        // Drawing into a picture of its own (a frame or page rendered to a bitmap), not the
        // screen: nothing is left out for standing outside the screen's view.
        kRenderingPicture = 0x20
    };

    FennikDoc();
    ~FennikDoc();
    FennikDoc(const FennikDoc&) = delete;
    FennikDoc& operator=(const FennikDoc&) = delete;

    // False when memory refused a page array its first page or a table its first entry:
    // the document is not usable.
    bool ClearAll(int removeImages);
    void Init(int type, int16_t importStatus, int usePageSetup, int htmlMode, int createPackage);
    CFrame* initDocument(int slide, int usePageSetup, int htmlMode);
    int doNewDoc(void* painter, int type, int slideTemplate);

    CPageArray& getEditingPageArray();
    // A copy of page n of the editing pages put in after it, with copies of its floating
    // objects and special frames (page_copies.cpp); 1, or 0 without such a page or when
    // memory fails (nothing inserted then).
    int duplicatePage(int n);
    int getEditingTotalPage() { return static_cast<int>(getEditingPageArray().count()); }
    CPage* getEditingPage(int n) { return getEditingPageArray().getPage(n); }
    CLine* getFirstLine();
    CLine* getLastLine();
    CLine* getFirstLineOfNormalPage() const;
    bool hasSpecialData() const { return !frameList.isEmpty(); }
    BString getHtmlRoot() const { return htmlRoot; }
    void setHtmlRoot(const char* path);
    void SetPathName(const BString& name) { path = name; }
    BString getNewFileName() const { return BString(); }
    BString getNameFromDoc();
    void setWraptoWindow(bool on);
    void setModifiedFlag(int on);
    // Pasting (doc_paste_text.cpp): the place for platform text made ready (1 when text may
    // go in; `created` 1 when a text box was made for it), the text put in at the caret, and
    // the engine's clipboard record put in (1, or 0 with the document as it was).
    int validatePasteText(int& created);
    void doPasteText(const uint16_t* text, int n);
    int doPasteNativeData(void* painter);
    int pasteText(void* painter, CDataTransfer* record);
    // The record's frames pasted (doc_paste_frames.cpp): one frame at a caret into the
    // text, else floating on the page under `point` (or the current page) and selected, one
    // undo step; `point` receives the distance to the frames' top-left. Cells over the
    // marked cells. 1, or 0 with nothing pasted.
    int pasteFrame(void* painter, CDataTransfer* record, BPoint* point);
    int pasteTable(CDataTransfer* record, BPoint* point);
    // A text box for text pasted on a slide without a caret (doc_paste_text_box.cpp): 7200
    // twips wide, centred, the caret at its start, its creation one undo step; 1, or 0 when
    // none could be made. Once the text is in, the caret's box shrunk to it and centred
    // down the slide; the shrink's result.
    int createPasteTextFrame();
    int adjustCreatePasteTextFramePos();
    // A pasted frame moved by the paste offsets off every frame it would cover exactly,
    // turning back at the paper's edges.
    void adjustFramePosition(CPage* page, CFrame* frame);
    int getDrawPageNum(int n);
    // Page n's number as its numbering item formats it, appended to the zero-ended `out` of
    // `size` bytes, with dashes when `dashes` is 1; the characters written, 0 for none.
    int getDrawPageNumString(int n, char* out, int size, int dashes);
    int getScrStartEndPageNum(int& first, int& last) const
    {
        first = cmdEngine.startPage;
        last = cmdEngine.endPage;
        return 1;
    }
    int GetDocumentSizeforViewer(bool compute, int32_t& width, int32_t& height) const;

    void initImportPageNumInfo(int n);
    // Page 1 as the one blank slide of a presentation without slides (made when missing), of
    // the document's slide size; null when memory is short.
    CPage* createPageForEmptyPPT();
    void updateImportPageNumInfo(uint32_t from, int delta);
    int getRealImportPageNumInfo(int n) const;
    int getFirstAppealImportPageNumInfo(uint32_t v) const;
    uint32_t getImportPageNumInfo(int i) const;
    void setImportPageNumInfo(int i, uint32_t v);

    // A free 16-bit frame id for the frame (freed ids are reused); 0, the frame untouched,
    // when all 65,535 are in use or memory is short.
    uint32_t assignFrameId(CFrame* frame);
    // A new empty picture frame under the document's next frame id, the caller's to place
    // or delete (which frees the id); null when memory is short or no id is free.
    CImageObject* createImgObject();
    // An imported frame into the document on the first page (anchors.cpp): it and every frame
    // it holds take the page and their ids, and it anchors at `position` of `line`. False when
    // there is no line or page or a step is refused; once listed, the frame is the document's
    // either way.
    bool AnchorImportedFrame(std::unique_ptr<CFrame> frame, CLine* line, uint16_t position);
    void releaseFrameId(int32_t id);

    // Arrangement checks (arrange_checks.cpp): frames on a page given laid-out lines before
    // the page is exported or drawn; pages arranged as far as asked.
    void ChkArrangeForAFrame(CPage* page, CFrame* frame);
    void ChkArrangeForTextFrame(CPage* page, CFrame* frame);
    void ChkArrangeLines(CLine* first, CLine* last, int unused);
    void ChkArrangeForTFrameList(CPage* page);
    void ChkArrangeForSpecialFrameList(CPage* page);
    // The objects of any page that stand in a line or wrap text, not checked yet (import
    // steps); `specialFrameCheck` is set meanwhile.
    void ChkArrangeForSpecialFrameList();
    void ChkArrangeForCurPage(int n);
    void ChkArrangeForCurPage(int first, int last);
    void ChkArrangeForAllPage();
    void backgroundRearrange();
    // The objects and every line of the text but the last go; the last line's frame moves
    // down by the height they took and reaches far below. 1, or 0 without text.
    int ClearBasicLines();
    // Floating objects placed by the page or its margins follow their paragraph instead
    // (web layout, HTML export), the replaced references kept in m_flags2 bits 0-3; and
    // back, for the frames that carry those bits (anchor_conversion.cpp).
    void changeAnchorPageToPara();
    void restoreAnchorPage();
    // Objects of the page anchored to a line that moved to another page follow the line.
    void ResetPageOfAnchorObject(CPage* page);
    static int isBidiCharSet(const CCharSet* entry);
    // Whole-document services (document_services.cpp).
    int CompareLineList(const CLineList* a, const CLineList* b) const;
    int compareFrame(const CFrame* a, const CFrame* b) const;
    int isAllPageSameHeaderFooter(int kind);
    static int isBidiSameCharSetType(const CCharSet* a, const CCharSet* b);
    // Marks every anchored frame and every line but the flow's last as exported (or not).
    int SetDoneKDWFlag(uint8_t flag);
    // Recomputes the paragraph position bits from the line on (null: the first line).
    void ResetParaSpaceForBulletLine(CLine* line);

    // Import dispatch (import_dispatch.cpp): the reader of the file's type fills the
    // document, at once or page by page as the viewer asks. Plain text is the word
    // processor's own; the readers of the other formats come with their filters, which
    // register a maker in the slot of their format: a file whose slot is empty fails with -4.
    enum ReaderSlot { kReadDocx, kReadRtf, kReadDoc, kReadHwp, kReadHtml, kReadPpt, kReaderSlots };
    using ReaderMaker = FennikDocReader* (*)();
    // Null takes the maker away again.
    static void registerReader(ReaderSlot slot, ReaderMaker maker);
    int getDocTypeFromName(const BString& name);
    int doOpenDoc(void* painter, const BString& name, int16_t& status, int firstPage);
    int doImport(const BString& name, int type, int firstPage);
    // The next portion of a progressive import, laid out; 0 when there is none or it fails.
    int doImportOnePage(int n);
    // Lays out a reader step's new text, from the first line of page `lastPageBefore`.
    void arrangeImportedText(int lastPageBefore);
    // Reads in every chunk the file still holds; false when a step fails (the document keeps
    // what came in whole, and is not marked loaded).
    bool importRestOfText();
    // The whole file, in the device's double-byte code page, inserted at the caret.
    int doImportText(const BString& name);
    void releaseImporters();
    // A folder of files a reader made for the document (its pictures): removed with them
    // when the document goes or is cleared, after the frames that name them.
    void keepTemporaryFolder(const std::string& path);

    // Saves in the other formats (save_dispatch.cpp): each hands the document to the writer
    // its filter registered, inside an engine try frame; 1 when written, 0 when the writer
    // failed or none is registered (the target then untouched). The save event record is
    // passed through unchanged.
    enum SaveFormat { kSaveWord97, kSaveDocx, kSavePpt, kSavePptx, kSaveHtml, kSaveFormats };
    // The engine's save state word after a save ended by an engine error.
    static constexpr int32_t kSaveEnded = 16388;
    using DocumentWriter = int (*)(FennikDoc& doc, const BString& target, const void* saveEvent);
    // Null takes the writer away again.
    static void registerWriter(SaveFormat format, DocumentWriter writer);
    int doSaveDoc(const BString& target, const void* saveEvent);
    int doSaveDocX(const BString& target, const void* saveEvent);
    // Slide documents only (types 11 and 20): 0 at once for any other.
    int doSavePpt(const BString& target, const void* saveEvent);
    int doSavePptX(const BString& target, const void* saveEvent);
    // HTML: the writer's own result (no save event). Outside web layout the floating
    // objects take paragraph references and the view its web page for the writer, and both
    // are put back after it, also when an engine error ends it; 0 at once, nothing changed,
    // without a writer.
    int doExportHtml(const BString& target);

    // Plain-text save (text_export.cpp): UTF-16LE with its byte order mark, written beside
    // the target and moved over it in one step only once every byte is written; 1 when
    // written, else 0 with the target as it was.
    int doExportText(const BString& target);
    // The text of the flow from `line` on, anchored text boxes and cells at their anchors;
    // 0 for no line or when any write failed.
    int WriteText(TqFILE* file, CLine* line);

    // Web layout (web_layout.cpp): page 1 of the editing pages as one endless page, its text
    // reflowed to the width the viewer asks (htmlPageWidth, twips; 0 none).
    void increasePageHgtWidForHTML(int full);
    // The endless page grown by its own height when text laid out in its body reaches the
    // foot: true when the frame is that body and the page grew.
    bool growWebPageFor(const CFrame* frame);
    void checkPageWidthForHTML(int full);
    // 1, or 0 when the document has no text.
    int changePageWidth();
    // Taken off a reflow width above it: room for the viewer's scroll bar and edge.
    static constexpr int32_t kReflowAllowance = 120;
    // Inline objects sized to their container: a cell's width, a percentage height
    // (web_anchored_widths.cpp).
    void adjustWidthOfAnchoredFrame(CFrame* object, CFrame* container);
    void adjustWidthOfAnchoredFrameInText(CFrame* text);
    void adjustWidthOfAnchoredFrameInTable(CFrame* table);
    void adjustWidthOfAnchoredFrameInGroup(CFrameList* members);
    // HTML reading (html_reading.cpp): the lowest bottom of the anchored objects with
    // content / of those not in a line; 0 when none.
    int32_t getMaxFrameYForWeb();
    int32_t getMaxDocEndDyForSpecialFrame();
    // 1 when the next 40000-twip page of the text has been laid out.
    int IsReadOnePageHtml();
    // 1 when the text read into htmlInlineFrame reaches below it.
    int IsHtmlInlineFrameOver();
    // The loader of the source, shared without regard to case; a new one from the MIME
    // part or else the path; null for no identity, no source, or no memory.
    CImageLoader_HTML* GetHtmlImageLoader(const BString& identity, const BString& source, const void* mimePart,
                                          const void* memoryFile, int32_t a, int32_t b);
    void DeleteHtmlImageLoader();
    // Spacing lines below the text down to the floating objects' bottom.
    void addEmptyLineForVML();
    // The body text, in order, into web page 1's first frame.
    void moveAllLinesToWebPage();
    static constexpr int32_t kWebMargin = 113;

    bool isFullyLoaded() const { return (loadFlags & kFullyLoaded) != 0; }
    bool isAllArranged() const { return (loadFlags & kAllArranged) != 0; }
    void setLoadFlag(uint8_t flag, bool on)
    {
        loadFlags = static_cast<uint8_t>(on ? loadFlags | flag : loadFlags & ~flag);
    }

    // Set while the document is being changed outside the user interface: pen input waits.
    bool isBusy() const { return busy != 0; }
    bool isSlideDoc() const { return (docFlags & kSlideDoc) != 0; }
    // The Word family: Word 97, RTF and DOCX documents, laid out by their sections.
    bool isWordLayout() const { return docType == 3 || docType == 7 || docType == 15; }
    bool isHwpLayout() const { return docType == 2; }
    bool isWebLayout() const { return (stateFlags & kWebLayout) != 0; }
    bool prohibitOn() const { return (viewFlags & kProhibit) != 0; }
    bool linePullOn() const { return (docFlags & kLinePull) != 0; }

    BString htmlRoot;
    CPagination pagination;
    CFontArray fontArray;
    CParaAttArray paraAttArray;
    CTextAttArray textAttArray;
    CFrameList masterFrameList;
    CFrameList frameList;
    CPageArray masterPages;
    CPageArray bodyPages;
    CPageArray webPages;
    CCmdEngine cmdEngine;
    // Lives and dies with the document; its history goes with ClearAll.
    CUndoEngine undoEngine;
    // The tables' engine: current table, cell marking, caret and pen in cells; bound to
    // cmdEngine by the document, cleared with ClearAll (table ids start again at 0).
    CTableEngine tableEngine;
    CDrawUnit drawUnit;
    CFieldArray fieldArray;
    // Note settings and the bookmarks; `bookmarkArray` names the bookmarks of it.
    CTypesetInfo typesetInfo;
    // The headers and footers each section's pages take; the layout copies them on.
    CPageFurniture pageFurniture;
    CBookMarkArray& bookmarkArray = typesetInfo.m_bookmarks;
    CStyleAttArray styleAttArray;
    CBulletArray bulletArray;
    CFrameSet frameSet;
    // What new drawing objects take: pen, brush, shadow, markers, corner rounding.
    CGrapAttDefault grapAttDefault;
    // The text and paragraph attributes an opened file's document defaults give (-1: none
    // read): a save writes them back as its own defaults.
    // The layouts of a PPTX presentation, as its main part was read.
    std::vector<SlideLayoutPlaceholders> layoutPlaceholders;
    int32_t fileDefaultTextAttr = -1;
    int32_t fileDefaultParaAttr = -1;
    BString path;
    BArray<uint32_t> importPageMap;
    BRect invalidArea;

    int32_t docType = 0;
    uint8_t viewFlags = 0;
    uint8_t docFlags = 0;
    uint8_t stateFlags = 0;
    int32_t backgroundColor = -1;
    int32_t arrangeFromPage = 0;
    uint32_t frameIdCounter = 0;
    int32_t docSerial = 0;
    int32_t importedUpTo = 0;
    // Lines the layout has measured since the document was made: its work, which grows with
    // the text as long as each line is laid out a bounded number of times.
    uint64_t linesMeasured = 0;
    int8_t editMode = 0;
    uint8_t loadFlags = 0;
    // A presentation read in the background asks the slide editor for a new layout of its
    // screen, and for the screen to be sent again (the slide editor's validation clears both).
    uint8_t relayoutPending = 0;
    uint8_t redrawPending = 0;
    uint8_t drawFlags = 0;
    uint8_t busy = 0;
    int16_t importStatus = 0;
    int32_t resultCode = 1;
    // Set when an import refused the file as encrypted or write-reserved (it asks for a
    // password the engine never takes).
    uint8_t passwordFlag = 0;
    // The file asks to be opened read-only; the document asks that editing be locked.
    uint8_t readOnlyRecommended = 0;
    uint8_t editProtected = 0;
    int32_t htmlPageWidth = 0;
    // Set while a section record is applied: the passes it runs apply none of their own.
    uint8_t sectionUpdate = 0;
    int32_t htmlPageHeight = 0;
    // The frame width HTML is laid out to when no reflow width is given.
    int32_t htmlFrameRight = 0;
    // HTML reading: the frame text is read into and how far, the 40000-twip pages read so
    // far (from 1), and the chain of picture loaders (owned).
    CFrame* htmlInlineFrame = nullptr;
    int32_t htmlInlineOffset = 0;
    int32_t htmlPageCounter = 1;
    CImageLoader_HTML* htmlImageLoaders = nullptr;
    int32_t slideWidth = 0;
    // Formatting rules of the document's origin: a caret before the last character of a
    // longer paragraph-end line leaves the paragraph mark alone; a bullet mark's format goes
    // on to its paragraph mark, which keeps it.
    enum FormatFlags : uint8_t { kCaretKeepsParaMark = 0x8, kBulletMarkToParaMark = 0x40 };
    uint8_t formatFlags = 0;
    // The typography a file asks for: bit 0 single-byte and double-byte widths balanced,
    // bits 1-2 its kinsoku level (0 none, 1 strict, 2 loose, 3 its own characters).
    enum TypographyBits : uint8_t { kBalancedWidths = 0x1, kKinsokuLevel = 0x6 };
    uint8_t typography = 0;
    int32_t slideHeight = 0;
    int32_t tileZoom = 100;
    int32_t arrangeCounter = 0;
    // Keep-rule walks started inside the keep rules' own layout, now running.
    int32_t nestedKeepWalks = 0;
    // The line the keep rules' layout stops before, while a pass applies them ahead of it.
    const CLine* keepWalkBound = nullptr;
    // How far the keep rules' walks go (wordproc/keep_walk_limits.h).
    KeepWalkLimits keepWalkLimits;
    // The measures of the pass running, its formatters' to share (wordproc/line_measures.h).
    CLineMeasures* keptMeasures = nullptr;
    // A pass goes on at least to this page, however stable the lines before it; 0 none.
    int32_t pageLimit = 0;
    // Drawing: paragraph and line-break marks shown (byte 0) and view flag 18 (byte 1), set
    // at every frame drawing; bit 0 of the foreground flag while a drawn line needs its
    // underline pass.
    uint8_t showMarks[2] = {0, 0};
    uint8_t foregroundFlag = 0;
    // Drawing pages on screen (doc_draw.cpp): the invalid area and the scroll strips are
    // screen rectangles.
    void OnDraw(Painter* painter, TqDC* dc);
    // Whether OnDraw paints the pages' background (a colour or a tiled picture) under their
    // text; without one, what is redrawn must be cleared first.
    bool paintsPageBackground() const;
    void fillSolidRectWithClip(Painter* painter, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               uint32_t colour);
    void DrawPageBack(TqDC* dc, CPage* page, CDrawUnit& unit, BRect& rect);
    void drawTileImage(TqDC* dc, CDrawUnit& unit, BRect& rect);
    int makeTileBitmap(const BString* picturePath, int32_t colour, int imageId);

    // Image frames (doc_image_frames.cpp): a new picture frame over the image table holding
    // the decoded picture and the record's stored one; null, the table as it was, when the
    // record has no picture or memory is short.
    CImageObject* AddImageObject(CFennikImage* picture, tagImageOpenStruct* record);
    // A picture's bytes stored in the image table: the entry's id; 0 when there are no bytes
    // or they hold no picture the document can show (by their header, else by the name
    // `path` gives when there is one); -1 when memory is short. `type` gets the picture's kind.
    int32_t AddPictureBytes(const uint8_t* data, size_t length, const BString* path, int& type);

    void InvalidateRect(const BRect* rect);
    void ChkInvalidateRect(const BRect& rect);
    int IsInInvalidateRect(const BRect& rect, char* stop);
    int isInvalidateRectOutsideOfPage();
    BRect getClientArea() const;
    void UpdateAllViews(CFrame* frame);
    void UpdateAllViews(CPage* page, BRect& rect);
    bool hasInvalidArea() const { return (drawFlags & kInvalidArea) != 0; }

    BRect clipRect1{0, 0, 0, 0};
    BRect clipRect2{0, 0, 0, 0};
    // The editor's clip for a shift in both directions, made on first use; owned.
    BRgn2* scrollClipRegion = nullptr;
    CImageArray imageArray;
    uint16_t backgroundImageId = 0;
    // The tile of the background picture built for tileZoom; owned.
    _tBITMAPINFOHEADER* tileBitmap = nullptr;

    // The exported marks are set (SetDoneKDWFlag).
    uint8_t kdwDone = 0;
    // Set while the objects of the anchored-object list are checked.
    uint8_t specialFrameCheck = 0;
    // What a new frame takes: text direction, wrap type and wrap distances.
    uint8_t frameTextDir = 0;
    uint8_t frameWrapType = 0;
    BRect frameWrapDist{0, 0, 0, 0};
    // The frame whose anchor was found last and where; repeated lookups of one frame cost
    // one check (CTextProc::getAnchorPositionInPage).
    uint16_t anchorCacheId = 0;
    CLocation anchorCache;

    // The reader of a plain-text file while pages of it are still to come.
    CConv2TxtFilter* textImporter = nullptr;
    // The reader of another format while pages of it are still to come, and the OOXML
    // package it reads from (the document's, kept until the next open or the end).
    FennikDocReader* formatImporter = nullptr;
    FennikPackage* package = nullptr;
    // The text export's open output file; null while none is written.
    TqFILE* exportFile = nullptr;
    // The document came from a ".sms" file.
    uint8_t smsDocument = 0;

    // The open Word file's "WordDocument" (kind 1) and "Data" (kind 2) streams, which its
    // pictures are read from when a page needs them; not owned, null when not open.
    void SetWordStreams(SvStream* wordDocument, SvStream* data)
    {
        wordStreams[0] = wordDocument;
        wordStreams[1] = data;
    }
    SvStream* GetWordStream(int kind) const { return kind == 1 || kind == 2 ? wordStreams[kind - 1] : nullptr; }

private:
    void finishImportStep();
    int importFormat(ReaderSlot slot, const BString& name, int pageLimit);
    int importFormatStep(int pageLimit);
    int importOoxml(const BString& name, int firstPage);
    void releasePackage();
    void finishTextImport();
    void removeTemporaryFolders();

    BArray<uint32_t> usedFrameIds;  // one bit per 16-bit id
    uint32_t idsInUse = 0;
    SvStream* wordStreams[2] = {nullptr, nullptr};
    std::vector<std::string> temporaryFolders;
};

extern FennikDoc* theDOvizDoc;

// A reader of a format other than plain text, registered by its filter: the first step
// opens the file and converts it up to a page, each further step converts up to a later
// page. Each answers 1 on success; a failure leaves its code in the document's resultCode.
// The reader sets the document's fully-loaded flag once nothing is left to convert.
class FennikDocReader {
public:
    FennikDocReader() = default;
    FennikDocReader(const FennikDocReader&) = delete;
    FennikDocReader& operator=(const FennikDocReader&) = delete;
    virtual ~FennikDocReader() = default;
    virtual int importFirst(FennikDoc& doc, const BString& name, int pageLimit) = 0;
    virtual int importMore(FennikDoc& doc, int pageLimit) = 0;
};
