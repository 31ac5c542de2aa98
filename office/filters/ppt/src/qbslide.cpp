#include "ppt/qbslide.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "model/kdw_composer.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "ppt/image_loader_ppt.h"
#include "ppt/ppt_progress.h"
#include "qbshape_text.h"

namespace {

constexpr int16_t kWholePageShape = 401;
constexpr int16_t kPictureFrame = 75;

template <class Prop>
Prop* Add(KDWTemplate& tmpl, uint16_t kind)
{
    return static_cast<Prop*>(tmpl.AddTmplProp(kind));
}

template <class Prop, class Value>
void AddValue(KDWTemplate& tmpl, uint16_t kind, Value value)
{
    if (auto* prop = Add<Prop>(tmpl, kind); prop != nullptr) {
        prop->value = static_cast<decltype(prop->value)>(value);
    }
}

int32_t Bgr(const QbColor& color) { return static_cast<int32_t>(color.ToBgr()); }
uint32_t Fixed16(double fraction) { return static_cast<uint32_t>(static_cast<int32_t>(fraction * 65536.0)); }

// A picture's image record on the page: its bytes when the shape holds them, else its
// loader, which decodes it when drawn; the index on the page, or -1 for neither.
int16_t AddImage(KDWComposer& composer, KDWPage* page, int32_t kind, const uint8_t* raw, uint32_t size,
                 TqImageLoadingBase* loader)
{
    if ((raw == nullptr || size == 0) && loader == nullptr) {
        return -1;
    }
    KDWImage* image = composer.AddImage(page);
    if (image == nullptr) {
        return -1;
    }
    image->imageType = QbSlide::getImageType(kind);
    if (raw != nullptr && size > 0 && size <= INT32_MAX) {
        image->SetData(reinterpret_cast<const char*>(raw), static_cast<int32_t>(size));
    } else {
        image->loader = loader;
    }
    return static_cast<int16_t>(std::min(page->GetImageSize() - 1, INT16_MAX));
}

void FillImageInfo(KDWTmplPropImageInfo& info, int16_t imageId, int32_t kind, const TqImageLoadingBase* picture)
{
    info.imageId = imageId;
    info.imageType = static_cast<int16_t>(QbSlide::getImageType(kind));
    // Only this file's own pictures carry settings; a package's chart draws as it is.
    if (const auto* loader = dynamic_cast<const CImageLoader_ppt*>(picture)) {
        const PptPictureSettings& s = loader->settings;
        info.transparentColor = s.transparent;
        info.values[0] = Fixed16(s.cropLeft);
        info.values[1] = Fixed16(s.cropTop);
        info.values[2] = Fixed16(s.cropRight);
        info.values[3] = Fixed16(s.cropBottom);
        info.brightness = static_cast<int16_t>(s.brightness);
        info.contrast = static_cast<int16_t>(s.contrast);
        info.effectValue = s.colorMode;
    }
}

}  // namespace

QbSlide::QbSlide() = default;

QbSlide::~QbSlide()
{
    delete background;
    DeleteShapes();
}

void QbSlide::DeleteShapes()
{
    for (uint32_t i = 0; i < shapes.count(); ++i) {
        delete shapes.at(i);
    }
    shapes.resize(0);
}

int QbSlide::getNewShape(BVector<QbShape>& list, ShapeType type)
{
    return AddNewShape(list, type, std::unique_ptr<QbShape>(new (std::nothrow) QbShape()));
}

int QbSlide::AddNewShape(BVector<QbShape>& list, ShapeType type, std::unique_ptr<QbShape> shape)
{
    if (shape == nullptr) {
        return 0;
    }
    shape->shapeType = type;
    // Held until the list owns it: an engine error may unwind the list's growth.
    if (list.Add(shape.get()) == 0) {
        return 0;
    }
    currentShape = shape.release();
    return 1;
}

void QbSlide::init()
{
    DeleteShapes();
    delete background;
    background = nullptr;
    currentShape = nullptr;
}

void QbSlide::setBackGroundInfo(QbFillStyle* fill)
{
    if (fill != background) {
        delete background;
        background = fill;
    }
}

void QbSlide::SetGeometryFreeFlag(char owns)
{
    for (uint32_t i = 0; i < shapes.count(); ++i) {
        if (QbShape* shape = shapes.at(i); shape != nullptr) {
            shape->ownsGeometry = owns != 0 ? 1 : 0;
        }
    }
}

void QbSlide::SetSlideNote(KDWPage* page)
{
    if (page == nullptr || !page->GetSlideNote().isEmpty()) {
        return;
    }
    BString note;
    for (uint32_t i = 0; i < shapes.count(); ++i) {
        const QbShape* shape = shapes.at(i);
        if (shape == nullptr || shape->textBox == nullptr || !shape->textBox->HasText()) {
            continue;
        }
        if (shape->placeholderType != 12 && !(shape->ooxml != 0 && shape->placeholderType == 1)) {
            continue;
        }
        const BVector<QbTextLine>& lines = *shape->textBox->lines;
        for (uint32_t k = 0; k < lines.count(); ++k) {
            if (lines.at(k) != nullptr) {
                note += lines.at(k)->toBString();
            }
        }
    }
    if (!note.isEmpty()) {
        page->SetSlideNote(note, slideIndex);
    }
}

int QbSlide::getDashStyle(int style)
{
    if (style == 0 || style == 9 || style == 4095) {
        return 0;
    }
    return style >= 2 && style <= 8 ? style : 1;
}

int QbSlide::getLineStyle(int style) { return style >= 1 && style <= 5 ? style : 0; }

int QbSlide::getImageType(int kind)
{
    switch (kind) {
        case 1130:
        case 1: return 1;
        case 1760:
        case 3: return 3;
        case 1960:
        case 4: return 4;
        case 534:
        case 10: return 10;
        case 980:
        case 11: return 11;
        case 50: return 50;
        default: return 0;
    }
}

int QbSlide::getWordArtAlignment(int alignment)
{
    static constexpr int kAlignments[6] = {3, 1, 0, 2, 3, 3};
    return alignment >= 0 && alignment <= 5 ? kAlignments[alignment] : 0;
}

void QbSlide::AddFillProps(KDWComposer& composer, KDWTemplate& tmpl, KDWPage* page, const QbFillStyle& fill, bool ooxml)
{
    const QbFillEffect* effect = fill.effect;
    if (fill.kind == kQbFillGradient && effect != nullptr && effect->gradient != nullptr) {
        const QbGradient& g = *effect->gradient;
        AddValue<KDWTmplPropFillType>(tmpl, 2, 3);
        AddValue<KDWTmplPropFillColor>(tmpl, 3, Bgr(g.first));
        AddValue<KDWTmplPropBackColor>(tmpl, 4, Bgr(g.second));
        if (auto* type = Add<KDWTmplPropGradientType>(tmpl, 6); type != nullptr) {
            type->gradientType = static_cast<int8_t>(g.style >= 1 && g.style <= 6 ? g.style : 0);
            type->gradientVariant = static_cast<int8_t>(g.variant >= 1 && g.variant <= 4 ? g.variant : 0);
        }
    } else if (fill.kind == kQbFillPattern && effect != nullptr) {
        AddValue<KDWTmplPropFillType>(tmpl, 2, 2);
        AddValue<KDWTmplPropFillColor>(tmpl, 3, Bgr(fill.foreColor));
        AddValue<KDWTmplPropBackColor>(tmpl, 4, Bgr(fill.backColor));
        AddValue<KDWTmplPropPattern>(tmpl, 9, effect->pattern != nullptr ? effect->pattern->index : 4095);
    } else if ((fill.kind == kQbFillTexture || fill.kind == kQbFillPicture) && effect != nullptr) {
        AddValue<KDWTmplPropFillType>(tmpl, 2, fill.kind == kQbFillTexture ? 5 : 4);
        if (!ooxml) {
            AddValue<KDWTmplPropFillColor>(tmpl, 3, Bgr(fill.foreColor));
        }
        if (auto* info = Add<KDWTmplPropImageInfo>(tmpl, 5); info != nullptr) {
            const int16_t id =
                AddImage(composer, page, effect->pictureKind, effect->rawPicture, effect->pictureSize, fill.loader);
            FillImageInfo(*info, id, effect->pictureKind, fill.loader);
            info->isFill = 1;
        }
    } else {
        AddValue<KDWTmplPropFillType>(tmpl, 2, 1);
        AddValue<KDWTmplPropFillColor>(tmpl, 3, Bgr(fill.foreColor));
    }
    AddValue<KDWTmplPropSemiTrans>(tmpl, 10, fill.opacity);
}

void QbSlide::AddBackgroundInfo(KDWComposer& composer, KDWPage* page)
{
    if (background == nullptr || background->kind == kQbFillNone ||
        (background->kind != kQbFillSolid && !background->HasDetails())) {
        return;
    }
    auto* tmpl = static_cast<KDWTemplate*>(KDWComposer::AddData(page, kKDWTemplate));
    if (tmpl == nullptr) {
        return;
    }
    tmpl->shapeType = kWholePageShape;
    tmpl->x = 0;
    tmpl->y = 0;
    tmpl->width = width;
    tmpl->height = height;
    AddFillProps(composer, *tmpl, page, *background, false);
}

void QbSlide::AddKDWTemlpate(KDWComposer& composer, KDWPage* page, QbShape& shape, int linkIndex)
{
    shape.ClampGeometry();
    auto* tmpl = static_cast<KDWTemplate*>(KDWComposer::AddData(page, kKDWTemplate));
    if (tmpl == nullptr) {
        return;
    }
    tmpl->shapeType = shape.shapeType;
    tmpl->fromDrawingML = static_cast<int8_t>(shape.ooxml);
    tmpl->x = shape.position.x;
    tmpl->y = shape.position.y;
    tmpl->width = shape.width;
    tmpl->height = shape.height;
    if (linkIndex != -1) {
        tmpl->linkId = static_cast<int16_t>(linkIndex);
    }
    if (shape.rotation != 0 || shape.baseRotation != 0) {
        AddValue<KDWTmplPropRotate>(*tmpl, 0, shape.baseRotation + (shape.rotation % 360 + 360) % 360);
    }
    if (shape.FlipH() || shape.FlipV()) {
        AddValue<KDWTmplPropFlip>(*tmpl, 1, shape.FlipH() && shape.FlipV() ? 3 : shape.FlipH() ? 2 : 1);
    }
    const QbFillStyle* fill = shape.backgroundFill != 0 ? background : shape.fillStyle;
    if (fill != nullptr && fill->kind != kQbFillNone) {
        AddFillProps(composer, *tmpl, page, *fill, shape.ooxml != 0);
    }
    if (shape.shapeType == kPictureFrame && shape.picture != nullptr) {
        if (auto* info = Add<KDWTmplPropImageInfo>(*tmpl, 5); info != nullptr) {
            const QbPicture& picture = *shape.picture;
            const int16_t id = AddImage(composer, page, picture.kind, picture.raw, picture.rawSize, picture.loader);
            FillImageInfo(*info, id, picture.kind, picture.loader);
            info->isFill = 0;
        }
    }
    if (shape.shadow != nullptr) {
        if (auto* shade = Add<KDWTmplPropShadow>(*tmpl, 7); shade != nullptr) {
            const QbShadow& s = *shape.shadow;
            shade->preset = static_cast<int8_t>(s.type <= 5 ? s.type + 1 : 0);
            shade->on = 1;
            shade->value = static_cast<int16_t>(s.style);
            const int32_t values[14] = {Bgr(s.color),    Bgr(s.highlight), s.offsetX,  s.offsetY,  s.secondOffsetX,
                                        s.secondOffsetY, s.scale[0],       s.scale[1], s.scale[2], s.scale[3],
                                        s.scale[4],      s.scale[5],       s.originX,  s.originY};
            std::copy(std::begin(values), std::end(values), std::begin(shade->values));
            shade->opacity = s.opacity;
        }
    }
    for (int i = 0; i < QbShape::kAdjustCount; ++i) {
        if (shape.adjustSet[i] != 0) {
            if (auto* adjust = Add<KDWTmplPropAdjust>(*tmpl, 8); adjust != nullptr) {
                adjust->index = static_cast<int8_t>(i);
                adjust->value = static_cast<uint32_t>(shape.adjust[i]);
            }
        }
    }
    const QbLineStyle& line = shape.lineStyle;
    AddValue<KDWTmplPropDashStyle>(*tmpl, 11, getDashStyle(line.dashStyle));
    AddValue<KDWTmplPropLineStyle>(*tmpl, 12, getLineStyle(line.compoundStyle));
    if (line.fillKind != QbLineStyle::kUnset) {
        AddValue<KDWTmplLinePattern>(*tmpl, 21, line.fillKind);
    }
    AddValue<KDWTmplPropLineFColor>(*tmpl, 13, Bgr(line.color));
    AddValue<KDWTmplPropLineBColor>(*tmpl, 14, Bgr(line.backColor));
    AddValue<KDWTmplPropLineWidth>(*tmpl, 15, std::clamp(line.width * 20, 0.0, 65535.0));
    if (const QbArrowHeads* arrows = shape.arrowHeads; arrows != nullptr) {
        auto arrow = [&tmpl](uint16_t kind, uint16_t style, uint16_t size) {
            if (style == 1 || size == 0) {
                return;
            }
            if (auto* head = Add<KDWTmplPropArrow>(*tmpl, kind); head != nullptr) {
                head->arrowKind = static_cast<int8_t>(style >= 2 && style <= 6 ? style - 1 : 0);
                head->arrowSize = static_cast<int8_t>(size >= 1 && size <= 9 ? size : 0);
            }
        };
        arrow(16, arrows->startStyle, arrows->startSize);
        arrow(17, arrows->endStyle, arrows->endSize);
    }
    if (shape.isWordArt()) {
        if (auto* art = Add<KDWTmplPropWordArt>(*tmpl, 19); art != nullptr) {
            const QbTextAtt& att = shape.defaultAtt;
            art->bold = static_cast<int8_t>(att.bold);
            art->italic = static_cast<int8_t>(att.italic);
            art->underline = static_cast<int8_t>(att.underline);
            art->strikeOut = static_cast<int8_t>(att.styleBit8);
            art->color = Bgr(att.color);
            art->alignment = static_cast<uint16_t>(getWordArtAlignment(shape.wordArtAlignment));
            art->size = static_cast<int16_t>(std::clamp(att.size, 0, INT16_MAX));
            art->styleByte = static_cast<int8_t>(att.further);
            const uint32_t faceLength = std::min<uint32_t>(att.faceName.length(), 32);
            for (uint32_t i = 0; i < faceLength; ++i) {
                art->faceName[i] = att.faceName.at(i).unicode;
            }
            for (uint32_t i = 0; i < shape.wordArtText.length(); ++i) {
                art->text.Add(shape.wordArtText.at(i).unicode);
            }
        }
    }
    if (shape.geometry.count() > 0) {
        if (auto* geometry = Add<KDWGeometryAtts>(*tmpl, 23); geometry != nullptr) {
            // The page outlives the slide model: the template takes the arrays the shape owns.
            geometry->SetAtts(&shape.geometry, static_cast<char>(shape.ownsGeometry));
            shape.ownsGeometry = 0;
        }
    }
}

int QbSlide::SetKDWData(KDWComposer& composer, KDWPage* page, int kinds, const QbTextEnv& env)
{
    if (page == nullptr) {
        return 0;
    }
    AddBackgroundInfo(composer, page);
    if ((kinds & kKindShapes) == 0) {
        return 1;
    }
    bool inGroup = false;
    BRect groupBox;
    auto closeGroup = [&]() {
        if (inGroup) {
            AddPageTag(page, kQbTagClose, groupBox);
            inGroup = false;
        }
    };
    for (uint32_t i = 0; i < shapes.count(); ++i) {
        ppt::CountOneStep();
        QbShape* shape = shapes.at(i);
        if (shape == nullptr || shape->visible == 0 || (masterFlag != 0 && shape->HasHeaderFooterField())) {
            continue;
        }
        if (shape->IsGroup()) {
            closeGroup();
            groupBox = shape->Box();
            inGroup = AddPageTag(page, kQbTagOpen, groupBox) != nullptr;
            continue;
        }
        if (inGroup && shape->parent == nullptr) {
            closeGroup();
        }
        const int link = shape->addHyperlinkInfo(composer, page);
        const bool filled = shape->fillStyle != nullptr && shape->fillStyle->kind != kQbFillNone;
        const bool lined =
            getDashStyle(shape->lineStyle.dashStyle) != 0 && getLineStyle(shape->lineStyle.compoundStyle) != 0;
        // A tag is opened only around text that is written, so that every tag closes.
        const bool writesText = shape->textBox != nullptr && shape->textBox->HasText() && shape->ownText != 0;
        const bool tagged =
            !inGroup && writesText && (filled || lined) && AddPageTag(page, kQbTagOpen, shape->Box()) != nullptr;
        AddKDWTemlpate(composer, page, *shape, link);
        if (writesText) {
            const BRect box = shape->Box();
            shape->makeKDWText(shape->shadow != nullptr ? 1 : 0, composer, page, env);
            if (tagged) {
                AddPageTag(page, kQbTagClose, box);
            }
        }
        if (shape->mediaKind != 0) {
            if (auto* media = static_cast<KDWMediaLink*>(KDWComposer::AddData(page, kKDWMediaLink)); media != nullptr) {
                media->x = shape->position.x;
                media->y = shape->position.y;
                media->width = shape->width;
                media->height = shape->height;
                media->mediaKind = shape->mediaKind;
                media->path = shape->mediaName;
                media->pathLength = shape->mediaName.length();
            }
        }
    }
    closeGroup();
    return 1;
}
