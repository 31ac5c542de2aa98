// A part's background (`bg`): its own fill (`bgPr`) or a reference into the theme's
// background and fill style lists (`bgRef`), made a slide-model fill.
#include "ooxml/drawingml_color_scheme.h"
#include "ooxml/drawingml_effect.h"
#include "ppt/qbstyle.h"
#include "pptx/pptx_fill.h"
#include "pptx/pptx_slide_importers.h"
#include "pptx_reading.h"

namespace {

using pptx_read::HandChildrenTo;
using pptx_read::Named;
using pptx_read::Skip;

// The child state of `bgPr`'s children.
constexpr int32_t kBackgroundProperties = 1;

}  // namespace

FennikSlideXBgImporter::FennikSlideXBgImporter(QbSlideX* s) : slide(s), fromLayout(s->readingLayout) {}

FennikSlideXBgImporter::~FennikSlideXBgImporter() = default;

int FennikSlideXBgImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    FennikPackage* package = &slide->manager->package;
    if (info->word2 == kBackgroundProperties) {
        if (BCOfficeXFillStyle* made = FennikOfficeXMakeFillStyle(package, info)) {
            fill.reset(made);
            return 1;
        }
        if (Named(info, "effectDag") || Named(info, "effectLst")) {
            return 1;
        }
        if (BCOfficeXEffectType* made = FennikOfficeXMakeEffectType(package, info)) {
            effect.reset(made);
            return 1;
        }
        return Skip(info);
    }
    if (Named(info, "bgPr")) {
        info->word2 = kBackgroundProperties;
        return 1;
    }
    if (Named(info, "bgRef")) {
        // A reference without an index names no style: no fill.
        idx = pptx_read::Int(info, "idx", -1);
        referenceColor = std::make_unique<BCOfficeXSolidFillStyle>(package);
        return HandChildrenTo(info, referenceColor.get());
    }
    return Skip(info);
}

QbFillStyle* FennikSlideXBgImporter::SetSlideBackground()
{
    PptxSlidePersistEntry* master = slide->MasterEntry();
    PptxSlidePersistEntry* own = slide->Entry();
    BCOfficeXThemeX* theme = master != nullptr ? master->theme.get() : nullptr;
    const PptxSlidePersistEntry* mapped = slide->kind == QbSlideX::Kind::kMaster ? master : own;
    const FennikOfficexColorMap* map = mapped != nullptr ? &mapped->colorMap : nullptr;
    BCOfficeXColorSchemeAtom* scheme = theme != nullptr ? theme->colorScheme.get() : nullptr;
    QbFillStyle* made = nullptr;
    if (fill != nullptr) {
        made = SetFillStyleAndColor(*slide->manager, *fill, scheme, map);
    } else if (referenceColor != nullptr) {
        made = SetRefFillStyleAndColor(*slide->manager, idx, referenceColor.get(), theme, map);
    }
    if (made != nullptr) {
        slide->backgroundFlags[0] = fromLayout;
        slide->setBackGroundInfo(made);
    }
    return made;
}
