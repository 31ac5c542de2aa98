// Form controls as boxes and pictures anchored in the text, and horizontal rules as the
// document's line character.
#include "html/html_form.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <strings.h>

#include "ebase/bpointarray.h"
#include "html/html_anchor.h"
#include "html/html_declaration_list.h"
#include "html/html_picture_frame.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/grap_att.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/style_att.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kTwipsPerPixel = 15;
constexpr int32_t kTextFieldWidth = 101;
constexpr int32_t kLineWidth = 15;
constexpr int32_t kCheckSide = 330;
constexpr const char* kDummyArea = "doviz_dummy_area_";

// Colours 0x00BBGGRR.
constexpr int32_t kStartFill = 0xC0C0C0, kStartLine = 0x808080;
constexpr int32_t kButtonFill = 0xC5D0D6, kButtonLine = 0x6A3C00;
constexpr int32_t kFieldFill = 0xFFFFFF, kFieldLine = 0xB99D7F;

// Pixels of a text in the default font at 13 points.
int32_t TextWidth(FennikDoc& doc, const CHString& text)
{
    CHtmlTextPool copy;
    copy.addString(text);
    return CTextProc::getStringWidthW(&doc, copy.getWSTR(), 0, 13 * 20, 0, 100) / kTwipsPerPixel;
}

int32_t ButtonWidth(int32_t textWidth)
{
    return (textWidth > 0 ? textWidth + 5 : 12) + (textWidth > 0 ? textWidth : 7) * 3 / 13;
}

struct BoxLook {
    int32_t fill = kStartFill;
    int32_t line = kStartLine;
    int32_t lineWidth = kLineWidth;
    // The label's, from the control's style; -1 where it gives none.
    int32_t textColor = -1;
    int32_t textAlign = -1;
};

// A box of the control at the caret: pixels, colours, label and kind.
bool PlaceBox(FennikDoc& doc, int32_t width, int32_t height, const BoxLook& look, uint16_t kind, const CHString& text)
{
    BPointArray points;
    points.Add(BPoint(0, 0));
    points.Add(BPoint(std::max(width, 0) * kTwipsPerPixel, std::max(height, 0) * kTwipsPerPixel));
    CCmdEngine& engine = doc.cmdEngine;
    std::unique_ptr<CFrame> box(engine.makeBoxItem(html_anchor::CaretPage(doc), points, doc.grapAttDefault, 0));
    if (box == nullptr) {
        return false;
    }
    if (CDrawObj* drawing = box->getDrawObj()) {
        drawing->m_Brush.m_nFillType = CBrushObj::kFillSolid;
        drawing->m_Brush.m_nForeColor = static_cast<uint32_t>(look.fill);
        drawing->m_Brush.m_nBackColor = static_cast<uint32_t>(look.fill);
        drawing->m_Pen.m_nColor = static_cast<uint32_t>(look.line);
        drawing->m_Pen.m_nWidth = look.lineWidth;
    }
    box->m_nFormKind = kind;
    box->m_nFormTextColor = look.textColor;
    box->m_nFormTextAlign = static_cast<int8_t>(look.textAlign);
    CHtmlTextPool wide;
    wide.addString(text);
    box->m_strText.setUnicodeCodes(wide.getWSTR(), static_cast<uint32_t>(wide.GetLengthW()));
    return html_anchor::AnchorAtCaret(doc, std::move(box)) != nullptr;
}

// The 22 x 22 pixel, 8-bit palette bitmap of a check box or radio button: 1606 bytes.
std::vector<uint8_t> ControlPicture(uint16_t kind)
{
    constexpr int kSide = 22;
    constexpr int kRow = 24;  // rows padded to four bytes
    constexpr int kPalette = 256 * 4;
    constexpr int kOffset = 14 + 40 + kPalette;
    constexpr int kSize = kOffset + kRow * kSide;
    std::vector<uint8_t> out(kSize, 0);
    const auto put16 = [&](int at, uint32_t v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    const auto put32 = [&](int at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, kSize);
    put32(10, kOffset);
    put32(14, 40);
    put32(18, kSide);
    put32(22, kSide);
    put16(26, 1);
    put16(28, 8);
    put32(34, kRow * kSide);
    put32(46, 256);
    // Palette: 0 black, 1 white, 2 grey.
    for (int c = 0; c < 3; ++c) {
        const uint8_t v = c == 0 ? 0 : c == 1 ? 255 : 128;
        out[54 + c * 4] = out[55 + c * 4] = out[56 + c * 4] = v;
    }
    const bool radio = kind == kControlRadioOn || kind == kControlRadioOff;
    const bool on = kind == kControlCheckboxOn || kind == kControlRadioOn;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int dx = 2 * x - (kSide - 1), dy = 2 * y - (kSide - 1);
            const int d2 = dx * dx + dy * dy;
            uint8_t c = 1;
            if (radio) {
                c = d2 > 400 ? 1 : d2 > 324 ? 2 : (on && d2 < 100 ? 0 : 1);
            } else {
                const bool edge = x <= 1 || y <= 1 || x >= kSide - 2 || y >= kSide - 2;
                const bool mark = on && x >= 5 && x <= 16 && (std::abs((21 - y) - (x < 9 ? 14 - x : x - 2)) <= 1);
                c = edge ? 2 : mark ? 0 : 1;
            }
            out[kOffset + y * kRow + x] = c;
        }
    }
    return out;
}

const char* ControlPictureName(uint16_t kind)
{
    switch (kind) {
        case kControlCheckboxOn: return "HTML_CHECKBOX1_IMAGE";
        case kControlCheckboxOff: return "HTML_CHECKBOX2_IMAGE";
        case kControlRadioOn: return "HTML_RADIO1_IMAGE";
        default: return "HTML_RADIO2_IMAGE";
    }
}

// Kinds 1 to 4: the control's picture, shared in the picture table by its bytes.
bool PlaceControlPicture(FennikDoc& doc, CFrame* container, uint16_t kind)
{
    const std::vector<uint8_t> bytes = ControlPicture(kind);
    html_picture::PendingPicture frame(
        doc, html_picture::NewPictureFrame(doc, bytes.data(), static_cast<int32_t>(bytes.size()),
                                           BString(ControlPictureName(kind))));
    if (frame.get() == nullptr) {
        return false;
    }
    frame.get()->m_nFormKind = kind;
    return html_picture::PlaceInLine(doc, container, frame, kCheckSide, kCheckSide) != nullptr;
}

uint16_t KindOf(const char* type, bool checked)
{
    if (type == nullptr || strcasecmp(type, "text") == 0 || strcasecmp(type, "password") == 0) {
        return kControlTextField;
    }
    if (strcasecmp(type, "checkbox") == 0) {
        return checked ? kControlCheckboxOn : kControlCheckboxOff;
    }
    if (strcasecmp(type, "radio") == 0) {
        return checked ? kControlRadioOn : kControlRadioOff;
    }
    for (const char* button : {"button", "submit", "reset", "image"}) {
        if (strcasecmp(type, button) == 0) {
            return kControlButton;
        }
    }
    return strcasecmp(type, "hidden") == 0 ? kControlHidden : kControlOther;
}

void AddQuoted(CHtmlOutputStream& out, const char* name, const CHString& value)
{
    out.writeHtml(name);
    out.writeHtml("=\"");
    out.writeHtml(value);
    out.writeHtml("\"");
}

CHString Number(int value) { return CHString(std::to_string(value).c_str()); }

// The text of a text child, references decoded.
CHString TextOf(CHtmlObject* child)
{
    if (child == nullptr || child->getType() != kHtmlText) {
        return CHString();
    }
    auto* text = static_cast<CHtmlText*>(child);
    text->convertEntity();
    return text->m_text.getString();
}

}  // namespace

void CHtmlInput::set(const char* type, const char* value, const char* checked, const char* size)
{
    m_bChecked = checked != nullptr && checked[0] == '1' ? 1 : 0;
    m_nKind = KindOf(type, m_bChecked != 0);
    m_value = value != nullptr ? value : "";
    m_nSize = size == nullptr ? 0 : std::clamp(getInteger(size, 10), 0, 10000);
}

void CHtmlInput::set(int kind, const char* value, bool checked, int size)
{
    m_nKind = static_cast<uint16_t>(kind);
    m_value = value != nullptr ? value : "";
    m_bChecked = checked ? 1 : 0;
    m_nSize = size;
}

void CHtmlInput::setStyleAtt()
{
    const CStyleAtt* style = computedStyle();
    if (style == nullptr) {
        return;
    }
    if ((style->text.mask & 0x20000) != 0) {
        m_nTextColor = static_cast<int32_t>(style->text.att.textColor);
    }
    if ((style->para.mask & CDlgSetupPara::kAlignment) != 0) {
        m_nTextAlign = style->para.att.alignment();
        m_nHorizAlign = m_nTextAlign;
    }
}

void CHtmlInput::decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage*)
{
    setStyleAtt();
    if (m_nKind >= kControlCheckboxOn && m_nKind <= kControlRadioOff) {
        PlaceControlPicture(*doc, frame, m_nKind);
        return;
    }
    BoxLook look;
    int32_t width = 0;
    int32_t height = kControlHeight;
    switch (m_nKind) {
        case kControlButton:
            width = ButtonWidth(TextWidth(*doc, m_value));
            look = {kButtonFill, kButtonLine, kLineWidth, m_nTextColor, m_nTextAlign};
            break;
        case kControlHidden: height = 0; break;
        case kControlOther:
            width = m_nSize > 0 ? m_nSize * 5 + 10 : ButtonWidth(TextWidth(*doc, m_value));
            look = {kFieldFill, kFieldLine, kLineWidth, m_nTextColor, m_nTextAlign};
            m_nKind = kControlTextField;
            break;
        default:
            width = m_nSize > 0 ? m_nSize * 7 + 10 : kTextFieldWidth;
            look = {kFieldFill, kFieldLine, kLineWidth, m_nTextColor, m_nTextAlign};
            break;
    }
    PlaceBox(*doc, width, height, look, m_nKind, m_value);
}

void CHtmlInput::saveHtml(CHtmlOutputStream* stream, FennikDoc*, CHtmlPage*, CHtmlTable*)
{
    const char* type = "";
    switch (m_nKind) {
        case kControlCheckboxOn:
        case kControlCheckboxOff: type = "checkbox"; break;
        case kControlRadioOn:
        case kControlRadioOff: type = "radio"; break;
        case kControlButton: type = "button"; break;
        case kControlTextField: type = "text"; break;
        default: break;
    }
    stream->writeHtml("<input ");
    AddQuoted(*stream, "type", type);
    if (m_value.IsEmpty() == 0) {
        stream->writeHtml(" ");
        AddQuoted(*stream, "value", m_value);
    }
    if (m_bChecked != 0) {
        stream->writeHtml(" checked");
    }
    if (m_nKind == kControlTextField && m_nSize > 0) {
        stream->writeHtml(" ");
        AddQuoted(*stream, "size", Number(m_nSize));
    }
    stream->writeHtml(">");
}

int CHtmlOption::addContents(CHtmlObject* child)
{
    return child != nullptr && child->getType() == kHtmlText ? CHtmlObject::addContents(child) : 0;
}

void CHtmlOption::saveHtml(CHtmlOutputStream* stream, FennikDoc*, CHtmlPage*, CHtmlTable*)
{
    for (int i = 0; i < getSize(); ++i) {
        stream->writeHtml(m_bSelected != 0 ? "<option selected>" : "<option>");
        stream->writeHtml(TextOf(GetChild(i)));
        stream->writeHtml("</option>");
    }
}

void CHtmlSelect::set(const char* size) { m_nSize = std::clamp(getInteger(size, 1), 0, 1000); }

int CHtmlSelect::addContents(CHtmlObject* child)
{
    return child != nullptr && child->getType() == kHtmlOption ? CHtmlObject::addContents(child) : 0;
}

void CHtmlSelect::decodeContent(FennikDoc* doc, CFrame*)
{
    m_options.clear();
    int longestLength = -1;
    int longestIndex = -1;
    for (int i = 0; i < getSize(); ++i) {
        auto* option = static_cast<CHtmlOption*>(GetChild(i));
        if (option->m_bSelected != 0) {
            m_nSelected = i;
        }
        if (option->getSize() == 0) {
            continue;
        }
        const CHString text = TextOf(option->GetChild(0));
        if (text.GetLength() > longestLength) {
            longestLength = text.GetLength();
            longestIndex = static_cast<int>(m_options.size());
        }
        m_options.push_back(text);
    }
    m_nLongest = longestIndex;
    if (longestIndex > 0) {
        m_displayed = m_options[static_cast<size_t>(longestIndex)];
    } else if (!m_options.empty()) {
        m_displayed = m_options.front();
    } else {
        m_displayed = "  ";
        m_options.push_back(m_displayed);
    }
    CHString all;
    for (size_t i = 0; i < m_options.size(); ++i) {
        all += i == 0 ? "" : "\n";
        all += m_options[i];
    }
    PlaceBox(*doc, TextWidth(*doc, m_displayed) + 23, m_nSize * kControlHeight, {kStartFill, 0, kLineWidth},
             kControlListBox, all);
}

void CHtmlSelect::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table)
{
    stream->writeHtml("<select ");
    AddQuoted(*stream, "size", Number(m_nSize));
    stream->writeHtml(">");
    for (int i = 0; i < getSize(); ++i) {
        static_cast<CHtmlOption*>(GetChild(i))->saveHtml(stream, doc, page, table);
    }
    // A control of the document keeps its options as the box's lines.
    for (size_t i = 0; getSize() == 0 && i < m_options.size(); ++i) {
        stream->writeHtml("<option>");
        stream->writeHtml(m_options[i]);
        stream->writeHtml("</option>");
    }
    stream->writeHtml("</select>");
}

void CHtmlTextArea::set(const char* cols, const char* rows, const char* style)
{
    m_nCols = std::clamp(getInteger(cols, 20), 0, 10000);
    m_nRows = std::clamp(getInteger(rows, 1), 0, 10000);
    html_declarations::ForEach(style, [&](const std::string& name, const std::string& value) {
        m_bHidden |= (name == "display" && strcasecmp(value.c_str(), "none") == 0) ||
                             (name == "visibility" && strcasecmp(value.c_str(), "hidden") == 0)
                         ? 1
                         : 0;
    });
}

int CHtmlTextArea::addContents(CHtmlObject* child)
{
    const bool dummy = m_class.Find(kDummyArea) >= 0;
    return child != nullptr && (dummy || child->getType() == kHtmlText) ? CHtmlObject::addContents(child) : 0;
}

void CHtmlTextArea::decodeContent(FennikDoc* doc, CFrame*)
{
    for (int i = getSize(); i-- > 0;) {
        if (GetChild(i)->getType() == kHtmlText) {
            m_text = TextOf(GetChild(i));
            break;
        }
    }
    PlaceBox(*doc, m_nCols * 7 + 21, m_nRows * 15 + 5, {kStartFill, 0, kLineWidth}, kControlTextArea, m_text);
}

void CHtmlTextArea::saveHtml(CHtmlOutputStream* stream, FennikDoc*, CHtmlPage*, CHtmlTable*)
{
    stream->writeHtml("<textarea ");
    AddQuoted(*stream, "rows", Number(m_nRows));
    stream->writeHtml(" ");
    AddQuoted(*stream, "cols", Number(m_nCols));
    stream->writeHtml(">");
    stream->writeHtml(m_text);
    stream->writeHtml("</textarea>");
}

void CHtmlDraw::set(const char* align, const char* color, bool noshade, const char* size, const char* width)
{
    m_nAlign = getHorizAlign(align, 0);
    m_nHorizAlign = m_nAlign;
    m_nColor = getColor(color);
    m_bNoShade = noshade ? 1 : 0;
    m_nSize = getInteger(size, 2);
    m_nWidth = getInteger(width, -100);
}

void CHtmlDraw::insertDrawing(FennikDoc* doc, CFrame*)
{
    // The line character (code 12) the layout draws across its line, in a paragraph of its
    // own: a rule is a block, as every reader of pages shows it.
    CCmdEngine& engine = doc->cmdEngine;
    engine.doInsertEnter_for_HtmlBlock();
    engine.caret.insertHorizontalLineChar();
    engine.doInsertEnter_for_HtmlBlock();
}

void CHtmlDraw::saveHtml(CHtmlOutputStream* stream, FennikDoc*, CHtmlPage*, CHtmlTable*) { stream->writeHtml("<hr>"); }
