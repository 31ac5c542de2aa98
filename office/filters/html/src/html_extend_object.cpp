// Elements kept as extension-object frames: the tag's attributes split in order, the frame
// made at the caret, and the element written back.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>

#include "html/html_output_stream.h"
#include "html/html_anchor.h"
#include "html/html_declaration_list.h"
#include "html/html_object.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/html_tags.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool TagIs(int32_t tagId, const char* name) { return tagId >= 0 && tagId == CHtmlTagTable::Search_Tag(name); }

bool TagIsOneOf(int32_t tagId, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (TagIs(tagId, name)) {
            return true;
        }
    }
    return false;
}

// The tags whose width and height attributes size the frame.
bool IsSizedTag(int32_t tagId) { return TagIsOneOf(tagId, {"object", "embed", "applet", "video"}); }

CHString TrimQuotes(const CHString& value)
{
    CHString out = value;
    out.TrimLeft('"');
    out.TrimRight('"');
    return out;
}

// Pixels of a size attribute: a whole number, a percentage (negative) or millimetres.
int UnclampedSizeOf(const std::string& value)
{
    if (value.empty()) {
        return 0;
    }
    if (value.back() == '%') {
        return -html_declarations::BoundedInteger(value.c_str(), 0, 100000);
    }
    if (value.size() > 2 && strcasecmp(value.c_str() + value.size() - 2, "mm") == 0) {
        return static_cast<int>(std::lround(std::min(std::atof(value.c_str()), 1e6) * 3.78));
    }
    return CHtmlObject::getInteger(value.c_str(), 0);
}

// A side past this many pixels (or percent) is taken as this many: the frame's twips stay
// far inside 32 bits.
constexpr int kLargestSide = 100000;

// The size attribute's pixels, bounded.
int SizeOf(const std::string& value) { return std::clamp(UnclampedSizeOf(value), -kLargestSide, kLargestSide); }
}  // namespace

void CHtmlExtendObject::setTag(int32_t tagId)
{
    m_nTagId = tagId;
    m_tagName = tagId >= 0 && tagId < CHtmlTagTable::kTagCount ? CHtmlTagTable::g_HtmlTag_TagStruct[tagId].name : "";
    if (TagIs(tagId, "embed")) {
        m_nWidth = m_nHeight = 16;
    } else if (TagIsOneOf(tagId, {"object", "applet", "audio"})) {
        m_nWidth = 100;
        m_nHeight = 50;
    } else if (TagIs(tagId, "video")) {
        m_nWidth = 300;
        m_nHeight = 200;
    } else {
        m_nWidth = m_nHeight = 1;
    }
    m_bContainer =
        TagIsOneOf(tagId, {"form", "marquee", "menu", "samp", "tbody", "tfoot", "thead", "tt", "var"}) ? 1 : 0;
}

void CHtmlExtendObject::SplitAttr(const char* raw)
{
    const std::string text = raw != nullptr ? raw : "";
    const size_t n = text.size();
    size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i])) {
            ++i;
        }
    };
    while (true) {
        skipBlanks();
        if (i >= n) {
            break;
        }
        const size_t nameStart = i;
        while (i < n && !IsBlank(text[i]) && text[i] != '=') {
            ++i;
        }
        const std::string name = text.substr(nameStart, i - nameStart);
        std::string value;
        bool hasValue = i < n && text[i] == '=';
        if (!hasValue) {
            skipBlanks();
            hasValue = i < n && text[i] == '=';
        }
        if (hasValue) {
            ++i;
            skipBlanks();
            if (i < n && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                const size_t close = text.find(quote, i);
                if (close == std::string::npos) {
                    value = text.substr(i);
                    while (!value.empty() && IsBlank(value.back())) {
                        value.pop_back();
                    }
                    i = n;
                } else {
                    value = text.substr(i, close - i);
                    i = close + 1;
                    while (i < n && !IsBlank(text[i])) {
                        ++i;
                    }
                }
            } else {
                const size_t valueStart = i;
                while (i < n && !IsBlank(text[i])) {
                    ++i;
                }
                value = text.substr(valueStart, i - valueStart);
            }
        }
        if (name.empty()) {
            continue;
        }
        m_attNames.emplace_back(name.c_str());
        m_attValues.emplace_back(value.c_str());
        if (IsSizedTag(m_nTagId) && !value.empty()) {
            if (strcasecmp(name.c_str(), "width") == 0) {
                m_nWidth = SizeOf(value);
            } else if (strcasecmp(name.c_str(), "height") == 0) {
                m_nHeight = SizeOf(value);
            }
        }
    }
}

CHString CHtmlExtendObject::getAttValue(const char* name) const
{
    for (size_t i = 0; i < m_attNames.size(); ++i) {
        if (strcasecmp(m_attNames[i], name) == 0) {
            return TrimQuotes(m_attValues[i]);
        }
    }
    return CHString();
}

bool CHtmlExtendObject::createHtmlExtFrame(FennikDoc* doc, CFrame* container)
{
    CCaret* caret = doc != nullptr ? &doc->cmdEngine.caret : nullptr;
    if (container == nullptr || caret == nullptr || caret->line == nullptr) {
        return false;
    }
    const auto resolve = [](int value, int32_t extent) {
        return value < 0 ? static_cast<int>(static_cast<int64_t>(extent) * -value / 100 / 15) : value;
    };
    const int width = resolve(m_nWidth, container->width());
    const int height = resolve(m_nHeight, container->height());
    std::vector<const char*> names;
    std::vector<const char*> values;
    for (size_t i = 0; i < m_attNames.size(); ++i) {
        names.push_back(m_attNames[i]);
        values.push_back(m_attValues[i]);
    }
    const CHString content = m_content.getString();
    const int kind = m_bContainer == 0 ? kContentFrame : (m_bEndMarker != 0 ? kEndMarkerFrame : kStartMarkerFrame);
    std::unique_ptr<CFrame> frame(doc->cmdEngine.makeExtHTMLObjItem(
        html_anchor::CaretPage(*doc), m_tagName, width, height, static_cast<int>(names.size()), names.data(),
        values.data(), content.IsEmpty() != 0 ? nullptr : static_cast<const char*>(content), kind));
    if (frame == nullptr) {
        return false;
    }
    frame->m_nSpecWidth = m_nWidth;
    frame->m_nSpecHeight = m_nHeight;
    return html_anchor::AnchorAtCaret(*doc, std::move(frame)) != nullptr;
}

CHString CHtmlExtendObject::getAttrString() const
{
    CHString out;
    bool hasWidth = false;
    bool hasHeight = false;
    for (size_t i = 0; i < m_attNames.size(); ++i) {
        hasWidth = hasWidth || strcasecmp(m_attNames[i], "width") == 0;
        hasHeight = hasHeight || strcasecmp(m_attNames[i], "height") == 0;
        out += " ";
        out += m_attNames[i];
        const CHString value = TrimQuotes(m_attValues[i]);
        if (value.IsEmpty() != 0) {
            continue;
        }
        out += value.Find('"') >= 0 ? "='" + value + "'" : "=\"" + value + "\"";
    }
    if (m_bMarker != 0) {
        return out;
    }
    const bool appletOrObject = TagIsOneOf(m_nTagId, {"applet", "object"});
    const bool embed = TagIs(m_nTagId, "embed");
    const auto number = [](const char* name, int value) {
        return CHString(" ") + name + "=" + CHString(std::to_string(value).c_str());
    };
    if (!hasWidth && ((appletOrObject && m_nWidth != 100) || (embed && m_nWidth != 16))) {
        out = number("width", m_nWidth) + out;
    }
    if (!hasHeight && ((appletOrObject && m_nHeight != 50) || (embed && m_nHeight != 16))) {
        out = number("height", m_nHeight) + out;
    }
    return out;
}

void CHtmlExtendObject::saveHtml(CHtmlOutputStream* stream, FennikDoc*, CHtmlPage*, CHtmlTable*)
{
    const CHString attributes = getAttrString();
    if (m_bMarker != 0) {
        stream->writeHtml(m_bEndMarker != 0 ? "</" : "<");
        stream->writeHtml(m_tagName);
        stream->writeHtml(attributes);
        stream->writeHtml(">");
        return;
    }
    stream->writeHtml("<");
    stream->writeHtml(m_tagName);
    stream->writeHtml(attributes);
    stream->writeHtml(">");
    if (m_content.GetLengthW() > 0) {
        stream->WriteCWSTR(m_content.getWSTR());
    }
    stream->writeHtml("</");
    stream->writeHtml(m_tagName);
    stream->writeHtml(">");
}

void CHtmlExtendObject::writeContent(CHtmlOutputStream& out, const char* text) { out.writeHtml(text); }
