// An element's resolved style handed to the fields its kind keeps: colours and character
// marks of text attributes, margins, borders and alignment of paragraphs, and the
// direction, visibility, alignment and declared size of any element.
#include "html/html_element_style.h"
#include "html/html_object.h"
#include "html/html_style_border.h"
#include "html/html_style_ext.h"

namespace {

void TakeTextAttributes(CHtmlTextAttr& attr, const CStyleAtt& style)
{
    const CTextAtt& text = style.text.att;
    const uint32_t mask = style.text.mask;
    if ((mask & html_text_mask::kTextColor) != 0) {
        attr.m_nColor = static_cast<int32_t>(text.textColor);
    }
    const auto mark = [&](uint32_t bit, uint16_t style_bit, uint8_t& field) {
        if ((mask & bit) != 0) {
            field = (text.styleBits & style_bit) != 0 ? 1 : 0;
        }
    };
    mark(html_text_mask::kItalic, CTextAtt::kItalic, attr.m_bItalic);
    mark(html_text_mask::kBold, CTextAtt::kBold, attr.m_bBold);
    if ((mask & html_text_mask::kUnderline) != 0 && (text.styleBits & CTextAtt::kUnderline) != 0) {
        attr.m_bUnderline = 1;
    }
    if ((mask & html_text_mask::kStrikeout) != 0 && (text.styleBits & CTextAtt::kStrikeout) != 0) {
        attr.m_bStrike = 1;
    }
}

void TakeParagraphBorder(CHtmlParagraph& paragraph, const CHtmlStyleBorder& border)
{
    if (border.m_bShorthand != 0) {
        paragraph.m_nBorderSides = 1 | 2 | 4 | 8;
    } else {
        static constexpr struct {
            int side;
            uint8_t bit;
        } kSides[] = {{kSideTop, 1}, {kSideBottom, 2}, {kSideLeft, 4}, {kSideRight, 8}};
        for (const auto& s : kSides) {
            if (border.m_style[s.side] != kBorderUnset) {
                paragraph.m_nBorderSides = static_cast<uint8_t>(paragraph.m_nBorderSides | s.bit);
            }
        }
    }
    paragraph.m_nBorderStyle = border._getBorderTopStyle();
    paragraph.m_nBorderWidth = border._getBorderTopWidth();
    paragraph.m_nBorderColor = border._getBorderTopColor();
}

void TakeParagraph(CHtmlParagraph& paragraph, const CStyleAtt& style)
{
    const CParaAtt& para = style.para.att;
    const uint32_t mask = style.para.mask;
    if ((mask & CDlgSetupPara::kSpaceBefore) != 0) {
        paragraph.m_nSpaceBefore = para.spaceBefore;
    }
    if ((mask & CDlgSetupPara::kSpaceAfter) != 0) {
        paragraph.m_nSpaceAfter = para.spaceAfter;
    }
    if ((mask & CDlgSetupPara::kLeftIndent) != 0) {
        paragraph.m_nLeftMargin = para.leftIndent;
    }
    if ((mask & CDlgSetupPara::kRightIndent) != 0) {
        paragraph.m_nRightMargin = para.rightIndent;
    }
    if ((mask & CDlgSetupPara::kFirstIndent) != 0) {
        paragraph.m_nFirstIndent = para.firstIndent;
    }
}

// Pixels of a declared width or height, a negative percentage, or kHtmlUnset.
int DeclaredPixels(int twips)
{
    if (twips == kHtmlUnset) {
        return kHtmlUnset;
    }
    return twips >= 0 ? CHtmlObject::docToPixel(twips) : twips;
}

bool IsBoxKind(HtmlObjectType type)
{
    return type == kHtmlImage || type == kHtmlTable || type == kHtmlCell || type == kHtmlCellBlock;
}

}  // namespace

void CHtmlStyleSheet::SetVariable(FennikDoc*, CHtmlObject* element, const char*)
{
    if (element == nullptr || element->m_pElementStyle == nullptr) {
        return;
    }
    const CHtmlElementStyle& own = *element->m_pElementStyle;
    const CStyleAtt& style = own.m_att;
    const CHtmlStyleItem& item = own.m_item;
    const HtmlObjectType type = element->getType();
    if ((style.text.mask & html_text_mask::kBackColor) != 0 && static_cast<int32_t>(style.text.att.backColor) != -1) {
        if (type == kHtmlTextAttr) {
            static_cast<CHtmlTextAttr*>(element)->m_nBackColor = static_cast<int32_t>(style.text.att.backColor);
        } else if (type == kHtmlParagraph) {
            static_cast<CHtmlParagraph*>(element)->m_nBackColor = static_cast<int32_t>(style.text.att.backColor);
        }
    }
    if (item.m_pBorder != nullptr && type == kHtmlParagraph) {
        TakeParagraphBorder(*static_cast<CHtmlParagraph*>(element), *item.m_pBorder);
    }
    if (type == kHtmlTextAttr) {
        TakeTextAttributes(*static_cast<CHtmlTextAttr*>(element), style);
    }
    if ((style.para.mask & CDlgSetupPara::kRightToLeft) != 0 && style.para.att.isRtl()) {
        element->m_nDirection = 2;
    }
    if (item.m_nDisplay == 0 || item.m_visibility.CompareNoCase("hidden") == 0) {
        element->m_bDelete = 1;
    }
    if (type == kHtmlParagraph) {
        TakeParagraph(*static_cast<CHtmlParagraph*>(element), style);
    }
    if ((style.para.mask & CDlgSetupPara::kAlignment) != 0 && style.para.att.alignment() <= 3) {
        element->m_nHorizAlign = style.para.att.alignment();
    }
    if (IsBoxKind(type) && !item.m_height.IsEmpty()) {
        CHtmlStyleExt record;
        record.setHeight(item.m_height);
        element->m_nDeclaredHeight = DeclaredPixels(record._getHeight());
    }
    if (IsBoxKind(type) && type != kHtmlCellBlock && !item.m_width.IsEmpty()) {
        CHtmlStyleExt record;
        record.setWidth(item.m_width);
        element->m_nDeclaredWidth = DeclaredPixels(record._getWidth());
    }
}
