#include "pdf_device_space.h"

#include <poppler/GfxState.h>
#include <poppler/Page.h>

bool PdfUserToDevice(Page* page, double x, double y, double* dx, double* dy)
{
    if (page == nullptr) {
        return false;
    }
    const GfxState state(72, 72, page->getCropBox(), page->getRotate(), true);
    state.transform(x, y, dx, dy);
    return true;
}
