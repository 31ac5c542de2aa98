// The link annotations of a page as link objects, their destinations and the string form.
#include "pdf/pdf_links.h"

#include <poppler/Annot.h>
#include <poppler/Link.h>
#include <poppler/PDFDoc.h>
#include <poppler/Page.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/kdw_composer.h"
#include "model/kdw_text.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf_device_space.h"

// The library exports no type information for some of its link and annotation classes, so
// the sanitizer's dynamic-type check cannot look at them; the casts follow the library's
// own kind tags.
#define PDF_LIBRARY_CASTS __attribute__((no_sanitize("vptr")))

namespace {

const PdfNamedAction kNamedActions[] = {
    {"FirstPage", 1, 1}, {"PrevPage", 2, 1},   {"NextPage", 3, 1}, {"LastPage", 4, 1},
    {"GoBack", 5, 10},   {"GoForward", 6, 11}, {"Quit", 7, 12},    {"FullScreen", 8, 15},
    {"Find", 10, 14},    {"GoToPage", 11, 13}, {"Close", 12, 16},
};

BString Latin1(const GooString* text)
{
    return text != nullptr ? BString::fromLatin1(text->c_str(), text->getLength()) : BString();
}

BString Latin1(const std::string& text) { return BString::fromLatin1(text.c_str(), static_cast<int>(text.size())); }

// The page a named action leads to from `page` of `count`; 0 when it leads nowhere.
int32_t NamedActionPage(int type, int page, int count)
{
    switch (type) {
        case 1: return 1;
        case 2: return page > 1 ? page - 1 : 0;
        case 3: return page < count ? page + 1 : 0;
        case 4: return count;
        default: return 0;
    }
}

// The link object of a link's action and the hyperlink values it gives; null for an action
// the viewer does not follow.
PDF_LIBRARY_CASTS std::unique_ptr<P2B_Link> MakeLink(const LinkAction* action, const BRect& area, DocumentData* data,
                                                     int pageNumber, int pageCount, PdfLinkReport& report)
{
    report.hasHyperlink = true;
    PdfHyperlinkValues& h = report.hyperlink;
    switch (action->getKind()) {
        case actionGoTo: {
            const auto* go = static_cast<const LinkGoTo*>(action);
            LinkDestination dest(go->getDest(), go->getNamedDest(), data);
            h.kind = 1;
            h.page = dest.pageNumber();
            return std::make_unique<P2B_LinkGoto>(area, BString(), dest);
        }
        case actionGoToR: {
            const auto* go = static_cast<const LinkGoToR*>(action);
            h.kind = 3;
            h.target = Latin1(go->getFileName());
            h.length = static_cast<int32_t>(h.target.length());
            return std::make_unique<P2B_LinkGoto>(area, h.target, LinkDestination());
        }
        case actionLaunch: {
            const auto* launch = static_cast<const LinkLaunch*>(action);
            const BString params = Latin1(launch->getParams());
            h.kind = 3;
            h.target = Latin1(launch->getFileName());
            h.length = static_cast<int32_t>(params.length());
            return std::make_unique<P2B_LinkExecute>(area, h.target, params);
        }
        case actionURI: {
            const std::string& uri = static_cast<const LinkURI*>(action)->getURI();
            h.target = Latin1(uri);
            h.length = static_cast<int32_t>(uri.size());
            h.kind = uri.find("mailto") != std::string::npos ? 9 : 5;
            return std::make_unique<P2B_LinkBrowse>(area, h.target);
        }
        case actionNamed: {
            const PdfNamedAction* named = FindPdfNamedAction(static_cast<const LinkNamed*>(action)->getName().c_str());
            if (named == nullptr) {
                return nullptr;
            }
            h.kind = named->hyperlinkKind;
            h.page = NamedActionPage(named->actionType, pageNumber, pageCount);
            report.hasHyperlink = named->actionType > 4 || h.page != 0;
            return std::make_unique<P2B_LinkAction>(area, named->actionType);
        }
        default: return nullptr;
    }
}

void AddAreaLine(const BRect& area)
{
    auto* line = static_cast<KDWTextLine*>(KDWComposer::AddData(P2B_Page::s_pPdf3Page, kKDWTextLine));
    if (line != nullptr) {
        // A text line's y is its bottom edge; it rises by its height over the area.
        line->x = PdfPointsToKDW(area.left);
        line->y = PdfPointsToKDW(area.bottom);
        line->width = PdfPointsToKDW(static_cast<double>(area.right) - area.left);
        line->height = PdfPointsToKDW(static_cast<double>(area.bottom) - area.top);
        line->align = 0;
    }
}

int32_t DeviceCoordinate(double v)
{
    if (!(v > INT32_MIN) || !(v < INT32_MAX)) {
        return v > 0 ? INT32_MAX : INT32_MIN;
    }
    return static_cast<int32_t>(v);
}

}  // namespace

const PdfNamedAction* FindPdfNamedAction(const char* name)
{
    for (const PdfNamedAction& row : kNamedActions) {
        if (name != nullptr && std::strcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

PDF_LIBRARY_CASTS int P2B_Page::links(std::vector<PdfLinkReport>* reports)
{
    Page* page = libraryPage();
    if (page == nullptr) {
        return 0;
    }
    std::unique_ptr<Links> list = page->getLinks();
    int made = 0;
    for (AnnotLink* link : list != nullptr ? list->getLinks() : std::vector<AnnotLink*>()) {
        if (link == nullptr || !link->isOk() || link->getAction() == nullptr) {
            continue;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
        link->getRect(&x1, &y1, &x2, &y2);
        PdfUserToDevice(page, x1, y1, &dx1, &dy1);
        PdfUserToDevice(page, x2, y2, &dx2, &dy2);
        // The lower PDF corner is the lower device corner: order them, or every area would
        // stand upside down with a negative height.
        const BRect area(DeviceCoordinate(std::min(dx1, dx2)), DeviceCoordinate(std::min(dy1, dy2)),
                         DeviceCoordinate(std::max(dx1, dx2)), DeviceCoordinate(std::max(dy1, dy2)));
        PdfLinkReport report;
        std::unique_ptr<P2B_Link> object =
            MakeLink(link->getAction(), area, document_->data(), index_ + 1, document_->getNumPages(), report);
        if (object == nullptr) {
            continue;
        }
        ++made;
        report.linkType = object->linkType();
        report.area = area;
        if (s_pPdf3Page != nullptr) {
            AddAreaLine(area);
        }
        if (reports != nullptr) {
            reports->push_back(report);
        }
    }
    return made;
}

// ---- destinations ----

LinkDestination::LinkDestination(const LinkDest* dest, const GooString* name, DocumentData* data)
{
    std::unique_ptr<LinkDest> looked;
    if (dest == nullptr && gpPDFDoc != nullptr && gpPDFDoc->data() == data) {
        looked = gpPDFDoc->findDest(name);
        dest = looked.get();
    }
    if (dest == nullptr || !dest->isOk() || dest->getKind() > destFitBV) {
        return;
    }
    const int page = PdfDestinationPage(dest);
    double left = 0, top = 0, right = 0, bottom = 0;
    Page* target = page > 0 && data != nullptr && data->document != nullptr ? data->document->getPage(page) : nullptr;
    if (!PdfUserToDevice(target, dest->getLeft(), dest->getTop(), &left, &top) ||
        !PdfUserToDevice(target, dest->getRight(), dest->getBottom(), &right, &bottom)) {
        left = dest->getLeft();
        top = dest->getTop();
        right = dest->getRight();
        bottom = dest->getBottom();
    }
    set(dest->getKind() + 1, page, left, bottom, right, top, dest->getZoom(), dest->getChangeLeft(),
        dest->getChangeTop(), dest->getChangeZoom());
}

void LinkDestination::set(int kind, int pageNumber, double left, double bottom, double right, double top, double zoom,
                          bool changeLeft, bool changeTop, bool changeZoom)
{
    kind_ = static_cast<int8_t>(kind);
    pageNumber_ = pageNumber;
    left_ = left;
    bottom_ = bottom;
    right_ = right;
    top_ = top;
    zoom_ = zoom;
    changeLeft_ = changeLeft;
    changeTop_ = changeTop;
    changeZoom_ = changeZoom;
}

BString LinkDestination::toString() const
{
    const BString sep(";");
    BString text = BString::number(static_cast<int32_t>(kind_));
    for (const BString& field :
         {BString::number(pageNumber_), BString::number(left_, 'g', 6), BString::number(bottom_, 'g', 6),
          BString::number(right_, 'g', 6), BString::number(top_, 'g', 6), BString::number(zoom_, 'g', 6),
          BString::number(static_cast<int32_t>(changeLeft_ ? 1 : 0)),
          BString::number(static_cast<int32_t>(changeTop_ ? 1 : 0)),
          BString::number(static_cast<int32_t>(changeZoom_ ? 1 : 0))}) {
        text += sep;
        text += field;
    }
    return text;
}

LinkDestination::LinkDestination(const BString& text)
{
    // Ten fields split at ";"; a missing field reads as 0.
    constexpr int kFields = 10;
    std::string fields[kFields];
    int at = 0;
    for (uint32_t i = 0; i < text.length() && at < kFields; ++i) {
        const uint16_t unit = text.at(i).unicode;
        if (unit == ';') {
            ++at;
        } else if (at < kFields) {
            fields[at].push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        }
    }
    set(std::atoi(fields[0].c_str()), std::atoi(fields[1].c_str()), std::atof(fields[2].c_str()),
        std::atof(fields[3].c_str()), std::atof(fields[4].c_str()), std::atof(fields[5].c_str()),
        std::atof(fields[6].c_str()), std::atoi(fields[7].c_str()) != 0, std::atoi(fields[8].c_str()) != 0,
        std::atoi(fields[9].c_str()) != 0);
}

int PdfDestinationPage(const LinkDest* dest)
{
    if (dest == nullptr || gpPDFDoc == nullptr) {
        return 0;
    }
    if (dest->isPageRef()) {
        const Ref ref = dest->getPageRef();
        return gpPDFDoc->findPage(ref.num, ref.gen);
    }
    return dest->getPageNum();
}
