// Until the paragraph layout joins, a paragraph's text lines are wrapped one by one as free
// lines, so that a page with paragraphs still reads in the reflow view.
#include "ebase/tq_units.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "painter/fixed_mode.h"

void ChangeParagraphPosition(Painter* painter, KDWPage* page, const KDWParagraph*, int32_t* x, float scale, int32_t* y,
                             int32_t, int32_t, int, int first, int last, const ReflowBox&, int32_t, ReflowPositions*,
                             int)
{
    if (painter == nullptr || page == nullptr || x == nullptr || y == nullptr || last < first) {
        return;
    }
    const int32_t g5 = Device2twips(5, painter->zoom, painter->dpiX);
    for (int i = first; i <= last && i < page->GetDataSize(); ++i) {
        KDWData* object = page->dataObjects[static_cast<uint32_t>(i)];
        if (object != nullptr && object->GetType() == kKDWTextLine) {
            ChangeTextPosition(painter, page, static_cast<KDWTextLine*>(object), x, scale, y, i, 0, 0, 0, 0);
            *y += g5;
        }
    }
}
