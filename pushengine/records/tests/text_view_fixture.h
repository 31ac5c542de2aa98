// Texts for the parser tests on heaps of exactly their length, so that ASan sees any read past
// either end, and the objects written out in a short form: "kind@start+length", with "/fN"
// for rich flags and the image number after "img".
#pragma once

#include <memory>
#include <string>

#include "yx/records/text_view_parser.h"

namespace textview {

class ExactText {
public:
    explicit ExactText(const std::u16string& text) : length_(static_cast<uint32_t>(text.size()))
    {
        chars_.reset(new char16_t[text.empty() ? 1 : text.size()]);
        std::copy(text.begin(), text.end(), chars_.get());
    }
    const char16_t* data() const { return length_ ? chars_.get() : nullptr; }
    uint32_t length() const { return length_; }

private:
    std::unique_ptr<char16_t[]> chars_;
    uint32_t length_;
};

inline std::string kindOf(const YxTextViewObject& object)
{
    switch (object.getType()) {
        case YX_TEXTVIEW_PLAIN_TEXT: return "T";
        case YX_TEXTVIEW_FORMAT: {
            const uint8_t kind = static_cast<const YxTextViewFormatObject&>(object).getKind();
            return kind == YX_TEXTVIEW_LINE_BREAK ? "nl" : kind == YX_TEXTVIEW_TAB ? "tab" : "fmt";
        }
        case YX_TEXTVIEW_RICH_FORMAT: return "hr";
        case YX_TEXTVIEW_IMAGE:
            return "img" + std::to_string(static_cast<const YxRichTextViewImageObject&>(object).getImageNumber());
        default: break;
    }
    switch (static_cast<const YxRichTextViewTextObject&>(object).getLinkKind()) {
        case YX_TEXTVIEW_LINK_EMAIL: return "e";
        case YX_TEXTVIEW_LINK_URL: return "u";
        case YX_TEXTVIEW_LINK_PHONE: return "p";
        default: return "t";
    }
}

inline std::string describe(const YxTextViewParser& parser)
{
    std::string out;
    for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
        const YxTextViewObject& object = *parser.getObject(i);
        out += (i ? " " : "") + kindOf(object) + "@" + std::to_string(object.getStart()) + "+" +
               std::to_string(object.getLength());
        if (object.getType() == YX_TEXTVIEW_RICH_TEXT) {
            const uint32_t flags = static_cast<const YxRichTextViewTextObject&>(object).getFlags();
            if (flags)
                out += "/f" + std::to_string(flags);
        }
    }
    return out;
}

inline std::string narrow(const char16_t* text, uint32_t length)
{
    std::string out;
    for (uint32_t i = 0; i < length; ++i)
        out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return out;
}

}  // namespace textview
