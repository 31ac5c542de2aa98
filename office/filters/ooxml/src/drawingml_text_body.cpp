#include "ooxml/drawingml_text_body.h"

#include <cstdlib>
#include <cstring>

#include "ebase/tq_units.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::NamedCode;

constexpr NamedCode kHorizontalOverflows[] = {{"clip", 1}, {"overflow", 2}};
constexpr NamedCode kVerticalOverflows[] = {{"clip", 1}, {"ellipsis", 2}, {"overflow", 3}};
constexpr NamedCode kTextWarps[] = {
    {"textNoShape", 0},
    {"textPlain", 136},
    {"textStop", 137},
    {"textTriangle", 138},
    {"textTriangleInverted", 139},
    {"textChevron", 140},
    {"textChevronInverted", 141},
    {"textRingInside", 142},
    {"textRingOutside", 143},
    {"textArchUp", 144},
    {"textArchDown", 145},
    {"textCircle", 146},
    {"textButton", 147},
    {"textArchUpPour", 148},
    {"textArchDownPour", 149},
    {"textCirclePour", 150},
    {"textButtonPour", 151},
    {"textCurveUp", 152},
    {"textCurveDown", 153},
    {"textCascadeUp", 154},
    {"textCascadeDown", 155},
    {"textWave1", 156},
    {"textWave2", 157},
    {"textDoubleWave1", 158},
    {"textWave4", 159},
    {"textInflate", 160},
    {"textDeflate", 161},
    {"textInflateBottom", 162},
    {"textDeflateBottom", 163},
    {"textInflateTop", 164},
    {"textDeflateTop", 165},
    {"textDeflateInflate", 166},
    {"textDeflateInflateDeflate", 167},
    {"textFadeRight", 168},
    {"textFadeLeft", 169},
    {"textFadeUp", 170},
    {"textFadeDown", 171},
    {"textSlantUp", 172},
    {"textSlantDown", 173},
    {"textCanUp", 174},
    {"textCanDown", 175},
};
constexpr uint8_t kNoWarp = 255;  // no such name: the field is left

using ooxml_read::Is;

int32_t InsetTwips(const char* value) { return ooxml_read::EmuToTwips(std::atof(value)); }

void ReadBodyAttribute(BCOfficeXTextBodyProp& body, const char* name, const char* value)
{
    if (Is(name, "anchor")) {
        body.anchor = ooxml_read::CodeOf(value, ooxml_read::kTextAnchors, body.anchor);
    } else if (Is(name, "anchorCtr")) {
        body.anchorCtr = ooxml_read::Flag(value, body.anchorCtr);
    } else if (Is(name, "lIns")) {
        body.lIns = InsetTwips(value);
    } else if (Is(name, "tIns")) {
        body.tIns = InsetTwips(value);
    } else if (Is(name, "rIns")) {
        body.rIns = InsetTwips(value);
    } else if (Is(name, "bIns")) {
        body.bIns = InsetTwips(value);
    } else if (Is(name, "compatLnSpc")) {
        body.compatLnSpc = ooxml_read::Flag(value, body.compatLnSpc);
    } else if (Is(name, "forceAA")) {
        body.forceAA = ooxml_read::Flag(value, body.forceAA);
    } else if (Is(name, "fromWordArt")) {
        body.fromWordArt = ooxml_read::Flag(value, body.fromWordArt);
    } else if (Is(name, "numCol")) {
        body.numCol = TqAtoi(value);
    } else if (Is(name, "rot")) {
        body.rot = TqAtoi(value) / 60000;
    } else if (Is(name, "rtlCol")) {
        body.rtlCol = ooxml_read::Flag(value, body.rtlCol);
    } else if (Is(name, "spcCol")) {
        body.spcCol = TqAtoi(value);
    } else if (Is(name, "spcFirstLastPara")) {
        body.spcFirstLastPara = ooxml_read::Flag(value, body.spcFirstLastPara);
    } else if (Is(name, "upright")) {
        body.upright = ooxml_read::Flag(value, body.upright);
    } else if (Is(name, "vert")) {
        body.vert = ooxml_read::CodeOf(value, ooxml_read::kTextVerticals, body.vert);
    } else if (Is(name, "horzOverflow")) {
        body.horzOverflow = ooxml_read::CodeOf(value, kHorizontalOverflows, body.horzOverflow);
    } else if (Is(name, "vertOverflow")) {
        body.vertOverflow = ooxml_read::CodeOf(value, kVerticalOverflows, body.vertOverflow);
    } else if (Is(name, "wrap")) {
        body.wrap = Is(value, "square") ? 1 : 0;
    }
}

// The end call of a `t` asked for; anything else skipped.
void WantTextOrSkip(TQ_XML_Parser_Callback_Info* info)
{
    if (ooxml_read::Named(info, "t")) {
        info->flags |= kTqXmlWantEnd;
    } else {
        info->flags |= kTqXmlSkip;
    }
}

// The text of an ending `t` as UTF-16; false for another element or a text that gives none.
bool EndedText(const TQ_XML_Parser_Callback_Info* info, BString& text)
{
    return ooxml_read::Named(info, "t") && ooxml_read::Utf8Text(info->element->text, text);
}

}  // namespace

int FennikOfficeXTextWarpShape(const char* name)
{
    const uint8_t shape = ooxml_read::CodeOf(name, kTextWarps, kNoWarp);
    return shape == kNoWarp ? -1 : shape;
}

BCOfficeXTextBodyProp* FennikOfficeXMakeTextBodyProp(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    auto* body = new BCOfficeXTextBodyProp(package);
    for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
        ReadBodyAttribute(*body, a[0], a[1]);
    }
    return body;
}

int BCOfficeXTextBodyProp::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessTextBodyChildElement(info);
    }
    if (ooxml_read::Named(info, "normAutofit")) {
        autofit = 1;
        if (TqXmlAttribute(info, "fontScale") != nullptr) {
            fontScale = ooxml_read::Int(info, "fontScale");
        }
        if (TqXmlAttribute(info, "lnSpcReduction") != nullptr) {
            lnSpcReduction = ooxml_read::Int(info, "lnSpcReduction");
        }
    } else if (ooxml_read::Named(info, "spAutoFit")) {
        autofit = 2;
    } else if (ooxml_read::Named(info, "prstTxWarp")) {
        const int shape = FennikOfficeXTextWarpShape(TqXmlAttribute(info, "prst"));
        prstTxWarp = shape >= 0 ? static_cast<uint8_t>(shape) : prstTxWarp;
        info->word2 = kTextWarp;
    } else {
        // The no-autofit mark, `scene3d`, `sp3d`, the flat-text setting and `extLst`.
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int BCOfficeXTextBodyProp::ProcessTextBodyChildElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kTextWarp && ooxml_read::Named(info, "avLst")) {
        info->word2 = kTextWarp;
    } else if (info->word2 == kTextWarp && ooxml_read::Named(info, "gd")) {
        info->word2 = 0;
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int BCOfficeXTextParagraph::ParagraphTextRun::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (ooxml_read::Named(info, "rPr")) {
        rPr.reset(FennikOfficeXMakeTextRunProp(paragraph->package, info));
        ooxml_read::HandChildrenTo(info, rPr.get());
    } else {
        WantTextOrSkip(info);
    }
    return 1;
}

int BCOfficeXTextParagraph::ParagraphTextRun::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    BString more;
    if (EndedText(info, more)) {
        text += more;
    }
    return 1;
}

BCOfficeXTextParagraph::BCOfficeXTextParagraph(FennikPackage* p) : package(p) {}

BCOfficeXTextParagraph::~BCOfficeXTextParagraph() = default;

int BCOfficeXTextParagraph::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    if (Is(name, "r") || Is(name, "br")) {
        runs.push_back(std::make_unique<ParagraphTextRun>(this));
        runs.back()->lineBreak = Is(name, "br") ? 1 : 0;
        ooxml_read::HandChildrenTo(info, runs.back().get());
    } else if (Is(name, "fld")) {
        field = std::make_unique<BCOfficeXTextField>(package);
        // A paragraph of more runs than 16 bits count keeps its field at the last it can name.
        const size_t before = runs.empty() ? 0 : runs.size() - 1;
        field->position = static_cast<int16_t>(before > INT16_MAX ? INT16_MAX : before);
        ooxml_read::Utf8Text(TqXmlAttribute(info, "id"), field->id);
        ooxml_read::Utf8Text(TqXmlAttribute(info, "type"), field->type);
        ooxml_read::HandChildrenTo(info, field.get());
    } else if (Is(name, "pPr")) {
        pPr.reset(FennikOfficeXMakeParagraphStyle(package, info));
    } else if (Is(name, "endParaRPr")) {
        endParaRPr.reset(FennikOfficeXMakeTextRunProp(package, info));
        ooxml_read::HandChildrenTo(info, endParaRPr.get());
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

BCOfficeXTextField::~BCOfficeXTextField() = default;

int BCOfficeXTextField::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (ooxml_read::Named(info, "pPr")) {
        pPr.reset(FennikOfficeXMakeParagraphStyle(package, info));
    } else if (ooxml_read::Named(info, "rPr")) {
        rPr.reset(FennikOfficeXMakeTextRunProp(package, info));
        ooxml_read::HandChildrenTo(info, rPr.get());
    } else {
        WantTextOrSkip(info);
    }
    return 1;
}

int BCOfficeXTextField::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    BString more;
    if (!EndedText(info, more)) {
        return 1;
    }
    // A master's slide number is written as a mark with "#" second ("<#>").
    if (type == "slidenum" && more.at(1).unicode == '#') {
        text = "#";
    } else {
        text += more;
    }
    return 1;
}

BCOfficeXShapeText::BCOfficeXShapeText(FennikPackage* p) : package(p) {}

BCOfficeXShapeText::~BCOfficeXShapeText() = default;

int BCOfficeXShapeText::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    if (Is(name, "bodyPr")) {
        bodyPr.reset(FennikOfficeXMakeTextBodyProp(package, info));
        ooxml_read::HandChildrenTo(info, bodyPr.get());
    } else if (Is(name, "lstStyle")) {
        lstStyle = std::make_unique<BCOfficeXTextStyle>(package);
        ooxml_read::HandChildrenTo(info, lstStyle.get());
    } else if (Is(name, "p")) {
        paragraphs.push_back(std::make_unique<BCOfficeXTextParagraph>(package));
        ooxml_read::HandChildrenTo(info, paragraphs.back().get());
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

void FennikOfficeXInstallTextBodyReader()
{
    gFennikOfficeXShapeTextReader.make = [](FennikPackage* package, TQ_XML_Parser_Callback_Info* info) {
        auto* text = new BCOfficeXShapeText(package);
        ooxml_read::HandChildrenTo(info, text);
        return text;
    };
    gFennikOfficeXShapeTextReader.destroy = [](BCOfficeXShapeText* text) { delete text; };
}
