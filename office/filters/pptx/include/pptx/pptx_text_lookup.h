// The paragraph and character properties of PPTX text resolved through the places they may
// come from: the paragraph's own properties, the shape's list style, the placeholder it
// inherits from on the layout and on the master, the master's text styles and the
// presentation's default text style. Each lookup takes the text type and the sources of one
// paragraph and always answers, with the property's default when no source has it.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml/drawingml_text_run.h"
#include "pptx/pptx_shape.h"

// Which master text style applies to a shape's text.
enum PptxTextType : int {
    kPptxTextOther = 0,   // everything else
    kPptxTextTitle = 1,   // a "title" or "ctrTitle" placeholder
    kPptxTextBody = 2,    // a "body" or "subTitle" placeholder, or one without type
    kPptxTextStyled = 3,  // another shape with a shape style
};

// The three master text styles of a slide master's `txStyles`.
struct PptxMasterTextStyles {
    BCOfficeXTextStyle* title = nullptr;
    BCOfficeXTextStyle* body = nullptr;
    BCOfficeXTextStyle* other = nullptr;
};

// The sources of one paragraph's properties, each already at the paragraph's level; null
// where a source is absent.
struct PptxParagraphSources {
    BCOfficeXParagraphStyle* own = nullptr;                // the paragraph's `pPr`
    BCOfficeXParagraphStyle* shapeList = nullptr;          // level 1 of the shape's `lstStyle`
    BCOfficeXParagraphStyle* layout = nullptr;             // the layout placeholder's list
    BCOfficeXParagraphStyle* masterPlaceholder = nullptr;  // level 1 of the master placeholder's
    BCOfficeXParagraphStyle* master = nullptr;             // the master text style
    BCOfficeXParagraphStyle* defaults = nullptr;           // the presentation's default style
    BCOfficeXParagraphStyle* masterOtherFirst = nullptr;   // level 1 of the master's other style
    BCOfficeXParagraphStyle* defaultsFirst = nullptr;      // level 1 of the default style
    BCOfficeXTextRunProp* run = nullptr;                   // the run's own `rPr`
    BCOfficeXSolidFillStyle* fontReference = nullptr;      // the colour of the style's `fontRef`
};

// The level entry of a text style (0 to 8; a level past the last is the last), or null.
BCOfficeXParagraphStyle* PptxStyleLevel(const BCOfficeXTextStyle* style, int level);

// Fills the master style, layout list and default style entries of `sources` for a type and
// level: the title style for titles, the body style for bodies, the other style otherwise;
// the default style at the level for other text, at level 1 for the rest. For other text a
// default style entry at the level stands in for both the master style and the layout list.
void changeTextProperty(int type, int level, const PptxMasterTextStyles& masterStyles,
                        const BCOfficeXTextStyle* layoutList, const BCOfficeXTextStyle* defaultStyle,
                        PptxParagraphSources& sources);

// Spacing in the unit its flag names: 0 a percentage of the line, 1 points.
struct PptxSpacing {
    int32_t value = 0;
    uint8_t inPoints = 0;
};

// Paragraph properties. Margins, indents and tab sizes in twips.
// The bullet of the first source that says what its bullet is (none, a character, a number
// or a picture), or null.
const OfficeXBullet* PptxBulletOf(int type, const PptxParagraphSources& sources);
bool isBulletInfo(int type, const PptxParagraphSources& sources);
// The bullet character; 0 turns the bullet off.
uint16_t getBulletChar(int type, const PptxParagraphSources& sources);
// The bullet colour 0x00BBGGRR, or -1 to follow the text colour.
int32_t getBulletColor(int type, const PptxParagraphSources& sources, const PptxColorContext& colors);
// Percent of the text size.
int32_t getBulletSize(int type, const PptxParagraphSources& sources);
BString getBulletFontName(int type, const PptxParagraphSources& sources);
int32_t getTextLeftMargin(int type, const PptxParagraphSources& sources);
int32_t getTextIndent(int type, const PptxParagraphSources& sources);
// Left margin plus indent of the first source that sets a left margin.
int32_t getTextOffset(const PptxParagraphSources& sources);
// The slide model's alignment: 0 left, 1 centred, 2 right, 3 justified, 4 distributed
// (centred while `textFlag` is set).
uint16_t getAlignInfo(int type, const PptxParagraphSources& sources, bool textFlag);
int32_t getUpperDistance(int type, const PptxParagraphSources& sources);
uint8_t getUpperDistanceUnit(int type, const PptxParagraphSources& sources);
int32_t getLowerDistance(int type, const PptxParagraphSources& sources);
uint8_t getLowerDistanceUnit(int type, const PptxParagraphSources& sources);
int32_t getDefalutTabSize(int type, const PptxParagraphSources& sources);
// Line spacing, scaled by the text body's line-spacing reduction (thousandths of a
// percent; -1 for none).
PptxSpacing PptxLineSpacing(int type, const PptxParagraphSources& sources, int32_t reduction);
int32_t getLineSpace(int type, const PptxParagraphSources& sources, int32_t reduction);
uint8_t getLineSpaceUnit(int type, const PptxParagraphSources& sources, int32_t reduction);
bool getRtl(int type, const PptxParagraphSources& sources);
bool getTextLatinLineBreak(int type, const PptxParagraphSources& sources);
bool getTextEastAsiaLineBreak(int type, const PptxParagraphSources& sources);
bool getTextHangingPunct(int type, const PptxParagraphSources& sources);

// Character properties, from the run's own properties and each source's default run.
bool getCharBold(int type, const PptxParagraphSources& sources);
bool getCharItalic(int type, const PptxParagraphSources& sources);
bool getCharUnderline(int type, const PptxParagraphSources& sources);
bool getCharStrike(int type, const PptxParagraphSources& sources);
// Baseline shift in percent: positive superscript, negative subscript.
int32_t getCharSuperSubScript(int type, const PptxParagraphSources& sources);
// Whole points, scaled by the text body's font scale (thousandths of a percent; -1 none).
int32_t getCharFontSize(int type, const PptxParagraphSources& sources, int32_t fontScale);
QbColor getFontColor(int type, const PptxParagraphSources& sources, const PptxColorContext& colors);

// The slide model's numbering type of an auto-number scheme code (1 to 41, in name order);
// 0 for any other code.
uint16_t GetNumberType(int scheme);
