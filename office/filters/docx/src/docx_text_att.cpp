#include "docx_kinds.h"
#include "docx/docx_text_att.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "docx/docx_loader.h"
#include "docx/docx_style_att.h"
#include "ebase/tq_text.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

const char* const kFontAttributes[CDocxrFonts::kSlots] = {"w:ascii", "w:eastAsia", "w:hAnsi"};
const char* const kThemeAttributes[CDocxrFonts::kSlots] = {"w:asciiTheme", "w:eastAsiaTheme", "w:hAnsiTheme"};

// A theme tint or shade: a byte in hexadecimal, else none (-1). A larger number is no byte
// of it: 0x100 cut to its low byte would tint the colour to white.
int32_t ThemeByte(const char* value)
{
    const int32_t read = DocxHex(value, -1);
    return read >= 0 && read <= 0xFF ? read : -1;
}

// The flag on (1) or off (0), as the element's first attribute says.
void OnOff(uint8_t& flag, const TQ_XML_Parser_Callback_Info* info) { flag = DocxOnOff(info); }

}  // namespace

CDocxrFonts::CDocxrFonts()
{
    std::memset(names, 0, sizeof(names));
    std::memset(themes, 0, sizeof(themes));
    hint[0] = 0;
}

void CDocxrFonts::settingFontdata(const CDocxrFonts* source)
{
    if (source == nullptr) {
        return;
    }
    for (int s = 0; s < kSlots; ++s) {
        if (source->hasName(s)) {
            std::memcpy(names[s], source->names[s], sizeof(names[s]));
            themes[s][0] = 0;
        }
    }
    // A theme font named closer to the text than an inherited name replaces that name, as a
    // name replaces an inherited theme font: a heading style's theme face over its base's.
    for (int s = 0; s < kSlots; ++s) {
        if (source->themes[s][0] != 0) {
            std::memcpy(themes[s], source->themes[s], sizeof(themes[s]));
            if (!source->hasName(s)) {
                names[s][0] = 0;
            }
        }
    }
    std::memcpy(hint, source->hint, sizeof(hint));
}

void CDocxrFonts::readFonts(const TQ_XML_Parser_Callback_Info* info)
{
    for (int s = 0; s < kSlots; ++s) {
        if (const char* v = TqXmlAttribute(info, kFontAttributes[s])) {
            DocxUtf16Name(names[s], kNameUnits, v);
        }
        if (const char* v = TqXmlAttribute(info, kThemeAttributes[s])) {
            DocxCopyText(themes[s], v);
        }
    }
    DocxCopyText(hint, TqXmlAttribute(info, "w:hint"));
}

CDocxTextAtt::CDocxTextAtt() = default;

CDocxTextAtt::CDocxTextAtt(CDocxLoader* owner, bool inherit) : loader(owner)
{
    if (!inherit || loader == nullptr) {
        return;
    }
    const CDocxStyleAtt* base = loader->inheritedStyle(false);
    if (base != nullptr) {
        setData(base->textAtt);
    }
}

CDocxTextAtt::~CDocxTextAtt()
{
    delete shading;
    delete readingFonts;
}

int CDocxTextAtt::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kRunProperties) {
        readTextAttritue(info);
    }
    return 1;
}

int CDocxTextAtt::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(info->element->name, "w:rFonts") == 0 && readingFonts != nullptr) {
        fonts.settingFontdata(readingFonts);
        delete readingFonts;
        readingFonts = nullptr;
    }
    return 1;
}

void CDocxTextAtt::readTextAttritue(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = info->element->name;
    info->handler = this;
    info->word1 = kRunProperties;
    if (std::strcmp(name, "w:rStyle") == 0) {
        const char* id = TqXmlAttribute(info, "w:val");
        if (id == nullptr) {
            return;
        }
        if (loader != nullptr) {
            if (const CDocxStyleAtt* style = loader->getDocSTD(id); style != nullptr) {
                setData(style->textAtt);
            }
        }
        DocxCopyText(styleId, id);
        styleIdSet = 1;
    } else if (std::strcmp(name, "w:rFonts") == 0) {
        if (info->element->attributes != nullptr && info->element->attributes[0] != nullptr) {
            delete readingFonts;
            readingFonts = new CDocxrFonts();
            readingFonts->readFonts(info);
            info->flags |= kTqXmlWantEnd;
        }
    } else if (std::strcmp(name, "w:color") == 0) {
        if (const char* v = TqXmlAttribute(info, "w:val")) {
            DocxCopyText(color, v);
            colorSet = 1;
            DocxCopyText(themeColor, TqXmlAttribute(info, "w:themeColor"));
            const char* tint = TqXmlAttribute(info, "w:themeTint");
            const char* shade = TqXmlAttribute(info, "w:themeShade");
            themeTint = ThemeByte(tint);
            themeShade = ThemeByte(shade);
        }
    } else if (std::strcmp(name, "w:highlight") == 0) {
        if (const char* v = TqXmlAttribute(info, "w:val")) {
            DocxCopyText(highlight, v);
            highlightSet = 1;
        }
    } else if (std::strcmp(name, "w:sz") == 0) {
        if (const char* v = DocxFirstAttribute(info, "w:val")) {
            size = std::clamp(DocxDecimal(v), 0, kLargestSize);
            sizeSet = 1;
        }
    } else if (std::strcmp(name, "w:spacing") == 0) {
        if (const char* v = DocxFirstAttribute(info, "w:val")) {
            spacing = DocxDecimal(v);
            spacingSet = 1;
        }
    } else if (std::strcmp(name, "w:b") == 0) {
        OnOff(bold, info);
        boldSet = 1;
    } else if (std::strcmp(name, "w:i") == 0) {
        OnOff(italic, info);
    } else if (std::strcmp(name, "w:caps") == 0) {
        OnOff(caps, info);
    } else if (std::strcmp(name, "w:smallCaps") == 0) {
        OnOff(smallCaps, info);
    } else if (std::strcmp(name, "w:vanish") == 0) {
        OnOff(vanish, info);
    } else if (std::strcmp(name, "w:shadow") == 0) {
        OnOff(shadow, info);
    } else if (std::strcmp(name, "w:outline") == 0) {
        OnOff(outline, info);
    } else if (std::strcmp(name, "w:emboss") == 0) {
        OnOff(emboss, info);
    } else if (std::strcmp(name, "w:imprint") == 0) {
        OnOff(imprint, info);
    } else if (std::strcmp(name, "w:strike") == 0 || std::strcmp(name, "w:dstrike") == 0) {
        OnOff(strike, info);
    } else if (std::strcmp(name, "w:u") == 0) {
        underline = 1;
        if (const char* v = DocxFirstAttribute(info, "w:val")) {
            if (std::strcmp(v, "none") == 0) {
                underline = 0;
            }
            DocxCopyText(underlineType, v);
            underlineTypeSet = 1;
        }
    } else if (std::strcmp(name, "w:vertAlign") == 0) {
        const char* v = TqXmlAttribute(info, "w:val");
        vertAlign = DocxEquals(v, "superscript") ? 1 : DocxEquals(v, "subscript") ? 2 : vertAlign;
        vertAlignSet = 1;
    } else if (std::strcmp(name, "w:shd") == 0) {
        if (shading == nullptr) {
            shading = new CDocxShd();
        }
        shading->readShdInfo(info);
    } else if (std::strcmp(name, "w:w") == 0) {
        if (const char* v = TqXmlAttribute(info, "w:val")) {
            scale = DocxDecimal(v);
            scaleSet = 1;
        }
    } else if (std::strcmp(name, "w:del") == 0) {
        deleted = 1;
    } else if (std::strcmp(name, "w:rtl") == 0) {
        rtl = 1;
    }
}

namespace {

void TakeText(char* value, size_t capacity, uint8_t& mark, const char* source, uint8_t sourceMark)
{
    if (sourceMark != 0) {
        DocxCopyText(value, capacity, source);
        mark = 1;
    }
}

void TakeOn(uint8_t& flag, uint8_t source)
{
    if (source != 0) {
        flag = 1;
    }
}

}  // namespace

void CDocxTextAtt::takeColour(const CDocxTextAtt* s)
{
    if (s->colorSet == 0) {
        return;
    }
    TakeText(color, sizeof(color), colorSet, s->color, s->colorSet);
    std::memcpy(themeColor, s->themeColor, sizeof(themeColor));
    themeTint = s->themeTint;
    themeShade = s->themeShade;
}

void CDocxTextAtt::setData(const CDocxTextAtt* s)
{
    if (s == nullptr) {
        return;
    }
    DocxTakeSet(bold, boldSet, s->bold, s->boldSet);
    DocxTakeSet(size, sizeSet, s->size, s->sizeSet);
    DocxTakeSet(scale, scaleSet, s->scale, s->scaleSet);
    DocxTakeSet(vertAlign, vertAlignSet, s->vertAlign, s->vertAlignSet);
    DocxTakeSet(spacing, spacingSet, s->spacing, s->spacingSet);
    takeColour(s);
    TakeText(highlight, sizeof(highlight), highlightSet, s->highlight, s->highlightSet);
    TakeText(underlineType, sizeof(underlineType), underlineTypeSet, s->underlineType, s->underlineTypeSet);
    for (auto [flag, source] :
         {std::pair{&italic, s->italic}, std::pair{&caps, s->caps}, std::pair{&smallCaps, s->smallCaps},
          std::pair{&vanish, s->vanish}, std::pair{&shadow, s->shadow}, std::pair{&outline, s->outline},
          std::pair{&emboss, s->emboss}, std::pair{&imprint, s->imprint}, std::pair{&strike, s->strike},
          std::pair{&underline, s->underline}, std::pair{&deleted, s->deleted}, std::pair{&rtl, s->rtl}}) {
        TakeOn(*flag, source);
    }
    fonts.settingFontdata(&s->fonts);
}

void CDocxTextAtt::setDataFotBullet(const CDocxTextAtt* s)
{
    if (s == nullptr) {
        return;
    }
    auto missing = [](uint8_t mark) { return mark == 0; };
    if (missing(boldSet)) {
        DocxTakeSet(bold, boldSet, s->bold, s->boldSet);
    }
    if (missing(sizeSet)) {
        DocxTakeSet(size, sizeSet, s->size, s->sizeSet);
    }
    if (missing(scaleSet)) {
        DocxTakeSet(scale, scaleSet, s->scale, s->scaleSet);
    }
    if (missing(vertAlignSet)) {
        DocxTakeSet(vertAlign, vertAlignSet, s->vertAlign, s->vertAlignSet);
    }
    if (missing(spacingSet)) {
        DocxTakeSet(spacing, spacingSet, s->spacing, s->spacingSet);
    }
    if (missing(colorSet)) {
        takeColour(s);
    }
    if (missing(underlineTypeSet)) {
        TakeText(underlineType, sizeof(underlineType), underlineTypeSet, s->underlineType, s->underlineTypeSet);
    }
    for (auto [flag, source] :
         {std::pair{&italic, s->italic}, std::pair{&caps, s->caps}, std::pair{&smallCaps, s->smallCaps},
          std::pair{&shadow, s->shadow}, std::pair{&outline, s->outline}, std::pair{&emboss, s->emboss},
          std::pair{&imprint, s->imprint}, std::pair{&strike, s->strike}, std::pair{&underline, s->underline}}) {
        TakeOn(*flag, source);
    }
    fonts.settingFontdata(&s->fonts);
}
