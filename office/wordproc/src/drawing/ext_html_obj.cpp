// An HTML element kept as an object: its owned strings, its source and how its box is drawn.
#include "wordproc/drawing/ext_html_obj.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ebase/bstring.h"
#include "fonts/bfont.h"
#include "graphics/tq_dc.h"
#include "rt/mem_pool.h"
#include "wordproc/draw_obj.h"
#include "wordproc/draw_unit.h"
#include "wordproc/html_tags.h"

namespace {

constexpr int32_t kBoxTwips = 1500;
constexpr uint32_t kBoxFill = 0xC0C0C0;
constexpr uint32_t kMediaFill = 0;
constexpr uint32_t kShadeBand = 0x99A8AC;
constexpr uint32_t kLightBand = 0xE2EFF1;
constexpr uint32_t kNameColour = 0xFF0000;  // blue
constexpr int32_t kNameTwips = 240;
constexpr int32_t kNameInset = 10;

// A TqMalloc'd copy; null for null text.
char* CopyOf(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(TqMalloc(static_cast<int>(n)));
    if (copy != nullptr) {
        std::memcpy(copy, text, n);
    }
    return copy;
}

// A TqMalloc'd table of 2 x count copies of the pairs `at` gives; null when memory is short,
// with whatever was copied freed, also when a refusal unwinds.
template <class At>
char** CopyPairs(int count, At&& at)
{
    const int slots = 2 * count;
    auto* table = static_cast<char**>(TqCalloc(std::max(slots, 1), static_cast<int>(sizeof(char*))));
    if (table == nullptr) {
        return nullptr;
    }
    struct Partial {
        char** table;
        int slots;
        ~Partial()
        {
            for (int i = 0; table != nullptr && i < slots; ++i) {
                TqFree(table[i]);
            }
            TqFree(table);
        }
    } partial{table, slots};
    for (int i = 0; i < count; ++i) {
        const char* name = at(i, false);
        const char* value = at(i, true);
        table[2 * i] = CopyOf(name != nullptr ? name : "");
        table[2 * i + 1] = CopyOf(value != nullptr ? value : "");
        if (table[2 * i] == nullptr || table[2 * i + 1] == nullptr) {
            return nullptr;
        }
    }
    partial.table = nullptr;
    return table;
}

}  // namespace

CExtHTMLObj::~CExtHTMLObj()
{
    TqFree(m_pTagName);
    TqFree(m_pContent);
    freeAttributes();
}

void CExtHTMLObj::freeAttributes()
{
    for (int i = 0; m_pAttributes != nullptr && i < 2 * m_nAttrCount; ++i) {
        TqFree(m_pAttributes[i]);
    }
    TqFree(m_pAttributes);
    m_pAttributes = nullptr;
    m_nAttrCount = 0;
}

int CExtHTMLObj::setTagName(const char* name)
{
    TqFree(m_pTagName);
    m_pTagName = nullptr;
    m_nTagCode = -1;
    if (name == nullptr) {
        return 1;
    }
    m_pTagName = CopyOf(name);
    if (m_pTagName == nullptr) {
        return 0;
    }
    m_nTagCode = CHtmlTagTable::Search_Tag(name);
    return 1;
}

int CExtHTMLObj::setContent(const char* content)
{
    TqFree(m_pContent);
    m_pContent = CopyOf(content);
    return content == nullptr || m_pContent != nullptr ? 1 : 0;
}

int CExtHTMLObj::setAttributes(const char* const* names, const char* const* values, int count)
{
    if (count < 0 || count > UINT16_MAX) {
        return 0;
    }
    char** table = CopyPairs(count, [&](int i, bool value) { return value ? values[i] : names[i]; });
    if (table == nullptr) {
        return 0;
    }
    freeAttributes();
    m_pAttributes = table;
    m_nAttrCount = static_cast<uint16_t>(count);
    return 1;
}

CHString CExtHTMLObj::getSrc() const
{
    CHString src;
    bool found = false;
    for (int i = 0; m_pAttributes != nullptr && i < m_nAttrCount; ++i) {
        if (CHString(m_pAttributes[2 * i]).CompareNoCase("src") == 0) {
            src = m_pAttributes[2 * i + 1];
            found = true;
            break;
        }
    }
    if (!found && m_pContent != nullptr) {
        CHString lower(m_pContent);
        lower.MakeLower();
        const int open = lower.Find("<source");
        const int close = open >= 0 ? lower.Find('>', open + 3) : -1;
        if (close >= 0) {
            const CHString tag = CHString(m_pContent).Mid(open, close - open + 1);
            src = CHtmlTagSpliter(tag).getAttribute("src");
        }
    }
    return src.IsEmpty() != 0 ? src : CHtmlUtil::ConvertUrlFrom7bit(src);
}

CHString CExtHTMLObj::getSrcName() const
{
    const CHString src = getSrc();
    const int cut = std::max(src.ReverseFind('\\'), src.ReverseFind('/'));
    return cut >= 0 ? src.Mid(cut + 1) : src;
}

CExtHTMLObj* CExtHTMLObj::Clone() const
{
    std::unique_ptr<CExtHTMLObj> copy(new CExtHTMLObj());
    if (copy == nullptr || copy->setContent(m_pContent) == 0) {
        return nullptr;
    }
    if (m_pTagName != nullptr) {
        copy->m_pTagName = CopyOf(m_pTagName);
        if (copy->m_pTagName == nullptr) {
            return nullptr;
        }
    }
    if (m_pAttributes != nullptr) {
        copy->m_pAttributes =
            CopyPairs(m_nAttrCount, [&](int i, bool value) { return m_pAttributes[2 * i + (value ? 1 : 0)]; });
        if (copy->m_pAttributes == nullptr) {
            return nullptr;
        }
        copy->m_nAttrCount = m_nAttrCount;
    }
    copy->m_nFlags = m_nFlags;
    copy->m_nTagCode = m_nTagCode;
    return copy.release();
}

void CExtHTMLObj::draw(TqDC* dc, BRect rect, CDrawUnit& unit)
{
    if (dc == nullptr ||
        (m_nTagCode != 3 && m_nTagCode != 6 && m_nTagCode != 32 && m_nTagCode != 70 && m_nTagCode != kVideoTag)) {
        return;
    }
    BRect box = rect;
    unit.doc2Logical(box, 1);
    if (int64_t{box.right} - box.left <= 1 || int64_t{box.bottom} - box.top <= 1) {
        return;
    }
    const int32_t d = unit.doc2LogicalDX(kBoxTwips, 0);
    const int32_t e = unit.doc2LogicalDY(kBoxTwips, 0);
    if ((int64_t{box.right} - box.left) * 100 < int64_t{d} * 10) {
        return;
    }
    drawBox(dc, box, d, e);
    drawName(dc, box, unit);
}

void CExtHTMLObj::drawName(TqDC* dc, const BRect& box, CDrawUnit& unit) const
{
    const CHString name = getSrcName();
    if (name.IsEmpty() != 0) {
        return;
    }
    BFont font;
    font.setFontSize(std::max(1, unit.doc2LogicalDY(kNameTwips, 0)), 1000);
    font.setFontColor(kNameColour);
    font.setFontWidthRatio(100);
    const int64_t inner = int64_t{box.right} - box.left - 2 * kNameInset;
    // Characters one by one: the text ends before the one whose running width, with a
    // fifth to spare, passes the inner width.
    BString shown;
    double running = 0;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char one[2] = {name[i], 0};
        const BString glyph(one);
        running += font.getStringWidthExactEx(&glyph);
        if (running * 1.2 > static_cast<double>(inner)) {
            break;
        }
        shown += glyph;
    }
    if (shown.isEmpty()) {
        return;
    }
    BFont* previous = dc->setFont(&font);
    dc->drawChars(shown, box.left + kNameInset, box.top + kNameInset, nullptr);
    dc->setFont(previous);
}

void CExtHTMLObj::drawBox(TqDC* dc, const BRect& box, int32_t d, int32_t e)
{
    // In 64 bits: a frame's size comes from its file.
    const int64_t w = int64_t{box.right} - box.left;
    const int64_t h = int64_t{box.bottom} - box.top;
    if (w * 100 >= int64_t{d} * 15 && h * 100 >= int64_t{e} * 15) {
        CDrawObj::fillRect(dc, box.left, box.top, box.right, box.bottom, -1,
                           IsAudio() || IsVideo() ? kMediaFill : kBoxFill);
    }
    const int32_t across = std::max(1, d / 100);
    const int32_t down = std::max(1, e / 100);
    CDrawObj::fillRect(dc, box.left, box.top, box.left + across, box.bottom, -1, kShadeBand);
    CDrawObj::fillRect(dc, box.left, box.top, box.right, box.top + down, -1, kShadeBand);
    CDrawObj::fillRect(dc, box.left, box.bottom - down, box.right, box.bottom, -1, kLightBand);
    CDrawObj::fillRect(dc, box.right - across, box.top, box.right, box.bottom, -1, kLightBand);
}
