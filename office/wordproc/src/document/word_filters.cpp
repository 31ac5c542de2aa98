#include "wordproc/word_filters.h"

#include <algorithm>
#include <climits>

#include "model/kdw_doc.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/line.h"

namespace {

constexpr uint16_t kWordFilterMode = 1;
constexpr uint16_t kTextFilterMode = 32;
// Background steps that may pass without the document growing (arranging what is in)
// before one is taken as stuck.
constexpr int kStepsWithoutGrowth = 16;

// The painter reads on in the background while the face's document is not whole.
void PublishLoading(Painter* painter)
{
    if (painter == nullptr || s_pConv2Filter == nullptr) {
        return;
    }
    painter->loadedPages = std::max(painter->loadedPages, s_pConv2Filter->GetEditTotalPageNum());
    painter->pagesLoading = DezizEvavido_IsFinishedLoading() != 0 ? 0 : 1;
}

// What a background step can move on: the pages, the load state, the text read in.
struct LoadState {
    explicit LoadState(FennikDoc& doc)
        : pages(doc.getEditingTotalPage()),
          flags(doc.loadFlags),
          importedUpTo(doc.importedUpTo),
          arrangeFrom(doc.arrangeFromPage),
          last(doc.getLastLine()),
          lastChars(last != nullptr ? last->getCharNum() : 0)
    {}
    bool operator==(const LoadState& other) const
    {
        return pages == other.pages && flags == other.flags && importedUpTo == other.importedUpTo &&
               arrangeFrom == other.arrangeFrom && last == other.last && lastChars == other.lastChars;
    }

    int pages;
    uint8_t flags;
    int32_t importedUpTo;
    int32_t arrangeFrom;
    CLine* last;
    int lastChars;
};

int PageNumberOf(uint32_t pageNumber)
{
    return pageNumber > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(pageNumber);
}

// The painter hands a document that counts no pages yet for every new open.
bool NewOpen(const KDWFilterInterfaceType& record)
{
    return record.document == nullptr || record.document->property.pageCount == 0;
}

int ReadWordPage(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record)
{
    if (NewOpen(*record)) {
        DezizEvavido_Close_Zad();
    }
    ViewerPageRequest request;
    request.document = record->document;
    // A web page's later portions join the page the painter shows.
    request.page = record->page;
    request.reflowWidth = record->widthTwips;
    if (s_pConv2Filter != nullptr && painter != nullptr) {
        s_pConv2Filter->editorMode = painter->editorMode;
    }
    if (DezizEvavido_GetPagePtr_Zad(painter, fileName, PageNumberOf(pageNumber), &request) == 0 ||
        request.page == nullptr) {
        return 0;
    }
    record->document = request.document;
    record->page = request.page;
    record->masterPage = nullptr;
    record->hasMaster = 0;
    PublishLoading(painter);
    return 1;
}

// The text filter makes a document a page: the painter's takes its properties and fonts.
int ReadTextPage(Painter*, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record)
{
    if (NewOpen(*record)) {
        DezizEvavido_Close_Txt();
    }
    ViewerPageRequest request;
    if (DezizEvavido_GetPagePtr_Txt(fileName, PageNumberOf(pageNumber), &request) == 0 || request.page == nullptr) {
        return 0;
    }
    KDWDoc* made = request.document;
    if (record->document != nullptr && made != nullptr) {
        record->document->property.type = made->property.type;
        record->document->property.pageCount = made->property.pageCount;
        record->document->fonts.TqDuplicate(made->fonts);
        if (record->document->fonts.count() != made->fonts.count()) {
            KDWDelete(request.page);
            KDWDelete(made);
            g_FennikThreadAtom.errorCode = -1;
            return 0;
        }
        KDWDelete(made);
    } else {
        record->document = made;
    }
    record->page = request.page;
    return 1;
}

}  // namespace

int ReadWordPagesOn(KDWDoc* viewerDoc, int page)
{
    if (s_pConv2Filter == nullptr || s_pConv2Filter->document() == nullptr) {
        return 0;
    }
    FennikDoc& doc = *s_pConv2Filter->document();
    const int pagesBefore = doc.getEditingTotalPage();
    for (int step = 0; step < kStepsWithoutGrowth && DezizEvavido_IsFinishedLoading() == 0; ++step) {
        const LoadState before(doc);
        DezizEvavido_ReadOnlyPage_Zad(viewerDoc, page);
        if (LoadState(doc) == before) {
            return 0;
        }
        if (doc.getEditingTotalPage() != pagesBefore) {
            break;
        }
    }
    return 1;
}

int LoadWordPagesInBackground(Painter* painter, int page)
{
    if (painter == nullptr || painter->doc == nullptr || ReadWordPagesOn(painter->doc, page) == 0) {
        return 0;
    }
    PublishLoading(painter);
    return 1;
}

bool RegisterWordDocumentFilters()
{
    return RegisterPageFilter(kWordFilterMode, ReadWordPage) && RegisterPageFilter(kTextFilterMode, ReadTextPage) &&
           RegisterFilterClose(DezizEvavido_Close_Zad) && RegisterFilterClose(DezizEvavido_Close_Txt);
}
