#include "html/html_action.h"

#include <algorithm>
#include <iterator>

#include "wordproc/html_tags.h"

namespace {

// Tag ids of the table.
constexpr int32_t kTagA = 0;
constexpr int32_t kTagPre = 77;
constexpr int32_t kTagTd = 95;
constexpr int32_t kTagTextArea = 96;
constexpr int32_t kTagTh = 98;
constexpr int32_t kTagXmp = 131;

constexpr uint16_t kAfterLink = 0xFFFF;

// The tags whose start or end flushes the pending text (the others once discarded it).
constexpr const char* kNotFlushing[] = {
    "added",    "area",         "arg",     "blink",     "cmd",       "colgroup", "comment",     "dir",
    "figure",   "frame",        "head",    "isindex",   "item",      "kbd",      "l",           "lit",
    "multicol", "nextid",       "olist",   "param",     "source",    "spacer",   "tab",         "ulist",
    "v:arc",    "v:background", "v:curve", "v:fomulas", "v:handles", "v:path",   "v:textplain", "w:wrap"};

struct FlushList {
    int32_t ids[CHtmlTagTable::kTagCount];
    int count = 0;
    FlushList()
    {
        for (int32_t id = 0; id < CHtmlTagTable::kTagCount; ++id) {
            const char* name = CHtmlTagTable::g_HtmlTag_TagStruct[id].name;
            if (std::none_of(std::begin(kNotFlushing), std::end(kNotFlushing),
                             [&](const char* other) { return std::string_view(name) == other; })) {
                ids[count++] = id;
            }
        }
    }
};

const FlushList& Flushing()
{
    static const FlushList list;
    return list;
}

}  // namespace

int CHtmlAction::isAvailKey(int32_t tagId)
{
    const FlushList& list = Flushing();
    const int32_t* found = std::lower_bound(list.ids, list.ids + list.count, tagId);
    return found != list.ids + list.count && *found == tagId ? static_cast<int>(found - list.ids) : -1;
}

void CHtmlAction::Add(uint16_t ch) { m_textPool.addChar(ch); }

void CHtmlAction::put_character(uint16_t ch)
{
    if (preformatted()) {
        const bool first = m_bPreformattedStart;
        if (ch != '\r') {
            m_bPreformattedStart = false;
        }
        if (ch != '\r' && !(first && ch == '\n')) {
            Add(ch);
        }
        return;
    }
    switch (ch) {
        case '\n':
        case '\r':
            if (m_lastChar == 0 || m_lastChar == ' ' || m_lastChar == '\n') {
                return;
            }
            if (m_textPool.GetLengthW() > 0) {
                Add(' ');
            }
            m_lastChar = ' ';
            return;
        case ' ':
            if (m_lastChar == ' ') {
                return;
            }
            if (m_lastChar != 0 || keepsLeadingSpace()) {
                Add(' ');
            }
            m_lastChar = ' ';
            return;
        case '\t':
            Add(' ');
            Add(' ');
            Add(' ');
            m_lastChar = ' ';
            return;
        default: Add(ch); m_lastChar = ch;
    }
}

void CHtmlAction::pushText(FennikDoc* doc)
{
    if (m_textPool.GetLengthW() > 0) {
        openText(doc, m_textPool.getWSTR(), m_textPool.GetLengthW());
    }
    m_textPool.clear();
    m_lastChar = 0;
}

// Pending text is flushed before every tag: dropping it before the tags outside the
// flush list lost the words in front of a `kbd` or a `frame`.
void CHtmlAction::BeforeTag(FennikDoc* doc)
{
    pushText(doc);
    m_bPreformattedStart = false;
}

void CHtmlAction::start_element(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes)
{
    BeforeTag(doc);
    if (tagId == kTagPre || tagId == kTagXmp) {
        m_nTextMode = kHtmlTextModePre;
        m_bPreformattedStart = true;
    } else if (tagId == kTagTextArea) {
        m_nTextMode = kHtmlTextModeTextArea;
        m_bPreformattedStart = true;
    } else if (tagId == kTagTd || tagId == kTagTh) {
        m_nSavedTextMode = m_nTextMode;
        m_nTextMode = kHtmlTextModeNone;
    }
    openTag(doc, tagId, rowId, attributes);
}

void CHtmlAction::start_ext_element(FennikDoc* doc, int32_t tagId, const uint16_t* rawTag, bool marker, bool endMarker,
                                    const CHtmlAttributes&)
{
    BeforeTag(doc);
    openExtend(doc, tagId, rawTag, marker, endMarker);
}

void CHtmlAction::end_element(FennikDoc* doc, int32_t tagId)
{
    BeforeTag(doc);
    if (isAvailKey(tagId) < 0) {
        return;
    }
    if (tagId == kTagA) {
        m_lastChar = kAfterLink;
    }
    if (tagId == kTagPre || tagId == kTagXmp || tagId == kTagTextArea) {
        m_nTextMode = kHtmlTextModeNone;
    } else if (tagId == kTagTd || tagId == kTagTh) {
        m_nTextMode = m_nSavedTextMode;
    }
    closeTag(doc, tagId);
}
