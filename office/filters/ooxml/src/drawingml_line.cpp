#include "ooxml/drawingml_line.h"

#include <cstring>

#include "ebase/tq_numtext.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::CodeOf;
using ooxml_read::Named;
using ooxml_read::NamedCode;

constexpr NamedCode kCaps[] = {{"flat", 0}, {"rnd", 1}};
constexpr NamedCode kCompounds[] = {{"dbl", 1}, {"tri", 5}, {"thickThin", 3}, {"thinThick", 4}};
constexpr NamedCode kAlignments[] = {{"ctr", 0}};
constexpr NamedCode kDashes[] = {{"dash", 1},       {"dashDot", 2},        {"dot", 3},    {"lgDash", 4},
                                 {"lgDashDot", 5},  {"lgDashDotDot", 6},   {"solid", 7},  {"sysDash", 8},
                                 {"sysDashDot", 9}, {"sysDashDotDot", 10}, {"sysDot", 11}};
constexpr NamedCode kEndTypes[] = {{"arrow", 1}, {"diamond", 2}, {"oval", 3}, {"stealth", 4}, {"triangle", 5}};
constexpr NamedCode kEndSizes[] = {{"lg", 0}, {"med", 1}};

}  // namespace

BCOfficeXLineStyle* FennikOfficeXMakeLineStyle(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    auto* line = new BCOfficeXLineStyle(package);
    for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
        if (std::strcmp(a[0], "w") == 0) {
            line->width = TqAtoi(a[1]);
        } else if (std::strcmp(a[0], "cap") == 0) {
            line->cap = CodeOf(a[1], kCaps, 2);
        } else if (std::strcmp(a[0], "cmpd") == 0) {
            line->compound = CodeOf(a[1], kCompounds, 2);
        } else if (std::strcmp(a[0], "algn") == 0) {
            line->alignment = CodeOf(a[1], kAlignments, 1);
        }
    }
    info->handler = line;
    return line;
}

BCOfficeXLineStyle::~BCOfficeXLineStyle()
{
    if (flags != kSharedEnds) {
        delete headEnd;
        delete tailEnd;
    }
}

void BCOfficeXLineStyle::ReplaceEnd(FennikOfficeXLineEnd*& end, TQ_XML_Parser_Callback_Info* info)
{
    auto* made = new FennikOfficeXLineEnd();
    made->type = CodeOf(TqXmlAttribute(info, "type"), kEndTypes, 0);
    // An absent size stays medium; a written one that is neither large nor medium is small.
    if (const char* length = TqXmlAttribute(info, "len")) {
        made->length = CodeOf(length, kEndSizes, 2);
    }
    if (const char* size = TqXmlAttribute(info, "w")) {
        made->width = CodeOf(size, kEndSizes, 2);
    }
    if (flags != kSharedEnds) {
        delete end;
    }
    end = made;
}

int BCOfficeXLineStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "bevel")) {
        bevel = 1;
    } else if (Named(info, "round")) {
        round = 1;
    } else if (Named(info, "noFill")) {
        noFill = 1;
    } else if (Named(info, "prstDash")) {
        presetDash = CodeOf(TqXmlAttribute(info, "val"), kDashes, 1);
    } else if (Named(info, "custDash")) {
        customDash = std::make_unique<BCOfficeXLineStyleCustomDash>();
        info->handler = customDash.get();
    } else if (Named(info, "headEnd")) {
        ReplaceEnd(headEnd, info);
    } else if (Named(info, "tailEnd")) {
        ReplaceEnd(tailEnd, info);
    } else if (Named(info, "solidFill") || Named(info, "gradFill") || Named(info, "pattFill")) {
        fill.reset(FennikOfficeXMakeFillStyle(package, info));
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int BCOfficeXLineStyleCustomDash::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (!Named(info, "ds")) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    stops.push_back({ooxml_read::Int(info, "d"), ooxml_read::Int(info, "sp")});
    return 1;
}

int BCOfficeXLineStyleList::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (!Named(info, "ln")) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    lines.emplace_back(FennikOfficeXMakeLineStyle(package, info));
    return 1;
}

BCOfficeXLineStyle* BCOfficeXLineStyleList::GetLineStyle(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < lines.size() ? lines[static_cast<size_t>(index)].get() : nullptr;
}
