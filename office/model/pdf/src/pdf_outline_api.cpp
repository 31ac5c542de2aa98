#include "pdf/pdf_outline_api.h"

#include "pdf/pdf_painter_queries.h"

void TqGetPDFBookmarkList(OutlineItem* item, int* count, PDFBookmarkListItem** list)
{
    GetPDFBookmarkList(item, count, list);
}

void TqReleasePDFBookmarkList(int count, PDFBookmarkListItem* list) { ReleasePDFBookmarkList(count, list); }
