// What the DrawingML writer makes text bodies from: body properties, list styles, paragraphs
// with their runs, breaks and fields, character properties and fonts. The format writers
// prepare each run's text element (normally "a:t" with its content) and may prepare a
// paragraph's subtree; the writer takes those over when it writes them. 8-bit texts are
// code page 949. A record owns what it points to; "none" is an empty pointer, text or -1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/dml_fill_records.h"
#include "opc/xml_writer.h"

struct CTqDMLShapeAdjustValue;

struct CTqDMLFont {
    std::string typeface;  // code page 949
    int32_t pitchFamily = -1;
    int32_t charset = -1;
};

// The kinds `writeFont` takes.
enum CTqDMLFontKind : int {
    kDMLFontLatin = 1,
    kDMLFontEastAsian = 2,
    kDMLFontComplexScript = 3,
};

struct CTqDMLTextRunPro {
    BString lang;  // "en-US"
    BString altLang;
    uint8_t italic = 0;
    uint8_t bold = 0;
    int32_t baseline = -1;  // 1/1000 of a percent
    uint8_t dirty = 0;
    uint8_t smtClean = 0;
    uint8_t strike = 0;
    int32_t size = -1;  // hundredths of a point
    int32_t color = 0;  // engine colour, -1 none
    std::unique_ptr<CTqDMLFont> latin;
    std::unique_ptr<CTqDMLFont> eastAsian;
    std::unique_ptr<CTqDMLFont> complexScript;
    std::unique_ptr<CTqDMLStroke> outline;
    std::unique_ptr<CTqDMLFill> fill;
    std::unique_ptr<CTqDMLEffectLstContainer> effectList;
    BString underline;  // "sng"; empty none
};

struct CTqDMLBulletAutoNum {
    std::string schemeType;  // "arabicPeriod"
    int32_t startAt = -1;
};

struct CTqDMLParagraphPro {
    std::unique_ptr<CTqDMLTextRunPro> defaultRunPro;  // "a:defRPr"
    uint8_t noBullet = 1;
    uint16_t bulletChar = 0;  // UTF-16, 0 none
    int32_t bulletColor = -1;
    std::string bulletTypeface;
    std::unique_ptr<CTqDMLBulletAutoNum> autoNum;
    double lineSpacing = 0.0;        // 0.0 none
    uint8_t lineSpacingPercent = 0;  // 1 percent (1/1000 of one), 0 points (hundredths)
    double spaceAfter = -1.0;        // hundredths of a point
    double spaceBefore = -1.0;
    int32_t defaultTabSize = -1;              // EMU
    std::unique_ptr<CTqXmlElement> prepared;  // appended first, taken over when written
    int32_t indent = -1;                      // EMU
    uint8_t latinLineBreak = 1;
    int32_t level = -1;
    int32_t marginLeft = -1;  // EMU
    BString alignment;        // "ctr"; empty none
};

// One level of a list style; a level without a number writes nothing.
struct CTqDMLListLevelTextStyle : CTqDMLParagraphPro {
    int32_t levelNumber = -1;  // 1 to 9
};

struct CTqDMLTextListStyles {
    std::vector<std::unique_ptr<CTqDMLListLevelTextStyle>> levels;
};

// The autofit kinds of the body properties.
enum CTqDMLAutofit : uint8_t {
    kDMLNoAutofit = 0,
    kDMLNormalAutofit = 1,
    kDMLShapeAutofit = 2,
};

struct CTqDMLTextBodyProperty {
    CTqDMLTextBodyProperty();
    ~CTqDMLTextBodyProperty();
    CTqDMLTextBodyProperty(const CTqDMLTextBodyProperty&) = delete;
    CTqDMLTextBodyProperty& operator=(const CTqDMLTextBodyProperty&) = delete;

    int32_t leftInset = -1;  // EMU
    int32_t topInset = -1;
    int32_t rightInset = -1;
    int32_t bottomInset = -1;
    uint8_t rtlCol = 0;
    BString vert;    // "eaVert"; empty none
    BString wrap;    // "square"
    BString anchor;  // "ctr"
    uint8_t autofit = kDMLNoAutofit;
    BString warpPreset;  // "textPlain"; empty none
    std::vector<std::unique_ptr<CTqDMLShapeAdjustValue>> warpAdjustValues;
};

struct CTqDMLTextRun {
    std::unique_ptr<CTqDMLTextRunPro> runPro;
    std::unique_ptr<CTqXmlElement> text;  // "a:t", taken over when written
    uint8_t lineBreak = 0;                // written as "a:br"
};

struct CTqDMLField : CTqDMLTextRun {
    std::string id;    // "{B6F15528-...}"
    std::string type;  // "slidenum"
    std::unique_ptr<CTqDMLParagraphPro> paragraphPro;
};

struct CTqDMLParagraph {
    std::unique_ptr<CTqDMLParagraphPro> paragraphPro;
    std::unique_ptr<CTqDMLTextRunPro> endParaRunPro;
    std::unique_ptr<CTqDMLField> field;  // a paragraph with a field holds only the field
    std::vector<std::unique_ptr<CTqDMLTextRun>> runs;
};

struct CTqDMLTextBody {
    std::unique_ptr<CTqDMLTextListStyles> listStyles;
    std::unique_ptr<CTqDMLTextBodyProperty> bodyPro;
    std::vector<std::unique_ptr<CTqDMLParagraph>> paragraphs;
};
