#include <cmath>
#include <cstring>

#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml_reading.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

constexpr int32_t kStretchChildren = 7;
constexpr int32_t kBlipChildren = 6;

void CopyCut(char (&out)[8], const char* text)
{
    std::memset(out, 0, sizeof(out));
    if (text != nullptr) {
        std::strncpy(out, text, sizeof(out) - 1);
    }
}

}  // namespace

BCOfficeXBlipFillStyle::BCOfficeXBlipFillStyle(FennikPackage* p) : BCOfficeXFillStyle(p, kBlip) {}

BCOfficeXBlipFillStyle::~BCOfficeXBlipFillStyle() = default;

std::vector<uint8_t> BCOfficeXBlipFillStyle::StealImage()
{
    std::vector<uint8_t> taken;
    taken.swap(image);
    return taken;
}

int BCOfficeXBlipFillStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessBlipChildElement(info);
    }
    const char* name = trimNamespace(info->element->name);
    if (std::strcmp(name, "stretch") == 0) {
        info->word2 = kStretchChildren;
    } else if (std::strcmp(name, "blip") == 0) {
        for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
            if (std::strcmp(trimNamespace(a[0]), "embed") == 0) {
                // A long import of many pictures keeps the other fibers (the UI) turning.
                FennikThreadYield(Tqcontext);
                partName = info->partName != nullptr ? info->partName : "";
                relationshipId = a[1];
            }
        }
        info->word2 = kBlipChildren;
    } else if (std::strcmp(name, "srcRect") == 0) {
        const int32_t l = ooxml_read::Int(info, "l");
        const int32_t t = ooxml_read::Int(info, "t");
        const int32_t r = ooxml_read::Int(info, "r");
        const int32_t b = ooxml_read::Int(info, "b");
        if (l != 0 || t != 0 || r != 0 || b != 0) {
            srcLeft = l / 100000.0, srcTop = t / 100000.0, srcRight = r / 100000.0, srcBottom = b / 100000.0;
        }
    } else if (std::strcmp(name, "tile") == 0) {
        tile = std::make_unique<BCOfficeXBlipTile>();
        CopyCut(tile->align, TqXmlAttribute(info, "algn"));
        CopyCut(tile->flip, TqXmlAttribute(info, "flip"));
        tile->sx = ooxml_read::Int(info, "sx");
        tile->sy = ooxml_read::Int(info, "sy");
        tile->tx = ooxml_read::Int(info, "tx");
        tile->ty = ooxml_read::Int(info, "ty");
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int BCOfficeXBlipFillStyle::ProcessBlipChildElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kBlipChildren) {
        BCOfficeXEffectType* effect = FennikOfficeXMakeEffectType(package, info);
        if (effect != nullptr) {
            alphaEffect.reset(effect);
        }
    } else if (info->word2 == kStretchChildren && std::strcmp(trimNamespace(info->element->name), "fillRect") == 0) {
        fillRect = {ooxml_read::Int(info, "l"), ooxml_read::Int(info, "t"), ooxml_read::Int(info, "r"),
                    ooxml_read::Int(info, "b")};
        fullStretch = fillRect.left == 0 && fillRect.top == 0 && fillRect.right == 0 && fillRect.bottom == 0 ? 1 : 0;
    }
    return 1;
}

uint8_t BCOfficeXBlipFillStyle::GetSemiTransparent() const
{
    if (alphaEffect == nullptr || alphaEffect->kind != BCOfficeXEffectType_alphaModFix::kKind) {
        return 255;
    }
    const auto* fixed = static_cast<const BCOfficeXEffectType_alphaModFix*>(alphaEffect.get());
    // An amount past 100 % (or below 0) is full (or no) opacity, not a wrapped byte.
    const double opacity = std::trunc(fixed->amount * 255.0 / 100000.0);
    return static_cast<uint8_t>(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity);
}
