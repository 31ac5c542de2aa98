#include "yx/records/metadata_filter.h"

#include "whole_string.h"
#include "yx/records/text_view_parser.h"

namespace {

constexpr char16_t kMiddleDot = 183;

char16_t folded(char16_t c)
{
    if (c > 8482 || (c >= 733 && c <= 8210))
        return kMiddleDot;
    switch (c) {
        case 8211:
        case 8212: return u'-';
        case 8242: return u'\'';
        case 8243: return u'"';
        case 338: return u'E';
        case 339: return u'e';
        case 352: return u'S';
        case 353: return u's';
        case 402:
        case 164:
        case 168:
        case 175:
        case 178:
        case 179:
        case 185: return kMiddleDot;
        case 166: return u'|';
        case 215: return u'x';
        default: return c;
    }
}

const char16_t* entityOf(char16_t c)
{
    switch (c) {
        case u'"': return u"&quot;";
        case u'&': return u"&amp;";
        case u'\'': return u"&apos;";
        case u'<': return u"&lt;";
        case u'>': return u"&gt;";
        default: return nullptr;
    }
}

uint32_t entityLength(const char16_t* text)
{
    uint32_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Appends the first `count` characters of `in` escaped, sized in one pass and written in the
// next, so the output grows once. False, with the output unchanged, when memory runs out.
bool appendEscaped(YxWideString& out, const char16_t* in, uint32_t count)
{
    uint64_t size = out.length();
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t* entity = entityOf(in[i]);
        size += entity ? entityLength(entity) : 1;
    }
    if (size >= yx::kNpos)
        return false;
    const uint32_t old = out.length();
    char16_t* buffer = out.getBuffer(static_cast<uint32_t>(size));
    if (!buffer)
        return false;
    char16_t* at = buffer + old;
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t* entity = entityOf(in[i]);
        if (!entity) {
            *at++ = in[i];
            continue;
        }
        while (*entity)
            *at++ = *entity++;
    }
    return true;
}

// The characters of `in` up to its first NUL.
uint32_t untilNul(const YxWideString& in)
{
    const uint32_t n = in.find(u'\0');
    return n == yx::kNpos ? in.length() : n;
}

// A fresh parser over the text; false when the text is past its bound or memory ran out.
bool parse(YxRichTextViewParser& parser, const YxString& text) { return parser.tokenize(text.c_str(), text.length()); }

const YxRichTextViewTextObject* richText(const YxTextViewObject* object)
{
    return object->getType() == YX_TEXTVIEW_RICH_TEXT ? static_cast<const YxRichTextViewTextObject*>(object) : nullptr;
}

const char16_t* kindName(uint8_t linkKind)
{
    switch (linkKind) {
        case YX_TEXTVIEW_LINK_EMAIL: return u"e";
        case YX_TEXTVIEW_LINK_URL: return u"u";
        case YX_TEXTVIEW_LINK_PHONE: return u"p";
        default: return u"t";
    }
}

bool isLineBreak(const YxTextViewObject* object)
{
    return object->getType() == YX_TEXTVIEW_FORMAT &&
           static_cast<const YxTextViewFormatObject*>(object)->getKind() == YX_TEXTVIEW_LINE_BREAK;
}

// The decimal digits of `value`, most significant first; their count.
uint32_t decimalDigits(uint32_t value, char16_t (&digits)[10])
{
    uint32_t n = 0;
    for (uint32_t rest = value; rest; rest /= 10)
        ++n;
    n = n ? n : 1;
    for (uint32_t i = n; i-- > 0; value /= 10)
        digits[i] = static_cast<char16_t>(u'0' + value % 10);
    return n;
}

bool appendDecimal(YxWideBuilder& out, uint32_t value)
{
    char16_t digits[10];
    return out.append(digits, decimalDigits(value, digits));
}

// The element's own number and text setters give an empty value when memory runs out; these
// values are made whole first.
bool addDecimalAttribute(YxXMLElement& element, const char16_t* name, uint32_t value)
{
    char16_t digits[10];
    const YxString text = wholeString(digits, decimalDigits(value, digits));
    return !text.isNull() && element.addAttribute(YxString(name), text, false, false);
}

// The flat form before escaping. Starts are counted as if each CR LF pair were one character.
bool buildFlatForm(const YxRichTextViewParser& parser, YxWideBuilder& flat)
{
    const char16_t* text = parser.getText();
    uint32_t newlines = 0, pairs = 0;
    bool ok = true;
    const auto line = [&flat, &ok](const char16_t* s) { ok = flat.append(s, yx::kNpos) && flat.append(u'\n') && ok; };
    for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
        const YxTextViewObject* object = parser.getObject(i);
        if (const YxRichTextViewTextObject* run = richText(object)) {
            if (newlines == 3)
                line(u"nl");
            ok = flat.append(kindName(run->getLinkKind()), yx::kNpos) && flat.append(u'^') &&
                 appendDecimal(flat, run->getStart() - pairs) && flat.append(u'^') &&
                 appendDecimal(flat, run->getLength()) && flat.append(u'^') &&
                 flat.append(run->getText(), run->getLength()) && flat.append(u'\n') && ok;
            newlines = 0;
        } else if (isLineBreak(object)) {
            const uint32_t at = object->getStart();
            if (text[at] == u'\r' && parser.getTextLength() > at + 1 && text[at + 1] == u'\n')
                ++pairs;
            if (++newlines <= 2)
                line(u"nl");
        } else if (object->getType() == YX_TEXTVIEW_FORMAT) {
            if (newlines == 3)
                line(u"nl");
            newlines = 0;
        }
    }
    return ok;
}

}  // namespace

YxObjectList* metaDataGetLinksInfo(YxObjectList& links, const YxString& text)
{
    YxRichTextViewParser parser;
    if (!parse(parser, text))
        return nullptr;
    YxObjectList found;
    for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
        const YxRichTextViewTextObject* run = richText(parser.getObject(i));
        if (!run || run->getLinkKind() == YX_TEXTVIEW_LINK_NONE)
            continue;
        // The codes are the markup types the device's adapters write.
        const int32_t code = run->getLinkKind() == YX_TEXTVIEW_LINK_EMAIL ? 2
                             : run->getLinkKind() == YX_TEXTVIEW_LINK_URL ? 4
                                                                          : 6;
        YxObjectList triple;
        if (yx::failed(triple.addInt(static_cast<int32_t>(run->getStart()))) ||
            yx::failed(triple.addInt(static_cast<int32_t>(run->getLength()))) || yx::failed(triple.addInt(code)) ||
            yx::failed(found.add(triple)))
            return nullptr;
    }
    return yx::succeeded(links.appendList(found)) ? &links : nullptr;
}

YxWideString* metaDataFilterAsStr(YxWideString& out, const YxString& text)
{
    YxRichTextViewParser parser;
    if (!parse(parser, text))
        return nullptr;
    YxWideBuilder flat;
    if (!buildFlatForm(parser, flat))
        return nullptr;
    // The whole form is escaped: a NUL inside the text must not cut it short.
    return appendEscaped(out, flat.data(), flat.length()) ? &out : nullptr;
}

YxXMLElement* metaDataFilter(YxXMLElement& element, const YxString& text)
{
    YxRichTextViewParser parser;
    if (!parse(parser, text))
        return nullptr;
    const uint32_t before = element.getChildCount();
    bool ok = true;
    for (uint32_t i = 0; i < parser.getObjectCount() && ok; ++i) {
        const YxTextViewObject* object = parser.getObject(i);
        if (isLineBreak(object)) {
            ok = element.addChild(YxString(u"nl")) != nullptr;
            continue;
        }
        const YxRichTextViewTextObject* run = richText(object);
        if (!run)
            continue;
        YxXMLElement* child = element.addChild(YxString(kindName(run->getLinkKind())));
        const YxString characters = wholeString(run->getText(), run->getLength());
        ok = child && !characters.isNull() && addDecimalAttribute(*child, u"o", run->getStart()) &&
             addDecimalAttribute(*child, u"l", run->getLength());
        if (ok && run->getLinkKind() == YX_TEXTVIEW_LINK_URL)
            ok = addDecimalAttribute(*child, u"s", 1) && child->addAttribute(YxString(u"d"), characters, false, false);
        if (ok)
            child->setText(characters);
    }
    if (ok)
        return &element;
    while (element.getChildCount() > before)
        element.removeChild(element.getChild(element.getChildCount() - 1));
    return nullptr;
}

YxWideString* substExtendedChars(YxWideString& out, const YxWideString& in)
{
    const uint32_t count = untilNul(in), old = out.length();
    if (count >= yx::kNpos - old)
        return nullptr;
    char16_t* buffer = out.getBuffer(old + count);
    if (!buffer)
        return nullptr;
    const char16_t* from = in.data();
    for (uint32_t i = 0; i < count; ++i)
        buffer[old + i] = folded(from[i]);
    return &out;
}

YxWideString* encodeStringBuf(YxWideString& out, const YxWideString& in)
{
    return appendEscaped(out, in.data(), untilNul(in)) ? &out : nullptr;
}
