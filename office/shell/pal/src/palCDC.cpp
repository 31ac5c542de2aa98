#include "pal/palCDC.h"

#include "common/pl_results.h"
#include "pal/palCFont.h"

bool palCDC::GetUnicodeSize(palCFont* font, uint16_t character, tq_tagSIZE* size) const
{
    // Every font of this layer is a Unicode font: no conversion to a character set first.
    if (font == nullptr || font->GetHFont() == nullptr || size == nullptr) {
        return false;
    }
    *size = {};
    return pl_IDC_MeasureUnicodeText(dc_, font->GetHFont(), &character, 1, 0, size) == pl::kOk;
}
