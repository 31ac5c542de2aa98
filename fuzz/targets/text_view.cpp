// The push engine's message-text parser, fed a body: the first byte picks the options (URLs,
// addresses, numbers) and whether the rich reading is on; the rest is the text, two bytes a
// character, little-endian, on a heap block of exactly its length. Every object must lie within
// the text, in order, and every e-mail or URL part within what it may show; an object outside
// is a finding (abort), as a crash or a read past the text is. The exported forms run on the
// same text.
#include <cstdlib>
#include <memory>

#include "harness.h"
#include "yx/records/metadata_filter.h"
#include "yx/records/text_view_parser.h"

namespace {

constexpr size_t kTextViewMaxInput = 1u << 16;

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

// The e-mail and URL parts, and their measuring, stay inside the text.
void CheckLinkParts(const YxRichTextViewTextObject& link, uint64_t length)
{
    uint64_t displayEnd = 0;
    if (link.getLinkKind() == YX_TEXTVIEW_LINK_EMAIL) {
        const auto& email = static_cast<const YxRichTextViewEmailObject&>(link);
        displayEnd = uint64_t{email.getDisplayOffset()} + email.getDisplayLength();
        Require(displayEnd <= email.getLength());
        Require(uint64_t{email.getAddressOffset()} + email.getAddressLength() <= email.getLength());
    } else if (link.getLinkKind() == YX_TEXTVIEW_LINK_URL) {
        const auto& url = static_cast<const YxRichTextViewUrlObject&>(link);
        displayEnd = uint64_t{url.getDisplayOffset()} + url.getDisplayLength();
        Require(uint64_t{url.getTargetOffset()} + url.getTargetLength() <= url.getLength());
        Require(link.getStart() + displayEnd <= length);
    } else if (link.getLinkKind() == YX_TEXTVIEW_LINK_PHONE) {
        static_cast<const YxRichTextViewPhoneObject&>(link).getNumber(true);
    }
    uint32_t width = 0, count = 0;
    link.getWidth(3, 0, &width, &count);
    link.getWidth(UINT32_MAX, link.getLength() - 1, &width, &count);
}

void CheckObjects(const YxRichTextViewParser& parser, const char16_t* text, uint32_t length)
{
    uint64_t previousEnd = 0;
    for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
        const YxTextViewObject& object = *parser.getObject(i);
        Require(object.getIndex() == i && object.getLength() > 0 && object.getEnd() <= length);
        Require(object.getStart() >= previousEnd);
        previousEnd = object.getEnd();
        if (object.getType() != YX_TEXTVIEW_RICH_TEXT)
            continue;
        const auto& run = static_cast<const YxRichTextViewTextObject&>(object);
        Require(run.getText() == text + run.getStart());
        CheckLinkParts(run, length);
    }
    for (uint32_t i = 0; i < parser.getLinkCount(); ++i)
        Require(parser.getObject(parser.getLink(i)->getIndex()) == parser.getLink(i));
}

}  // namespace

int FuzzTextView(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kTextViewMaxInput)
        return 0;
    const uint32_t length = static_cast<uint32_t>((size - 1) / 2);
    // Exactly its length, so that a read past either end is seen.
    std::unique_ptr<char16_t[]> text(new char16_t[length ? length : 1]);
    for (uint32_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(data[1 + 2 * i] | data[2 + 2 * i] << 8);

    YxRichTextViewParser parser;
    parser.setOptionMask(data[0] & 0x0F);
    parser.setEnabled((data[0] & 0x10) == 0);
    Require(parser.tokenize(length ? text.get() : nullptr, length));
    CheckObjects(parser, text.get(), length);

    YxTextViewParser plain;
    Require(plain.tokenize(length ? text.get() : nullptr, length));

    if ((data[0] & 0x20) == 0) {
        const YxString body(text.get(), static_cast<int32_t>(length));
        YxWideString flat;
        YxObjectList links;
        YxXMLElement root(YxString(u"r"));
        Require(metaDataFilterAsStr(flat, body) != nullptr);
        Require(metaDataGetLinksInfo(links, body) != nullptr);
        Require(metaDataFilter(root, body) != nullptr);
    }
    return 0;
}
