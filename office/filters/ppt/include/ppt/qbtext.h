// Shape text of the slide model: one paragraph line of characters that name a text
// attribute of the document's table, with the paragraph's spacing, indents, bullet or number.
// The layout (qbshape_text_layout.cpp) breaks paragraphs into output lines of the same type.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/bgvector.h"
#include "ebase/bstring.h"
#include "ppt/qbcolor.h"

class KDWDoc;
struct KDWFont;
class QbFillStyle;

struct QbText {
    int32_t attIndex = 0;
    uint32_t ch = 0;
    // Non-zero marks right-to-left text.
    uint16_t direction = 0;
    uint8_t flag = 0;
    int16_t lineNumber = 1;
    int32_t width = 0;
};

struct QbTextHyperlink {
    BString target;
    int32_t first = 0;
    int32_t count = 0;
};

class QbTextAtt {
public:
    // Fills a page-model font: height in twips, halved for super- and subscript.
    void SetKDWFont(KDWFont& font) const;
    // The font height in twips, halved for super- and subscript, within what a page-model
    // font holds (16 bits).
    int32_t Height() const { return Twips(superscript != 0 || subscript != 0 ? 10 : 20); }
    int32_t FullHeight() const { return Twips(20); }
    // Up to `units` units of the face name into `out` (which holds units + 1), terminated;
    // the units copied.
    int GetFaceName(char16_t* out, int units) const;

    int32_t index = 0;
    BString faceName{"Times New Roman"};
    int32_t size = 12;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t bold = 0;
    uint8_t styleBit8 = 0;
    uint8_t shadow = 0;
    uint8_t styleBit9 = 0;
    uint8_t further = 0;
    uint8_t superscript = 0;
    uint8_t subscript = 0;
    QbColor color;
    int32_t shadowColor = -1;
    uint8_t styleBit7 = 1;

private:
    int32_t Twips(int64_t perPoint) const
    {
        const int64_t twips = size * perPoint;
        return static_cast<int32_t>(twips < 0 ? 0 : twips > INT16_MAX ? INT16_MAX : twips);
    }
};

// The document's text attributes by index; the table owns them.
class QbTextAttTable {
public:
    QbTextAttTable() = default;
    QbTextAttTable(const QbTextAttTable&) = delete;
    QbTextAttTable& operator=(const QbTextAttTable&) = delete;
    ~QbTextAttTable() { Clear(); }

    // Takes the attribute and gives it the next index; -1 when there is none or the table
    // cannot grow. The attribute is the table's in every case: freed when not held, also when
    // an engine error unwinds from the growth.
    int32_t Add(QbTextAtt* att);
    // The attribute of an index; the plain default for an index that names none, so that a
    // damaged index never leaves a character without a font.
    QbTextAtt& Get(int32_t index) const;
    uint32_t count() const { return atts_.count(); }
    void Clear();

private:
    BVector<QbTextAtt> atts_;
    mutable QbTextAtt fallback_;
};

struct QbBullet {
    uint16_t ch = 0x2022;
    QbColor color;
    uint8_t followText = 1;
    int32_t size = 100;
    BString fontName;
};

class QbNumber {
public:
    static constexpr uint16_t kNone = 4095;
    QbNumber() = default;
    QbNumber(uint16_t numberType, uint8_t r, uint8_t g, uint8_t b, int32_t numberSize, int32_t value);
    // The text of number n in a numbering type, always with a closing space.
    static BString makeBulletNumber(int type, int number);

    uint16_t type = kNone;
    QbColor color;
    int32_t size = 100;
    int32_t number = 1;
    BString text;
    uint8_t followText = 1;
};

// Kinds of an output line inside its paragraph.
enum QbLineKind : uint8_t { kLineAlone = 0, kLineFirst = 1, kLineMiddle = 2, kLineLast = 3 };

class QbTextLine : public BArray<QbText> {
public:
    QbTextLine() : QbTextLine(0) {}
    explicit QbTextLine(int charCount);
    QbTextLine(const QbTextLine&) = delete;
    QbTextLine& operator=(const QbTextLine&) = delete;
    ~QbTextLine() override;

    // Every setting but the characters, the hyperlinks and the wrapped-paragraph mark; the
    // bullet and number as copies.
    void copyTo(QbTextLine& target) const;
    // The hyperlinks that start in first .. first + count - 1, counted from first.
    void copyToHyperlink(QbTextLine& target, int first, int count) const;
    // The target of the hyperlink that starts at character i, or an empty string.
    BString GetHyperString(int i) const;
    // The characters of the line in order.
    BString toBString() const;
    int length() const { return static_cast<int>(count()); }
    const QbText& text(int i) const { return *at(static_cast<uint32_t>(i)); }
    QbText& text(int i) { return *at(static_cast<uint32_t>(i)); }
    void setBullet(QbBullet* b);
    void setNumber(QbNumber* n);
    bool HasBulletOrNumber() const { return bullet != nullptr || number != nullptr; }
    // A hyperlink over `count` characters from `first`.
    void SetHyperString(const BString& target, int32_t first, int32_t count)
    {
        hyperlinks.push_back(QbTextHyperlink{target, first, count});
    }
    bool RightToLeft() const;

    int32_t lineSpacing = 29;
    int32_t spaceAfter = 0;
    int32_t spaceBefore = 14;
    int32_t bulletPos = 0;
    int32_t textPos = 0;
    int32_t bulletPos2 = 0;
    int32_t textPos2 = 0;
    int32_t further = 0;
    uint16_t alignment = 1;
    QbBullet* bullet = nullptr;
    QbNumber* number = nullptr;
    uint8_t fontAlignment = 0;
    int32_t defaultTab = 576;
    uint8_t lineSpacingInPoints = 0;
    uint8_t spaceBeforeInPoints = 0;
    uint8_t spaceAfterInPoints = 0;
    uint8_t lineKind = kLineAlone;
    uint16_t direction = 0;
    int16_t extraRotation = 0;
    int32_t lineWidth = 0;
    uint8_t wrapped = 0;
    std::vector<QbTextHyperlink> hyperlinks;
    int32_t furtherLevel = 0;
    // The paragraph's outline level (0 to 4).
    uint16_t indentLevel = 0;
    uint8_t wrapFlags[3] = {1, 1, 0};
    // The layout's own mark: the spacing was turned into points (fixupTextLine runs once).
    uint8_t fixedUp = 0;
    // The editable document's conversion's mark: space before and after are in points.
    uint8_t spacingScaled = 0;
};

struct PPTParaLevel;
// The paragraph settings of a resolved level; a bullet or number when the bullet is on.
// Null when memory fails.
QbTextLine* QbTextLineFromLevel(const PPTParaLevel& level);

// What laying out a shape's text needs beyond the shape: the document's attribute table,
// the viewer document whose font and link tables take the runs' fonts and targets directly
// (the one-slide case; otherwise the composer's document), and the document's default fill,
// which decides shadow colours of text on a shape without a fill.
struct QbTextEnv {
    const QbTextAttTable* attributes = nullptr;
    KDWDoc* document = nullptr;
    const QbFillStyle* defaultFill = nullptr;
};
