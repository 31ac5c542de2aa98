#include "pdf/pdf_painter_queries.h"

#include "pdf/pdf_document.h"

void GetPDFBookmarkList(OutlineItem* item, int* count, PDFBookmarkListItem** list)
{
    DezizEvavido_GetPDFBookmarkList(item, count, list);
}

void ReleasePDFBookmarkList(int count, PDFBookmarkListItem* list) { DezizEvavido_ReleasePDFBookmarkList(count, list); }

int GetPDFBookmarkPage(OutlineItem* item) { return DezizEvavido_GetPDFBookmarkPageNum(item); }

void GetPDFBookmarkScrollPos(OutlineItem* item, int* page, int* position)
{
    DezizEvavido_GetPDFBookmarkScrollPos(item, page, position);
}

double GetPDFPageHeight(int index) { return DezizEvavido_GetPDFPageHeight(index); }

int GetPDFPageRotated(int index) { return DezizEvavido_GetPDFRotated(index); }
