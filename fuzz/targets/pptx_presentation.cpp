// The PPTX import: the bytes as the document the engine holds in memory, opened through
// the viewer entry as the painter opens a ".pptx" file (the package, the presentation part,
// the table styles, then slide 1 with its master, layout and notes), then slides 2, 3, 0, -1
// and one past the last requested again as later pages are, every master read as a page,
// and the presentation closed. A read that leaves a block of the engine's pool behind
// aborts.
#include "harness.h"
#include "ppt/PPTFilter.h"
#include "ppt/qbdocument.h"
#include "pptx/pptx_filter.h"
#include "support/presentation_pages.h"

int FuzzPptxPresentation(const uint8_t* data, size_t size)
{
    fuzz_presentations::ReadSlides(data, size, "fuzz.pptx", DezizEvavido_GetPagePtr_PptX, DezizEvavido_Close_PptX,
                                   {1, 2, 3, 0, -1, 0xFFFF}, [] {
                                       if (mp_doc != nullptr) {
                                           mp_doc->ReadPptxMasters();
                                       }
                                   });
    return 0;
}
