// The style pass over the parsed tree: each node's matching rules merged in specificity
// order, the running counts of the formatting markers, font sizes from CSS or the tag, and
// the node's own style attribute over all of that.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "html/html_element_style.h"
#include "html/html_page.h"
#include "html/html_style_border.h"
#include "html_style_values.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/html_tags.h"
#include "wordproc/style_att.h"

int g_nstatic_int_for_style = 0;

namespace {

constexpr int kPageFontSize = 240;
constexpr uint32_t kBothSizes = 0x4 | 0x8;
constexpr uint32_t kLetterSpacingMask = 0x1000000;
constexpr double kMostLineSpace = css_values::kMostSpace;
// 132 lines: past it a line's space overflows the layout's measures.
constexpr double kMostLineSpacePercent = 13200;

int32_t StyleTagId(const char* name) { return CHtmlTagTable::Search_Tag(name); }

struct StyleTags {
    int32_t b = StyleTagId("b"), strong = StyleTagId("strong"), cite = StyleTagId("cite"), dfn = StyleTagId("dfn"),
            em = StyleTagId("em"), i = StyleTagId("i"), s = StyleTagId("s"), strike = StyleTagId("strike"),
            u = StyleTagId("u"), basefont = StyleTagId("basefont"), big = StyleTagId("big"), font = StyleTagId("font"),
            small = StyleTagId("small"), h1 = StyleTagId("h1"), h6 = StyleTagId("h6"), table = StyleTagId("table");
};

const StyleTags& StyleTagsOf()
{
    static const StyleTags tags;
    return tags;
}

// The rules matching the node, in ascending specificity, ties in page order.
std::vector<CHtmlStyleItem*> MatchedRules(CHtmlPage& page, const CHtmlObject& node)
{
    page.m_styleIndex.Update(page.m_styleItems);
    std::vector<CHtmlStyleItem*> matched;
    for (CHtmlStyleItem* item : page.m_styleIndex.Candidates(node)) {
        if (item != nullptr && item->IsMatch(&node) != 0) {
            matched.push_back(item);
        }
    }
    std::stable_sort(matched.begin(), matched.end(), [](const CHtmlStyleItem* a, const CHtmlStyleItem* b) {
        return a->m_nSpecificity < b->m_nSpecificity;
    });
    return matched;
}

void MergeString(CHString& into, const CHString& from)
{
    if (!from.IsEmpty()) {
        into = from;
    }
}

void MergeLength(CHtmlStyleLength& into, const CHtmlStyleLength& from)
{
    if (from.IsSet()) {
        into = from;
    }
}

void MergeValues(CHtmlStyleItem& into, const CHtmlStyleItem& from)
{
    if (from.m_pBorder != nullptr) {
        into.border().Update(*from.m_pBorder, true);
    }
    MergeLength(into.m_fontSize, from.m_fontSize);
    MergeLength(into.m_letterSpacing, from.m_letterSpacing);
    MergeLength(into.m_lineHeight, from.m_lineHeight);
    for (CHString CHtmlStyleItem::*field :
         {&CHtmlStyleItem::m_visibility, &CHtmlStyleItem::m_padding, &CHtmlStyleItem::m_paddingTop,
          &CHtmlStyleItem::m_paddingRight, &CHtmlStyleItem::m_paddingBottom, &CHtmlStyleItem::m_paddingLeft,
          &CHtmlStyleItem::m_marginTop, &CHtmlStyleItem::m_width, &CHtmlStyleItem::m_height}) {
        MergeString(into.*field, from.*field);
    }
    if (from.m_nDisplay != -1) {
        into.m_nDisplay = from.m_nDisplay;
    }
    if (from.m_nFloat != -1) {
        into.m_nFloat = from.m_nFloat;
    }
}

// The document style of several rules: one rule's own, an equal one of the document, or a
// new temporary one the page deletes when the conversion ends.
int32_t CombinedStyleId(FennikDoc& doc, CHtmlPage& page, const std::vector<CHtmlStyleItem*>& rules)
{
    std::vector<const CStyleAtt*> styles;
    for (const CHtmlStyleItem* rule : rules) {
        if (const CStyleAtt* style = rule->m_nStyleId != 0 ? doc.styleAttArray.getAttr(rule->m_nStyleId) : nullptr) {
            styles.push_back(style);
        }
    }
    if (styles.empty()) {
        return 0;
    }
    if (styles.size() == 1) {
        return styles.front()->styleNo;
    }
    CStyleAtt combined = *styles.front();
    for (size_t i = 1; i < styles.size(); ++i) {
        combined.mergeStyleAtt(styles[i]);
    }
    for (uint32_t i = 0; i < doc.styleAttArray.count(); ++i) {
        const CStyleAtt* existing = doc.styleAttArray.at(i);
        if (existing != nullptr && existing->IsSameAttribute(&combined)) {
            return existing->styleNo;
        }
    }
    char name[64];
    std::snprintf(name, sizeof(name), "style_temporary_name%dpt", g_nstatic_int_for_style);
    combined.setStyleName(BString(name));
    const int id = doc.styleAttArray.addAttr(combined);
    if (id == 0) {
        return 0;
    }
    ++g_nstatic_int_for_style;
    page.m_temporaryStyles.push_back(id);
    return id;
}

int MergeRules(FennikDoc* doc, CHtmlPage& page, const std::vector<CHtmlStyleItem*>& rules, CHtmlObject& node,
               CHtmlStyleItem& item)
{
    if (rules.empty()) {
        return 0;
    }
    for (const CHtmlStyleItem* rule : rules) {
        MergeValues(item, *rule);
    }
    if (doc != nullptr) {
        item.m_nStyleId = CombinedStyleId(*doc, page, rules);
    }
    node.m_bStyleItemsMatched = 1;
    return 1;
}

void Count(int32_t& count, bool start) { count = start ? count + 1 : std::max(0, count - 1); }

void CountMarker(CHtmlPage& page, const CHtmlGlobalTextAttr& marker)
{
    const StyleTags& t = StyleTagsOf();
    const int32_t tag = marker.m_nTagId;
    const bool start = marker.m_bStart != 0;
    if (tag == t.b || tag == t.strong) {
        Count(page.m_nBoldCount, start);
    } else if (tag == t.cite || tag == t.dfn || tag == t.em || tag == t.i) {
        Count(page.m_nItalicCount, start);
    } else if (tag == t.s || tag == t.strike) {
        Count(page.m_nStrikeCount, start);
    } else if (tag == t.u) {
        Count(page.m_nUnderlineCount, start);
    }
}

int ParentFontSize(const CHtmlObject& node)
{
    const CHtmlObject* parent = node.m_pParent;
    if (parent == nullptr || parent->getType() == kHtmlPage || node.m_nTagId == StyleTagsOf().table) {
        return kPageFontSize;
    }
    return parent->m_nFontSize;
}

int CssFontSize(const CHtmlStyleLength& size, int parent)
{
    switch (size.m_kind) {
        case kStyleLengthPixels: return CHtmlObject::doubleToInt(size.m_value * 15);
        case kStyleLengthTwips: return CHtmlObject::doubleToInt(size.m_value);
        case kStyleLengthPercent: return CHtmlObject::doubleToInt(parent * size.m_value / 100);
        case kStyleLengthFontSize: return CHtmlObject::doubleToInt(parent * size.m_value);
        default: return parent;
    }
}

int TagFontSize(const CHtmlObject& node, int parent)
{
    const StyleTags& t = StyleTagsOf();
    const int32_t tag = node.m_nTagId;
    if (node.getType() == kHtmlTextAttr) {
        const auto& attr = static_cast<const CHtmlTextAttr&>(node);
        if (tag == t.basefont) {
            CHtmlPage::nAddFontSizeInPage = attr.m_nSize;
            return CHtmlTextAttr::getFontSize(attr.m_nSize);
        }
        if (tag == t.font) {
            return CHtmlTextAttr::getFontSize(attr.m_nSize);
        }
    }
    static constexpr int kHeadings[6] = {480, 360, 280, 240, 200, 160};
    if (tag >= t.h1 && tag <= t.h6) {
        return kHeadings[tag - t.h1];
    }
    if (tag == t.big) {
        // Held at the int's range: a few hundred nested big elements would pass it.
        return static_cast<int>(std::min<int64_t>(int64_t{parent} * 12 / 10, INT32_MAX));
    }
    if (tag == t.small) {
        // From a size held at the int's range by the big elements around it.
        return static_cast<int>(int64_t{parent} * 10 / 12);
    }
    return parent;
}

// Bold, italic, underline and strike from open markers, where the node's CSS left them.
void TakeRunningMarks(CHtmlObject& node, const CHtmlPage& page)
{
    static constexpr struct {
        int32_t CHtmlPage::*count;
        uint32_t mask;
        uint16_t bit;
    } kMarks[] = {{&CHtmlPage::m_nBoldCount, html_text_mask::kBold, CTextAtt::kBold},
                  {&CHtmlPage::m_nItalicCount, html_text_mask::kItalic, CTextAtt::kItalic},
                  {&CHtmlPage::m_nUnderlineCount, html_text_mask::kUnderline, CTextAtt::kUnderline},
                  {&CHtmlPage::m_nStrikeCount, html_text_mask::kStrikeout, CTextAtt::kStrikeout}};
    for (const auto& mark : kMarks) {
        if (page.*mark.count <= 0) {
            continue;
        }
        CDlgSetFont& text = node.elementStyle().m_att.text;
        if ((text.mask & mark.mask) == 0) {
            text.att.styleBits = static_cast<uint16_t>(text.att.styleBits | mark.bit);
            text.mask |= mark.mask;
        }
    }
}

// Headings are bold unless their rules say otherwise: every reader of pages shows them so.
void TakeHeadingWeight(CHtmlObject& node)
{
    const StyleTags& t = StyleTagsOf();
    if (node.m_nTagId < t.h1 || node.m_nTagId > t.h6 || node.getType() != kHtmlTextAttr) {
        return;
    }
    CDlgSetFont& text = node.elementStyle().m_att.text;
    if ((text.mask & html_text_mask::kBold) == 0) {
        text.att.styleBits = static_cast<uint16_t>(text.att.styleBits | CTextAtt::kBold);
        text.mask |= html_text_mask::kBold;
    }
}

void SetSize(CHtmlObject& node, int size)
{
    node.m_nFontSize = size;
    if (node.m_pElementStyle == nullptr) {
        return;
    }
    CTextAtt& text = node.m_pElementStyle->m_att.text.att;
    text.hanSize = text.engSize = static_cast<uint16_t>(std::clamp(size == 0 ? 200 : size, 1, 65535));
    node.m_pElementStyle->m_att.text.mask |= kBothSizes;
}

// Line height and letter spacing of the node's item into its own attributes.
void TakeSpacing(CHtmlObject& node)
{
    if (node.m_pElementStyle == nullptr) {
        return;
    }
    CHtmlElementStyle& own = *node.m_pElementStyle;
    const int size = std::max(1, node.m_nFontSize);
    // A negative line height is no line height; a huge one is held where the line's space,
    // measured in whole twips, still holds it.
    if (const CHtmlStyleLength& height = own.m_item.m_lineHeight; height.IsSet() && height.m_value >= 0) {
        CParaAtt& para = own.m_att.para.att;
        if (height.m_kind == kStyleLengthTwips || height.m_kind == kStyleLengthPercent) {
            para.lineSpaceKind = CParaAtt::kExact;
            para.lineSpace =
                std::min(kMostLineSpace,
                         height.m_kind == kStyleLengthTwips ? height.m_value : std::floor(size * height.m_value / 100));
        } else {
            para.lineSpaceKind = CParaAtt::kPercent;
            para.lineSpace = std::min(kMostLineSpacePercent, std::floor(height.m_value * 100));
        }
        own.m_att.para.mask |= CDlgSetupPara::kLineSpaceValue | CDlgSetupPara::kLineSpaceKind;
    }
    if (const CHtmlStyleLength& spacing = own.m_item.m_letterSpacing; spacing.IsSet()) {
        const int twips = spacing.m_kind == kStyleLengthPixels     ? CHtmlObject::doubleToInt(spacing.m_value * 15)
                          : spacing.m_kind == kStyleLengthFontSize ? CHtmlObject::doubleToInt(spacing.m_value * size)
                          : spacing.m_kind == kStyleLengthTwips    ? CHtmlObject::doubleToInt(spacing.m_value)
                                                                   : 0;
        const int64_t share = static_cast<int64_t>(twips) * 100 / size;
        own.m_att.text.att.letterSpacing = static_cast<int16_t>(std::clamp<int64_t>(share, -32768, 32767));
        own.m_att.text.mask |= kLetterSpacingMask;
    }
}

void StyleOneNode(FennikDoc* doc, CHtmlPage& page, CHtmlObject& node)
{
    if (node.m_pElementStyle != nullptr) {
        node.m_pElementStyle->ClearMasks();
    }
    if (node.getType() == kHtmlText) {
        node.m_nFontSize = node.m_pParent != nullptr ? node.m_pParent->m_nFontSize : kPageFontSize;
        TakeRunningMarks(node, page);
        SetSize(node, node.m_nFontSize);
        return;
    }
    if (node.getType() == kHtmlGlobalTextAttr) {
        CountMarker(page, static_cast<const CHtmlGlobalTextAttr&>(node));
    }
    const std::vector<CHtmlStyleItem*> rules =
        &node != &page ? MatchedRules(page, node) : std::vector<CHtmlStyleItem*>();
    if (!rules.empty()) {
        CHtmlElementStyle& own = node.elementStyle();
        MergeRules(doc, page, rules, node, own.m_item);
        own.m_nDocStyleId = own.m_item.m_nStyleId;
        if (const CStyleAtt* named =
                doc != nullptr && own.m_nDocStyleId != 0 ? doc->styleAttArray.getAttr(own.m_nDocStyleId) : nullptr) {
            own.m_att.text = named->text;
            own.m_att.para = named->para;
        }
    }
    if (!node.m_style.IsEmpty()) {
        CHtmlStyleItem().FirstFontSizeParseData(doc, &page, &node);
    }
    const int parent = ParentFontSize(node);
    const bool cssSize = node.m_pElementStyle != nullptr && node.m_pElementStyle->m_item.m_fontSize.IsSet();
    const int size = cssSize ? CssFontSize(node.m_pElementStyle->m_item.m_fontSize, parent) : TagFontSize(node, parent);
    TakeRunningMarks(node, page);
    TakeHeadingWeight(node);
    SetSize(node, size);
    if (!node.m_style.IsEmpty()) {
        CHtmlStyleItem().InlineParseData(doc, &page, &node);
    }
    TakeSpacing(node);
    CHtmlStyleSheet::SetVariable(doc, &node, node.m_style);
}

}  // namespace

int CHtmlPage::GetHtmlStyleItems(FennikDoc* doc, CHtmlObject* node, CHtmlStyleItem& item)
{
    if (node == nullptr || node->getType() == kHtmlText || m_styleItems.GetSize() == 0) {
        return 0;
    }
    return MergeRules(doc, *this, MatchedRules(*this, *node), *node, item);
}

void CHtmlObject::SetStyleItem(FennikDoc* doc, CHtmlPage* page)
{
    if (page == nullptr) {
        return;
    }
    // Document order on a work list: a node before its children, the children in order.
    std::vector<CHtmlObject*> pending{this};
    while (!pending.empty()) {
        CHtmlObject* node = pending.back();
        pending.pop_back();
        StyleOneNode(doc, *page, *node);
        for (int i = node->getSize(); i-- > 0;) {
            if (CHtmlObject* child = node->GetChild(i)) {
                pending.push_back(child);
            }
        }
    }
}

const CStyleAtt* CHtmlObject::computedStyle() const
{
    return m_pElementStyle != nullptr ? &m_pElementStyle->m_att : nullptr;
}
