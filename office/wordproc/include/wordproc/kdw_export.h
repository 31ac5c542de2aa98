// The laid-out pages of the editable document as KDW viewer pages: one page at a time into
// a per-page viewer document the painter takes over, or every page into a page-stream
// file. Page assembly, the frame walkers, tags and the three graphic primitives here;
// the text of frames in kdw_text_export.cpp.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "model/kdw_composer.h"
#include "wordproc/xse_composer.h"

class BRect;
class CBCell;
class CImageLoader_doc;
class CImageLoader_rtf;
class CImageLoader_table;
class SvStream;
class TqImageLoadingBase;
struct _tBITMAPINFOHEADER;
struct tagDrawTarget_Info;
class CBTable;
class CBrushObj;
class CCellLine;
class CDrawObj;
class CDrawRoundRect;
class CCrossLine;
class CFieldHyper;
class CFrame;
class CImageObject;
class CLine;
class CPage;
class CParaAtt;
class CShadowObj;
class CShape;
class CShapeWordartInfo;
class CTextAtt;
class FennikDoc;
class KDWDoc;
class KDWImage;
class KDWPage;
class KDWTag;
class KDWTemplate;
class KDWTextLine;
struct ViewerPageRequest;

class CKDWExport {
public:
    enum TagKind : uint32_t {
        kGroupBegin = 0,
        kGroupEnd = 1,
        kBoxBegin = 2,
        kBoxEnd = 3,
        kParagraphBegin = 4,
        kParagraphEnd = 5,
    };
    static constexpr uint16_t kNoLink = 0xFFFF;

    CKDWExport() { Init(); }
    virtual ~CKDWExport() = default;
    CKDWExport(const CKDWExport&) = delete;
    CKDWExport& operator=(const CKDWExport&) = delete;

    void Init();
    void Reset();

    // Page n (INT_MAX: the last) into the request's document and page, which the caller
    // then owns; 0 when there is no page or memory fails.
    int DoPageSaveFile(int type, int n, ViewerPageRequest* request, int onlySize, int editorMode = 0);
    // HTML pages that grow by background import: page 1 exported again into the page the
    // painter shows, only when that is the composer's page; 1 when exported.
    int DoNextPageSaveFileForHtml(KDWPage* shown, int editorMode = 0);
    // Every page into a page-stream file; 0 only when the document has no pages.
    int DoSaveFile(const BString& path, int type, int writeEachPage, int noMaster);
    int SetExportInit(int type, int perPage);
    void SetDocInfo(int unicode, int type);
    void SetPageNumInfo(KDWDoc* doc);
    void SetPageNumInfo();
    void RearrangeDoc();
    int SetPage(KDWPage* viewerPage, CPage* page, int sizeOnly, int editorMode, int onlySize);
    void SetMasterPage(int noMaster);
    void SetBasicFrameList(KDWPage* viewerPage, CPage* page);
    // The page's special frames: all of them, only its headers, or all but its headers.
    enum class Specials { kAll, kHeaders, kOthers };
    void SetTFrameList(KDWPage* viewerPage, CPage* page, Specials which = Specials::kAll);
    // The separator line of a note, header or footer frame, or of the endnotes that start a
    // body frame, when its settings show one (kdw_typeset_line_export.cpp).
    void SetTypesetLine(KDWPage* viewerPage, CPage* page, CFrame* frame);
    // The floating objects of a page (of a master page), behind the text or in front of it.
    void SetAFrameList(KDWPage* viewerPage, CPage* page, int behind);
    void SetMstAFrameList(KDWPage* viewerPage, CPage* masterPage, int behind);
    void SetAFrame(KDWPage* viewerPage, CPage* page, CFrame* frame);
    // A group's tags and members. A member group's rectangle lies in its parent's child
    // space, not on the page, so only its members are held to the page.
    void SetGroupFrame(KDWPage* viewerPage, CPage* page, CFrame* group);
    void SetTextFrame(KDWPage* viewerPage, CPage* page, CFrame* frame);
    // Page set-up (kdw_page_set_up_export.cpp): the page's number as its numbering item
    // places it; the region and column separators, only those with a colour and a width.
    void SetPageNum(KDWPage* viewerPage, CPage* page);
    void SetColumnLine(KDWPage* viewerPage, CPage* page);
    // Tables (kdw_table_export.cpp): a table frame's cell texts, diagonals and border lines,
    // the cells ending below `heightLimit` (0: none) left out; the heading rows of the first
    // piece repeated above a later piece of a table cut across pages; one border of a cell
    // (a side of BorderSide, any other writes nothing); a cell's diagonals over the rectangle.
    enum BorderSide { kLeftBorder = 1, kTopBorder = 2, kRightBorder = 4, kBottomBorder = 8 };
    void SetTableFrame(KDWPage* viewerPage, CPage* page, CFrame* frame, int32_t heightLimit);
    void SetTableHeading(KDWPage* viewerPage, CPage* page, CBTable* table);
    void SetCellBorderLine(KDWPage* viewerPage, int side, CBCell* cell);
    void SetCrossLine(KDWPage* viewerPage, const CCrossLine* diagonals, const BRect& rect);
    KDWTag* AddKDWTag(KDWPage* viewerPage, const CParaAtt* para, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint32_t kind, int inlinePicture);
    void SetDrawLine(KDWPage* viewerPage, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color, uint16_t width,
                     int8_t lineStyle, int8_t penType);
    void SetDrawRect(KDWPage* viewerPage, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t width,
                     int8_t lineStyle, int8_t penType, int32_t lineColor, int32_t fillColor, int unused = 0);
    // A picture's border record, when it has one, drawn round the picture.
    void SetPictureBorder(KDWPage* viewerPage, const CFrame* frame);
    void SetDrawEllipse(KDWPage* viewerPage, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t width,
                        int8_t lineStyle, int8_t penType, int32_t lineColor, int32_t fillColor, int unused = 0);

    // Drawings and pictures (kdw_drawing_export.cpp, kdw_template_props.cpp,
    // kdw_picture_export.cpp, kdw_bullet_export.cpp). Without a viewer page the template
    // builders keep what they make on the frame (m_pKdwTemplate, m_pKdwImage) for the
    // editor to draw.
    // A line, rectangle, ellipse, polygon, arc or pie frame, or a frame's border; non-zero
    // when something was written.
    int SetImageFrame(KDWPage* viewerPage, CPage* page, CFrame* frame, int border);
    // A frame's border: its shape's template, or the frame as a drawing when that gives none.
    void SetBorder(KDWPage* viewerPage, CPage* page, CFrame* frame);
    // The template of a frame's shape; non-zero when one was made.
    int AddKDWTemlpate(KDWPage* viewerPage, CPage* page, CFrame* frame, int border);
    // A line with arrow heads; a filled or curved polygon.
    int AddKDWLineTemlpate(KDWPage* viewerPage, CPage* page, CFrame* frame);
    int AddKDWPolyTemlpate(KDWPage* viewerPage, CPage* page, CFrame* frame);
    // A box with rounded corners as a points template of its own outline; non-zero when made.
    int AddRoundRectTemplate(KDWPage* viewerPage, CFrame* frame, const CDrawRoundRect& box);
    // The fill records of a brush; 0 for a picture fill without picture on a frame that is
    // no picture, and for a brush type outside 0..4.
    int SetKDWFillInfo(KDWPage* viewerPage, CFrame* frame, const CBrushObj* brush, KDWTemplate* tmpl);
    // The shadow, adjust and arrow records of a shape or drawing object.
    void AddKDWShadow(CShape* shape, KDWTemplate* tmpl);
    void SetKDWAdjust(CShape* shape, KDWTemplate* tmpl);
    void SetKDWArrowInfo(CDrawObj* object, KDWTemplate* tmpl);
    // The shadow record of a shadow, as AddKDWShadow writes it for a shape that has one.
    void AddKDWShadowRecord(const CShadowObj& shadow, KDWTemplate* tmpl);
    // The picture of a frame into the page (or the frame): 1 when a picture was exported.
    int AddKDWImageByMemory(KDWPage* viewerPage, CFrame* frame, KDWTemplate* tmpl);
    void SetImageTemplate(KDWPage* viewerPage, KDWTemplate* tmpl, CFrame* frame, KDWImage* image, int imageIndex,
                          int wordArtTexture, int32_t rotation, int tile);
    // A drawn bullet of the code at (x, y) for a character of that advance and size: 1, or
    // 0 when the template cannot be allocated.
    int AddKDWBullet(KDWPage* viewerPage, CFrame* frame, int32_t x, int32_t y, int32_t advance, int32_t size,
                     int32_t colour, uint16_t code);
    // A shape's text rectangle turned by its text angle into `copy`; 1 when turned.
    static int setFrameRectByAngle(const CShape* shape, BRect& rect, BRect& copy);
    // The loader a picture frame's picture is deferred to by the document's type; null: its
    // bytes are exported now.
    TqImageLoadingBase* DeferredLoader(CImageObject* picture);
    // An animated picture's frames as images composed to the placement's size, with the
    // placement stepping through them: 1, 0 when it is dropped (error 16 when its frames
    // overflow the 16-bit indexes), -1 when the bytes hold no animation.
    int AddKDWAnimatedImage(KDWPage* viewerPage, CFrame* frame, const uint8_t* raw, int32_t size);
    // Composes the page's images first..last over a canvas of the logical size and stretches
    // each to the placed size; images that memory cannot hold are left not composed.
    int ComposeAnimation(KDWPage* viewerPage, int first, int last, int32_t width, int32_t height, int32_t placedWidth,
                         int32_t placedHeight);
    // A plain box's label centred in it as a text line, for the label modes that show it.
    void SetRectLabel(KDWPage* viewerPage, const BRect& rect, const CDrawRoundRect& box);
    // The frame rendered into a PNG picture with its placement; 1 when written.
    int SetFramePicture(KDWPage* viewerPage, CFrame* frame, int border);
    // The custom geometry record of a shape's geometry attributes.
    void AddGeometryRecord(const CShape& shape, KDWTemplate* tmpl);
    // The WordArt record of a WordArt shape's text and style.
    void AddWordArtRecord(const CShapeWordartInfo& wordArt, KDWTemplate* tmpl);
    // Template records the heap refused; a template that lost one is not placed.
    uint32_t templateRecordsLost = 0;

    // The viewer hyperlink of an address (kind 5) or e-mail (kind 9) hyperlink field, shared
    // by target; -1 for any other field.
    int GetHyperLinkIndex(const CFieldHyper* field);
    int GetHyperLinkIndex(const CFrame* frame);

    // Text export.
    int16_t GetFontIndex(const CTextAtt* att, int latin);
    void SetBasicFrame(KDWPage* viewerPage, CPage* page, CFrame* frame);
    // Vertical text: one text line a character, down the column of each line.
    void SetSEROFrame(KDWPage* viewerPage, CPage* page, CFrame* frame);
    // Paragraph decorations (kdw_para_deco_export.cpp): shading rectangles of the frame's
    // runs; rules under each line of a run.
    void SetParaDecoBackground(KDWPage* viewerPage, CFrame* frame);
    void SetParaDecoLineGaro(KDWPage* viewerPage, CFrame* frame, CLine* first, CLine* last, const CParaAtt* para);
    // The border of the run of lines from `first` to `last`, by its last line's paragraph.
    void SetParaDecoBorder(KDWPage* viewerPage, CFrame* frame, CLine* first, CLine* last);
    void SetOneChar(KDWPage* viewerPage, uint16_t code, const CTextAtt* att, int32_t x, int32_t y, int32_t third,
                    int32_t fourth, int32_t advance, int rotationMode, int32_t lineSpace, int32_t descent,
                    int32_t descent2, int placed);

    // Deferred pictures (image_loader_export.cpp): the loader of a Word 97 picture record
    // (null for stream 0), of an RTF picture file or of a cropped picture of the table, shared
    // while the properties are equal;
    // the chain is the exporter's and goes with it. Null when memory is short.
    CImageLoader_doc* GetImageLoader(uint8_t stream, int32_t offset, int32_t size, double left, double top,
                                     double right, double bottom, int32_t brightness, int32_t contrast,
                                     int16_t colorControl);
    CImageLoader_rtf* GetRTFImageLoader(const BString& path, int32_t size, double left, double top, double right,
                                        double bottom, int32_t brightness, int32_t contrast, int16_t colorControl);
    // The loader of a cropped picture of the document's table (left, top, right, bottom).
    CImageLoader_table* GetTableImageLoader(uint16_t rawId, double left, double top, double right, double bottom);
    static _tBITMAPINFOHEADER* ReadImage(SvStream* stream, int32_t offset, tagDrawTarget_Info* target, int32_t& size,
                                         double left, double top, double right, double bottom, int32_t brightness,
                                         int32_t contrast, int16_t colorControl);
    static uint8_t* ReadRawImage(SvStream* stream, int32_t offset, int32_t& size);
    static _tBITMAPINFOHEADER* ReadRTFImage(const BString& path, tagDrawTarget_Info* target, int32_t& size);
    static _tBITMAPINFOHEADER* ReadRTFRawImage(const BString& path, int32_t& size);
    // The first loader of the chain; null when none.
    TqImageLoadingBase* ImageLoaders() const { return imageLoaders_.first; }

    // Character codes of the export's code page (1200, Unicode) and colours (0x00BBGGRR) as
    // the viewer takes them: both pass unchanged on this device.
    static uint16_t KSchar2Uchar(uint16_t code) { return code; }
    static int32_t GetQColor(int32_t colour) { return colour; }

    // The document records go into: the per-page one in per-page mode, else the whole
    // document's; null when there is none.
    KDWDoc* TargetDoc();
    CXSeComposer& perPage() { return xse_; }
    KDWComposer& wholeDocument() { return composer_; }
    // A record the heap refused: the page it belongs to is not written (a page short of a
    // line or a character would be shown as if whole).
    void RecordLost() { ++lostRecords; }
    // The record made for a page, counted as lost when the heap refuses it.
    void* AddRecord(KDWPage* viewerPage, int kind);
    // A text run appended to the line; null (counted as lost) when the heap refuses it.
    KDWText* AddRun(KDWTextLine* line);
    // The character appended to the run, or counted as lost.
    bool AddChar(KDWText* run, uint16_t code);

    int8_t docType = 0;
    int32_t codePage = 0;
    int32_t currentPage = 0;
    uint8_t perPageFlag = 0;
    uint8_t masterDone = 0;
    uint8_t paragraphOpen = 0;
    uint32_t lostRecords = 0;
    // The hyperlink field being exported; not owned.
    const CFieldHyper* currentField = nullptr;

private:
    // The master page's objects of a page that applies it; whether a background was found.
    bool SetMasterObjects(KDWPage* viewerPage, CPage* page, bool background);
    // One table line as a graph line with the line's pen.
    void SetCellLine(KDWPage* viewerPage, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CCellLine& line);
    void SetGraph(KDWPage* viewerPage, int8_t kind, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint16_t penWidth, int8_t lineStyle, int8_t penType, int32_t lineColor, int32_t fillColor);

    KDWComposer composer_;
    CXSeComposer xse_;
    BString picturePath_;

    // The deferred picture loaders, deleted with the exporter.
    struct LoaderChain {
        LoaderChain() = default;
        LoaderChain(const LoaderChain&) = delete;
        LoaderChain& operator=(const LoaderChain&) = delete;
        ~LoaderChain();
        void Append(TqImageLoadingBase* loader);
        TqImageLoadingBase* first = nullptr;
    };
    LoaderChain imageLoaders_;
};

// The filter face's exporter; null without a filter.
CKDWExport* GetKDWExport_ZAD();
