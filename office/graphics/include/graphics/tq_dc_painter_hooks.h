// What the drawing context needs of the painter above it: which characters are search
// hits, whether every hit is marked, and the open document whose current-hit rectangles
// formatted text records. The painter fills the table when the engine starts; a hook left
// null answers as when no search ran and no document is open.
#pragma once

#include "ebase/bgarray.h"
#include "model/kdw_sheet.h"

class KDWDoc;

struct TqDCPainterHooks {
    // 1 when index lies in a range of hits, 2 in a range of currentHits (hits first), else 0.
    int (*isInSearchIndex)(int index, const BArray<_SearchIndex>* hits, const BArray<_SearchIndex>* currentHits);
    // The viewer's search-mark style: 1 when every hit is painted, not only the current one.
    int (*markAllHits)();
    // The open viewer document, or null.
    KDWDoc* (*openDocument)();
};

extern TqDCPainterHooks gTqDCPainterHooks;

int IsInSearchIndex(int index, const BArray<_SearchIndex>* hits, const BArray<_SearchIndex>* currentHits);
