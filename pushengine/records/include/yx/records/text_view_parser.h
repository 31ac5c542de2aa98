// Splits a message text into display objects in one pass. The plain parser finds line breaks
// and tabs; the rich parser also finds e-mail addresses, URLs and phone numbers and reads the
// inline tags (bold, italic, underline, colour, rule, image, anchor). Objects point into the
// caller's text, which must outlive the reading.
//
// A text longer than kMaxTextLength characters is refused whole, so that every position and
// length fits its 32 bits with room to spare and what one text can make us hold (a token per
// separator, an object per line break) stays bounded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/object_list.h"
#include "yx/records/text_view_objects.h"

class YxTextViewToken {
public:
    YxTextViewToken(char16_t character, uint32_t position) : position_(position), character_(character) {}
    virtual ~YxTextViewToken() = default;

    char16_t getCharacter() const { return character_; }
    uint32_t getPosition() const { return position_; }

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    uint32_t position_;
    char16_t character_;
};

class YxTextViewParser {
public:
    static constexpr uint32_t kMaxTextLength = 256 * 1024;

    YxTextViewParser() = default;
    virtual ~YxTextViewParser();
    YxTextViewParser(const YxTextViewParser&) = delete;
    YxTextViewParser& operator=(const YxTextViewParser&) = delete;

    virtual void reset();
    // Parses `length` characters (a NUL among them is a character like any other). False,
    // with no objects, for a text past kMaxTextLength or when memory ran out on the way.
    virtual bool tokenize(const char16_t* text, uint32_t length);
    virtual void processToken(const YxTextViewToken& token);
    virtual void processChar(char16_t character, uint32_t position);
    virtual void finalizeTextBlock(uint32_t end);

    // Ignores null; numbers the object by its place and appends it. An object that would
    // reach past the text (or hold nothing) is dropped and the parse fails. True when added.
    bool addObject(YxTextViewObject* object);

    uint32_t getObjectCount() const { return static_cast<uint32_t>(objects_.size()); }
    YxTextViewObject* getObject(uint32_t index) const { return objects_.get(static_cast<long>(index)); }
    uint32_t getTokenCount() const { return static_cast<uint32_t>(tokens_.size()); }
    const YxTextViewToken* getToken(uint32_t index) const { return tokens_.get(static_cast<long>(index)); }
    const char16_t* getText() const { return text_; }
    uint32_t getTextLength() const { return length_; }

    static bool isSeparator(char16_t c);

protected:
    bool hasChar(uint64_t position) const { return position < length_; }
    char16_t charAt(uint32_t position) const { return text_[position]; }
    void failed() { failed_ = true; }
    // Removes the object at `index` (one emptied by a merge) and renumbers those after it.
    void removeObject(uint32_t index);

    const char16_t* text_ = nullptr;
    uint32_t length_ = 0;
    uint32_t blockStart_ = 0;
    char16_t lastSeparator_ = 0;
    uint32_t lastSeparatorPosition_ = 0;

private:
    void addToken(YxTextViewToken* token);

    YxDynamicArray<YxTextViewToken> tokens_;
    YxDynamicArray<YxTextViewObject> objects_;
    bool failed_ = false;
};

class YxRichTextViewParser : public YxTextViewParser {
public:
    enum Option : uint32_t { kDetectUrls = 0x01, kDetectEmails = 0x02, kDetectPhoneNumbers = 0x04 };
    enum Mode : uint8_t { kNone = 0, kEmail = 1, kUrl = 2, kAnchor = 3, kPhoneNumber = 4 };
    static constexpr uint32_t kMinPhoneLength = 7;
    static constexpr uint32_t kMaxPhoneLength = 30;

    YxRichTextViewParser() = default;
    ~YxRichTextViewParser() override;

    void reset() override;
    void processToken(const YxTextViewToken& token) override;
    void processChar(char16_t character, uint32_t position) override;
    void finalizeTextBlock(uint32_t end) override;

    void finalizePhoneNumber(uint32_t end);
    void finalizeEmailOrUrl(uint32_t end);
    void finalizeTag(uint32_t end);

    void setEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
    bool isEnabled() const { return enabled_ != 0; }
    void setOptionMask(uint32_t mask) { options_ = mask; }
    uint32_t getOptionMask() const { return options_; }
    uint8_t getMode() const { return mode_; }
    uint32_t getFlags() const { return flags_; }
    uint32_t getColor() const { return color_; }

    // The e-mail, URL and phone objects in the order they were made.
    uint32_t getLinkCount() const { return static_cast<uint32_t>(links_.size()); }
    YxRichTextViewTextObject* getLink(uint32_t index) const { return links_.get(static_cast<long>(index)); }

private:
    bool has(uint32_t option) const { return (options_ & option) != 0; }
    bool pendingLink() const { return mode_ == kEmail || mode_ == kUrl || mode_ == kPhoneNumber; }
    void slashCheck(uint32_t position);
    // A rich text run over [blockStart, end) in the current flags and colour; the block then starts at end.
    void emitText(uint32_t end);
    bool addLink(YxRichTextViewTextObject* link);
    // Whether the '<' token `index` at `lessThan` opens the address of a display-name form
    // that ends with the '>' at `end`.
    bool startsDisplayNameForm(uint32_t index, uint32_t lessThan, uint32_t end) const;
    // The address's display name was itself taken for an address: that object is widened.
    bool mergeQuotedAddress(uint32_t lessThan, uint32_t end);
    // The opening quote of the name, searched from the third token before the '<'.
    bool findQuotedName(uint32_t index, uint32_t* quote) const;
    YxRichTextViewTextObject* addEmailOrUrl(uint32_t begin, uint32_t end);
    bool matches(uint32_t tagStart, uint32_t length, const char16_t* tag) const;
    // The tags of the table (flags, colour, rule, image): true when the tag was one.
    bool applyFormatTag(uint32_t tagStart, uint32_t length);
    bool isImageTag(uint32_t tagStart, uint32_t length, uint32_t* number) const;
    uint32_t hexColor(uint32_t first) const;
    void openAnchor(uint32_t tagStart, uint32_t length, uint32_t next);
    void closeAnchor(uint32_t end);
    void popColor();

    uint8_t enabled_ = 1;
    uint32_t options_ = kDetectUrls | kDetectEmails | kDetectPhoneNumbers;
    uint8_t mode_ = kNone;
    uint32_t flags_ = 0;
    uint32_t color_ = 0;
    uint32_t digitCount_ = 0;
    YxObjectList colorStack_;
    YxDynamicArray<YxRichTextViewTextObject> links_;
    YxRichTextViewUrlObject* anchor_ = nullptr;  // the open anchor, in the object list
};
