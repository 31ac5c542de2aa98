// The tag and attribute writers every node uses, and the output of the inline nodes: text,
// line breaks, text attributes and links.
#include <cmath>
#include <cstdio>

#include "html/html_object.h"
#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "wordproc/html_tags.h"

namespace {

int TagId(const char* name) { return CHtmlTagTable::Search_Tag(name); }

const char* TagName(int tag)
{
    return tag >= 0 && tag < CHtmlTagTable::kTagCount ? CHtmlTagTable::g_HtmlTag_TagStruct[tag].name : "";
}

const char* UnitSuffix(int unit) { return unit == 1 ? "%" : unit == 2 ? "pt" : unit == 3 ? "px" : ""; }

// Points of a twips value to the twentieth: a size of 10.5 points stays 10.5 (the rule for
// other numbers keeps only whole ones from 10 up, which would lose the half).
CHString Points(int32_t twips)
{
    char text[32];
    snprintf(text, sizeof text, "%.2f", twips / 20.0);
    CHString out(text);
    out.TrimRight('0');
    out.TrimRight('.');
    return out + "pt";
}

}  // namespace

void CHtmlObject::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table)
{
    saveChildren(stream, doc, page, table);
}

void CHtmlObject::saveChildren(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table)
{
    for (int i = 0; i < getSize(); ++i) {
        if (CHtmlObject* child = GetChild(i)) {
            child->saveHtml(stream, doc, page, table);
        }
    }
}

CHString CHtmlObject::getStartTag(CHtmlOutputStream* stream, int tag, const char* attributes, bool asEnd)
{
    static const int html = TagId("html");
    static const int table = TagId("table");
    static const int p = TagId("p");
    if (tag == table) {
        stream->m_bInParagraph = false;
    }
    CHString text;
    if (!stream->m_bInParagraph && tag != html) {
        text = "\r\n";
    }
    if (tag == p) {
        stream->m_bInParagraph = true;
    }
    text += asEnd ? "</" : "<";
    text += TagName(tag);
    if (attributes != nullptr && *attributes != '\0') {
        if (*attributes != ' ') {
            text += ' ';
        }
        text += attributes;
    }
    text += '>';
    return text;
}

CHString CHtmlObject::getEndTag(CHtmlOutputStream* stream, int tag)
{
    static const int tr = TagId("tr");
    static const int td = TagId("td");
    static const int script = TagId("script");
    static const int p = TagId("p");
    CHString text;
    if (!stream->m_bInParagraph && tag != tr && tag != td && tag != script) {
        text = "\r\n";
    }
    if (tag == p) {
        stream->m_bInParagraph = false;
    }
    text += "</";
    text += TagName(tag);
    text += '>';
    return text;
}

void CHtmlObject::writeStartTag(CHtmlOutputStream* stream, int tag, const char* attributes)
{
    stream->writeHtml(getStartTag(stream, tag, attributes, false));
}

void CHtmlObject::writeStartNullTag(CHtmlOutputStream* stream, int tag, const char* attributes)
{
    stream->writeHtml(getStartTag(stream, tag, attributes, true));
}

void CHtmlObject::writeEndTag(CHtmlOutputStream* stream, int tag) { stream->writeHtml(getEndTag(stream, tag)); }

CHString CHtmlObject::getSubTagString(int tag, int index)
{
    if (tag < 0 || tag >= CHtmlTagTable::kTagCount) {
        return CHString();
    }
    const CHtmlTagRow& row = CHtmlTagTable::g_HtmlTag_TagStruct[tag];
    if (index < 0 || index >= row.attributeCount) {
        return CHString();
    }
    return CHString(" ") + row.attributes[index] + "=";
}

CHString CHtmlObject::getQuote(const char* value) { return CHString("\"") + (value != nullptr ? value : "") + "\""; }

CHString CHtmlObject::getIntString(int value, int unit, bool quoted)
{
    const CHString text = CHString(std::to_string(value).c_str()) + UnitSuffix(unit);
    return quoted ? getQuote(text) : text;
}

CHString CHtmlObject::getDoubleString(double value, int unit)
{
    char text[64];
    const double magnitude = std::fabs(value);
    if (magnitude >= 10) {
        snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else if (magnitude >= 1) {
        // Cut, not rounded: 2.56 is 2.5.
        snprintf(text, sizeof text, "%.1f", std::trunc(value * 10) / 10);
    } else {
        const int hundredths = static_cast<int>(std::trunc(magnitude * 100));
        snprintf(text, sizeof text, "%s.%02d", value < 0 ? "-" : "", hundredths);
    }
    CHString out(text);
    if (out.GetLength() > 0 && out.GetAt(out.GetLength() - 1) == '.') {
        out = out.Left(out.GetLength() - 1);
    }
    return out + UnitSuffix(unit);
}

CHString CHtmlObject::getColorString(int32_t colour)
{
    struct Named {
        uint32_t bgr;
        const char* name;
    };
    // The sixteen colours HTML 4.01 names, red in the low byte.
    static constexpr Named kNamed[] = {
        {0x000000, "black"},  {0xC0C0C0, "silver"}, {0x808080, "gray"},   {0xFFFFFF, "white"},
        {0x000080, "maroon"}, {0x0000FF, "red"},    {0x800080, "purple"}, {0xFF00FF, "fuchsia"},
        {0x008000, "green"},  {0x00FF00, "lime"},   {0x008080, "olive"},  {0x00FFFF, "yellow"},
        {0x800000, "navy"},   {0xFF0000, "blue"},   {0x808000, "teal"},   {0xFFFF00, "aqua"},
    };
    const uint32_t bgr = static_cast<uint32_t>(colour) & 0xFFFFFF;
    for (const Named& named : kNamed) {
        if (named.bgr == bgr) {
            return CHString(named.name);
        }
    }
    char text[16];
    snprintf(text, sizeof text, "#%02x%02x%02x", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return CHString(text);
}

CHString CHtmlObject::getHorizAlignString(int align)
{
    return CHString(align == 1 ? "right" : align == 2 ? "center" : align == 3 ? "justify" : "left");
}

CHString CHtmlObject::getVertiAlignString(int align)
{
    return CHString(align == 0 ? "top" : align == 2 ? "bottom" : "middle");
}

void CHtmlText::saveHtml(CHtmlOutputStream* stream, FennikDoc*, CHtmlPage*, CHtmlTable*)
{
    stream->WriteCWSTR(m_text.getWSTR());
}

void CHtmlBR::saveHtml(CHtmlOutputStream* stream, FennikDoc*, CHtmlPage*, CHtmlTable*)
{
    static const int br = TagId("br");
    writeStartTag(stream, br, nullptr);
}

CHString CHtmlTextAttr::getStyleString() const
{
    CHString style;
    const auto add = [&style](const CHString& declaration) {
        if (!style.IsEmpty()) {
            style += ';';
        }
        style += declaration;
    };
    if (!m_face.IsEmpty()) {
        add("font-family:" + m_face);
    }
    if (m_nColor != 0 && m_nColor != -1) {
        add("color:" + getColorString(m_nColor));
    }
    if (m_nBackColor != -1) {
        add("background:" + getColorString(m_nBackColor));
    }
    if (m_nSize != 0) {
        add("font-size:" + Points(m_nSize));
    }
    if (m_bBold != 0) {
        add("font-weight:bold");
    }
    if (m_bUnderline != 0) {
        add("text-decoration:underline");
    }
    if (m_bItalic != 0) {
        add("font-style:italic");
    }
    if (m_bStrike != 0) {
        add("text-decoration:line-through");
    }
    if (m_nLetterSpacing != 0) {
        add("letter-spacing:" + Points(m_nLetterSpacing));
    }
    return style;
}

void CHtmlTextAttr::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table)
{
    static const int font = TagId("font");
    static const int sub = TagId("sub");
    static const int sup = TagId("sup");
    if (getSize() == 0) {
        return;
    }
    const CHString style = getStyleString();
    if (!style.IsEmpty()) {
        writeStartTag(stream, font, " style=" + getQuote(style));
    }
    const int script = m_bSubscript != 0 ? sub : m_bSuperscript != 0 ? sup : -1;
    if (script >= 0) {
        writeStartTag(stream, script, nullptr);
    }
    saveChildren(stream, doc, page, table);
    if (script >= 0) {
        writeEndTag(stream, script);
    }
    if (!style.IsEmpty()) {
        writeEndTag(stream, font);
    }
}

CHString CHtmlHyperLink::getAttrString() const
{
    CHString text;
    if (!m_name.IsEmpty()) {
        text += " name=" + getQuote(m_name);
    }
    if (!m_href.IsEmpty()) {
        text += " href=" + getQuote(m_href);
    }
    if (!m_target.IsEmpty()) {
        text += " target=" + getQuote(m_target);
    }
    return text;
}

void CHtmlHyperLink::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table)
{
    static const int a = TagId("a");
    writeStartTag(stream, a, getAttrString());
    saveChildren(stream, doc, page, table);
    writeEndTag(stream, a);
}

void CHtmlHyper::saveHtml(CHtmlOutputStream* stream, FennikDoc*, CHtmlPage* page, CHtmlTable*)
{
    static const int a = TagId("a");
    if (page == nullptr || m_nIndex < 0 || m_nIndex >= page->m_hyperLinks.GetSize()) {
        return;
    }
    if (m_bStart != 0) {
        writeStartTag(stream, a, page->m_hyperLinks.GetAt(m_nIndex)->getAttrString());
    } else {
        writeEndTag(stream, a);
    }
}
