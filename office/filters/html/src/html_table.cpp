// The table, row and cell nodes: what they take as children and their attributes.
#include "html/html_table.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "html/html_element_style.h"
#include "html/html_page.h"
#include "wordproc/html_tags.h"
#include "wordproc/tables/cell_line.h"

namespace {

int32_t TableCssBackground(const CHtmlObject& node)
{
    if (node.m_pElementStyle == nullptr) {
        return -1;
    }
    const CStyleAtt& style = node.m_pElementStyle->m_att;
    return (style.text.mask & html_text_mask::kBackColor) != 0 ? static_cast<int32_t>(style.text.att.backColor) : -1;
}

int TableCssAlignment(const CHtmlObject& node)
{
    if (node.m_pElementStyle == nullptr) {
        return -1;
    }
    const CStyleAtt& style = node.m_pElementStyle->m_att;
    return (style.para.mask & CDlgSetupPara::kAlignment) != 0 && style.para.att.alignment() <= 3
               ? style.para.att.alignment()
               : -1;
}

}  // namespace

int32_t CHtmlTable::m_nTableCreate = 0;

CHtmlTable::CHtmlTable() : CHtmlObject(kHtmlTable) {}

CHtmlTable::~CHtmlTable() = default;

int CHtmlTable::addContents(CHtmlObject* child)
{
    static const int32_t tbody = CHtmlTagTable::Search_Tag("tbody");
    if (child == nullptr ||
        !(child->getType() == kHtmlCellBlock || (child->getType() == kHtmlExtendObject && child->m_nTagId == tbody))) {
        return 0;
    }
    return CHtmlObject::addContents(child);
}

void CHtmlTable::set(const char* align, const char* background, const char* bgcolor, const char* bordercolor,
                     const char* bordercolordark, const char* bordercolorlight, const char* cellspacing,
                     const char* cellpadding, const char*, const char* height, const char*, const char* width,
                     const char*, const char* border)
{
    m_nAlign = getHorizAlign(align, -1);
    if (m_nAlign >= 0) {
        m_nHorizAlign = m_nAlign;
    }
    m_background = background != nullptr ? background : "";
    m_nBgColor = getColor(bgcolor);
    m_nBorderColor = getColor(bordercolor);
    m_nBorderColorDark = getColor(bordercolordark);
    m_nBorderColorLight = getColor(bordercolorlight);
    m_nCellSpacing = std::clamp(getInteger(cellspacing, 2), 0, 1000);
    m_nCellPadding = std::clamp(getInteger(cellpadding, 3), 0, 1000);
    m_nHeight = m_nDeclaredHeight = getInteger(height, kHtmlUnset);
    m_nWidth = m_nOrgWidth = m_nDeclaredWidth = getInteger(width, kHtmlUnset);
    m_nBorder = std::clamp(getInteger(border, 0), 0, 1000);
    if (m_nBorder > 0 && m_nBorderColor == -1 && m_nBorderColorDark == -1 && m_nBorderColorLight == -1) {
        m_nBorderColor = 0;
    }
}

void CHtmlTable::continueFrom(const CHtmlTable& full)
{
    m_nAlign = full.m_nAlign;
    m_nHorizAlign = full.m_nHorizAlign;
    m_background = full.m_background;
    m_nBgColor = full.m_nBgColor;
    m_nBorderColor = full.m_nBorderColor;
    m_nBorderColorDark = full.m_nBorderColorDark;
    m_nBorderColorLight = full.m_nBorderColorLight;
    m_nCellSpacing = full.m_nCellSpacing;
    m_nCellPadding = full.m_nCellPadding;
    m_nBorder = full.m_nBorder;
    m_nWidth = m_nOrgWidth = m_nDeclaredWidth = full.m_nOrgWidth;
    m_class = full.m_class;
    m_id = full.m_id;
    m_style = full.m_style;
    m_colWidths = full.m_colWidths;
}

void CHtmlTable::setStyle(FennikDoc* doc, const char* style) { CHtmlStyleSheet::StyleParse_Inside(doc, this, style); }

int CHtmlTable::floatSide() const
{
    if (m_nAlign == 0 || m_nAlign == 1) {
        return m_nAlign;
    }
    return m_pElementStyle != nullptr ? m_pElementStyle->m_item.m_nFloat : -1;
}

void CHtmlTable::setStyleAtt()
{
    if (const int alignment = TableCssAlignment(*this); alignment >= 0) {
        m_nHorizAlign = alignment;
    }
    if (const int32_t background = TableCssBackground(*this); background != -1 && m_nBorderColor == -1) {
        m_nBgColor = background;
    }
    if (m_pElementStyle != nullptr && m_pElementStyle->m_item.m_pBorder != nullptr) {
        m_cssBorder.Update(*m_pElementStyle->m_item.m_pBorder, true);
    }
    m_nWidth = m_nDeclaredWidth;
    m_nHeight = m_nDeclaredHeight;
}

CTableBorderInfo& CHtmlTable::borderInfo()
{
    if (m_pBorderInfo == nullptr) {
        m_pBorderInfo = std::make_unique<CTableBorderInfo>();
    }
    return *m_pBorderInfo;
}

void CHtmlTable::makeHtmlTableStyle(int32_t bordercolor, int32_t bordercolordark, int32_t bordercolorlight,
                                    int32_t border)
{
    CTableBorderInfo& info = borderInfo();
    const int32_t base = border == 0 ? (m_nCellSpacing != 0 ? m_nBgColor : -1) : bordercolor;
    const bool usable = base != -1 && base != 0xFFFFFF;
    int32_t colours[CTableBorderInfo::kLineCount];
    std::fill(std::begin(colours), std::end(colours), base);
    enum { L = CTableBorderInfo::kOuterLeft, T = CTableBorderInfo::kOuterTop };
    enum { R = CTableBorderInfo::kOuterRight, B = CTableBorderInfo::kOuterBottom };
    if (border > 0 && bordercolorlight != -1) {
        if (!usable) {
            std::fill(std::begin(colours), std::end(colours), bordercolorlight);
        } else if (bordercolorlight != 0xFFFFFF) {
            colours[L] = colours[T] = bordercolorlight;
            if (bordercolordark == 0xFFFFFF) {
                colours[R] = colours[B] = bordercolorlight;
            }
        }
    }
    if (border > 0 && bordercolordark != -1) {
        if (bordercolorlight == -1 && !usable) {
            std::fill(std::begin(colours), std::end(colours), -1);
        } else if (bordercolorlight != -1 && bordercolordark != 0xFFFFFF) {
            colours[R] = colours[B] = bordercolordark;
            if (bordercolorlight == 0xFFFFFF) {
                colours[L] = colours[T] = bordercolordark;
            }
        }
    }
    const uint32_t style = border != 0 ? static_cast<uint32_t>(getNewLineType(1)) : 0;
    for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
        info.lines[i].color = static_cast<uint32_t>(colours[i]);
        info.lines[i].width = border * 15;
        info.lines[i].style = style;
    }
    info.lineMask = 0xF;
    info.widthFlag = info.styleFlag = info.colourFlag = 1;
}

int CHtmlCellBlock::addContents(CHtmlObject* child)
{
    return child != nullptr && child->getType() == kHtmlCell ? CHtmlObject::addContents(child) : 0;
}

void CHtmlCellBlock::set(const char* align, const char* bgcolor, const char* bordercolor, const char* valign,
                         const char* height)
{
    m_align = align != nullptr ? align : "";
    m_bgcolor = bgcolor != nullptr ? bgcolor : "";
    m_bordercolor = bordercolor != nullptr ? bordercolor : "";
    m_valign = valign != nullptr ? valign : "";
    m_nHeight = m_nDeclaredHeight = getInteger(height, kHtmlUnset);
}

void CHtmlCellBlock::setStyle(FennikDoc* doc, const char* style)
{
    CHtmlStyleSheet::StyleParse_Inside(doc, this, style);
}

CHtmlCell* CHtmlCellBlock::cell(int i) const { return static_cast<CHtmlCell*>(GetChild(i)); }

void CHtmlCellBlock::changeTableAttr_Step1()
{
    for (int i = 0; i < getSize(); ++i) {
        cell(i)->set(m_align, m_valign, m_bgcolor, m_bordercolor);
    }
}

CHtmlCell::CHtmlCell(int colspan, int rowspan, CHtmlPage* page)
    : CHtmlObject(kHtmlCell),
      m_nColSpan(std::clamp(colspan, 1, kHtmlMaxColSpan)),
      m_nRowSpan(std::clamp(rowspan, 1, kHtmlMaxRowSpan))
{
    if (page != nullptr) {
        // The page's border rules are per side top, right, bottom, left.
        static const int kFromPage[4] = {3, 1, 0, 2};
        for (int side = 0; side < 4; ++side) {
            m_nLineColor[side] = page->m_nCellBorderColor[kFromPage[side]];
            const int32_t width = page->m_nCellBorderWidth[kFromPage[side]];
            m_nLineWidth[side] = width > 0 ? width : -1;
        }
    }
}

int CHtmlCell::addContents(CHtmlObject* child)
{
    if (child == nullptr || child->getType() == kHtmlCell || child->getType() == kHtmlCellBlock ||
        child->getType() == kHtmlPage) {
        return 0;
    }
    return CHtmlObject::addContents(child);
}

void CHtmlCell::set(const char* align, const char* background, const char* bgcolor, const char* bordercolor,
                    const char*, const char*, const char* valign, const char* width, const char* height, bool nowrap)
{
    m_nAlign = getHorizAlign(align, -1);
    if (m_nAlign >= 0) {
        m_nHorizAlign = m_nAlign;
    }
    m_nVAlign = getVertAlign(valign);
    m_background = background != nullptr ? background : "";
    m_nBgColor = getColor(bgcolor);
    m_nBorderColor = getColor(bordercolor);
    m_nWidth = m_nDeclaredWidth = getInteger(width, kHtmlUnset);
    m_nHeight = m_nDeclaredHeight = getInteger(height, kHtmlUnset);
    m_bNoWrap = nowrap ? 1 : 0;
}

void CHtmlCell::set(const char* align, const char* valign, const char* bgcolor, const char* bordercolor)
{
    if (align != nullptr && *align != '\0' && m_nAlign == -1) {
        m_nAlign = getHorizAlign(align, -1);
        if (m_nAlign >= 0) {
            m_nHorizAlign = m_nAlign;
        }
    }
    if (valign != nullptr && *valign != '\0') {
        m_nVAlign = getVertAlign(valign);
    }
    if (bgcolor != nullptr && *bgcolor != '\0' && m_nBgColor == -1) {
        m_nBgColor = getColor(bgcolor);
    }
    if (bordercolor != nullptr && *bordercolor != '\0' && m_nBorderColor == -1) {
        m_nBorderColor = getColor(bordercolor);
    }
}

void CHtmlCell::setStyle(FennikDoc* doc, const char* style) { CHtmlStyleSheet::StyleParse_Inside(doc, this, style); }

void CHtmlCell::setStyleAtt()
{
    if (const int32_t background = TableCssBackground(*this); background != -1) {
        m_nBgColor = background;
    }
    if (const int alignment = TableCssAlignment(*this); alignment >= 0) {
        m_nHorizAlign = m_nAlign = alignment;
    }
    m_nWidth = m_nDeclaredWidth;
    m_nHeight = m_nDeclaredHeight;
    takeStylePadding();
}

void CHtmlCell::takeStylePadding()
{
    if (m_pElementStyle == nullptr) {
        return;
    }
    const CHtmlStyleItem& item = m_pElementStyle->m_item;
    int32_t sides[4] = {0, 0, 0, 0};  // top, right, bottom, left as CSS gives them
    const bool shorthand = !item.m_padding.IsEmpty() &&
                           CHtmlStyleSheet::getStyleMargin(item.m_padding, sides[0], sides[1], sides[2], sides[3]) > 0;
    const CHString* own[4] = {&item.m_paddingTop, &item.m_paddingRight, &item.m_paddingBottom, &item.m_paddingLeft};
    static const int kCellSide[4] = {kHtmlCellTop, kHtmlCellRight, kHtmlCellBottom, kHtmlCellLeft};
    for (int i = 0; i < 4; ++i) {
        const bool given = !own[i]->IsEmpty();
        if (!given && !shorthand) {
            continue;
        }
        m_nPadding[kCellSide[i]] = std::max(0, given ? CHtmlStyleSheet::getLength(*own[i]) : sides[i]);
        m_bPadding[kCellSide[i]] = 1;
    }
}

void CHtmlCell::applyCellBorderStyle()
{
    if (m_pElementStyle != nullptr && m_pElementStyle->m_item.m_pBorder != nullptr) {
        m_cssBorder.Update(*m_pElementStyle->m_item.m_pBorder, true);
    }
}
