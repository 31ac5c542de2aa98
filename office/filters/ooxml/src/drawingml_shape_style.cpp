#include "ooxml/drawingml_shape.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::Named;

struct RefElement {
    const char* name;
    uint8_t kind;
    uint8_t zeroFlag;  // the style flag an `idx` of 0 sets
};

constexpr RefElement kRefElements[] = {
    {"effectRef", kSpStyleRefEffect, BCOfficeXShapeStyle::kEffectIndexZero},
    {"fillRef", kSpStyleRefFill, BCOfficeXShapeStyle::kFillIndexZero},
    {"lnRef", kSpStyleRefLine, BCOfficeXShapeStyle::kLineIndexZero},
    {"fontRef", kSpStyleRefFont, 0},
};

}  // namespace

int BCOfficeXShapeStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    for (const RefElement& element : kRefElements) {
        if (!Named(info, element.name)) {
            continue;
        }
        auto& ref = references.emplace_back(std::make_unique<BCOfficeXShapeStyleRef>(package, element.kind));
        const char* idx = TqXmlAttribute(info, "idx");
        if (element.kind == kSpStyleRefFont) {
            ref->fontIndex = idx != nullptr ? idx : "";
        } else if (idx != nullptr) {
            ref->idx = TqAtoi(idx);
            if (ref->idx == 0) {
                flags |= element.zeroFlag;
            }
        }
        info->handler = &ref->color;
        return 1;
    }
    info->flags |= kTqXmlSkip;
    return 1;
}
