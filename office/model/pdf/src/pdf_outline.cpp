// The outline of the open PDF, level by level: bookmark lists for the painter and iterators.
#include <poppler/Link.h>
#include <poppler/Outline.h>
#include <poppler/PDFDoc.h>
#include <poppler/XRef.h>

#include <cstring>
#include <memory>

#include "ebase/tq_text.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_links.h"
#include "pdf/pdf_page.h"
#include "pdf_utf16.h"
#include "rt/mem_pool.h"

namespace {

constexpr int kTitleScratch = 1024;

bool HasChildren(OutlineItem* item)
{
    if (!item->hasKids()) {
        return false;
    }
    item->open();
    const std::vector<OutlineItem*>* kids = item->getKids();
    return kids != nullptr && !kids->empty();
}

const std::vector<OutlineItem*>* TopLevel()
{
    if (gpPDFDoc == nullptr) {
        return nullptr;
    }
    Outline* outline = gpPDFDoc->getOutline();
    const std::vector<OutlineItem*>* items = outline != nullptr ? outline->getItems() : nullptr;
    return items != nullptr && !items->empty() ? items : nullptr;
}

// The go-to destination of an item's action (looked up by name when it has one); null
// when there is none. `looked` keeps a looked-up destination alive.
const LinkDest* GotoDestination(const OutlineItem* item, std::unique_ptr<LinkDest>& looked)
{
    if (item == nullptr || gpPDFDoc == nullptr) {
        return nullptr;
    }
    const LinkAction* action = item->getAction();
    if (action == nullptr || action->getKind() != actionGoTo) {
        return nullptr;
    }
    const auto* go = static_cast<const LinkGoTo*>(action);
    if (go->getDest() != nullptr) {
        return go->getDest();
    }
    looked = gpPDFDoc->findDest(go->getNamedDest());
    return looked.get();
}

int16_t ActionKind(const OutlineItem* item)
{
    const LinkAction* action = item->getAction();
    if (action == nullptr) {
        return kBookmarkActionOther;
    }
    const int kind = action->getKind();
    return static_cast<int16_t>(kind >= actionGoTo && kind <= actionJavaScript ? kind : kBookmarkActionOther);
}

// /F and /C of the item's own dictionary, which the library's item does not keep.
void ReadStyle(OutlineItem* item, PDFBookmarkListItem& out)
{
    Object dict = gpPDFDoc->pdf()->getXRef()->fetch(item->getRef());
    if (!dict.isDict()) {
        return;
    }
    Object flags = dict.dictLookup("F");
    if (flags.isInt()) {
        out.style = flags.getInt();
    }
    Object color = dict.dictLookup("C");
    if (color.isArray() && color.arrayGetLength() == 3) {
        for (int i = 0; i < 3; ++i) {
            Object c = color.arrayGet(i);
            if (!c.isNum()) {
                return;
            }
            out.colorValues[i] = static_cast<float>(c.getNum());
        }
        out.color = out.colorValues;
    }
}

// A title's code points as UTF-16 units, surrogate pairs beyond the BMP; `units` has room
// for two per code point.
int TitleUnits(const Unicode* title, int length, uint16_t* units)
{
    int n = 0;
    for (int i = 0; i < length; ++i) {
        n += PdfUtf16Units(title[i], units + n);
    }
    return n;
}

// The UTF-8 scratch buffer of one list: 1,024 bytes, or a larger heap block kept for the
// following titles until one needs more.
class TitleScratch {
public:
    ~TitleScratch()
    {
        TqFree(bytes_);
        TqFree(units_);
    }
    // The UTF-8 title in a new block with its length; null when empty or out of memory.
    char* Convert(const Unicode* title, int length, int32_t* outLength)
    {
        *outLength = 0;
        if (title == nullptr || length <= 0 || length > (INT32_MAX - 1) / 6 || !Reserve(length)) {
            return nullptr;
        }
        const int units = TitleUnits(title, length, units_);
        std::memset(bytes_, 0, static_cast<size_t>(size_));
        const int written = FennikWideCharToUTF8(units_, units, bytes_, size_);
        if (written <= 0) {
            return nullptr;
        }
        auto* copy = static_cast<char*>(TqMalloc(written + 1));
        if (copy == nullptr) {
            return nullptr;
        }
        std::memcpy(copy, bytes_, static_cast<size_t>(written));
        copy[written] = '\0';
        *outLength = written;
        return copy;
    }

private:
    // Room for a title of `length` code points: two UTF-16 units each, three UTF-8 bytes
    // per unit. Each buffer grows on its own: a short first title must not leave the units
    // too small for a longer one whose bytes still fit the 1,024.
    bool Reserve(int length)
    {
        const int units = 2 * length;
        const int needed = 3 * units < kTitleScratch ? kTitleScratch : 3 * units + 1;
        if (needed > size_) {
            TqFree(bytes_);
            bytes_ = static_cast<char*>(TqMalloc(needed));
            size_ = bytes_ != nullptr ? needed : 0;
        }
        if (units > unitCount_) {
            TqFree(units_);
            units_ = static_cast<uint16_t*>(TqMalloc(units * static_cast<int>(sizeof(uint16_t))));
            unitCount_ = units_ != nullptr ? units : 0;
        }
        return size_ > 0 && unitCount_ >= units;
    }

    char* bytes_ = nullptr;
    uint16_t* units_ = nullptr;
    int size_ = 0;
    int unitCount_ = 0;
};

void FillItem(OutlineItem* item, TitleScratch& scratch, PDFBookmarkListItem& out)
{
    std::memset(&out, 0, sizeof out);
    out.item = item;
    out.hasChildren = HasChildren(item) ? 1 : 0;
    out.actionKind = ActionKind(item);
    if (out.actionKind == actionURI) {
        const std::string& uri = static_cast<const LinkURI*>(item->getAction())->getURI();
        out.uri = static_cast<char*>(TqMalloc(static_cast<int>(uri.size() + 1)));
        if (out.uri != nullptr) {
            std::memcpy(out.uri, uri.c_str(), uri.size() + 1);
            out.uriLength = static_cast<int32_t>(uri.size());
        }
    }
    ReadStyle(item, out);
    out.title = scratch.Convert(item->getTitle(), item->getTitleLength(), &out.titleLength);
}

}  // namespace

void DezizEvavido_GetPDFBookmarkList(OutlineItem* item, int* count, PDFBookmarkListItem** list)
{
    if (count == nullptr || list == nullptr) {
        return;
    }
    const std::vector<OutlineItem*>* level = item == nullptr ? TopLevel() : nullptr;
    if (item != nullptr && gpPDFDoc != nullptr && HasChildren(item)) {
        level = item->getKids();
    }
    if (level == nullptr || level->empty() || level->size() > INT32_MAX / sizeof(PDFBookmarkListItem)) {
        return;
    }
    const int n = static_cast<int>(level->size());
    auto* items = static_cast<PDFBookmarkListItem*>(TqMalloc(n * static_cast<int>(sizeof(PDFBookmarkListItem))));
    if (items == nullptr) {
        return;
    }
    // An engine error while an item is filled frees the list with what its items hold.
    struct ListUnderConstruction {
        PDFBookmarkListItem* items;
        int started = 0;
        ~ListUnderConstruction() { DezizEvavido_ReleasePDFBookmarkList(started, items); }
    } making{items};
    TitleScratch scratch;
    for (int i = 0; i < n; ++i) {
        making.started = i + 1;  // FillItem clears the item before it allocates for it
        FillItem((*level)[static_cast<size_t>(i)], scratch, items[i]);
    }
    making.items = nullptr;
    *count = n;
    *list = items;
}

void DezizEvavido_ReleasePDFBookmarkList(int count, PDFBookmarkListItem* list)
{
    if (list == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        TqFree(list[i].title);
        TqFree(list[i].uri);
    }
    TqFree(list);
}

int DezizEvavido_GetPDFBookmarkPageNum(OutlineItem* item)
{
    std::unique_ptr<LinkDest> looked;
    const LinkDest* dest = GotoDestination(item, looked);
    return dest != nullptr ? PdfDestinationPage(dest) : -1;
}

void DezizEvavido_GetPDFBookmarkScrollPos(OutlineItem* item, int* page, int* position)
{
    std::unique_ptr<LinkDest> looked;
    const LinkDest* dest = GotoDestination(item, looked);
    if (dest == nullptr || page == nullptr || position == nullptr) {
        return;
    }
    *page = PdfDestinationPage(dest);
    // A page the document has no index for (a number the file wrapped past the int range)
    // is read upright.
    std::unique_ptr<P2B_Page> view(*page >= 1 ? gpPDFDoc->getPage(*page - 1) : nullptr);
    const int turn = view != nullptr ? view->orientation() : kPdfPortrait;
    const double value = turn == kPdfLandscape || turn == kPdfSeascape ? dest->getLeft() : dest->getTop();
    *position = value > INT32_MIN && value < INT32_MAX ? static_cast<int>(value) : 0;
}

int DezizEvavido_GetPDFBookmarkCount(pdf_index_iter* iter)
{
    return iter != nullptr && iter->items != nullptr ? static_cast<int>(iter->items->size()) : -1;
}

pdf_index_iter* DezizEvavido_IndexIterNew()
{
    const std::vector<OutlineItem*>* items = TopLevel();
    return items != nullptr ? new pdf_index_iter{items, 0} : nullptr;
}

pdf_index_iter* DezizEvavido_IndexIterGetChild(pdf_index_iter* iter)
{
    if (iter == nullptr || iter->index >= iter->items->size()) {
        return nullptr;
    }
    OutlineItem* item = (*iter->items)[iter->index];
    return HasChildren(item) ? new pdf_index_iter{item->getKids(), 0} : nullptr;
}

int DezizEvavido_IndexIterGetNext(pdf_index_iter* iter)
{
    if (iter == nullptr || iter->index + 1 >= iter->items->size()) {
        return 0;
    }
    ++iter->index;
    return 1;
}

void DezizEvavido_IndexIterGetTitle(pdf_index_iter* iter, BString& title)
{
    if (iter == nullptr || iter->index >= iter->items->size()) {
        return;
    }
    const OutlineItem* item = (*iter->items)[iter->index];
    const int n = item->getTitleLength();
    BString text;
    if (n > 0 && n <= INT32_MAX / 2 && text.setLength(static_cast<uint32_t>(2 * n))) {
        uint32_t used = 0;
        for (int i = 0; i < n; ++i) {
            uint16_t units[2];
            const int count = PdfUtf16Units(item->getTitle()[i], units);
            for (int u = 0; u < count; ++u) {
                text.ref(used++) = BChar(units[u]);
            }
        }
        text.truncate(used);
    }
    title = text;
}

int DezizEvavido_IndexIterGetPageNum(pdf_index_iter* iter)
{
    if (iter == nullptr || iter->index >= iter->items->size()) {
        return -1;
    }
    return DezizEvavido_GetPDFBookmarkPageNum((*iter->items)[iter->index]);
}

void DezizEvavido_IndexIterFree(pdf_index_iter* iter) { delete iter; }
