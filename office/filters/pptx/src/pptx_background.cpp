// A part's background (`bg`): its own fill (`bgPr`) or a reference into the theme's
// background and fill style lists (`bgRef`), made a slide-model fill.
#include "ooxml/drawingml_effect.h"
#include "ppt/qbstyle.h"
#include "pptx/pptx_slide_importers.h"
#include "pptx_reading.h"

FennikSlideXBgImporter::FennikSlideXBgImporter(QbSlideX* s) : slide(s), fromLayout(s->readingLayout) {}

FennikSlideXBgImporter::~FennikSlideXBgImporter() = default;

int FennikSlideXBgImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return pptx_read::Skip(info);
}

QbFillStyle* FennikSlideXBgImporter::SetSlideBackground() { return nullptr; }
