// A shape's text as lines of the editable document: one line a paragraph, its characters
// with interned text attributes, its paragraph attribute, tab stops, hyperlink fields and the
// live slide number.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "ppt/bwpconv.h"
#include "ppt/qbshape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

using namespace bwpconv;

namespace {

constexpr int32_t kDefaultSize = 12;
constexpr int32_t kPointsPerLine = 83;  // a line of 100 percent is 1.2 times its size
constexpr int32_t kTwipsPerPoint = 20;
constexpr uint16_t kSmallestSize = 200;
constexpr int kMostTabs = CParaAtt::kTabs;
// 576 master units at 575 to the inch, the usual default tab, meant as one inch.
constexpr int32_t kMasterInchTab = 1443;
constexpr int32_t kInch = 1440;
// The 16-bit values after the style flags of a wide space in East Asian text.
constexpr uint16_t kEastAsianSpaceWidth = 55;
constexpr uint32_t kNoShadowColour = 0xC0C0C0;

bool EndsLine(uint32_t ch) { return ch == kParagraphEnd || ch == kLineBreak || ch == kCarriageReturn; }

uint16_t Clamped16(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, UINT16_MAX)); }
int32_t Clamped32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Hangul Jamo, kana, CJK and Hangul syllables.
bool IsEastAsianUnit(uint16_t unit) { return (unit >= 0x1100 && unit <= 0x11F9) || (unit >= 0x3041 && unit <= 0xFF00); }

bool HasEastAsianFace(const FennikDoc& doc, uint16_t fontId)
{
    const uint16_t* face = doc.fontArray.getFaceName(fontId);
    const int n = face != nullptr ? FaceNameLength(face) : 0;
    for (int i = 0; i < n; ++i) {
        if (IsEastAsianUnit(face[i])) {
            return true;
        }
    }
    return false;
}

// Where a paragraph part stands in its paragraph (0 whole; 1, 2, 3 its first, middle and
// last part when split at line breaks).
bool StartsParagraph(const QbTextLine& line) { return line.lineKind == kLineAlone || line.lineKind == kLineFirst; }
bool EndsParagraph(const QbTextLine& line) { return line.lineKind == kLineAlone || line.lineKind == kLineLast; }

bool IsLoneLineEnd(const QbTextLine& line)
{
    return line.length() == 1 && (line.text(0).ch == kParagraphEnd || line.text(0).ch == kLineBreak);
}

int HyperlinkAt(const QbTextLine& line, int i)
{
    for (size_t k = 0; k < line.hyperlinks.size(); ++k) {
        const QbTextHyperlink& link = line.hyperlinks[k];
        if (i >= link.first && i - link.first < link.count) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

CLine* NewLineAtTail(CLineList* lines)
{
    auto* line = new CLine();
    if (line == nullptr) {
        return nullptr;
    }
    lines->insertAtTail(line);
    return line;
}

void Append(CLine* line, uint16_t code, uint16_t attId, uint8_t linkType = CCharSet::kText, uint8_t subType = 0)
{
    if (CCharSetArray* chars = line->charSets(); chars != nullptr) {
        chars->Add(CCharSet(code, attId, linkType, subType));
    }
}

// One paragraph's characters into its line: the running state of fields and tabs.
class ParagraphText {
public:
    ParagraphText(QbShape& shape, const QbTextLine& paragraph, CLine* line, bool slideNumber, QbZadEnv& env)
        : shape_(shape), paragraph_(paragraph), line_(line), slideNumber_(slideNumber), env_(env), doc_(*env.doc)
    {}

    // The last text-attribute id; tab stops into `para` (true when one was added).
    uint16_t Run(CParaAtt& para, bool& tabsAdded, bool& ownEnd, bool& endsWithBreak);

private:
    void OpenField(int k, uint16_t attId);
    void CloseField(uint16_t attId);
    uint16_t SpaceAttribute(uint16_t attId, int i, bool seenText);

    QbShape& shape_;
    const QbTextLine& paragraph_;
    CLine* line_;
    bool slideNumber_;
    QbZadEnv& env_;
    FennikDoc& doc_;
    int openLink_ = -1;
    int fieldId_ = -1;
    BString collected_;
};

uint16_t ParagraphText::SpaceAttribute(uint16_t attId, int i, bool seenText)
{
    const QbTextBox* box = shape_.textBox;
    if (!seenText || box == nullptr || (box->textFlag190 == 0 && box->textFlag191 == 0) ||
        paragraph_.text(i).ch != kSpace) {
        return attId;
    }
    const CTextAtt* att = doc_.textAttArray.getAttr(attId);
    if (!HasEastAsianFace(doc_, att->hanFontId)) {
        return attId;
    }
    CTextAtt wide = *att;
    wide.hanWidthRatio = wide.engWidthRatio = kEastAsianSpaceWidth;
    return doc_.textAttArray.getAttrID(wide);
}

void ParagraphText::OpenField(int k, uint16_t attId)
{
    openLink_ = k;
    collected_ = BString();
    const QbTextHyperlink& link = paragraph_.hyperlinks[static_cast<size_t>(k)];
    // The field is made first, so that its marks carry the id it really has.
    fieldId_ = QbShape::createHyperLink(link, 88, BString(), doc_);
    if (fieldId_ >= 0) {
        Append(line_, static_cast<uint16_t>(fieldId_), attId, CCharSet::kField, kFieldStart);
    }
}

void ParagraphText::CloseField(uint16_t attId)
{
    if (fieldId_ >= 0) {
        Append(line_, static_cast<uint16_t>(fieldId_), attId, CCharSet::kField, kFieldEnd);
        if (auto* field = static_cast<CFieldHyper*>(doc_.fieldArray.getField(fieldId_)); field != nullptr) {
            field->setDispText(collected_);
        }
    }
    openLink_ = -1;
    fieldId_ = -1;
}

uint16_t ParagraphText::Run(CParaAtt& para, bool& tabsAdded, bool& ownEnd, bool& endsWithBreak)
{
    uint16_t attId = 0;
    int64_t x = 0;
    bool seenText = false;
    const int n = paragraph_.length();
    const QbTextAttTable* table = env_.attributes;
    for (int i = 0; i < n; ++i) {
        const QbText& cell = paragraph_.text(i);
        const QbTextAtt* source = table != nullptr ? &table->Get(cell.attIndex) : nullptr;
        attId = shape_.getTextID(source, &cell, env_);
        x += cell.width;
        const int k = HyperlinkAt(paragraph_, i);
        if (openLink_ >= 0 && k != openLink_) {
            CloseField(attId);
        }
        if (cell.ch == kParagraphEnd || cell.ch == kCarriageReturn) {
            ownEnd = true;
            Append(line_, kParagraphEnd, attId);
            continue;
        }
        if (cell.ch == kLineBreak && i == n - 1) {
            endsWithBreak = true;
        }
        if (cell.ch == kTab && cell.width != 0) {
            const int32_t at = static_cast<int32_t>(std::clamp<int64_t>(x, 0, INT32_MAX));
            const int count = para.getTabCount();
            bool present = false;
            for (int t = 0; t < count; ++t) {
                present = present || para.tabPos[t] == at;
            }
            if (count < kMostTabs && !present) {
                para.addOneTab(at, 0, 0);
                tabsAdded = true;
            }
        }
        if (k >= 0 && openLink_ != k) {
            OpenField(k, attId);
        }
        if (openLink_ >= 0 && fieldId_ >= 0) {
            Append(line_, static_cast<uint16_t>(cell.ch), attId, CCharSet::kField, kFieldText);
            collected_ += BChar(static_cast<uint16_t>(cell.ch));
            continue;
        }
        if (slideNumber_ && openLink_ < 0) {
            Append(line_, kPageNumberCode, attId, CCharSet::kText, kPageNumber);
            break;
        }
        Append(line_, static_cast<uint16_t>(cell.ch), SpaceAttribute(attId, i, seenText));
        seenText = seenText || cell.ch != kSpace;
    }
    if (openLink_ >= 0) {
        CloseField(attId);
    }
    return attId;
}

}  // namespace

void QbShape::convertTextAtt(CTextAtt* att, const QbTextAtt* source, const QbText* ch, QbZadEnv& env) const
{
    FennikDoc& doc = *env.doc;
    *att = doc.textAttArray.defaultAttr;
    att->linkType = att->subType = 0;
    const QbTextAtt plain;
    const QbTextAtt& s = source != nullptr ? *source : plain;
    uint16_t font = 0;
    if (!s.faceName.isEmpty()) {
        char16_t face[tagLOGFONT::kFaceUnits + 1];
        s.GetFaceName(face, tagLOGFONT::kFaceUnits);
        font = static_cast<uint16_t>(std::max(doc.fontArray.getFontID(face), 0));
    }
    att->hanFontId = att->engFontId = font;
    const uint16_t size = Clamped16(static_cast<int64_t>(s.size) * kTwipsPerPoint);
    att->hanSize = att->engSize = size == 0 ? kSmallestSize : size;
    uint16_t style = 0;
    style |= s.bold != 0 ? CTextAtt::kBold : 0;
    style |= s.italic != 0 ? CTextAtt::kItalic : 0;
    style |= s.underline != 0 ? CTextAtt::kUnderline : 0;
    style |= s.styleBit8 != 0 ? CTextAtt::kStrikeout : 0;
    style |= s.superscript != 0 ? CTextAtt::kSuperscript : 0;
    style |= s.subscript != 0 ? CTextAtt::kSubscript : 0;
    style |= s.styleBit9 != 0 ? CTextAtt::kEmbossed : 0;
    if (s.shadow != 0) {
        style |= CTextAtt::kShadow;
        if (static_cast<uint32_t>(s.shadowColor) != kNoShadowColour) {
            style |= 0x0400;
        }
    }
    att->styleBits = style;
    att->textColor = s.color.ToBgr();
    if (ch != nullptr) {
        if (ch->direction != 0) {
            att->scriptBits |= CTextAtt::kScriptRtl;
        }
        if (ch->flag != 0) {
            att->extraByte3 = ch->flag;
        }
    }
}

uint16_t QbShape::getTextID(const QbTextAtt* source, const QbText* ch, QbZadEnv& env) const
{
    CTextAtt att;
    convertTextAtt(&att, source, ch, env);
    return env.doc->textAttArray.getAttrID(att);
}

int32_t QbShape::LargestSize(const QbTextLine& line, QbZadEnv& env) const
{
    const int n = line.length();
    const int counted = n > 1 && EndsLine(line.text(n - 1).ch) ? n - 1 : n;
    int32_t largest = 0;
    for (int i = 0; i < counted && env.attributes != nullptr; ++i) {
        largest = std::max(largest, env.attributes->Get(line.text(i).attIndex).size);
    }
    return largest;
}

void QbShape::ModifyParaAtt(QbTextLine* line, bool lastOfBox, QbZadEnv& env) const
{
    if (line->spacingScaled == 0) {
        const int64_t largest = LargestSize(*line, env);
        auto toPoints = [largest](int32_t& value, uint8_t inPoints) {
            if (inPoints == 0) {
                value =
                    static_cast<int32_t>(std::clamp<int64_t>(largest * value / kPointsPerLine, INT16_MIN, INT16_MAX));
            }
        };
        toPoints(line->spaceBefore, line->spaceBeforeInPoints);
        toPoints(line->spaceAfter, line->spaceAfterInPoints);
        line->spacingScaled = 1;
    }
    if (line->lineKind == kLineMiddle || line->lineKind == kLineLast) {
        line->spaceBefore = 0;
    }
    if (lastOfBox || line->lineKind == kLineMiddle) {
        line->spaceAfter = 0;
    }
}

void QbShape::convertParaLineSpace(CParaAtt* att, const QbTextLine* line, int32_t largest)
{
    // A paragraph of no sized character has no percentage to measure against: it takes the
    // default size, which the percentage then cancels out.
    const double size = largest > 0 ? largest : kDefaultSize;
    if (line->lineSpacingInPoints != 0) {
        att->lineSpaceKind = CParaAtt::kFixed;
        att->lineSpace = (static_cast<double>(line->lineSpacing) - size) * kTwipsPerPoint;
        return;
    }
    att->lineSpaceKind = CParaAtt::kPercent;
    const double points = size * line->lineSpacing / kPointsPerLine;
    att->lineSpace = points / size * 100.0 - 5.0;
}

void QbShape::convertParaAtt(CParaAtt* att, const QbTextLine* line, QbZadEnv& env) const
{
    *att = env.doc->paraAttArray.defaultAttr;
    static constexpr uint8_t kAlignments[5] = {0, 2, 1, 3, 6};
    const uint8_t align = line->alignment < 5 ? kAlignments[line->alignment] : 0;
    att->paraFlags = static_cast<uint8_t>(align | CParaAtt::kLatinWordWrap |
                                          (line->wrapFlags[0] != 1 ? CParaAtt::kWordUnitWrap : 0));
    convertParaLineSpace(att, line, LargestSize(*line, env));
    att->spaceBefore = Clamped32(int64_t{line->spaceBefore} * kTwipsPerPoint);
    att->spaceAfter = Clamped32(int64_t{line->spaceAfter} * kTwipsPerPoint);
    const int64_t bullet = line->bulletPos;
    const int64_t text = line->textPos;
    if (line->HasBulletOrNumber()) {
        att->leftIndent = line->textPos;
        att->firstIndent = Clamped32(bullet - text);
    } else if (bullet < 0) {
        att->leftIndent = 0;
        att->firstIndent = Clamped32(-text);
    } else {
        att->leftIndent = std::min(line->bulletPos, line->textPos);
        att->firstIndent = Clamped32(bullet - text);
    }
    att->defaultTab = line->defaultTab == kMasterInchTab ? kInch : line->defaultTab;
    static constexpr uint8_t kFontAlignments[3] = {1, 3, 2};
    att->paraFlags2 = line->fontAlignment < 3 ? kFontAlignments[line->fontAlignment] : 0;
    if (line->RightToLeft()) {
        att->directionFlags |= CParaAtt::kRtl;
    }
}

int QbShape::getParaID(const QbTextLine* line, QbZadEnv& env) const
{
    CParaAtt att;
    convertParaAtt(&att, line, env);
    return env.doc->paraAttArray.getAttrID(att);
}

int QbShape::createHyperLink(const QbTextHyperlink& link, int kind, const BString& text, FennikDoc& doc)
{
    if (link.target.isEmpty() || kind != 88) {
        return -1;
    }
    int32_t linkType = CFieldHyper::kBookmark;
    if (link.target.startsWith(BString("http://"))) {
        linkType = CFieldHyper::kAddress;
    } else if (link.target.startsWith(BString("mailto:"))) {
        linkType = CFieldHyper::kEmail;
    }
    std::unique_ptr<CFieldHyper> field(new (std::nothrow) CFieldHyper());
    if (field == nullptr) {
        return -1;
    }
    field->setData(linkType, 0, text, link.target, BString());
    field->setDispText(text);
    const int id = doc.fieldArray.insertField(field.get(), 0);
    if (id < 0) {
        return -1;
    }
    field.release();
    return id;
}

int QbShape::makeZADText(bool /*shadowed*/, CLineList* lines, char /*pptx*/, char noBullets, char trimSpacing,
                         char slideNumber, QbZadEnv& env)
{
    if (textBox == nullptr || textBox->lines == nullptr || ownText == 0 || lines == nullptr || env.doc == nullptr) {
        return 0;
    }
    ChangeTextRegion();
    FennikDoc& doc = *env.doc;
    BVector<QbTextLine>& paragraphs = *textBox->lines;
    const uint32_t count = paragraphs.count();
    uint16_t attId = 0;
    for (uint32_t p = 0; p < count; ++p) {
        QbTextLine* paragraph = paragraphs.at(p);
        if (paragraph == nullptr) {
            continue;
        }
        CLine* line = p == 0 && lines->getFirst() != nullptr ? lines->getFirst() : NewLineAtTail(lines);
        if (line == nullptr) {
            break;
        }
        const bool last = p + 1 == count;
        ModifyParaAtt(paragraph, last, env);
        CParaAtt para;
        convertParaAtt(&para, paragraph, env);
        if (trimSpacing != 0) {
            para.spaceBefore = p == 0 && para.spaceBefore > 0 ? 0 : para.spaceBefore;
            para.spaceAfter = last && para.spaceAfter > 0 ? 0 : para.spaceAfter;
        }
        line->m_nParaAttrID = doc.paraAttArray.getAttrID(para);
        line->setStatus(CLine::kParaPosition,
                        (StartsParagraph(*paragraph) ? 1 : 0) | (EndsParagraph(*paragraph) ? 2 : 0));
        if (paragraph->HasBulletOrNumber() && noBullets == 0 && !IsLoneLineEnd(*paragraph) && paragraph->length() > 0 &&
            env.attributes != nullptr) {
            const QbTextAtt* first = &env.attributes->Get(paragraph->text(0).attIndex);
            if (paragraph->bullet != nullptr) {
                CreateBullet(line, paragraph, first, false, env);
            }
            if (paragraph->number != nullptr) {
                CreateBullet(line, paragraph, first, true, env);
            }
        }
        bool tabsAdded = false;
        bool ownEnd = false;
        bool endsWithBreak = false;
        ParagraphText text(*this, *paragraph, line, slideNumber != 0, env);
        attId = text.Run(para, tabsAdded, ownEnd, endsWithBreak);
        if (tabsAdded) {
            line->m_nParaAttrID = doc.paraAttArray.getAttrID(para);
        }
        const bool breakCarriesOn = endsWithBreak && !last;
        if (EndsParagraph(*paragraph) && !ownEnd && !breakCarriesOn) {
            Append(line, kParagraphEnd, attId);
        }
    }
    return attId;
}
