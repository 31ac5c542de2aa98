// The engine's C API calls for the open PDF's outline, which the UI's bookmark list reads
// one level at a time. They stand with the adapter because the engine library sits below
// it; each answers as the painter's query it forwards to.
#pragma once

#include "pdf/pdf_links.h"

extern "C" {
// The items of the top level (item null) or of an item's children; both outputs are left
// untouched when there are none.
void TqGetPDFBookmarkList(OutlineItem* item, int* count, PDFBookmarkListItem** list);
void TqReleasePDFBookmarkList(int count, PDFBookmarkListItem* list);
}
