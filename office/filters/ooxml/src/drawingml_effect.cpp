#include "ooxml/drawingml_effect.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ebase/tq_numtext.h"
#include "ooxml/drawingml_effect_types.h"

namespace {

BCOfficeXEffectType* At(const BCOfficeXEffectList& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace

BCOfficeXEffectStyle::BCOfficeXEffectStyle(FennikPackage* p) : package(p) {}

BCOfficeXEffectStyle::~BCOfficeXEffectStyle() = default;

int BCOfficeXEffectStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessEffectChildElement(info);
    }
    const char* name = trimNamespace(info->element->name);
    if (std::strcmp(name, "effectStyle") == 0) {
        styleEffects.emplace_back();
        info->word2 = kStyleEffects;
    } else if (std::strcmp(name, "effectLst") == 0) {
        info->word2 = kEffectList;
    } else if (std::strcmp(name, "effectDag") == 0) {
        info->word2 = kEffectDag;
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int BCOfficeXEffectStyle::ProcessEffectChildElement(TQ_XML_Parser_Callback_Info* info)
{
    const int32_t state = info->word2;
    BCOfficeXEffectList* list = state == kEffectList                              ? &effects
                                : state == kEffectDag                             ? &graphEffects
                                : state == kStyleEffects && !styleEffects.empty() ? &styleEffects.back()
                                                                                  : nullptr;
    if (list == nullptr) {
        return 1;
    }
    BCOfficeXEffectType* effect = FennikOfficeXMakeEffectType(package, info);
    if (effect != nullptr) {
        list->emplace_back(effect);
    }
    return 1;
}

BCOfficeXEffectType* BCOfficeXEffectStyle::GetEffectType(int index) const { return At(effects, index); }

BCOfficeXEffectType* BCOfficeXEffectStyle::GetStyleEffectType(int index) const
{
    for (const BCOfficeXEffectList& style : styleEffects) {
        if (index >= 0 && static_cast<size_t>(index) < style.size()) {
            return At(style, index);
        }
        index -= static_cast<int>(std::min<size_t>(style.size(), INT32_MAX));
    }
    return nullptr;
}

const BCOfficeXEffectList* BCOfficeXEffectStyle::GetStyleEffects(int style) const
{
    return style >= 0 && static_cast<size_t>(style) < styleEffects.size() ? &styleEffects[static_cast<size_t>(style)]
                                                                          : nullptr;
}
