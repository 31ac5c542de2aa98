// Between the tokenizer and the page: character data collected under the whitespace rules
// and flushed into text, tags dispatched to the page's open and close operations.
#pragma once

#include <cstdint>

#include "html/html_text_pool.h"

class FennikDoc;

// Text modes: the tag id of the enclosing preformatted element.
constexpr int32_t kHtmlTextModeNone = -1;
constexpr int32_t kHtmlTextModePre = 77;
constexpr int32_t kHtmlTextModeTextArea = 96;

// The attributes of one start tag: present flags and values (null when absent), the tag's
// own then the six global ones.
struct CHtmlAttributes {
    const bool* tagPresent;
    const char* const* tagValues;
    const bool* globalPresent;
    const char* const* globalValues;
};

class CHtmlAction {
public:
    CHtmlAction() = default;
    CHtmlAction(const CHtmlAction&) = delete;
    CHtmlAction& operator=(const CHtmlAction&) = delete;
    virtual ~CHtmlAction() = default;

    void put_character(uint16_t ch);
    void pushText(FennikDoc* doc);
    void start_element(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes);
    void start_ext_element(FennikDoc* doc, int32_t tagId, const uint16_t* rawTag, bool marker, bool endMarker,
                           const CHtmlAttributes& attributes);
    void end_element(FennikDoc* doc, int32_t tagId);
    void setExtendObjectContent(const uint16_t* text) { giveExtendContent(text); }
    // The tag's index in the list of tags that keep the pending text, -1 when not in it.
    static int isAvailKey(int32_t tagId);

    CHtmlTextPool& textPool() { return m_textPool; }
    int32_t textMode() const { return m_nTextMode; }
    // Inside `pre`, `xmp` or `textarea`: every character but a carriage return is text.
    bool preformatted() const { return m_nTextMode == kHtmlTextModePre || m_nTextMode == kHtmlTextModeTextArea; }
    // What the page knows of its innermost open node: its kind, -1 with none.
    virtual int innermostKind() const { return -1; }

protected:
    // The page's side: text objects, the tag operations and extend objects.
    virtual void openText(FennikDoc*, const uint16_t*, int) {}
    virtual void openTag(FennikDoc*, int32_t, int32_t, const CHtmlAttributes&) {}
    virtual void closeTag(FennikDoc*, int32_t) {}
    virtual void openExtend(FennikDoc*, int32_t, const uint16_t*, bool, bool) {}
    virtual void giveExtendContent(const uint16_t*) {}
    // Whether a space right after a flush is kept: the innermost open node came from
    // `span`, or its last child from `b` or `span`.
    virtual bool keepsLeadingSpace() const { return false; }

private:
    void BeforeTag(FennikDoc* doc);
    void Add(uint16_t ch);

    CHtmlTextPool m_textPool;
    uint16_t m_lastChar = 0;
    int32_t m_nTextMode = kHtmlTextModeNone;
    int32_t m_nSavedTextMode = kHtmlTextModeNone;
    // A line feed right after a preformatted element's start tag only ends the tag's line:
    // it starts no empty line of the text.
    bool m_bPreformattedStart = false;
};
