// An action that writes down what the tokenizer hands it, one line an event, and the
// loader's feeding loop (indentation after a line feed never reaches the tokenizer,
// except inside script-like elements).
#pragma once

#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "html/html_action.h"
#include "html/html_loader.h"
#include "html/html_references.h"
#include "html/html_stream.h"
#include "wordproc/html_tags.h"

namespace html_testing {

inline std::string Utf8(const uint16_t* units, int length)
{
    std::string out(static_cast<size_t>(length) * 4 + 1, '\0');
    out.resize(static_cast<size_t>(FennikWideCharToUTF8(units, length, out.data(), static_cast<int>(out.size()))));
    return out;
}

inline std::string Utf8(const uint16_t* units)
{
    int n = 0;
    while (units != nullptr && units[n] != 0) {
        ++n;
    }
    return Utf8(units, n);
}

inline std::u16string Utf16(const std::string& utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
            i += 1;
        } else if (c < 0xE0) {
            out += static_cast<char16_t>((c & 0x1F) << 6 | (utf8[i + 1] & 0x3F));
            i += 2;
        } else {
            out += static_cast<char16_t>((c & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F));
            i += 3;
        }
    }
    return out;
}

class RecordingAction : public CHtmlAction {
public:
    std::vector<std::string> events;
    std::vector<std::string> texts;  // the text objects, references decoded
    bool decodeTexts = true;

    int innermostKind() const override { return m_extendDepth > 0 ? 40 : m_tableKind; }
    void setTableKind(int kind) { m_tableKind = kind; }

protected:
    void openText(FennikDoc*, const uint16_t* text, int length) override
    {
        std::u16string copy(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
        const int n = decodeTexts ? html_references::Decode(reinterpret_cast<uint16_t*>(copy.data()), length) : length;
        const std::string utf8 = Utf8(reinterpret_cast<const uint16_t*>(copy.data()), n);
        texts.push_back(utf8);
        events.push_back("T:" + utf8);
    }
    void openTag(FennikDoc*, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes) override
    {
        const CHtmlTagRow& row = CHtmlTagTable::g_HtmlTag_TagStruct[rowId];
        std::string event = std::string("<") + CHtmlTagTable::g_HtmlTag_TagStruct[tagId].name;
        for (int i = 0; i < row.attributeCount; ++i) {
            Describe(event, row.attributes[i], attributes.tagPresent[i], attributes.tagValues[i]);
        }
        for (int i = 0; i < CHtmlTagTable::kGlobalAttributeCount; ++i) {
            Describe(event, CHtmlTagTable::g_HtmlTag_all_attr[i], attributes.globalPresent[i],
                     attributes.globalValues[i]);
        }
        events.push_back(event + ">");
    }
    void closeTag(FennikDoc*, int32_t tagId) override
    {
        if (m_extendDepth > 0 && IsContent(tagId)) {
            --m_extendDepth;
        }
        events.push_back(std::string("</") + CHtmlTagTable::g_HtmlTag_TagStruct[tagId].name + ">");
    }
    void openExtend(FennikDoc*, int32_t tagId, const uint16_t* raw, bool marker, bool endMarker) override
    {
        if (!marker && IsContent(tagId)) {
            ++m_extendDepth;
        }
        events.push_back(std::string(marker ? (endMarker ? "M/" : "M:") : "X:") +
                         CHtmlTagTable::g_HtmlTag_TagStruct[tagId].name + "[" + Utf8(raw) + "]");
    }
    void giveExtendContent(const uint16_t* text) override { events.push_back("C:" + Utf8(text)); }

private:
    static bool IsContent(int32_t id)
    {
        for (const char* name : {"applet", "audio", "map", "object", "script", "video"}) {
            if (CHtmlTagTable::Search_Tag(name) == id) {
                return true;
            }
        }
        return false;
    }
    static void Describe(std::string& event, const char* name, bool present, const char* value)
    {
        if (present) {
            event += std::string(" ") + name + (value != nullptr ? std::string("=") + value : std::string());
        }
    }

    int m_extendDepth = 0;
    int m_tableKind = -1;
};

// The page text fed as the loader feeds it; the tokenizer's open elements at the end.
inline int Feed(CHtmlAction& action, const std::u16string& text)
{
    CHtmlStream stream(&action);
    g_nHtmlInputPosition = 0;
    CHtmlLoader::Feed(stream, action, nullptr, reinterpret_cast<const uint16_t*>(text.c_str()));
    action.pushText(nullptr);
    stream.SGML_free();
    const int depth = stream.stackDepth();
    g_nHtmlInputPosition = 0;
    return depth;
}

inline std::vector<std::string> Events(const std::string& page)
{
    RecordingAction action;
    Feed(action, Utf16(page));
    return action.events;
}

}  // namespace html_testing
