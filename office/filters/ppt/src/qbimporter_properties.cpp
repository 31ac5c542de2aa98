// A shape's drawing properties into the slide model: the property set with what the master
// shape lends it, then WordArt, fill, line, shadow, rotation and picture of the shape.
#include <algorithm>
#include <memory>

#include "ebase/sv_stream.h"
#include "ebase/tq_units.h"
#include "ole/ms_draw_mapping.h"
#include "ppt/image_loader_ppt.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbstyle.h"

namespace {

constexpr uint16_t kPropertyRecord = 0xF00B;
constexpr uint32_t kMasterShape = 769;
constexpr uint32_t kCustomGeometryVertices = 325;
constexpr uint32_t kRotationProperty = 4;
constexpr uint32_t kLongestWordArtText = 32767;

// A 256-bit table of shape types: bit (type & 15) of word (type / 16).
bool InTable(const uint16_t (&table)[16], int type) { return (table[type >> 4] & (1u << (type & 15))) != 0; }

constexpr uint16_t Bit(int type) { return static_cast<uint16_t>(1u << (type & 15)); }

// Types drawn without a line, or without a fill, unless the shape says otherwise.
constexpr uint16_t kNotStroked[16] = {0, 0, 0, 0, Bit(75), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint16_t kNotFilled[16] = {
    0,
    static_cast<uint16_t>(Bit(19) | Bit(20)),
    static_cast<uint16_t>(Bit(32) | Bit(33) | Bit(34) | Bit(35) | Bit(36) | Bit(37) | Bit(38) | Bit(39) | Bit(40)),
    0,
    static_cast<uint16_t>(Bit(74) | Bit(75)),
    static_cast<uint16_t>(Bit(85) | Bit(86) | Bit(87) | Bit(88)),
    0,
    0,
    0,
    0,
    0,
    static_cast<uint16_t>(Bit(185) | Bit(186)),
    0,
    0,
    0,
    0,
};

bool IsMetafileOrPict(int32_t kind) { return kind == 0x216 || kind == 0x3D4 || kind == 0x542; }

}  // namespace

bool PptImportManager::IsCustomShapeStrokedByDefault(int type)
{
    return type > 255 || type < 0 || !InTable(kNotStroked, type);
}

bool PptImportManager::IsCustomShapeFilledByDefault(int type)
{
    if (type > 255 || type < 0) {
        return true;
    }
    return !InTable(kNotFilled, type);
}

int32_t PptImportManager::Fix16ToAngle(int32_t value)
{
    if (value == 0) {
        return 0;
    }
    const int32_t whole = value / 65536;
    if (value < 360 * 65536) {
        return value < 0 ? (whole % 360 + 360) % 360 : whole;
    }
    return whole % 360;
}

uint32_t PptImportManager::ResolveSchemeColor(uint32_t value, const PptSlidePersistEntry* page)
{
    if (value >= 0x08000000u && value <= 0x08000007u && page != nullptr) {
        return page->aColorScheme.GetColor(static_cast<uint16_t>(value & 0x0F));
    }
    return value;
}

int PptImportManager::ReadOpt(SvStream& stream, const DffRecordHeader* opt, const DffRecordHeader* masterShape)
{
    if (opt == nullptr) {
        m_aPropSet.InitializePropSet();
        m_nCurrentRotation = 0;
        return 1;
    }
    opt->SeekToBegOfRecord(stream);
    return ReadPropSet(stream, masterShape);
}

int PptImportManager::ReadPropSet(SvStream& stream, const DffRecordHeader* masterShape)
{
    stream >> m_aPropSet;
    if (m_aPropSet.IsProperty(kMasterShape) && masterShape != nullptr) {
        const uint32_t back = stream.Tell();
        const uint64_t end = std::min<uint64_t>(masterShape->EndPos(), stream.Size());
        masterShape->SeekToContent(stream);
        while (stream.Tell() + uint64_t{kRecordHeaderSize} <= end) {
            DffRecordHeader child;
            stream >> child;
            if (!RecordFits(child, end)) {
                break;
            }
            if (child.nRecType() == kPropertyRecord) {
                auto inherited = std::make_unique<DffPropSet>();
                child.SeekToBegOfRecord(stream);
                stream >> *inherited;
                m_aPropSet.Merge(*inherited);
                break;
            }
            child.SeekToEndOfRecord(stream);
        }
        stream.Seek(back);
    }
    m_nCurrentRotation = Fix16ToAngle(static_cast<int32_t>(m_aPropSet.GetPropertyValue(kRotationProperty, 0)));
    return 1;
}

void PptImportManager::ReadAdjust(QbShape& shape)
{
    for (uint16_t id = 327; id <= 336; ++id) {
        if (m_aPropSet.IsProperty(id)) {
            shape.setRuleInfo(id, m_aPropSet.values[id]);
        }
    }
}

void PptImportManager::setFillAttribute(const PptSlidePersistEntry* page, QbShape& shape, int16_t type)
{
    DffPropSet& set = m_aPropSet;
    bool filled = (set.GetPropertyValue(447, 0) & 0x10) != 0;
    if (!set.IsHardAttribute(443) && !IsCustomShapeFilledByDefault(type)) {
        filled = false;
    }
    if (!filled) {
        return;
    }
    shape.setFillStyle(384, set.GetPropertyValue(384, 0));
    for (uint16_t id : {385, 386, 388, 387, 395, 396, 399, 400}) {
        if (set.IsProperty(id)) {
            const bool colour = id == 385 || id == 387;
            shape.setFillStyle(id, colour ? ResolveSchemeColor(set.values[id], page) : set.values[id]);
        }
    }
    if (shape.gradientFlag != 0) {
        shape.setGradient(set.IsProperty(395) ? Fix16ToAngle(static_cast<int32_t>(set.values[395])) : 0);
    }
    if (set.IsProperty(390)) {
        shape.setFillStyle(393, set.GetPropertyValue(393, 0));
        shape.setFillStyle(394, set.GetPropertyValue(394, 0));
        const auto index = static_cast<int32_t>(set.values[390]);
        const bool pattern = shape.fillStyle != nullptr && shape.fillStyle->kind == kQbFillPattern;
        const PptPictureSettings settings;
        QbImageStyle* picture = ReadBlip(index, settings, pattern);
        CImageLoader_ppt* loader =
            picture != nullptr && picture->pixels == nullptr ? GetImageLoader(index, settings) : nullptr;
        shape.setFillPicture(picture, loader);
    }
}

void PptImportManager::setLineAttribute(const PptSlidePersistEntry* page, QbShape& shape, int16_t type)
{
    DffPropSet& set = m_aPropSet;
    bool on = (set.GetPropertyValue(511, 0) & 0x08) != 0;
    if (!set.IsHardAttribute(508) && !IsCustomShapeStrokedByDefault(type)) {
        on = false;
    }
    if (!on) {
        return;
    }
    QbLineStyle& line = shape.lineStyle;
    line.setLineStyle(461, set.GetPropertyValue(461, 0));
    line.setLineStyle(462, set.GetPropertyValue(462, 0));
    line.setLineStyle(448, ResolveSchemeColor(set.GetPropertyValue(448, 0), page));
    if (set.IsProperty(450)) {
        line.setLineStyle(450, ResolveSchemeColor(set.values[450], page));
    }
    line.setLineStyle(459, set.GetPropertyValue(459, 10025));
    if (set.IsProperty(453)) {
        PptPictureSettings settings;
        settings.colorMode = 1;
        const std::unique_ptr<QbImageStyle> picture(ReadBlip(static_cast<int32_t>(set.values[453]), settings, true));
        if (picture != nullptr && picture->pixels != nullptr) {
            QbPattern pattern;
            if (pattern.comparePattern(*picture) != QbPattern::kNone) {
                pattern.fore = line.color;
                pattern.back = line.backColor;
                line.pattern = pattern;
            }
        }
    }
    auto signedOr = [&set](uint32_t id) {
        return static_cast<int16_t>(set.IsProperty(id) ? static_cast<int32_t>(set.values[id]) : -1);
    };
    if (set.IsProperty(464)) {
        shape.setArrowStyle(464, set.values[464], signedOr(466), signedOr(467));
    }
    if (set.IsProperty(465)) {
        shape.setArrowStyle(465, set.values[465], signedOr(468), signedOr(469));
    }
}

void PptImportManager::setShadowAttribute(const PptSlidePersistEntry* page, QbShape& shape)
{
    DffPropSet& set = m_aPropSet;
    shape.setShadow(512, set.GetPropertyValue(512, 0));
    uint32_t colour = set.GetPropertyValue(513, 0x808080);
    if ((colour & 0x10000000u) != 0 && !(colour >= 0x08000000u && colour <= 0x08000007u)) {
        const QbColor base = shape.fillStyle != nullptr ? shape.fillStyle->foreColor : QbColor(128, 128, 128);
        colour = QbShape::DerivedColor(base, colour).ToBgr();
    }
    shape.setShadow(513, ResolveSchemeColor(colour, page));
    if (set.IsProperty(516)) {
        shape.setShadow(516, set.values[516]);
    }
    shape.setShadow(517, set.GetPropertyValue(517, 25400));
    shape.setShadow(518, set.GetPropertyValue(518, 25400));
    for (uint16_t id = 519; id <= 526; ++id) {
        shape.setShadow(id, set.GetPropertyValue(id, 0));
    }
    shape.setShadow(528, set.GetPropertyValue(528, 0));
    shape.setShadow(529, set.GetPropertyValue(529, 0));
    shape.setShadowStyle();
}

void PptImportManager::ApplyWordArt(SvStream& stream, QbShape& shape)
{
    DffPropSet& set = m_aPropSet;
    auto readText = [&](uint32_t id, BString& into) {
        if (set.SeekToContent(id, stream) == 0) {
            return;
        }
        const uint32_t units = std::min(set.values[id] / 2, kLongestWordArtText);
        BString text;
        for (uint32_t i = 0; i < units && !stream.IsEof(); ++i) {
            uint16_t unit = 0;
            stream >> unit;
            if (unit == 0) {
                break;
            }
            text += BChar(unit);
        }
        into = text;
    };
    readText(192, shape.wordArtText);
    readText(197, shape.defaultAtt.faceName);
    if (set.IsProperty(194)) {
        shape.wordArtAlignment = static_cast<uint8_t>(set.values[194]);
    }
    if (set.IsProperty(195)) {
        shape.defaultAtt.size = static_cast<int32_t>(set.values[195] >> 16);
    }
    const uint32_t text = set.GetPropertyValue(255, 0);
    shape.defaultAtt.bold = (text >> 5) & 1;
    shape.defaultAtt.italic = (text >> 4) & 1;
    shape.defaultAtt.underline = (text >> 3) & 1;
    shape.defaultAtt.styleBit8 = text & 1;
    shape.defaultAtt.further = (text & 0x7000) == 0x7000 ? 1 : 0;
}

void PptImportManager::ApplyPicture(QbShape& shape)
{
    DffPropSet& set = m_aPropSet;
    if (!set.IsProperty(260) && !set.IsProperty(261) && !set.IsProperty(262)) {
        return;
    }
    PptPictureSettings settings;
    settings.contrast = msdraw::ContrastOf(set.GetPropertyValue(264, 65536));
    settings.brightness =
        static_cast<int16_t>(msdraw::BrightnessOf(static_cast<int32_t>(set.GetPropertyValue(265, 0))));
    const uint32_t modes = set.GetPropertyValue(319, 0) & 6;
    settings.colorMode = 1;
    if (modes == 4) {
        settings.colorMode = 2;
        if (settings.contrast == -70 && settings.brightness == 70) {
            settings.colorMode = 4;
            settings.contrast = 0;
            settings.brightness = 0;
        }
    } else if (modes == 6) {
        settings.colorMode = 3;
    }
    settings.cropTop = TqGetSixteenFraction(set.GetPropertyValue(256, 0));
    settings.cropBottom = TqGetSixteenFraction(set.GetPropertyValue(257, 0));
    settings.cropLeft = TqGetSixteenFraction(set.GetPropertyValue(258, 0));
    settings.cropRight = TqGetSixteenFraction(set.GetPropertyValue(259, 0));
    settings.transparent = static_cast<int32_t>(set.GetPropertyValue(263, 0xFFFFFFFFu));
    const auto index = static_cast<int32_t>(set.GetPropertyValue(260, 0));
    const std::unique_ptr<QbImageStyle> found(ReadBlip(index, settings, false));
    if (found == nullptr) {
        return;
    }
    const uint32_t loaderColor = IsMetafileOrPict(found->kind) ? 0xF7F7F7u : found->transparentColor;
    auto* picture = new QbPicture();
    picture->brightness = settings.brightness;
    picture->contrast = settings.contrast;
    picture->colorMode = settings.colorMode;
    picture->loaderColor = loaderColor & found->transparentColor;
    picture->kind = found->kind;
    picture->size = found->size;
    PptPictureSettings loading = settings;
    loading.transparent = static_cast<int32_t>(loaderColor);
    picture->loader = GetImageLoader(index, loading);
    delete shape.picture;
    shape.picture = picture;
}

void PptImportManager::ApplyAttributes(SvStream& stream, QbShape& shape, const PptSlidePersistEntry* page)
{
    const uint32_t back = stream.Tell();
    if (m_aPropSet.IsProperty(kCustomGeometryVertices)) {
        ReadCustomShapeGeometryAttributes(stream, &shape);
    }
    ApplyWordArt(stream, shape);
    stream.Seek(back);
    setFillAttribute(page, shape, shape.shapeType);
    setLineAttribute(page, shape, shape.shapeType);
    if ((m_aPropSet.GetPropertyValue(575, 0) & 0x02) != 0) {
        setShadowAttribute(page, shape);
    }
    shape.rotation = m_nCurrentRotation;
    ApplyPicture(shape);
}
