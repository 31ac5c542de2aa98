// The PowerPoint 97 import: the bytes as the document the engine holds in memory, opened
// through the viewer entry as the painter opens a ".ppt" file (the document's structure,
// masters and first slide), then slides 2, 3 and one past the last requested again as later
// pages are, and the presentation closed. Inputs whose last byte is odd are read as the
// slide editor reads them instead: the masters and slides converted into pages of the
// editable document, whose filter the close frees. A read that leaves a block of the
// engine's pool behind aborts.
#include "harness.h"
#include "ppt/PPTFilter.h"
#include "support/presentation_pages.h"

int FuzzPptPresentation(const uint8_t* data, size_t size)
{
    const bool slideEditor = size > 0 && (data[size - 1] & 1) != 0;
    fuzz_presentations::ReadSlides(data, size, "fuzz.ppt", DezizEvavido_GetPagePtr_Ppt, DezizEvavido_Close_Ppt,
                                   {1, 2, 3, 0xFFFF}, {}, slideEditor);
    return 0;
}
