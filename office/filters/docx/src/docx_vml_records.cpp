// The attribute and child readers of the VML drawing records: values copied as they stand,
// lengths into twips, texts cut to their fields at a whole character.
#include "docx_kinds.h"
#include "docx/docx_vml.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "docx/docx_util.h"
#include "ooxml/vml_drawing.h"

namespace {

const char* Text(const char* value) { return value != nullptr ? value : ""; }

// Each attribute pair of the element in turn.
template <typename Reader>
void EachAttribute(const TQ_XML_Parser_Callback_Info* info, Reader read)
{
    const char** a = info->element->attributes;
    for (int i = 0; a != nullptr && a[i] != nullptr && a[i + 1] != nullptr; i += 2) {
        read(a[i], a[i + 1]);
    }
}

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

int32_t Integer(const char* value) { return DocxDecimal(value); }

// A corner's rounding in 21,600ths of the shorter side, as the shape model keeps it: VML
// writes it as a fraction ("0.2"), a percentage ("20%") or in 65,536ths ("10923f"). Out of
// range or unreadable values are the shape's default.
int32_t ArcSize(const char* value)
{
    char* end = nullptr;
    const double number = value != nullptr ? std::strtod(value, &end) : 0;
    if (end == value || !std::isfinite(number)) {
        return CDocxDraw::kDefaultArcSize;
    }
    const double fraction = *end == '%' ? number / 100 : *end == 'f' ? number / 65536 : number;
    return fraction > 0 && fraction <= 0.5 ? static_cast<int32_t>(std::lround(fraction * 21600))
                                           : CDocxDraw::kDefaultArcSize;
}

// The value into the text field when the attribute is `key`; whether it was.
template <size_t N>
bool Take(const char* name, const char* key, char (&field)[N], const char* value)
{
    if (!Is(name, key)) {
        return false;
    }
    DocxCopyText(field, value);
    return true;
}

// The comma-separated values of a list, each read by `read`; an empty entry is 0.
template <typename Add>
void EachListValue(const char* value, Add add)
{
    const char* at = Text(value);
    while (true) {
        const char* comma = std::strchr(at, ',');
        const std::string entry(at, comma != nullptr ? static_cast<size_t>(comma - at) : std::strlen(at));
        add(entry.c_str());
        if (comma == nullptr) {
            return;
        }
        at = comma + 1;
    }
}

}  // namespace

int32_t DocxVmlLength(const char* value) { return FennikVmlLength(value); }

void DocxVmlPair(const char* value, int32_t& x, int32_t& y, int32_t (*read)(const char*))
{
    const char* text = Text(value);
    const char* comma = std::strchr(text, ',');
    if (text[0] != ',') {
        x = read(std::string(text, comma != nullptr ? static_cast<size_t>(comma - text) : std::strlen(text)).c_str());
    }
    if (comma != nullptr) {
        y = read(comma + 1);
    }
}

uint8_t DocxVmlBool(const char* value) { return Is(Text(value), "f") ? 0 : 1; }

bool DocxVmlNameIs(const char* name, const char* value, bool caseless)
{
    return (caseless ? strcasecmp(name, value) : std::strcmp(name, value)) == 0;
}

const char* GetFormulaToken(const char* text, char* buffer, int capacity, int& length)
{
    length = 0;
    if (text == nullptr) {
        return nullptr;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    if (*text == '\0') {
        return nullptr;
    }
    const char* start = text;
    while (*text != '\0' && *text != ' ' && *text != '\t') {
        ++text;
    }
    length = static_cast<int>(text - start);
    std::memcpy(buffer, start, static_cast<size_t>(std::min(length, capacity)));
    return text;
}

// The base record.

CDocxDrawAttr::~CDocxDrawAttr() = default;

CDocxDrawStroke& CDocxDrawAttr::strokeRecord() { return DocxVmlMade(stroke); }

CDocxDrawStyle& CDocxDrawAttr::styleRecord(CDocxConv* converter)
{
    if (style == nullptr) {
        style = std::make_unique<CDocxDrawStyle>(converter);
    }
    return *style;
}

bool CDocxDrawAttr::readFlagAttribute(const char* name, const char* value, uint8_t& filled, uint8_t& allowOverlap,
                                      uint8_t& stroked)
{
    uint8_t* flag = Is(name, "filled")           ? &filled
                    : Is(name, "o:allowoverlap") ? &allowOverlap
                    : Is(name, "stroked")        ? &stroked
                                                 : nullptr;
    if (flag != nullptr) {
        *flag = DocxVmlBool(value);
    }
    return flag != nullptr;
}

void CDocxDrawAttr::readStrokeAttribute(const char* name, const char* value)
{
    if (Is(name, "id")) {
        id = value;
    } else if (Is(name, "o:spid")) {
        spid = value;
    } else if (Is(name, "fillcolor")) {
        fillColor = value;
    } else if (Is(name, "strokecolor")) {
        strokeRecord().color = value;
    } else if (Is(name, "strokeweight")) {
        strokeRecord().weight = DocxVmlLength(value);
    }
}

void CDocxDrawStroke::read(const TQ_XML_Parser_Callback_Info* info)
{
    EachAttribute(info, [&](const char* name, const char* value) {
        if (Take(name, "dashstyle", dashStyle, value) || Take(name, "linestyle", lineStyle, value)) {
            return;
        }
        if (std::strstr(name, "arrow") != nullptr) {
            CDocxDrawArrow& a = DocxVmlMade(arrows);
            Take(name, "startarrow", a.startArrow, value) || Take(name, "startarrowwidth", a.startWidth, value) ||
                Take(name, "startarrowlength", a.startLength, value) || Take(name, "endarrow", a.endArrow, value) ||
                Take(name, "endarrowwidth", a.endWidth, value) || Take(name, "endarrowlength", a.endLength, value);
        } else if (Is(name, "color")) {
            color = value;
        } else if (Is(name, "weight")) {
            weight = DocxVmlLength(value);
        }
    });
}

void CDocxDrawAttr::readStrokeInfo(const TQ_XML_Parser_Callback_Info* info) { strokeRecord().read(info); }

void CDocxDrawFill::read(const TQ_XML_Parser_Callback_Info* info)
{
    EachAttribute(info, [&](const char* name, const char* value) {
        if (Take(name, "r:id", relId, value) || Take(name, "o:title", title, value) ||
            Take(name, "type", type, value) || Take(name, "color2", color2, value)) {
            return;
        }
        if (Is(name, "rotate")) {
            rotate = DocxVmlBool(value);
        } else if (Is(name, "opacity")) {
            opacity = value;
        } else if (Is(name, "method")) {
            DocxCopyText(DocxVmlMade(gradient).method, value);
        } else if (Is(name, "focus")) {
            DocxVmlMade(gradient).focus = Integer(value);
            gradient->hasFocus = true;
        } else if (Is(name, "focussize")) {
            DocxVmlMade(gradient).focusSize = Integer(value);
        } else if (Is(name, "angle")) {
            DocxVmlMade(gradient).angle = Integer(value);
            gradient->hasAngle = true;
        } else if (Is(name, "focusposition")) {
            CDocxDrawGradient& g = DocxVmlMade(gradient);
            DocxVmlPair(value, g.focusX, g.focusY, Integer);
        }
    });
}

void CDocxDrawAttr::readFillInfo(const TQ_XML_Parser_Callback_Info* info)
{
    fill = std::make_unique<CDocxDrawFill>();
    fill->read(info);
}

void CDocxDrawAttr::readFillExtInfo(const TQ_XML_Parser_Callback_Info* info)
{
    fillExt = std::make_unique<CDocxDrawFillExt>();
    EachAttribute(info, [&](const char* name, const char* value) {
        Take(name, "v:ext", fillExt->ext, value) || Take(name, "type", fillExt->type, value);
    });
}

void CDocxDrawAttr::readShadowInfo(const TQ_XML_Parser_Callback_Info* info)
{
    CDocxDrawShadow& s = DocxVmlMade(shadow);
    EachAttribute(info, [&](const char* name, const char* value) {
        if (Take(name, "type", s.type, value) || Take(name, "color", s.color, value)) {
            return;
        }
        std::string* text = Is(name, "offset")    ? &s.offset
                            : Is(name, "offset2") ? &s.offset2
                            : Is(name, "matrix")  ? &s.matrix
                            : Is(name, "origin")  ? &s.origin
                            : Is(name, "opacity") ? &s.opacity
                                                  : nullptr;
        if (text != nullptr) {
            *text = value;
        } else if (Is(name, "on")) {
            s.on = Is(value, "t") ? 1 : 0;
        }
    });
}

bool CDocxDrawAttr::readDrawObjInfo(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (readsFill != 0 && Is(e, "v:fill")) {
        readFillInfo(info);
    } else if (readsFill != 0 && Is(e, "o:fill")) {
        readFillExtInfo(info);
    } else if (readsShadow != 0 && Is(e, "v:shadow")) {
        readShadowInfo(info);
    } else if (Is(e, "v:stroke")) {
        readStrokeInfo(info);
    } else if (Is(e, "w10:wrap")) {
        const char* type = Text(TqXmlAttribute(info, "type"));
        wrap = Is(type, "topAndBottom") ? 2 : Is(type, "none") ? 0 : 1;
    } else if (Is(e, "w10:anchorlock")) {
        anchorLock = 1;
    } else if (readsTextBox != 0 && Is(e, "v:textbox")) {
        // Only a drawing with a style has a text box to read.
        if (style != nullptr) {
            style->readTextBoxInfo(info);
            info->handler = style.get();
            info->word1 = docx_kind::kVmlTextBox;
            return true;
        }
        info->flags |= kTqXmlSkip;
    } else {
        return false;
    }
    return true;
}

int CDocxDrawAttr::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == docx_kind::kVmlDrawing) {
        readDrawObjInfo(info);
    }
    return 1;
}

// v:shape

CDocxShape::CDocxShape(CDocxConv* conv, uint8_t filledStart, uint8_t group) : converter(conv), filled(filledStart)
{
    inGroup = group;
    readsFill = readsShadow = readsTextBox = 1;
}

void CDocxShape::readDrawShapeInfo(const TQ_XML_Parser_Callback_Info* info)
{
    EachAttribute(info, [&](const char* name, const char* value) {
        if (Is(name, "type")) {
            DocxCopyText(shapeType, value);
        } else if (Is(name, "style")) {
            styleRecord(converter).readStyleInfo(value);
        } else if (Is(name, "coordsize")) {
            DocxVmlPair(value, coordWidth, coordHeight, Integer);
        } else if (Is(name, "path")) {
            path = value;
        } else if (readFlagAttribute(name, value, filled, allowOverlap, stroked)) {
        } else if (Is(name, "adj")) {
            EachListValue(value, [this](const char* entry) { adjust.push_back(Integer(entry)); });
        } else {
            readStrokeAttribute(name, value);
        }
    });
}

void CDocxShape::readTextPathInfo(const TQ_XML_Parser_Callback_Info* info)
{
    DocxVmlMade(textPath).string = Text(TqXmlAttribute(info, "string"));
}

void CDocxShape::readImageDataInfo(const TQ_XML_Parser_Callback_Info* info)
{
    CDocxImageData& d = DocxVmlMade(imageData);
    EachAttribute(info, [&](const char* name, const char* value) {
        std::string* field = Is(name, "r:id")         ? &d.relId
                             : Is(name, "o:title")    ? &d.title
                             : Is(name, "croptop")    ? &d.croptop
                             : Is(name, "cropbottom") ? &d.cropbottom
                             : Is(name, "cropleft")   ? &d.cropleft
                             : Is(name, "cropright")  ? &d.cropright
                             : Is(name, "blacklevel") ? &d.blacklevel
                             : Is(name, "gain")       ? &d.gain
                                                      : nullptr;
        if (field != nullptr) {
            *field = value;
        }
    });
}

void CDocxShape::readDrawFormulasInfo(const TQ_XML_Parser_Callback_Info* info)
{
    const char* eqn = TqXmlAttribute(info, "eqn");
    if (eqn == nullptr) {
        return;
    }
    CDocxDrawFormula formula;
    const char* at = eqn;
    for (auto& field : formula.field) {
        int length = 0;
        char token[sizeof(field)] = {};
        at = GetFormulaToken(at, token, sizeof(token) - 1, length);
        if (at == nullptr) {
            break;
        }
        // A longer token does not fit its field: it is cut there, as any text field is.
        DocxCopyText(field, token);
    }
    formulas.push_back(formula);
}

bool CDocxShape::readDrawObjInfo(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (Is(e, "v:imagedata")) {
        readImageDataInfo(info);
    } else if (Is(e, "v:textpath")) {
        readTextPathInfo(info);
    } else if (Is(e, "v:f")) {
        readDrawFormulasInfo(info);
    } else {
        return CDocxDrawAttr::readDrawObjInfo(info);
    }
    return true;
}

// v:rect, v:roundrect, v:oval

CDocxDraw::CDocxDraw(CDocxConv* conv, uint8_t group) : converter(conv)
{
    inGroup = group;
    readsFill = readsShadow = readsTextBox = 1;
}

void CDocxDraw::readDrawInfo(const TQ_XML_Parser_Callback_Info* info)
{
    EachAttribute(info, [&](const char* name, const char* value) {
        if (Is(name, "style")) {
            styleRecord(converter).readStyleInfo(value);
        } else if (readFlagAttribute(name, value, filled, allowOverlap, stroked)) {
        } else if (Is(name, "arcsize")) {
            arcSize = ArcSize(value);
        } else {
            readStrokeAttribute(name, value);  // the path is ignored
        }
    });
}

// v:line

CDocxDrawLine::CDocxDrawLine(uint8_t group) { inGroup = group; }

void CDocxDrawLine::readDrawLineInfo(const TQ_XML_Parser_Callback_Info* info)
{
    EachAttribute(info, [&](const char* name, const char* value) {
        if (Is(name, "style")) {
            styleRecord(nullptr).readStyleInfo(value);
        } else if (Is(name, "from")) {
            DocxVmlPair(value, fromX, fromY, DocxVmlLength);
        } else if (Is(name, "to")) {
            DocxVmlPair(value, toX, toY, DocxVmlLength);
        } else if (Is(name, "stroked")) {
            stroked = DocxVmlBool(value);
        } else {
            readStrokeAttribute(name, value);
        }
    });
}

// v:polyline

CDocxDrawPolyLine::CDocxDrawPolyLine(uint8_t group)
{
    inGroup = group;
    readsShadow = 1;
}

void CDocxDrawPolyLine::readDrawPolyLineInfo(const TQ_XML_Parser_Callback_Info* info)
{
    EachAttribute(info, [&](const char* name, const char* value) {
        if (Is(name, "style")) {
            styleRecord(nullptr).readStyleInfo(value);
        } else if (Is(name, "points")) {
            points.clear();
            EachListValue(value, [this](const char* entry) { points.push_back(DocxVmlLength(entry)); });
            if (points.size() % 2 != 0) {
                points.pop_back();  // a last x without its y is no point
            }
        } else if (Is(name, "coordsize")) {
            DocxVmlPair(value, coordWidth, coordHeight, Integer);
        } else if (Is(name, "filled")) {
            filled = DocxVmlBool(value);
        } else if (Is(name, "stroked")) {
            stroked = DocxVmlBool(value);
        } else {
            readStrokeAttribute(name, value);
        }
    });
}

std::unique_ptr<CDocxDrawAttr> DocxVmlRecordOf(const TQ_XML_Parser_Callback_Info* info, CDocxConv* converter,
                                               uint8_t filledStart, uint8_t inGroup, DocxVmlKind& kind)
{
    const char* e = info->element->name;
    if (Is(e, "v:shape")) {
        auto shape = std::make_unique<CDocxShape>(converter, filledStart, inGroup);
        shape->readDrawShapeInfo(info);
        kind = DocxVmlKind::kShape;
        return shape;
    }
    if (Is(e, "v:rect") || Is(e, "v:roundrect") || Is(e, "v:oval")) {
        auto draw = std::make_unique<CDocxDraw>(converter, inGroup);
        if (Is(e, "v:roundrect")) {
            draw->arcSize = CDocxDraw::kDefaultArcSize;
        }
        draw->readDrawInfo(info);
        const bool oval = Is(e, "v:oval");
        draw->kind = oval ? 7 : 6;
        kind = oval ? DocxVmlKind::kOval : DocxVmlKind::kRect;
        return draw;
    }
    if (Is(e, "v:line")) {
        auto line = std::make_unique<CDocxDrawLine>(inGroup);
        line->readDrawLineInfo(info);
        kind = DocxVmlKind::kLine;
        return line;
    }
    if (Is(e, "v:polyline")) {
        auto poly = std::make_unique<CDocxDrawPolyLine>(inGroup);
        poly->readDrawPolyLineInfo(info);
        kind = DocxVmlKind::kPolyLine;
        return poly;
    }
    return nullptr;
}
