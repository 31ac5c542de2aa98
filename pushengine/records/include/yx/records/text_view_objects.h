// The display objects a message text is split into: text runs (plain and rich, with the link
// kinds e-mail address, URL and phone number), line breaks and tabs, the rule and images.
// A text object points into the caller's text and copies nothing; widths are counted one
// unit per character.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/string.h"

enum YxTextViewObjectType : uint16_t {
    YX_TEXTVIEW_PLAIN_TEXT = 0x101,
    YX_TEXTVIEW_FORMAT = 0x102,
    YX_TEXTVIEW_RICH_FORMAT = 0x103,
    YX_TEXTVIEW_IMAGE = 0x104,
    YX_TEXTVIEW_RICH_TEXT = 0x105,
};

enum YxTextViewFormatKind : uint8_t {
    YX_TEXTVIEW_LINE_BREAK = 0,
    YX_TEXTVIEW_TAB = 1,
    YX_TEXTVIEW_OTHER_FORMAT = 2,
};

enum YxTextViewLinkKind : uint8_t {
    YX_TEXTVIEW_LINK_NONE = 0,
    YX_TEXTVIEW_LINK_EMAIL = 1,
    YX_TEXTVIEW_LINK_URL = 2,
    YX_TEXTVIEW_LINK_PHONE = 4,
};

enum YxTextViewFormatFlag : uint32_t {
    YX_TEXTVIEW_BOLD = 0x01,
    YX_TEXTVIEW_ITALIC = 0x02,
    YX_TEXTVIEW_UNDERLINE = 0x04,
};

class YxTextViewObject {
public:
    YxTextViewObject(uint16_t type, uint32_t start, uint32_t length) : start_(start), length_(length), type_(type) {}
    virtual ~YxTextViewObject() = default;
    YxTextViewObject(const YxTextViewObject&) = delete;
    YxTextViewObject& operator=(const YxTextViewObject&) = delete;

    // Measures the object from `start` (counted from its first character) against a line of
    // `maxWidth`: true when the rest fits, false when the line must end.
    virtual bool getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const = 0;

    uint32_t getIndex() const { return index_; }
    void setIndex(uint32_t index) { index_ = index; }
    uint32_t getStart() const { return start_; }
    uint32_t getLength() const { return length_; }
    uint16_t getType() const { return type_; }
    uint64_t getEnd() const { return uint64_t{start_} + length_; }

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    friend class YxRichTextViewParser;  // which widens an address into its display-name form

    uint32_t index_ = 0;
    uint32_t start_;
    uint32_t length_;
    uint16_t type_;
};

class YxTextViewTextObject : public YxTextViewObject {
public:
    // `text` is the first character of the object inside the caller's text.
    YxTextViewTextObject(const char16_t* text, uint32_t start, uint32_t length, uint16_t type = YX_TEXTVIEW_PLAIN_TEXT)
        : YxTextViewObject(type, start, length), text_(text)
    {}
    bool getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const override;

    const char16_t* getText() const { return text_; }

protected:
    // The measure over `length` characters from `first`: what every text-like object shares.
    static bool measure(const char16_t* first, uint32_t length, uint32_t maxWidth, uint32_t start, uint32_t* width,
                        uint32_t* count);

private:
    friend class YxRichTextViewParser;

    const char16_t* text_;
};

class YxTextViewFormatObject : public YxTextViewObject {
public:
    YxTextViewFormatObject(uint32_t position, uint8_t kind, uint16_t type = YX_TEXTVIEW_FORMAT)
        : YxTextViewObject(type, position, 1), kind_(kind)
    {}
    bool getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const override;

    uint8_t getKind() const { return kind_; }

private:
    uint8_t kind_;
};

class YxRichTextViewTextObject : public YxTextViewTextObject {
public:
    YxRichTextViewTextObject(const char16_t* text, uint32_t start, uint32_t length, uint32_t flags, uint32_t color,
                             uint8_t linkKind = YX_TEXTVIEW_LINK_NONE)
        : YxTextViewTextObject(text, start, length, YX_TEXTVIEW_RICH_TEXT),
          flags_(flags),
          color_(color),
          linkKind_(linkKind)
    {}
    virtual void setSelected(bool selected) { selected_ = selected; }

    uint32_t getFlags() const { return flags_; }
    uint32_t getColor() const { return color_; }
    bool isSelected() const { return selected_ != 0; }
    uint8_t getLinkKind() const { return linkKind_; }

    // A link is drawn underlined in the link colour, whatever the run's colour.
    static constexpr uint32_t kLinkColor = 255;

private:
    uint32_t flags_;
    uint32_t color_;
    uint8_t selected_ = 0;
    uint8_t linkKind_;
};

class YxRichTextViewEmailObject : public YxRichTextViewTextObject {
public:
    // A bare address: the whole object is shown and is the address.
    YxRichTextViewEmailObject(const char16_t* text, uint32_t start, uint32_t length, uint32_t flags)
        : YxRichTextViewTextObject(text, start, length, flags | YX_TEXTVIEW_UNDERLINE, kLinkColor,
                                   YX_TEXTVIEW_LINK_EMAIL),
          displayLength_(length),
          addressLength_(length)
    {}
    bool getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const override;

    // The display-name form over the object: the name after its opening quote, the address
    // before the closing '>'.
    void setDisplayNameForm(uint32_t nameLength, uint32_t addressLength);

    uint32_t getDisplayOffset() const { return displayOffset_; }
    uint32_t getDisplayLength() const { return displayLength_; }
    uint32_t getAddressOffset() const { return addressOffset_; }
    uint32_t getAddressLength() const { return addressLength_; }

private:
    uint32_t displayOffset_ = 0;
    uint32_t displayLength_;
    uint32_t addressOffset_ = 0;
    uint32_t addressLength_;
};

class YxRichTextViewUrlObject : public YxRichTextViewTextObject {
public:
    // A detected URL: its own text is both target and display.
    YxRichTextViewUrlObject(const char16_t* text, uint32_t start, uint32_t length, uint32_t flags)
        : YxRichTextViewTextObject(text, start, length, flags | YX_TEXTVIEW_UNDERLINE, kLinkColor,
                                   YX_TEXTVIEW_LINK_URL),
          targetLength_(length),
          displayLength_(length)
    {}
    bool getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const override;

    // An anchor tag of `length` characters before its '>': the target after "<a=", the display
    // text after the '>' (its length set when the anchor ends).
    void setAnchorForm();
    void setDisplayLength(uint32_t length) { displayLength_ = length; }

    uint32_t getTargetOffset() const { return targetOffset_; }
    uint32_t getTargetLength() const { return targetLength_; }
    uint32_t getDisplayOffset() const { return displayOffset_; }
    uint32_t getDisplayLength() const { return displayLength_; }

private:
    uint32_t targetOffset_ = 0;
    uint32_t targetLength_;
    uint32_t displayOffset_ = 0;
    uint32_t displayLength_;
};

class YxRichTextViewPhoneObject : public YxRichTextViewTextObject {
public:
    YxRichTextViewPhoneObject(const char16_t* text, uint32_t start, uint32_t length, uint32_t flags)
        : YxRichTextViewTextObject(text, start, length, flags | YX_TEXTVIEW_UNDERLINE, kLinkColor,
                                   YX_TEXTVIEW_LINK_PHONE)
    {}
    // The characters as they stand, or (digitsOnly) only its '+' and digits; as they stand
    // when the digits' buffer cannot be had.
    YxString getNumber(bool digitsOnly) const;
};

// The horizontal rule.
class YxRichTextViewFormatObject : public YxTextViewFormatObject {
public:
    explicit YxRichTextViewFormatObject(uint32_t position)
        : YxTextViewFormatObject(position, YX_TEXTVIEW_OTHER_FORMAT, YX_TEXTVIEW_RICH_FORMAT)
    {}
    bool getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const override;
};

class YxRichTextViewImageObject : public YxTextViewObject {
public:
    YxRichTextViewImageObject(uint32_t start, uint32_t length, uint32_t number)
        : YxTextViewObject(YX_TEXTVIEW_IMAGE, start, length), number_(number)
    {}
    bool getWidth(uint32_t maxWidth, uint32_t start, uint32_t* width, uint32_t* count) const override;

    uint32_t getImageNumber() const { return number_; }

private:
    uint32_t number_;
};
