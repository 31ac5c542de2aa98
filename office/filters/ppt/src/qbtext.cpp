#include "ppt/qbtext.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "model/kdw_text.h"

void QbTextAtt::SetKDWFont(KDWFont& font) const
{
    font.bold = static_cast<int8_t>(bold);
    font.italic = static_cast<int8_t>(italic);
    font.underline = static_cast<int8_t>(underline);
    font.strikeOut = static_cast<int8_t>(styleBit8);
    font.size = static_cast<int16_t>(std::clamp(Height(), 0, INT16_MAX));
    font.position = superscript != 0 ? 1 : subscript != 0 ? 2 : 0;
    font.color = static_cast<int32_t>(color.ToBgr());
    font.emboss = static_cast<int8_t>(styleBit9);
    font.engrave = static_cast<int8_t>(further);
    font.shadowColor = shadowColor;
    font.widthRatio = 100;
    const int n = std::min<int>(static_cast<int>(faceName.length()), 32);
    std::fill(std::begin(font.faceName), std::end(font.faceName), 0);
    for (int i = 0; i < n; ++i) {
        font.faceName[i] = faceName.at(static_cast<uint32_t>(i)).unicode;
    }
}

int QbTextAtt::GetFaceName(char16_t* out, int units) const
{
    const int n = std::min<int>(static_cast<int>(faceName.length()), std::max(units, 0));
    for (int i = 0; i < n; ++i) {
        out[i] = static_cast<char16_t>(faceName.at(static_cast<uint32_t>(i)).unicode);
    }
    out[n] = 0;
    return n;
}

int32_t QbTextAttTable::Add(QbTextAtt* att)
{
    // Held until the table owns it: an engine error may unwind the table's growth.
    std::unique_ptr<QbTextAtt> held(att);
    const int32_t index = static_cast<int32_t>(atts_.count());
    if (att == nullptr || atts_.Add(att) == 0) {
        return -1;
    }
    held.release();
    att->index = index;
    return index;
}

QbTextAtt& QbTextAttTable::Get(int32_t index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= atts_.count() ||
        atts_.at(static_cast<uint32_t>(index)) == nullptr) {
        fallback_ = QbTextAtt();
        return fallback_;
    }
    return *atts_.at(static_cast<uint32_t>(index));
}

void QbTextAttTable::Clear()
{
    for (uint32_t i = 0; i < atts_.count(); ++i) {
        delete atts_.at(i);
    }
    atts_.resize(0);
}

namespace {

void AppendUnit(BString& text, uint32_t ch) { text += BChar(static_cast<uint16_t>(ch)); }

void AppendAscii(BString& text, const char* ascii)
{
    for (const char* p = ascii; *p != 0; ++p) {
        AppendUnit(text, static_cast<uint8_t>(*p));
    }
}

// One decimal place of a Roman numeral: nine, five-and-more, four, or ones.
void AppendRomanPlace(BString& text, int digit, char one, char five, char ten)
{
    if (digit == 9) {
        AppendUnit(text, static_cast<uint8_t>(one));
        AppendUnit(text, static_cast<uint8_t>(ten));
        return;
    }
    if (digit == 4) {
        AppendUnit(text, static_cast<uint8_t>(one));
        AppendUnit(text, static_cast<uint8_t>(five));
        return;
    }
    if (digit >= 5) {
        AppendUnit(text, static_cast<uint8_t>(five));
        digit -= 5;
    }
    for (int i = 0; i < digit; ++i) {
        AppendUnit(text, static_cast<uint8_t>(one));
    }
}

void AppendRoman(BString& text, int n, bool upper)
{
    const char* letters = upper ? "MDCLXVI" : "mdclxvi";
    // A numeral of more than a few thousand M's says nothing more: the count is bounded so
    // that a hostile number cannot make a string of millions of letters.
    const int thousands = std::min(n / 1000, 32);
    for (int i = 0; i < thousands; ++i) {
        AppendUnit(text, static_cast<uint8_t>(letters[0]));
    }
    AppendRomanPlace(text, n / 100 % 10, letters[2], letters[1], letters[0]);
    AppendRomanPlace(text, n / 10 % 10, letters[4], letters[3], letters[2]);
    AppendRomanPlace(text, n % 10, letters[6], letters[5], letters[4]);
}

void AppendLetters(BString& text, int n, char first)
{
    const int letter = (n - 1) % 26;
    const int repeats = std::min((n - 1) / 26 + 1, 64);
    for (int i = 0; i < repeats; ++i) {
        AppendUnit(text, static_cast<uint8_t>(first + letter));
    }
}

void AppendIdeographicDigits(BString& text, int n)
{
    static constexpr uint16_t kDigits[10] = {0x25CB, 0x4E00, 0x4E8C, 0x4E09, 0x56DB,
                                             0x4E94, 0xF9D1, 0x4E03, 0x516B, 0x4E5D};
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n);
    for (const char* p = digits; *p != 0; ++p) {
        if (*p >= '0' && *p <= '9') {
            AppendUnit(text, kDigits[*p - '0']);
        }
    }
    AppendUnit(text, '.');
}

}  // namespace

BString QbNumber::makeBulletNumber(int type, int number)
{
    BString text;
    char decimal[24];
    const int n = std::max(number, 1);
    switch (type) {
        case 1:
        case 2:
            std::snprintf(decimal, sizeof decimal, type == 1 ? "%d." : "%d)", n);
            AppendAscii(text, decimal);
            break;
        case 3:
        case 7:
            AppendRoman(text, n, type == 3);
            AppendUnit(text, '.');
            break;
        case 4:
        case 5:
        case 6:
            AppendLetters(text, n, type == 4 ? 'A' : 'a');
            AppendUnit(text, type == 5 ? ')' : '.');
            break;
        case 8:
        case 9:
        case 10:
        case 11: {
            const int m = n > 32767 ? n - 32767 : n;
            if (type == 8 && m <= 10) {
                AppendUnit(text, 0x2460 + static_cast<uint32_t>(m) - 1);
            } else if (type == 8) {
                std::snprintf(decimal, sizeof decimal, "%d", m);
                AppendAscii(text, decimal);
            } else {
                AppendIdeographicDigits(text, m);
            }
            break;
        }
        default: break;
    }
    AppendUnit(text, ' ');
    return text;
}

QbNumber::QbNumber(uint16_t numberType, uint8_t r, uint8_t g, uint8_t b, int32_t numberSize, int32_t value)
    : type(numberType), color(r, g, b), size(numberSize), number(value), text(makeBulletNumber(numberType, value))
{}

QbTextLine::QbTextLine(int charCount)
{
    if (charCount > 0) {
        resize(static_cast<uint32_t>(charCount));
    }
}

QbTextLine::~QbTextLine()
{
    delete bullet;
    delete number;
}

void QbTextLine::setBullet(QbBullet* b)
{
    delete bullet;
    bullet = b;
}

void QbTextLine::setNumber(QbNumber* n)
{
    delete number;
    number = n;
}

void QbTextLine::copyTo(QbTextLine& target) const
{
    target.lineSpacing = lineSpacing;
    target.spaceAfter = spaceAfter;
    target.spaceBefore = spaceBefore;
    target.bulletPos = bulletPos;
    target.textPos = textPos;
    target.bulletPos2 = bulletPos2;
    target.textPos2 = textPos2;
    target.further = further;
    target.alignment = alignment;
    target.setBullet(bullet != nullptr ? new (std::nothrow) QbBullet(*bullet) : nullptr);
    target.setNumber(number != nullptr ? new (std::nothrow) QbNumber(*number) : nullptr);
    target.fontAlignment = fontAlignment;
    target.defaultTab = defaultTab;
    target.lineSpacingInPoints = lineSpacingInPoints;
    target.spaceBeforeInPoints = spaceBeforeInPoints;
    target.spaceAfterInPoints = spaceAfterInPoints;
    target.lineKind = lineKind;
    target.direction = direction;
    target.extraRotation = extraRotation;
    target.lineWidth = lineWidth;
    target.furtherLevel = furtherLevel;
    target.indentLevel = indentLevel;
    std::copy(std::begin(wrapFlags), std::end(wrapFlags), std::begin(target.wrapFlags));
    target.fixedUp = fixedUp;
}

void QbTextLine::copyToHyperlink(QbTextLine& target, int first, int n) const
{
    for (const QbTextHyperlink& link : hyperlinks) {
        if (link.first >= first && link.first < first + n) {
            target.hyperlinks.push_back(QbTextHyperlink{link.target, link.first - first, link.count});
        }
    }
}

BString QbTextLine::GetHyperString(int i) const
{
    for (const QbTextHyperlink& link : hyperlinks) {
        if (link.first == i) {
            return link.target;
        }
    }
    return BString();
}

BString QbTextLine::toBString() const
{
    BString text;
    for (int i = 0; i < length(); ++i) {
        AppendUnit(text, this->text(i).ch);
    }
    return text;
}

bool QbTextLine::RightToLeft() const
{
    if ((direction & 0xFF) != 0) {
        return true;
    }
    for (int i = 0; i < length(); ++i) {
        if (text(i).direction != 0) {
            return true;
        }
    }
    return false;
}
