// The navigation of the open PDF: its outline as bookmark lists and iterators, its link
// annotations as link objects, and link destinations with their string form.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"

class DocumentData;
class GooString;
class LinkDest;
class OutlineItem;

// One outline item of a level, in an array from TqMalloc.
struct PDFBookmarkListItem {
    OutlineItem* item;    // the handle for the other bookmark functions
    int32_t titleLength;  // UTF-8 bytes without the terminator; 0 without a title
    char* title;          // NUL-terminated UTF-8, or null
    int16_t hasChildren;
    int16_t actionKind;    // 0 go to … 8 script, 9 other or none
    int32_t uriLength;     // bytes of a URI action's URI, else 0
    char* uri;             // the URI with its terminator, or null
    const float* color;    // red, green, blue; null when the item gives none
    int32_t style;         // the item's style flags
    float colorValues[3];  // where `color` points
};

constexpr int16_t kBookmarkActionOther = 9;

// An outline level and the index of its current item.
struct pdf_index_iter {
    const std::vector<OutlineItem*>* items;
    uint32_t index;
};

extern "C" {
void DezizEvavido_GetPDFBookmarkList(OutlineItem* item, int* count, PDFBookmarkListItem** list);
void DezizEvavido_ReleasePDFBookmarkList(int count, PDFBookmarkListItem* list);
int DezizEvavido_GetPDFBookmarkPageNum(OutlineItem* item);
void DezizEvavido_GetPDFBookmarkScrollPos(OutlineItem* item, int* page, int* position);
int DezizEvavido_GetPDFBookmarkCount(pdf_index_iter* iter);
pdf_index_iter* DezizEvavido_IndexIterNew();
pdf_index_iter* DezizEvavido_IndexIterGetChild(pdf_index_iter* iter);
int DezizEvavido_IndexIterGetNext(pdf_index_iter* iter);
void DezizEvavido_IndexIterGetTitle(pdf_index_iter* iter, BString& title);
int DezizEvavido_IndexIterGetPageNum(pdf_index_iter* iter);
void DezizEvavido_IndexIterFree(pdf_index_iter* iter);
}

class LinkDestination {
public:
    LinkDestination() = default;
    // From a link's destination, or the name to look up when it has none.
    LinkDestination(const LinkDest* dest, const GooString* name, DocumentData* data);
    explicit LinkDestination(const BString& text);

    BString toString() const;

    int kind() const { return kind_; }
    int pageNumber() const { return pageNumber_; }
    double left() const { return left_; }
    double bottom() const { return bottom_; }
    double right() const { return right_; }
    double top() const { return top_; }
    double zoom() const { return zoom_; }
    bool isChangeLeft() const { return changeLeft_; }
    bool isChangeTop() const { return changeTop_; }
    bool isChangeZoom() const { return changeZoom_; }

    void set(int kind, int pageNumber, double left, double bottom, double right, double top, double zoom,
             bool changeLeft, bool changeTop, bool changeZoom);

private:
    int8_t kind_ = 0;
    int32_t pageNumber_ = 0;
    double left_ = 0, bottom_ = 0, right_ = 0, top_ = 0, zoom_ = 0;
    bool changeLeft_ = false, changeTop_ = false, changeZoom_ = false;
};

class P2B_Link {
public:
    explicit P2B_Link(const BRect& area) : area_(area) {}
    virtual ~P2B_Link() = default;
    virtual int linkType() const { return 0; }
    const BRect& linkArea() const { return area_; }

private:
    BRect area_;
};

class P2B_LinkGoto : public P2B_Link {
public:
    P2B_LinkGoto(const BRect& area, const BString& file, const LinkDestination& dest)
        : P2B_Link(area), file_(file), dest_(dest)
    {}
    int linkType() const override { return 1; }
    bool isExternal() const { return !file_.isEmpty(); }
    const BString& fileName() const { return file_; }
    const LinkDestination& destination() const { return dest_; }

private:
    BString file_;
    LinkDestination dest_;
};

class P2B_LinkExecute : public P2B_Link {
public:
    P2B_LinkExecute(const BRect& area, const BString& file, const BString& params)
        : P2B_Link(area), file_(file), params_(params)
    {}
    int linkType() const override { return 2; }
    const BString& fileName() const { return file_; }
    const BString& parameters() const { return params_; }

private:
    BString file_;
    BString params_;
};

class P2B_LinkBrowse : public P2B_Link {
public:
    P2B_LinkBrowse(const BRect& area, const BString& url) : P2B_Link(area), url_(url) {}
    int linkType() const override { return 3; }
    const BString& url() const { return url_; }

private:
    BString url_;
};

class P2B_LinkAction : public P2B_Link {
public:
    P2B_LinkAction(const BRect& area, int type) : P2B_Link(area), type_(type) {}
    int linkType() const override { return 4; }
    int actionType() const { return type_; }

private:
    int type_;
};

class P2B_LinkMovie : public P2B_Link {
public:
    explicit P2B_LinkMovie(const BRect& area) : P2B_Link(area) {}
    int linkType() const override { return 5; }
};

// A named action's row: link action type, hyperlink kind and page rule.
struct PdfNamedAction {
    const char* name;
    int actionType;
    int8_t hyperlinkKind;
};
// The row of a named action; null for a name the viewer does not know.
const PdfNamedAction* FindPdfNamedAction(const char* name);

// The hyperlink values a link gives (kept for the call only).
struct PdfHyperlinkValues {
    BString target;
    int32_t length = 0;
    int8_t kind = 0;
    int32_t page = 0;
};

// What `P2B_Page::links` made of one link annotation.
struct PdfLinkReport {
    int linkType = 0;
    BRect area;
    bool hasHyperlink = false;
    PdfHyperlinkValues hyperlink;
};

// The 1-based page a destination names (by reference through the catalogue, or by number)
// in the open document; 0 when not found.
int PdfDestinationPage(const LinkDest* dest);
