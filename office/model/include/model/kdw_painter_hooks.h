// What the page model needs of the painter above it, as hooks the painter fills when the
// engine starts. A hook left null answers as when no document is open.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

struct KDWPainterHooks {
    // The engine's current document type (1 and 14 are the ones whose sheet index a page
    // trusts).
    int (*currentDocumentType)();
    // Painter::SetSlideNoteString: records the note of a slide.
    void (*setSlideNoteString)(int index, const BString& note);
    // The painter's find state: its hit count, and the numbers of the pages whose hits it
    // has counted.
    int32_t* (*findHitCount)();
    BArray<int>* (*countedFindPages)();
};

extern KDWPainterHooks gKDWPainterHooks;
