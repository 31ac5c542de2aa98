#include "html/html_stream.h"

#include <algorithm>
#include <string>

#include "html/html_references.h"
#include "html_chars.h"

int g_nHtmlInputPosition = 0;

namespace {

struct TagIds {
    int32_t a, applet, audio, br, dd, div, dl, dt, embed, form, htmlTable, li, map, marquee, menu, object, ol, p, samp,
        script, span, style, table, tbody, td, tfoot, th, thead, tr, tt, ul, var, video;
    TagIds()
    {
        const auto id = [](const char* name) { return CHtmlTagTable::Search_Tag(name); };
        a = id("a"), applet = id("applet"), audio = id("audio"), br = id("br"), dd = id("dd"), div = id("div");
        dl = id("dl"), dt = id("dt"), embed = id("embed"), form = id("form"), htmlTable = id("html.table");
        li = id("li"), map = id("map"), marquee = id("marquee"), menu = id("menu"), object = id("object");
        ol = id("ol"), p = id("p"), samp = id("samp"), script = id("script"), span = id("span"), style = id("style");
        table = id("table"), tbody = id("tbody"), td = id("td"), tfoot = id("tfoot"), th = id("th");
        thead = id("thead"), tr = id("tr"), tt = id("tt"), ul = id("ul"), var = id("var"), video = id("video");
    }
};

const TagIds& Ids()
{
    static const TagIds ids;
    return ids;
}

// Page node kinds the tokenizer asks about: a `span` in them keeps its own attributes.
constexpr int kKindTable = 3;
constexpr int kKindCell = 4;
constexpr int kKindRow = 5;

using html_chars::IsBlankOrControl;
using html_chars::IsDigit;
using html_chars::IsLetter;
using html_chars::Lower;

bool EqualsNoCase(const uint16_t* units, int length, const char* ascii)
{
    int i = 0;
    for (; i < length && ascii[i] != '\0'; ++i) {
        if (Lower(units[i]) != Lower(static_cast<unsigned char>(ascii[i]))) {
            return false;
        }
    }
    return i == length && ascii[i] == '\0';
}

bool PoolIs(CHtmlTextPool& pool, const char* ascii) { return EqualsNoCase(pool.getWSTR(), pool.GetLengthW(), ascii); }

std::string Ascii(CHtmlTextPool& pool)
{
    std::string text;
    for (int i = 0; i < pool.GetLengthW(); ++i) {
        const uint16_t c = pool.GetWChar(i);
        text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return text;
}

// Whether the input at `from` reads `ascii`, ignoring case, without passing its end.
bool InputReads(const uint16_t* input, int from, const char* ascii)
{
    for (int i = 0; ascii[i] != '\0'; ++i) {
        if (input[from + i] == 0 || Lower(input[from + i]) != Lower(static_cast<unsigned char>(ascii[i]))) {
            return false;
        }
    }
    return true;
}

bool EndsWithSlash(const uint16_t* text)
{
    int n = 0;
    while (text[n] != 0) {
        ++n;
    }
    while (n > 0 && IsBlankOrControl(text[n - 1])) {
        --n;
    }
    return n > 0 && text[n - 1] == '/';
}

bool IsOneOf(int32_t id, std::initializer_list<int32_t> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool IsContentElement(int32_t id)
{
    const TagIds& t = Ids();
    return IsOneOf(id, {t.script, t.object, t.applet, t.embed, t.map, t.audio, t.video});
}

bool IsMarkerElement(int32_t id)
{
    const TagIds& t = Ids();
    return IsOneOf(id, {t.form, t.menu, t.marquee, t.samp, t.tt, t.var, t.tbody, t.thead, t.tfoot});
}

// Whether the innermost open element must end before a tag of this id starts.
bool ClosedBy(int32_t inner, int32_t next)
{
    const TagIds& t = Ids();
    if (inner == t.dd || inner == t.dt) {
        return IsOneOf(next, {t.dd, t.dl, t.dt});
    }
    if (inner == t.li) {
        return IsOneOf(next, {t.li, t.ul, t.ol});
    }
    if (inner == t.p) {
        return IsOneOf(next, {t.p, t.li, t.dd, t.dt});
    }
    if (inner == t.table || inner == t.htmlTable) {
        return IsOneOf(next, {t.table, t.htmlTable});
    }
    if (inner == t.td) {
        return IsOneOf(next, {t.tr, t.td});
    }
    if (inner == t.th) {
        return IsOneOf(next, {t.tr, t.th});
    }
    return inner == t.tr && next == t.tr;
}

// Conditional comments: those whose content is read as HTML, and those dropped.
enum class Condition { Parsed, Skipped, Comment };

Condition ConditionOf(const std::string& text)
{
    std::string lower;
    for (const char c : text) {
        lower += static_cast<char>(Lower(static_cast<unsigned char>(c)));
    }
    for (const char* parsed : {"if gte vml 1", "if !supportemptyparas", "if !supportlists", "endif"}) {
        if (lower == parsed) {
            return Condition::Parsed;
        }
    }
    for (const char* skipped : {"if !vml", "if !mso", "if gte mso 9", "if !mso & !vml"}) {
        if (lower == skipped) {
            return Condition::Skipped;
        }
    }
    return Condition::Comment;
}

}  // namespace

CHtmlTag::CHtmlTag(int32_t row, int32_t id) : m_nRow(row), m_nId(id)
{
    const CHtmlTagRow& entry = CHtmlTagTable::g_HtmlTag_TagStruct[row];
    m_name = entry.name;
    m_pAttributes = entry.attributes;
    m_nAttributes = entry.attributeCount;
    m_nContentModel = entry.contentModel;
}

CHtmlStream::CHtmlStream(CHtmlAction* action) : m_pAction(action) {}

std::unique_ptr<CHtmlTag> CHtmlStream::SGMLFindTag(const char* name) const
{
    const int32_t id = CHtmlTagTable::Search_Tag(name);
    if (id < 0) {
        return nullptr;
    }
    if (id == Ids().span) {
        const int kind = m_pAction->innermostKind();
        const bool inTable = kind == kKindTable || kind == kKindRow || kind == kKindCell;
        return std::make_unique<CHtmlTag>(inTable ? id : Ids().div, id);
    }
    return std::make_unique<CHtmlTag>(id, id);
}

std::unique_ptr<CHtmlTag> CHtmlStream::SGMLFindTag(const uint16_t* name) const
{
    std::string ascii;
    for (const uint16_t* p = name; p != nullptr && *p != 0; ++p) {
        if (*p >= 0x80 || ascii.size() > 32) {
            return nullptr;
        }
        ascii += static_cast<char>(*p);
    }
    return SGMLFindTag(ascii.c_str());
}

void CHtmlStream::SGML_free() { ClearAttributes(); }

// Only the attributes a tag set are cleared: a page of 100,000 tags does not sweep all
// 233 slots each time.
void CHtmlStream::ClearAttributes()
{
    for (const int i : m_touchedTag) {
        m_tagPresent[i] = false;
        m_tagHasValue[i] = false;
        m_tagValues[i].Empty();
        m_tagValuePointers[i] = nullptr;
    }
    for (const int i : m_touchedGlobal) {
        m_globalPresent[i] = false;
        m_globalHasValue[i] = false;
        m_globalValues[i].Empty();
        m_globalValuePointers[i] = nullptr;
    }
    m_touchedTag.clear();
    m_touchedGlobal.clear();
    m_nTagAttribute = -1;
    m_nGlobalAttribute = -1;
}

void CHtmlStream::BeginTag(const char* name)
{
    std::unique_ptr<CHtmlTag> tag = SGMLFindTag(name);
    m_currentTag = tag != nullptr ? *tag : CHtmlTag();
    ClearAttributes();
}

void CHtmlStream::handle_attribute_name()
{
    const std::string name = Ascii(m_tokenPool);
    m_nTagAttribute =
        CHtmlTagTable::bsearch_String(name.c_str(), m_currentTag.m_pAttributes, m_currentTag.m_nAttributes);
    m_nGlobalAttribute = -1;
    if (m_nTagAttribute >= 0 && m_nTagAttribute < kMaxTagAttributes) {
        m_tagPresent[m_nTagAttribute] = true;
        m_touchedTag.push_back(m_nTagAttribute);
        return;
    }
    m_nTagAttribute = -1;
    m_nGlobalAttribute = CHtmlTagTable::bsearch_String(name.c_str(), CHtmlTagTable::g_HtmlTag_all_attr,
                                                       CHtmlTagTable::kGlobalAttributeCount);
    if (m_nGlobalAttribute >= 0) {
        m_globalPresent[m_nGlobalAttribute] = true;
        m_touchedGlobal.push_back(m_nGlobalAttribute);
    }
}

void CHtmlStream::handle_attribute_value()
{
    if (m_nTagAttribute < 0 && m_nGlobalAttribute < 0) {
        return;
    }
    // References in values are decoded: "&amp;" in a link is an ampersand.
    const int length = m_tokenPool.GetLengthW();
    auto* units = const_cast<uint16_t*>(m_tokenPool.getWSTR());
    m_tokenPool.SetCount(static_cast<unsigned>(html_references::Decode(units, length)));
    const CHString value(m_tokenPool.getWSTR());
    if (m_nTagAttribute >= 0 && !m_tagHasValue[m_nTagAttribute]) {
        m_tagValues[m_nTagAttribute] = value;
        m_tagHasValue[m_nTagAttribute] = true;
    }
    if (m_nGlobalAttribute >= 0 && !m_globalHasValue[m_nGlobalAttribute]) {
        m_globalValues[m_nGlobalAttribute] = value;
        m_globalHasValue[m_nGlobalAttribute] = true;
    }
}

CHtmlAttributes CHtmlStream::Attributes()
{
    for (const int i : m_touchedTag) {
        m_tagValuePointers[i] = m_tagHasValue[i] ? static_cast<const char*>(m_tagValues[i]) : nullptr;
    }
    for (const int i : m_touchedGlobal) {
        m_globalValuePointers[i] = m_globalHasValue[i] ? static_cast<const char*>(m_globalValues[i]) : nullptr;
    }
    return {m_tagPresent.data(), m_tagValuePointers.data(), m_globalPresent.data(), m_globalValuePointers.data()};
}

int CHtmlStream::Innermost(int32_t id) const
{
    return id >= 0 && !m_positions[id].empty() ? m_positions[id].back() : -1;
}

int CHtmlStream::InnermostTable() const { return std::max(Innermost(Ids().table), Innermost(Ids().htmlTable)); }

void CHtmlStream::Push(const CHtmlTag& tag)
{
    m_positions[tag.m_nId].push_back(static_cast<int>(m_stack.size()));
    m_stack.push_back(tag);
}

void CHtmlStream::Pop(FennikDoc* doc)
{
    const int32_t id = m_stack.back().m_nId;
    m_positions[id].pop_back();
    m_stack.pop_back();
    if (id == Ids().style) {
        DeliverStyleText();
    }
    m_pAction->end_element(doc, id);
}

void CHtmlStream::EndDown(FennikDoc* doc, int index)
{
    while (static_cast<int>(m_stack.size()) > index) {
        Pop(doc);
    }
}

// The style sheet's text goes to the page as it stands in the input, whitespace and all.
void CHtmlStream::DeliverStyleText()
{
    m_bInStyle = false;
    if (!m_bCaptureStyle) {
        return;
    }
    CHtmlTextPool& pool = m_pAction->textPool();
    pool.clear();
    for (int i = m_nStyleStart; m_pInput != nullptr && i >= 0 && i <= m_nStyleEnd && m_pInput[i] != 0; ++i) {
        pool.addChar(m_pInput[i]);
    }
    m_bCaptureStyle = false;
    m_nStyleStart = -1;
    m_nStyleEnd = -1;
}

void CHtmlStream::CloseImplicitly(FennikDoc* doc, int32_t newId)
{
    while (!m_stack.empty()) {
        if (newId == Ids().tr) {
            const int row = Innermost(Ids().tr);
            if (row >= 0 && row > InnermostTable()) {
                EndDown(doc, row);
                continue;
            }
        }
        if (!ClosedBy(m_stack.back().m_nId, newId)) {
            return;
        }
        Pop(doc);
    }
}

void CHtmlStream::start_element(FennikDoc* doc, bool fromEndMarker)
{
    const CHtmlTag tag = m_currentTag;
    m_state = State::Text;
    CloseImplicitly(doc, tag.m_nId);
    const CHtmlAttributes attributes = Attributes();
    if (IsContentElement(tag.m_nId)) {
        const uint16_t* raw = m_tokenPool.getWSTR();
        m_pAction->start_ext_element(doc, tag.m_nId, raw, false, false, attributes);
        if (tag.m_nId != Ids().embed) {
            if (EndsWithSlash(raw)) {
                m_pAction->end_element(doc, tag.m_nId);
            } else {
                m_state = State::RawContent;
                m_rawPool.clear();
                m_bRawInComment = false;
            }
        }
    } else if (IsMarkerElement(tag.m_nId)) {
        m_pAction->start_ext_element(doc, tag.m_nId, m_tokenPool.getWSTR(), true, fromEndMarker, attributes);
    } else {
        m_pAction->start_element(doc, tag.m_nId, tag.m_nRow, attributes);
        m_bInStyle = m_bInStyle || tag.m_nId == Ids().style;
    }
    if (tag.m_nContentModel == kHtmlModelLiteral || tag.m_nContentModel == kHtmlModelMixed) {
        Push(tag);
    }
    ClearAttributes();
}

void CHtmlStream::end_element(FennikDoc* doc, const CHtmlTag& tag)
{
    const int32_t id = tag.m_nId;
    switch (tag.m_nContentModel) {
        case kHtmlModelEmpty:
            if (id == Ids().br) {
                BeginTag("br");
                start_element(doc, false);
            }
            return;
        case kHtmlModelUnnested:
        case kHtmlModelRaw:
        case kHtmlModelMarker: m_pAction->end_element(doc, id); return;
        default: break;
    }
    // Walking out from the innermost element, the first of these met decides.
    const int found = Innermost(id);
    const int table = id == Ids().tr || id == Ids().td ? InnermostTable() : -1;
    const int row = id != Ids().table ? Innermost(Ids().tr) : -1;
    if (found >= 0 && found >= table && found >= row) {
        EndDown(doc, found);
    } else if (table >= 0 && table >= row) {
        EndDown(doc, table + 1);
    }
}

void CHtmlStream::TextChar(FennikDoc* doc, uint16_t ch)
{
    if (m_bCaptureStyle) {
        if (m_nStyleStart < 0 && ch != '\t' && ch != '\n' && ch != '\r') {
            m_nStyleStart = g_nHtmlInputPosition - 1;
        }
        return;
    }
    if (m_pAction->textPool().GetLengthW() > 2047) {
        m_pAction->pushText(doc);
    }
    m_pAction->put_character(ch);
}

void CHtmlStream::OnText(FennikDoc* doc, uint16_t ch)
{
    if (ch == '<') {
        if (!m_bInStyle) {
            m_tokenPool.clear();
            const bool literal = !m_stack.empty() && m_stack.back().m_nContentModel == kHtmlModelLiteral;
            m_state = literal ? State::LiteralCloseCheck : State::TagName;
            return;
        }
        if (InputReads(m_pInput, g_nHtmlInputPosition, "/style")) {
            m_tokenPool.clear();
            m_state = State::TagName;
            return;
        }
    }
    TextChar(doc, ch);
}

void CHtmlStream::OnTagName(FennikDoc* doc, uint16_t ch)
{
    if (IsLetter(ch) || IsDigit(ch) || ch == ':' || ch == '.') {
        m_tokenPool.addChar(ch);
        return;
    }
    if (ch == '!') {
        m_state = State::MarkupDeclaration;
        return;
    }
    if (ch == '/') {
        if (m_pInput[g_nHtmlInputPosition] == '>' && PoolIs(m_tokenPool, "td")) {
            BeginTag("td");
            const CHtmlTag cell = m_currentTag;
            start_element(doc, false);
            end_element(doc, cell);
            ++g_nHtmlInputPosition;
            m_state = State::Text;
            return;
        }
        if (m_bCaptureStyle) {
            m_nStyleEnd = g_nHtmlInputPosition - 3;
        }
        m_state = State::EndTagName;
        return;
    }
    const std::string name = Ascii(m_tokenPool);
    std::unique_ptr<CHtmlTag> tag = SGMLFindTag(name.c_str());
    if (tag != nullptr) {
        m_currentTag = *tag;
        if (tag->m_nId == Ids().style) {
            m_bCaptureStyle = true;
            m_nStyleStart = -1;
            m_nStyleEnd = -1;
        }
        ClearAttributes();
        if (tag->m_nContentModel == kHtmlModelRaw) {
            m_tokenPool.clear();
            m_state = State::RawTag;
            OnRawTag(doc, ch);
            return;
        }
        if (ch == '>') {
            start_element(doc, false);
        } else {
            m_state = State::AttributeGap;
        }
        return;
    }
    if ((!name.empty() && IsLetter(static_cast<unsigned char>(name[0]))) ||
        (name.empty() && (ch == '%' || ch == '?'))) {
        m_state = ch == '>' ? State::Text : State::SkipToGt;
        return;
    }
    // Not a tag: the "<", the name and this character are text.
    m_state = State::Text;
    TextChar(doc, '<');
    for (int i = 0; i < m_tokenPool.GetLengthW(); ++i) {
        TextChar(doc, m_tokenPool.GetWChar(i));
    }
    TextChar(doc, ch);
}

void CHtmlStream::OnAttributeGap(FennikDoc* doc, uint16_t ch)
{
    if (IsBlankOrControl(ch)) {
        return;
    }
    if (ch == '>') {
        start_element(doc, false);
        return;
    }
    if (ch == '/' && m_pInput[g_nHtmlInputPosition] == '>') {
        // "<br />": the start, and its end straight to the action; the stack keeps it.
        const int32_t id = m_currentTag.m_nId;
        start_element(doc, false);
        m_pAction->end_element(doc, id);
        ++g_nHtmlInputPosition;
        m_state = State::Text;
        return;
    }
    m_tokenPool.clear();
    m_tokenPool.addChar(ch);
    m_state = State::AttributeName;
}

void CHtmlStream::OnAttributeName(FennikDoc* doc, uint16_t ch)
{
    if (ch != '>' && ch != '=' && !IsBlankOrControl(ch)) {
        if (m_tokenPool.GetLengthW() < kMaxAttributeName) {
            m_tokenPool.addChar(ch);
        }
        return;
    }
    handle_attribute_name();
    if (ch == '>') {
        start_element(doc, false);
    } else {
        m_state = ch == '=' ? State::AfterEquals : State::AfterAttributeName;
    }
}

void CHtmlStream::OnAfterAttributeName(FennikDoc* doc, uint16_t ch)
{
    if (IsBlankOrControl(ch)) {
        return;
    }
    if (ch == '>') {
        start_element(doc, false);
    } else if (ch == '=') {
        m_state = State::AfterEquals;
    } else {
        m_tokenPool.clear();
        m_tokenPool.addChar(ch);
        m_state = State::AttributeName;
    }
}

void CHtmlStream::OnAfterEquals(FennikDoc* doc, uint16_t ch)
{
    if (IsBlankOrControl(ch)) {
        return;
    }
    m_tokenPool.clear();
    if (ch == '>') {
        start_element(doc, false);
    } else if (ch == '\'') {
        m_state = State::SingleQuoted;
    } else if (ch == '"') {
        m_state = State::DoubleQuoted;
    } else {
        m_tokenPool.addChar(ch);
        m_state = State::UnquotedValue;
    }
}

void CHtmlStream::OnUnquotedValue(FennikDoc* doc, uint16_t ch)
{
    if (ch != '>' && !IsBlankOrControl(ch)) {
        m_tokenPool.addChar(ch);
        return;
    }
    if (ch != '>') {
        handle_attribute_value();
        m_state = State::AttributeGap;
        return;
    }
    const bool selfClosing = m_previousChar == '/';
    if (selfClosing) {
        m_tokenPool.deleteLastWChar();
    }
    handle_attribute_value();
    const CHtmlTag tag = m_currentTag;
    start_element(doc, false);
    if (selfClosing && tag.m_nId != Ids().a) {
        end_element(doc, tag);
    }
}

void CHtmlStream::OnQuotedValue(uint16_t ch, uint16_t quote)
{
    if (ch == quote) {
        handle_attribute_value();
        m_state = State::AttributeGap;
    } else if (m_tokenPool.GetLengthW() < kMaxQuotedValue) {
        m_tokenPool.addChar(ch);
    }
}

void CHtmlStream::OnEndTagName(FennikDoc* doc, uint16_t ch)
{
    if (IsLetter(ch) || IsDigit(ch) || ch == ':') {
        m_tokenPool.addChar(ch);
        return;
    }
    const std::string name = Ascii(m_tokenPool);
    if (name.empty()) {
        if (!m_stack.empty()) {
            end_element(doc, m_stack.back());
        }
    } else if (std::unique_ptr<CHtmlTag> tag = SGMLFindTag(name.c_str())) {
        if (IsMarkerElement(tag->m_nId)) {
            m_currentTag = *tag;
            ClearAttributes();
            m_tokenPool.clear();
            m_state = State::EndMarker;
            OnEndMarker(doc, ch);
            return;
        }
        end_element(doc, *tag);
    }
    if (m_state == State::EndTagName) {
        m_state = ch == '>' ? State::Text : State::SkipToGt;
    }
}

void CHtmlStream::OnEndMarker(FennikDoc* doc, uint16_t ch)
{
    if (ch == '>') {
        start_element(doc, true);
    } else {
        m_tokenPool.addChar(ch);
    }
}

void CHtmlStream::OnRawTag(FennikDoc* doc, uint16_t ch)
{
    if (ch == '>') {
        start_element(doc, false);
    } else {
        m_tokenPool.addChar(ch);
    }
}

void CHtmlStream::OnRawContent(FennikDoc* doc, uint16_t ch)
{
    const int at = g_nHtmlInputPosition;
    if (m_bRawInComment) {
        m_rawPool.addChar(ch);
        const int n = m_rawPool.GetLengthW();
        m_bRawInComment = !(n >= 3 && m_rawPool.GetWChar(n - 1) == '>' && m_rawPool.GetWChar(n - 2) == '-' &&
                            m_rawPool.GetWChar(n - 3) == '-');
        return;
    }
    if (ch == '<' && InputReads(m_pInput, at, "!--")) {
        m_rawPool.addChar(ch);
        m_bRawInComment = true;
        return;
    }
    if (ch == '<' && m_pInput[at] == '/') {
        // Read ahead the element's name and two more: "script>" or "script >".
        const int length = m_currentTag.m_name.GetLength();
        std::u16string ahead;
        bool ended = false;
        for (int i = 0; i < length + 2; ++i) {
            const uint16_t c = m_pInput[at + 1 + i];
            if (c == 0) {
                ended = true;
                break;
            }
            ahead += static_cast<char16_t>(c);
        }
        ahead = ahead.substr(0, ahead.find(u'>'));
        while (!ahead.empty() && IsBlankOrControl(ahead.back())) {
            ahead.pop_back();
        }
        const bool named = EqualsNoCase(reinterpret_cast<const uint16_t*>(ahead.data()), static_cast<int>(ahead.size()),
                                        static_cast<const char*>(m_currentTag.m_name));
        if (named || ended) {
            m_pAction->setExtendObjectContent(m_rawPool.getWSTR());
            m_rawPool.clear();
            m_pAction->end_element(doc, m_currentTag.m_nId);
            while (m_pInput[g_nHtmlInputPosition] != 0 && m_pInput[g_nHtmlInputPosition] != '>') {
                ++g_nHtmlInputPosition;
            }
            if (m_pInput[g_nHtmlInputPosition] == '>') {
                ++g_nHtmlInputPosition;
            }
            m_state = State::Text;
            return;
        }
    }
    if (ch == '\n' && m_previousChar != '\r') {
        m_rawPool.addChar('\r');
    }
    m_rawPool.addChar(ch);
}

void CHtmlStream::OnLiteralCloseCheck(FennikDoc* doc, uint16_t ch)
{
    if (ch == '<') {
        m_tokenPool.clear();
    } else if (ch == '!' && m_previousChar == '<') {
        m_state = State::Comment;
    } else if (ch == '>') {
        if (!m_stack.empty() && PoolIs(m_tokenPool, m_stack.back().m_name)) {
            end_element(doc, m_stack.back());
            m_state = State::Text;
        }
    } else if (ch != '/') {
        m_tokenPool.addChar(ch);
    }
}

void CHtmlStream::OnDeclaration(uint16_t ch)
{
    switch (m_state) {
        case State::MarkupDeclaration:
            m_state = ch == '-'   ? State::CommentOpen
                      : ch == '>' ? State::Text
                      : ch == '[' ? State::ConditionalSection
                                  : State::SkipToGt;
            break;
        case State::CommentOpen:
            m_state = ch == '-'   ? (m_bInStyle ? State::Text : State::Comment)
                      : ch == '>' ? State::Text
                                  : State::SkipToGt;
            break;
        case State::Comment:
            m_state = ch == '-' ? State::CommentDash : ch == '[' ? State::ConditionalSection : State::Comment;
            break;
        case State::CommentDash: m_state = ch == '-' ? State::CommentDashes : State::Comment; break;
        case State::CommentDashes:
            m_state = ch == '>' ? State::Text : ch == '-' ? State::CommentDashes : State::Comment;
            break;
        case State::AfterCondition: m_state = ch == '>' ? State::Text : State::AfterCondition; break;
        case State::SkippedSection: m_state = ch == '[' ? State::ConditionalSection : State::SkippedSection; break;
        case State::SkipToGt: m_state = ch == '>' ? State::Text : State::SkipToGt; break;
        default: break;
    }
    if (m_state == State::ConditionalSection) {
        m_tokenPool.clear();
    }
}

void CHtmlStream::OnConditionalSection(uint16_t ch)
{
    if (ch != ']') {
        m_tokenPool.addChar(ch);
        return;
    }
    switch (ConditionOf(Ascii(m_tokenPool))) {
        case Condition::Parsed: m_state = State::AfterCondition; break;
        case Condition::Skipped: m_state = State::SkippedSection; break;
        case Condition::Comment: m_state = State::Comment; break;
    }
}

void CHtmlStream::SGML_character(FennikDoc* doc, uint16_t ch, const uint16_t* input)
{
    m_pInput = input;
    switch (m_state) {
        case State::Text: OnText(doc, ch); break;
        case State::LiteralCloseCheck: OnLiteralCloseCheck(doc, ch); break;
        case State::TagName: OnTagName(doc, ch); break;
        case State::AttributeGap: OnAttributeGap(doc, ch); break;
        case State::AttributeName: OnAttributeName(doc, ch); break;
        case State::AfterAttributeName: OnAfterAttributeName(doc, ch); break;
        case State::AfterEquals: OnAfterEquals(doc, ch); break;
        case State::UnquotedValue: OnUnquotedValue(doc, ch); break;
        case State::SingleQuoted: OnQuotedValue(ch, '\''); break;
        case State::DoubleQuoted: OnQuotedValue(ch, '"'); break;
        case State::EndTagName: OnEndTagName(doc, ch); break;
        case State::ConditionalSection: OnConditionalSection(ch); break;
        case State::RawTag: OnRawTag(doc, ch); break;
        case State::RawContent: OnRawContent(doc, ch); break;
        case State::EndMarker: OnEndMarker(doc, ch); break;
        default: OnDeclaration(ch); break;
    }
    m_previousChar = ch;
}
