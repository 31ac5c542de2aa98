#include "wordproc/word_filters.h"

#include <climits>

#include "model/kdw_doc.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "wordproc/filter_face.h"

namespace {

constexpr uint16_t kWordFilterMode = 1;
constexpr uint16_t kTextFilterMode = 32;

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

bool RegisterWordDocumentFilters()
{
    return RegisterPageFilter(kWordFilterMode, ReadWordPage) && RegisterPageFilter(kTextFilterMode, ReadTextPage) &&
           RegisterFilterClose(DezizEvavido_Close_Zad) && RegisterFilterClose(DezizEvavido_Close_Txt);
}
