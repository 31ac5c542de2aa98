// The page painter's queries of the open PDF: its outline for the engine's bookmark calls,
// and the page height and rotation the continuous layout asks for. Each answers as the
// adapter's entry it forwards to.
#pragma once

#include "pdf/pdf_links.h"

void GetPDFBookmarkList(OutlineItem* item, int* count, PDFBookmarkListItem** list);
void ReleasePDFBookmarkList(int count, PDFBookmarkListItem* list);
int GetPDFBookmarkPage(OutlineItem* item);
void GetPDFBookmarkScrollPos(OutlineItem* item, int* page, int* position);
// In points; 0 without a document or for an index outside it.
double GetPDFPageHeight(int index);
// 1 for a page turned a quarter either way, else 0.
int GetPDFPageRotated(int index);
