// The fixed placeholders and text styles of the masters, layouts and notes master the PPTX
// writer generates: what an editor shows in an empty layout, written from tables so that
// each layout reads as the list of its shapes.
#include <cstdint>
#include <string>

#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "pptx_part_helpers.h"

namespace pptx_placeholders {

constexpr int kDecimal = 10;
constexpr int kLevelIndent = 457200;  // EMU per outline level
constexpr int kAllLevels = 9;
constexpr uint16_t kNumberOpen = 0x2039;  // the slide-number field's text is ‹#›
constexpr uint16_t kNumberClose = 0x203A;
constexpr uint16_t kBlackCircle = 0x25CF;
constexpr uint16_t kRightGuillemet = 0x00BB;

enum class Content : uint8_t { kTitle, kSubtitle, kFiveLevels, kOneLevel, kDate, kNumber, kEmpty };

// A list style's levels: level sizes (the fourth serves every deeper level; 0 none), the
// bullet, alignment, weight and colour they carry.
struct LevelStyle {
    int levels = kAllLevels;
    const char* align = nullptr;
    bool noBullet = false;
    int sizes[4] = {0, 0, 0, 0};
    bool bold = false;
    bool allCaps = false;
    bool tinted = false;  // text colour tx1 at 75 %
    bool flat = false;    // every level at the left edge without tab stops
    bool margins = true;  // "marL" and "indent" by level
};

constexpr LevelStyle kSubtitleLevels{kAllLevels, "ctr", true, {}, false, false, true};
constexpr LevelStyle kHeadingLevel{1, "l", true, {4000, 4000, 4000, 4000}, true, true};
constexpr LevelStyle kGreyLevels{kAllLevels, nullptr, true, {2000, 1800, 1600, 1400}, false, false, true};
constexpr LevelStyle kFlat2800{kAllLevels, nullptr, false, {2800, 2400, 2000, 1800}, false, false, false, true};
constexpr LevelStyle kFlat2400{kAllLevels, nullptr, false, {2400, 2000, 1800, 1600}, false, false, false, true};
constexpr LevelStyle kFlat3200{kAllLevels, nullptr, false, {3200, 2800, 2400, 2000}, false, false, false, true};
constexpr LevelStyle kOneLevelNoSize{1, nullptr, false, {}, false, false, false, true};
constexpr LevelStyle kBoldLevels{kAllLevels, nullptr, true, {2400, 2000, 1800, 1600}, true};
constexpr LevelStyle kCaptionTitle{1, "l", false, {2000, 2000, 2000, 2000}, true};
constexpr LevelStyle kSmallLevels{kAllLevels, nullptr, true, {1400, 1200, 1000, 900}};
constexpr LevelStyle kPictureLevels{kAllLevels, nullptr, true, {3200, 2800, 2400, 2000}};
// The master's footer placeholders and every notes-master placeholder.
constexpr LevelStyle kFooterLeft{1, "l", false, {1200, 1200, 1200, 1200}, false, false, true, false, false};
constexpr LevelStyle kFooterCentre{1, "ctr", false, {1200, 1200, 1200, 1200}, false, false, true, false, false};
constexpr LevelStyle kFooterRight{1, "r", false, {1200, 1200, 1200, 1200}, false, false, true, false, false};
constexpr LevelStyle kNotesLevel{1, "l", false, {1200, 1200, 1200, 1200}, false, false, false, false, false};

struct Box {
    int32_t x, y, cx, cy;
};

// One generated placeholder. A null style is an empty "a:lstStyle"; `noListStyle` leaves
// it out.
struct Placeholder {
    int id;
    const char* name;
    const char* type;  // null: a content placeholder ("obj")
    const char* size;
    const char* orient;
    int idx;  // -1 none
    const Box* box;
    const char* anchor;
    const char* vert;
    const LevelStyle* style;
    Content content;
};

constexpr Box kTitleSlideTitle{685800, 2130425, 7772400, 1470025};
constexpr Box kTitleSlideSubtitle{1371600, 3886200, 6400800, 1752600};
constexpr Box kSectionTitle{722313, 4406900, 7772400, 1362075};
constexpr Box kSectionText{722313, 2906713, 7772400, 1500187};
constexpr Box kTwoLeft{457200, 1600200, 4038600, 4525963};
constexpr Box kTwoRight{4648200, 1600200, 4038600, 4525963};
constexpr Box kCompareLeftText{457200, 1535113, 4040188, 639762};
constexpr Box kCompareLeft{457200, 2174875, 4040188, 3951288};
constexpr Box kCompareRightText{4645025, 1535113, 4041775, 639762};
constexpr Box kCompareRight{4645025, 2174875, 4041775, 3951288};
constexpr Box kCaptionTitleBox{457200, 273050, 3008313, 1162050};
constexpr Box kCaptionContent{3575050, 273050, 5111750, 5853113};
constexpr Box kCaptionText{457200, 1435100, 3008313, 4691063};
constexpr Box kPictureTitle{1792288, 4800600, 5486400, 566738};
constexpr Box kPicture{1792288, 612775, 5486400, 4114800};
constexpr Box kPictureText{1792288, 5367338, 5486400, 804862};
constexpr Box kVerticalTitle{6629400, 274638, 2057400, 5851525};
constexpr Box kVerticalText{457200, 274638, 6019800, 5851525};

constexpr LevelStyle kEmptyStyle{0};

const Placeholder kLayout1[] = {
    {2, "Title 1", "ctrTitle", nullptr, nullptr, -1, &kTitleSlideTitle, nullptr, nullptr, &kEmptyStyle,
     Content::kTitle},
    {3, "Subtitle 2", "subTitle", nullptr, nullptr, 1, &kTitleSlideSubtitle, nullptr, nullptr, &kSubtitleLevels,
     Content::kSubtitle},
};
const Placeholder kLayout2[] = {
    {2, "Title 1", "title", nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr, Content::kTitle},
    {3, "Content Placeholder 2", nullptr, nullptr, nullptr, 1, nullptr, nullptr, nullptr, nullptr,
     Content::kFiveLevels},
};
const Placeholder kLayout3[] = {
    {2, "Title 1", "title", nullptr, nullptr, -1, &kSectionTitle, "t", nullptr, &kHeadingLevel, Content::kTitle},
    {3, "Text Placeholder 2", "body", nullptr, nullptr, 1, &kSectionText, "b", nullptr, &kGreyLevels,
     Content::kOneLevel},
};
const Placeholder kLayout4[] = {
    {2, "Title 1", "title", nullptr, nullptr, -1, nullptr, nullptr, nullptr, &kEmptyStyle, Content::kTitle},
    {3, "Content Placeholder 2", nullptr, "half", nullptr, 1, &kTwoLeft, nullptr, nullptr, &kFlat2800,
     Content::kFiveLevels},
    {4, "Content Placeholder 3", nullptr, "half", nullptr, 2, &kTwoRight, nullptr, nullptr, &kFlat2800,
     Content::kFiveLevels},
};
const Placeholder kLayout5[] = {
    {2, "Title 1", "title", nullptr, nullptr, -1, nullptr, nullptr, nullptr, &kOneLevelNoSize, Content::kTitle},
    {3, "Text Placeholder 2", "body", nullptr, nullptr, 1, &kCompareLeftText, "b", nullptr, &kBoldLevels,
     Content::kOneLevel},
    {4, "Content Placeholder 3", nullptr, "half", nullptr, 2, &kCompareLeft, nullptr, nullptr, &kFlat2400,
     Content::kFiveLevels},
    {5, "Text Placeholder 4", "body", "quarter", nullptr, 3, &kCompareRightText, "b", nullptr, &kBoldLevels,
     Content::kOneLevel},
    {6, "Content Placeholder 5", nullptr, "quarter", nullptr, 4, &kCompareRight, nullptr, nullptr, &kFlat2400,
     Content::kFiveLevels},
};
const Placeholder kLayout6[] = {
    {2, "Title1", "title", nullptr, nullptr, -1, nullptr, nullptr, nullptr, &kEmptyStyle, Content::kTitle},
};
const Placeholder kLayout8[] = {
    {2, "Title1", "title", nullptr, nullptr, 0, &kCaptionTitleBox, "b", nullptr, &kCaptionTitle, Content::kTitle},
    {3, "Content Placeholder 2", nullptr, nullptr, nullptr, 1, &kCaptionContent, nullptr, nullptr, &kFlat3200,
     Content::kFiveLevels},
    {4, "Text Placeholder 3", "body", "half", nullptr, 2, &kCaptionText, nullptr, nullptr, &kSmallLevels,
     Content::kOneLevel},
};
const Placeholder kLayout9[] = {
    {2, "Title1", "title", nullptr, nullptr, 0, &kPictureTitle, "b", nullptr, &kCaptionTitle, Content::kTitle},
    {3, "Picture PlaceHolder 2", "pic", nullptr, nullptr, 1, &kPicture, nullptr, nullptr, &kPictureLevels,
     Content::kEmpty},
    {4, "Text Placeholder 3", "body", "half", nullptr, 2, &kPictureText, nullptr, nullptr, &kSmallLevels,
     Content::kOneLevel},
};
const Placeholder kLayout10[] = {
    {2, "Title1", "title", nullptr, nullptr, -1, nullptr, nullptr, nullptr, &kEmptyStyle, Content::kTitle},
    {3, "Vertical Text Placeholder 2", "body", nullptr, "vert", 1, nullptr, nullptr, "eaVert", &kEmptyStyle,
     Content::kFiveLevels},
};
const Placeholder kLayout11[] = {
    {2, "Vertical Title1", "title", nullptr, "vert", 0, &kVerticalTitle, nullptr, "eaVert", &kEmptyStyle,
     Content::kTitle},
    {3, "Vertical Text Placeholder 2", "body", nullptr, "vert", 1, &kVerticalText, nullptr, "eaVert", &kEmptyStyle,
     Content::kFiveLevels},
};

struct LayoutShapes {
    const Placeholder* shapes;
    int count;
};

template <size_t N>
constexpr LayoutShapes Shapes(const Placeholder (&shapes)[N])
{
    return {shapes, static_cast<int>(N)};
}

// By layout number 1 to 11; 7 (blank) has only the footer placeholders.
const LayoutShapes kLayouts[] = {
    Shapes(kLayout1), Shapes(kLayout2), Shapes(kLayout3), Shapes(kLayout4),  Shapes(kLayout5),  Shapes(kLayout6),
    {nullptr, 0},     Shapes(kLayout8), Shapes(kLayout9), Shapes(kLayout10), Shapes(kLayout11),
};

constexpr Box kMasterTitle{457200, 274638, 8229600, 1143000};
constexpr Box kMasterBody{457200, 1600200, 8229600, 4525963};
constexpr Box kMasterDate{457200, 6356350, 2133600, 365125};
constexpr Box kMasterFooter{3124200, 6356350, 2895600, 365125};
constexpr Box kMasterNumber{6553200, 6356350, 2133600, 365125};

const Placeholder kMasterShapes[] = {
    {2, "Title 1", "title", nullptr, nullptr, -1, &kMasterTitle, "ctr", "horz", &kEmptyStyle, Content::kTitle},
    {3, "Text Placeholder 2", "body", nullptr, nullptr, 1, &kMasterBody, nullptr, "horz", &kEmptyStyle,
     Content::kFiveLevels},
    {4, "Date Placeholder 3", "dt", "half", nullptr, 2, &kMasterDate, "ctr", "horz", &kFooterLeft, Content::kDate},
    {5, "Footer Placeholder 4", "ftr", "quarter", nullptr, 3, &kMasterFooter, "ctr", "horz", &kFooterCentre,
     Content::kEmpty},
    {6, "Slide Number Placeholder 5", "sldNum", "quarter", nullptr, 4, &kMasterNumber, "ctr", "horz", &kFooterRight,
     Content::kNumber},
};

constexpr Box kNotesHeader{0, 0, 2971800, 457200};
constexpr Box kNotesDate{3884613, 0, 2971800, 457200};
constexpr Box kNotesImage{1143000, 685800, 4572000, 3429000};
constexpr Box kNotesBody{685800, 4343400, 5486400, 4114800};
constexpr Box kNotesFooter{0, 8685213, 2971800, 457200};
constexpr Box kNotesNumber{3884613, 8685213, 2971800, 457200};

const Placeholder kNotesMasterShapes[] = {
    {2, "Header PlaceHolder 1", "hdr", "quarter", nullptr, -1, &kNotesHeader, nullptr, "horz", &kNotesLevel,
     Content::kEmpty},
    {3, "Date Placeholder 2", "dt", nullptr, nullptr, 1, &kNotesDate, nullptr, "horz", &kNotesLevel, Content::kEmpty},
    {4, "Slide Image Placeholder 3", "sldImg", nullptr, nullptr, 2, &kNotesImage, nullptr, "horz", &kNotesLevel,
     Content::kEmpty},
    {5, "Notes Placeholder 4", "body", "quarter", nullptr, 3, &kNotesBody, nullptr, "horz", &kNotesLevel,
     Content::kEmpty},
    {6, "Footer Placeholder 5", "ftr", "quarter", nullptr, 4, &kNotesFooter, nullptr, "horz", &kNotesLevel,
     Content::kEmpty},
    {7, "Slide Number Placeholder6", "sldNum", "quarter", nullptr, 5, &kNotesNumber, nullptr, "horz", &kNotesLevel,
     Content::kEmpty},
};

// The field ids of the date and slide number: one pair for layouts, one for masters.
struct FieldIds {
    const char* date;
    const char* number;
};
constexpr FieldIds kLayoutFields{"{4E2A0640-D55D-49AB-BE71-95CE015E007B}", "{0A2ECFA0-BEA7-45D1-BB8F-060EF80CCB2E}"};
constexpr FieldIds kMasterFields{"{5C1A2B81-1DA3-497E-83CD-70D401AD2C06}", "{9CD56DC7-0AF8-4C3E-9120-C82FF52A6C0B}"};

// How a kind of part writes its placeholders.
struct PartKind {
    bool masterShape;  // "a:prstGeom" rect and the master's insets
    bool listStyles;   // "a:lstStyle" written
    const FieldIds* fields;
};

std::string LevelName(int level) { return "a:lvl" + std::to_string(level) + "pPr"; }

void TintedText(CTqXmlWriter& writer, CTqXmlElement* runDefaults)
{
    CTqXmlElement* fill = writer.createElement(runDefaults, "a:solidFill", 0);
    CTqXmlElement* colour = writer.createElement(fill, "a:schemeClr", 0);
    writer.createAttribute(colour, "val", "tx1");
    writer.createAttribute(writer.createElement(colour, "a:tint", 0), "val", "75000");
}

// `createLayoutlstStyle`: the list style of one placeholder.
void createLayoutlstStyle(CTqXmlWriter& writer, CTqXmlElement* body, const LevelStyle* style)
{
    CTqXmlElement* list = writer.createElement(body, "a:lstStyle", 0);
    for (int level = 1; style != nullptr && level <= style->levels; ++level) {
        CTqXmlElement* properties = writer.createElement(list, LevelName(level).c_str(), 0);
        if (style->flat) {
            writer.createAttribute(properties, "marL", "0");
            writer.createAttribute(properties, "indent", "0");
            writer.createAttribute(properties, "defTabSz", "0");
        } else if (style->margins) {
            writer.createAttribute(properties, "marL", (level - 1) * kLevelIndent, kDecimal);
            writer.createAttribute(properties, "indent", "0");
        }
        if (style->align != nullptr) {
            writer.createAttribute(properties, "algn", style->align);
        }
        if (style->noBullet) {
            writer.createElement(properties, "a:buNone", 0);
        }
        CTqXmlElement* run = writer.createElement(properties, "a:defRPr", 0);
        const int size = style->sizes[level < 4 ? level - 1 : 3];
        if (size != 0) {
            writer.createAttribute(run, "sz", size, kDecimal);
        }
        if (style->bold) {
            writer.createAttribute(run, "b", "1");
        }
        if (style->allCaps) {
            writer.createAttribute(run, "cap", "all");
        }
        if (style->tinted) {
            TintedText(writer, run);
        }
    }
}

void KoreanRun(CTqXmlWriter& writer, CTqXmlElement* parent, const char* name, bool prompt)
{
    CTqXmlElement* run = writer.createElement(parent, name, 0);
    writer.createAttribute(run, "lang", "ko-KR");
    writer.createAttribute(run, "altLang", "en-US");
    if (prompt) {
        writer.createAttribute(run, "dirty", "0");
        writer.createAttribute(run, "smtClean", "0");
    }
}

void PromptRun(CTqXmlWriter& writer, CTqXmlElement* paragraph, const char* text)
{
    CTqXmlElement* run = writer.createElement(paragraph, "a:r", 0);
    KoreanRun(writer, run, "a:rPr", true);
    writer.createElement(run, "a:t", 0)->setContent(text);
}

void EndParagraph(CTqXmlWriter& writer, CTqXmlElement* paragraph)
{
    KoreanRun(writer, paragraph, "a:endParaRPr", false);
}

void Field(CTqXmlWriter& writer, CTqXmlElement* paragraph, const char* id, const char* type)
{
    CTqXmlElement* field = writer.createElement(paragraph, "a:fld", 0);
    writer.createAttribute(field, "id", id);
    writer.createAttribute(field, "type", type);
    KoreanRun(writer, field, "a:rPr", true);
    CTqXmlElement* text = writer.createElement(field, "a:t", 0);
    if (type[0] == 'd') {
        text->setContent("2007-07-13");
    } else {
        text->setUnicodeContent(kNumberOpen);
        text->addContent("#");
        text->addUnicodeContent(kNumberClose);
    }
}

// `createLayoutTxBodyp`: the placeholder's paragraphs.
void createLayoutTxBodyp(CTqXmlWriter& writer, CTqXmlElement* body, Content content, const FieldIds& fields)
{
    static const char* const kLevelPrompts[] = {"Click to edit Master text styles", "Second level", "Third level",
                                                "Fourth level", "Fifth level"};
    CTqXmlElement* paragraph = writer.createElement(body, "a:p", 0);
    switch (content) {
        case Content::kTitle: PromptRun(writer, paragraph, "Click to edit Master title style"); break;
        case Content::kSubtitle: PromptRun(writer, paragraph, "Click to edit Master subtitle style"); break;
        case Content::kFiveLevels:
        case Content::kOneLevel:
            for (int level = 0; level < (content == Content::kFiveLevels ? 5 : 1); ++level) {
                if (level > 0) {
                    paragraph = writer.createElement(body, "a:p", 0);
                }
                writer.createAttribute(writer.createElement(paragraph, "a:pPr", 0), "lvl", level, kDecimal);
                PromptRun(writer, paragraph, kLevelPrompts[level]);
            }
            if (content == Content::kOneLevel) {
                return;
            }
            break;
        case Content::kDate: Field(writer, paragraph, fields.date, "datetimeFigureOut"); break;
        case Content::kNumber: Field(writer, paragraph, fields.number, "slidenum"); break;
        case Content::kEmpty: break;
    }
    EndParagraph(writer, paragraph);
}

// `createLayoutnvSpPr`: the placeholder's name, lock and kind.
void createLayoutnvSpPr(CTqXmlWriter& writer, CTqXmlElement* shape, const Placeholder& placeholder)
{
    CTqXmlElement* properties = writer.createElement(shape, "p:nvSpPr", 0);
    CTqXmlElement* name = writer.createElement(properties, "p:cNvPr", 0);
    writer.createAttribute(name, "id", placeholder.id, kDecimal);
    writer.createAttribute(name, "name", placeholder.name);
    CTqXmlElement* locks = writer.createElement(writer.createElement(properties, "p:cNvSpPr", 0), "a:spLocks", 0);
    writer.createAttribute(locks, "noGrp", "1");
    CTqXmlElement* kind = writer.createElement(writer.createElement(properties, "p:nvPr", 0), "p:ph", 0);
    if (placeholder.type != nullptr) {
        writer.createAttribute(kind, "type", placeholder.type);
    }
    if (placeholder.orient != nullptr) {
        writer.createAttribute(kind, "orient", placeholder.orient);
    }
    if (placeholder.size != nullptr) {
        writer.createAttribute(kind, "sz", placeholder.size);
    }
    if (placeholder.idx >= 0) {
        writer.createAttribute(kind, "idx", placeholder.idx, kDecimal);
    }
}

// `createLayoutspPr`: the placeholder's box, when it has its own.
void createLayoutspPr(CTqXmlWriter& writer, CTqXmlElement* shape, const Placeholder& placeholder, bool master)
{
    CTqXmlElement* properties = writer.createElement(shape, "p:spPr", 0);
    if (placeholder.box != nullptr) {
        CTqXmlElement* transform = writer.createElement(properties, "a:xfrm", 0);
        CTqXmlElement* offset = writer.createElement(transform, "a:off", 0);
        writer.createAttribute(offset, "x", placeholder.box->x, kDecimal);
        writer.createAttribute(offset, "y", placeholder.box->y, kDecimal);
        CTqXmlElement* extent = writer.createElement(transform, "a:ext", 0);
        writer.createAttribute(extent, "cx", placeholder.box->cx, kDecimal);
        writer.createAttribute(extent, "cy", placeholder.box->cy, kDecimal);
    }
    if (master) {
        CTqXmlElement* geometry = writer.createElement(properties, "a:prstGeom", 0);
        writer.createAttribute(geometry, "prst", "rect");
        writer.createElement(geometry, "a:avLst", 0);
    }
}

// `createLayoutTxBodyPr`: the text body's anchor, direction and (on masters) insets.
void createLayoutTxBodyPr(CTqXmlWriter& writer, CTqXmlElement* body, const Placeholder& placeholder, bool master)
{
    CTqXmlElement* properties = writer.createElement(body, "a:bodyPr", 0);
    if (placeholder.vert != nullptr) {
        writer.createAttribute(properties, "vert", placeholder.vert);
    }
    if (master) {
        writer.createAttribute(properties, "lIns", "91440");
        writer.createAttribute(properties, "tIns", "45720");
        writer.createAttribute(properties, "rIns", "91440");
        writer.createAttribute(properties, "bIns", "45720");
        writer.createAttribute(properties, "rtlCol", "0");
    }
    if (placeholder.anchor != nullptr) {
        writer.createAttribute(properties, "anchor", placeholder.anchor);
    }
}

void WritePlaceholder(CTqXmlWriter& writer, CTqXmlElement* tree, const Placeholder& placeholder, const PartKind& kind,
                      bool autofit)
{
    CTqXmlElement* shape = writer.createElement(tree, "p:sp", 0);
    createLayoutnvSpPr(writer, shape, placeholder);
    createLayoutspPr(writer, shape, placeholder, kind.masterShape);
    CTqXmlElement* body = writer.createElement(shape, "p:txBody", 0);
    createLayoutTxBodyPr(writer, body, placeholder, kind.masterShape);
    if (autofit) {
        writer.createElement(body->getChildElement(0), "a:normAutofit", 0);
    }
    if (kind.listStyles) {
        createLayoutlstStyle(writer, body, placeholder.style == &kEmptyStyle ? nullptr : placeholder.style);
    }
    createLayoutTxBodyp(writer, body, placeholder.content, *kind.fields);
}

// The date, footer and slide-number placeholders every layout ends with, ids from `id`.
void WriteFooterPlaceholders(CTqXmlWriter& writer, CTqXmlElement* tree, int id, const PartKind& kind)
{
    static const char* const kNames[] = {"Date Placeholder ", "Footer Placeholder ", "Slide Number Placeholder "};
    static const char* const kTypes[] = {"dt", "ftr", "sldNum"};
    static const char* const kSizes[] = {"half", "quarter", "quarter"};
    static const Content kContents[] = {Content::kDate, Content::kEmpty, Content::kNumber};
    for (int i = 0; i < 3; ++i) {
        const std::string name = kNames[i] + std::to_string(id + i - 1);
        const Placeholder placeholder{id + i,  name.c_str(), kTypes[i], kSizes[i],    nullptr,     10 + i,
                                      nullptr, nullptr,      nullptr,   &kEmptyStyle, kContents[i]};
        WritePlaceholder(writer, tree, placeholder, kind, false);
    }
}

void WriteLevel(CTqXmlWriter& writer, CTqXmlElement* style, int level, const char* align, int margin, int indent)
{
    CTqXmlElement* properties = writer.createElement(style, LevelName(level).c_str(), 0);
    if (level > 1) {
        writer.createAttribute(properties, "lvl", level - 1, kDecimal);
    }
    if (align != nullptr) {
        writer.createAttribute(properties, "algn", align);
    }
    writer.createAttribute(properties, "marL", margin, kDecimal);
    writer.createAttribute(properties, "indent", indent, kDecimal);
    writer.createAttribute(properties, "defTabSz", "914400");
}

CTqXmlElement* LastLevel(CTqXmlElement* style) { return style->getChildElement(style->childCount() - 1); }

void WriteBullet(CTqXmlWriter& writer, CTqXmlElement* level, uint16_t character)
{
    CTqXmlElement* bullet = writer.createElement(level, "a:buChar", 0);
    CTqXmlAttNode* text = CTqXmlWriter::createAttribute("char");
    text->setUnicodeText(character);
    bullet->addAttributeNode(text);
}

void WriteBodyStyle(CTqXmlWriter& writer, CTqXmlElement* styles)
{
    struct BodyLevel {
        int margin, indent;
        uint16_t bullet;
        int size;  // 0 none
    };
    static const BodyLevel kBody[] = {{342900, -342900, kBlackCircle, 3200},
                                      {742950, -285750, '-', 2800},
                                      {1143000, -228600, kBlackCircle, 2400},
                                      {1600200, -228600, '-', 2000},
                                      {2057400, -228600, kRightGuillemet, 0}};
    CTqXmlElement* style = writer.createElement(styles, "p:bodyStyle", 0);
    for (int i = 0; i < 5; ++i) {
        const BodyLevel& body = kBody[i];
        WriteLevel(writer, style, i + 1, i == 0 ? "l" : nullptr, body.margin, body.indent);
        CTqXmlElement* level = LastLevel(style);
        if (i == 0) {
            CTqXmlElement* before = writer.createElement(level, "a:spcBef", 0);
            writer.createAttribute(writer.createElement(before, "a:spcPct", 0), "val", "20000");
            pptx_parts::GulimFace(writer, level, "a:buFont");
        }
        WriteBullet(writer, level, body.bullet);
        if (i == 0) {
            pptx_parts::StandardRunDefaults(writer, level, body.size);
            continue;
        }
        CTqXmlElement* run = pptx_parts::KoreanRunDefaults(writer, level, true);
        if (body.size != 0) {
            writer.createAttribute(run, "sz", body.size, kDecimal);
        }
    }
}

}  // namespace pptx_placeholders

int CPptxWriter::createLayoutSldShapes(CTqXmlElement* tree, int layoutNumber, int sourceType)
{
    if (tree == nullptr || writer == nullptr || layoutNumber < 1 || layoutNumber > 12) {
        return 0;
    }
    // A custom layout shows a title only, one of vertical title, text and chart nothing.
    const int shown = layoutNumber != 12 ? layoutNumber : (sourceType == 18 ? 7 : 6);
    const pptx_placeholders::PartKind kind{false, shown != 2 && shown != 7, &pptx_placeholders::kLayoutFields};
    const pptx_placeholders::LayoutShapes& shapes = pptx_placeholders::kLayouts[shown - 1];
    for (int i = 0; i < shapes.count; ++i) {
        pptx_placeholders::WritePlaceholder(*writer, tree, shapes.shapes[i], kind, false);
    }
    pptx_placeholders::WriteFooterPlaceholders(*writer, tree, shapes.count + 2, kind);
    return 1;
}

int CPptxWriter::createMstSldShapes(CTqXmlElement* tree)
{
    if (tree == nullptr || writer == nullptr) {
        return 0;
    }
    const pptx_placeholders::PartKind kind{true, true, &pptx_placeholders::kMasterFields};
    for (const pptx_placeholders::Placeholder& placeholder : pptx_placeholders::kMasterShapes) {
        // The title and body shrink their text to fit.
        pptx_placeholders::WritePlaceholder(*writer, tree, placeholder, kind, placeholder.idx <= 1);
    }
    return 1;
}

int CPptxWriter::createNoteMasterSpTree(CTqXmlElement* tree)
{
    if (tree == nullptr || writer == nullptr || createSpTreeGroupPro(tree) == 0) {
        return 0;
    }
    const pptx_placeholders::PartKind kind{true, true, &pptx_placeholders::kLayoutFields};
    for (const pptx_placeholders::Placeholder& placeholder : pptx_placeholders::kNotesMasterShapes) {
        pptx_placeholders::WritePlaceholder(*writer, tree, placeholder, kind, false);
    }
    return 1;
}

int CPptxWriter::createTxStyles(CTqXmlElement* master)
{
    if (master == nullptr || writer == nullptr) {
        return 0;
    }
    CTqXmlWriter& xml = *writer;
    CTqXmlElement* styles = xml.createElement(master, "p:txStyles", 0);
    CTqXmlElement* title = xml.createElement(styles, "p:titleStyle", 0);
    pptx_placeholders::WriteLevel(xml, title, 1, "ctr", 0, 0);
    xml.createElement(pptx_placeholders::LastLevel(title), "a:buNone", 0);
    pptx_parts::StandardRunDefaults(xml, pptx_placeholders::LastLevel(title), 4400);
    pptx_placeholders::WriteBodyStyle(xml, styles);
    pptx_parts::WritePlainLevels(xml, xml.createElement(styles, "p:otherStyle", 0));
    return 1;
}

int CPptxWriter::createNoteMasterSlide(CTqXmlElement* root)
{
    if (root == nullptr || writer == nullptr) {
        return 0;
    }
    CTqXmlElement* slide = writer->createElement(root, "p:cSld", 0);
    CTqXmlElement* reference = writer->createElement(writer->createElement(slide, "p:bg", 0), "p:bgRef", 0);
    writer->createAttribute(reference, "idx", "1001");
    writer->createAttribute(writer->createElement(reference, "a:schemeClr", 0), "val", "bg1");
    return createNoteMasterSpTree(writer->createElement(slide, "p:spTree", 0));
}

// Nine plain levels of 12-point theme text.
int CPptxWriter::createNotesStyle(CTqXmlElement* root)
{
    if (root == nullptr || writer == nullptr) {
        return 0;
    }
    CTqXmlWriter& xml = *writer;
    CTqXmlElement* style = xml.createElement(root, "p:notesStyle", 0);
    for (int level = 1; level <= pptx_placeholders::kAllLevels; ++level) {
        CTqXmlElement* properties = xml.createElement(style, pptx_placeholders::LevelName(level).c_str(), 0);
        xml.createAttribute(properties, "marL", (level - 1) * pptx_placeholders::kLevelIndent,
                            pptx_placeholders::kDecimal);
        xml.createAttribute(properties, "algn", "l");
        xml.createAttribute(properties, "defTabSz", "914400");
        // Notes read left to right: a right-to-left default would turn every note around.
        xml.createAttribute(properties, "rtl", "0");
        for (const char* breaking : {"eaLnBrk", "latinLnBrk", "hangingPunct"}) {
            xml.createAttribute(properties, breaking, "1");
        }
        CTqXmlElement* run = xml.createElement(properties, "a:defRPr", 0);
        xml.createAttribute(run, "sz", "1200");
        xml.createAttribute(run, "kern", "1200");
        CTqXmlElement* fill = xml.createElement(run, "a:solidFill", 0);
        xml.createAttribute(xml.createElement(fill, "a:schemeClr", 0), "val", "tx1");
        for (const auto& [name, face] : {std::pair{"a:latin", "+mn-lt"}, {"a:ea", "+mn-ea"}, {"a:cs", "+mn-cs"}}) {
            xml.createAttribute(xml.createElement(run, name, 0), "typeface", face);
        }
    }
    return 1;
}
