#include "graphics/tq_shape_wordart_info.h"

#include <algorithm>
#include <iterator>

#include "model/kdw_template.h"

int SetWordartInfoFromTemplate(TqShapeWordartInfo* info, const KDWTmplPropWordArt& property, int32_t shapeType)
{
    if (info == nullptr) {
        return 0;
    }
    uint32_t n = property.text.count();
    if (info->text.resize(n) == 0 && n != 0) {
        return 0;
    }
    for (uint32_t i = 0; i < n; ++i) {
        info->text[i] = property.text[i];
    }
    info->fontSize = property.size;
    info->bold = static_cast<uint8_t>(property.bold);
    info->italic = static_cast<uint8_t>(property.italic);
    info->underline = static_cast<uint8_t>(property.underline);
    info->strikeOut = static_cast<uint8_t>(property.strikeOut);
    info->alignment = property.alignment;
    info->flag = static_cast<uint8_t>(property.styleByte);
    info->color = property.color;
    info->shapeType = shapeType;
    std::copy(std::begin(property.faceName), std::end(property.faceName), std::begin(info->faceName));
    return 1;
}
