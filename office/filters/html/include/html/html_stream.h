// The tokenizer: the UTF-16 text of a page, one character at a time, into character data,
// start tags with their attributes, end tags and the raw content of script-like elements,
// handed to the action. Tags that nest are kept on an element stack of its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/HString.h"
#include "html/html_action.h"
#include "html/html_text_pool.h"
#include "wordproc/html_tags.h"

class FennikDoc;

// Content models of the tag table.
enum : int32_t {
    kHtmlModelEmpty = 0,
    kHtmlModelLiteral = 1,
    kHtmlModelMixed = 4,
    kHtmlModelUnnested = 6,
    kHtmlModelRaw = 7,
    kHtmlModelMarker = 8,
};

// One tag's description, from a row of the tag table.
class CHtmlTag {
public:
    CHtmlTag() = default;
    CHtmlTag(int32_t row, int32_t id);

    CHString m_name;
    const char* const* m_pAttributes = nullptr;
    int m_nAttributes = 0;
    int32_t m_nContentModel = kHtmlModelEmpty;
    int32_t m_nRow = -1;
    int32_t m_nId = -1;
};

// The index of the next unit of the text being parsed: the loader feeds from it, the
// tokenizer reads ahead and skips forward through it. 0 outside a parse.
extern int g_nHtmlInputPosition;

class CHtmlStream {
public:
    static constexpr int kMaxTagAttributes = 233;
    static constexpr int kMaxQuotedValue = 1024;
    // Longer than any attribute the tables know, so a cut name still matches none; a page's
    // 10 MB name would otherwise ask the engine's heap for a token of that size.
    static constexpr int kMaxAttributeName = 1024;

    explicit CHtmlStream(CHtmlAction* action);
    CHtmlStream(const CHtmlStream&) = delete;
    CHtmlStream& operator=(const CHtmlStream&) = delete;

    void SGML_character(FennikDoc* doc, uint16_t ch, const uint16_t* input);
    void SGML_free();

    static int32_t Search_Tag(const char* name) { return CHtmlTagTable::Search_Tag(name); }
    static int32_t Search_Tag(const uint16_t* name) { return CHtmlTagTable::Search_Tag(name); }
    static int bsearch_String(const char* name, const char* const* list, int count)
    {
        return CHtmlTagTable::bsearch_String(name, list, count);
    }
    // The tag for a name, none when the table lacks it. Outside tables a `span` takes the
    // attribute names of `div`.
    std::unique_ptr<CHtmlTag> SGMLFindTag(const char* name) const;
    std::unique_ptr<CHtmlTag> SGMLFindTag(const uint16_t* name) const;

    // Open elements, innermost last (for the tests and the loader's end of parse).
    int stackDepth() const { return static_cast<int>(m_stack.size()); }

private:
    enum class State {
        Text,
        LiteralCloseCheck,
        TagName,
        AttributeGap,
        AttributeName,
        AfterAttributeName,
        AfterEquals,
        UnquotedValue,
        SingleQuoted,
        DoubleQuoted,
        EndTagName,
        SkipToGt,
        MarkupDeclaration,
        CommentOpen,
        Comment,
        CommentDash,
        CommentDashes,
        ConditionalSection,
        AfterCondition,
        SkippedSection,
        RawTag,
        RawContent,
        EndMarker,
    };

    void OnText(FennikDoc* doc, uint16_t ch);
    void OnLiteralCloseCheck(FennikDoc* doc, uint16_t ch);
    void OnTagName(FennikDoc* doc, uint16_t ch);
    void OnAttributeGap(FennikDoc* doc, uint16_t ch);
    void OnAttributeName(FennikDoc* doc, uint16_t ch);
    void OnAfterAttributeName(FennikDoc* doc, uint16_t ch);
    void OnAfterEquals(FennikDoc* doc, uint16_t ch);
    void OnUnquotedValue(FennikDoc* doc, uint16_t ch);
    void OnQuotedValue(uint16_t ch, uint16_t quote);
    void OnEndTagName(FennikDoc* doc, uint16_t ch);
    void OnEndMarker(FennikDoc* doc, uint16_t ch);
    void OnRawTag(FennikDoc* doc, uint16_t ch);
    void OnRawContent(FennikDoc* doc, uint16_t ch);
    void OnDeclaration(uint16_t ch);
    void OnConditionalSection(uint16_t ch);
    void TextChar(FennikDoc* doc, uint16_t ch);

    void BeginTag(const char* name);
    void ClearAttributes();
    void handle_attribute_name();
    void handle_attribute_value();
    void start_element(FennikDoc* doc, bool fromEndMarker);
    void end_element(FennikDoc* doc, const CHtmlTag& tag);
    void CloseImplicitly(FennikDoc* doc, int32_t newId);
    void EndDown(FennikDoc* doc, int index);
    void Push(const CHtmlTag& tag);
    void Pop(FennikDoc* doc);
    int Innermost(int32_t id) const;
    int InnermostTable() const;
    CHtmlAttributes Attributes();
    void DeliverStyleText();

    CHtmlAction* m_pAction;
    const uint16_t* m_pInput = nullptr;
    CHtmlTextPool m_tokenPool;
    CHtmlTextPool m_rawPool;  // the raw content of a script-like element
    CHtmlTag m_currentTag;
    std::vector<CHtmlTag> m_stack;
    // Where each tag id stands on the stack, so that an end tag finds its element at once
    // however deep the nesting.
    std::array<std::vector<int>, CHtmlTagTable::kTagCount> m_positions;
    State m_state = State::Text;
    bool m_bRawInComment = false;
    uint16_t m_previousChar = 0;

    std::array<bool, kMaxTagAttributes> m_tagPresent{};
    std::array<bool, kMaxTagAttributes> m_tagHasValue{};
    std::array<CHString, kMaxTagAttributes> m_tagValues;
    std::array<const char*, kMaxTagAttributes> m_tagValuePointers{};
    std::array<bool, CHtmlTagTable::kGlobalAttributeCount> m_globalPresent{};
    std::array<bool, CHtmlTagTable::kGlobalAttributeCount> m_globalHasValue{};
    std::array<CHString, CHtmlTagTable::kGlobalAttributeCount> m_globalValues;
    std::array<const char*, CHtmlTagTable::kGlobalAttributeCount> m_globalValuePointers{};
    std::vector<int> m_touchedTag;
    std::vector<int> m_touchedGlobal;
    int m_nTagAttribute = -1;
    int m_nGlobalAttribute = -1;

    bool m_bInStyle = false;
    bool m_bCaptureStyle = false;
    int m_nStyleStart = -1;
    int m_nStyleEnd = -1;
};
