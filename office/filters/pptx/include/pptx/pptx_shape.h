// QbShapeX: the slide-model shape made from a DrawingML shape of a PPTX slide, layout or
// master. It resolves the shape's transform, fill, line, arrowheads and shadow into the
// drawing properties of QbShape, through the page's colour map and the theme that applies,
// and follows the shape's style references ("p:style") into the theme's style lists.
#pragma once

#include <cstdint>

#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_table.h"
#include "ooxml/drawingml_text_run.h"
#include "ooxml/theme.h"
#include "ppt/qbshape.h"

class QbSlideX;

using PptxTheme = FennikDrawingCompImporter::BCOfficeXThemeX;

// The theme line a line reference selects: 0 and 1000 none, 1 to 999 entry index - 1 of the
// line list, above 1000 entry (index mod 1000) - 1 of the same list (fill references go
// through PptxThemeFillStyle). Null for none or an entry the list lacks.
BCOfficeXLineStyle* PptxThemeLine(const PptxTheme* theme, int32_t index);
// The first reference of a kind (FennikOfficeXSpStyleRefType) in a shape style, or with
// `last` the last one; null when the style has none.
BCOfficeXShapeStyleRef* PptxStyleReference(const BCOfficeXShapeStyle* style, uint8_t kind, bool last);

// What a shape colour is resolved against: the theme's colour scheme and the page's map.
struct PptxColorContext {
    PptxTheme* theme = nullptr;
    const FennikOfficexColorMap* map = nullptr;
};

// The box of a shape, with its second copy and centre.
void PptxSetBox(QbShape& shape, int32_t x, int32_t y, int32_t cx, int32_t cy);
// The anchor of any slide-model shape (a group's too) from a transform, as
// QbShapeX::SetClientAnchor sets it; a null property changes nothing.
void PptxSetAnchor(QbShape& shape, const BCOfficeXShapeProperty* property);
// What the shapes of a page resolve their colours against: the page entry's colour map and
// the theme of its master.
PptxColorContext PptxPageColors(const QbSlideX& slide);
// The fonts of the theme of a page's master, major then minor, which its text's theme faces
// ("+mj-lt", "+mn-ea") name; empty without a theme.
FennikThemeFonts PptxPageThemeFonts(const QbSlideX& slide);

class QbShapeX : public QbShape {
public:
    // The shadow properties' opacity unit (516): 1.0 is 65536.
    static constexpr uint32_t kShadowOpacityOne = 65536;

    // A shape with no anchor yet (NeedToSetAnchor) and the text flag set.
    QbShapeX();

    // Anchor from the shape's transform: box, centre, rotation and flips; with exactly one
    // flip the rotation is negated, then brought into 0 to 359. A null property changes
    // nothing.
    void SetClientAnchor(const BCOfficeXShapeProperty* property);
    bool NeedToSetAnchor() const;

    // Fill of the shape from its own fill or, when that is absent or takes the style colour,
    // from the theme fill the reference selects, coloured with the reference's colour where
    // the fill says "phClr". `slide` is the page whose package serves a picture fill.
    bool SetShapeFillStyle(QbSlideX* slide, BCOfficeXFillStyle* fill, BCOfficeXShapeStyleRef* reference,
                           PptxTheme* theme, const FennikOfficexColorMap* map);
    // Line colour, back colour, compound style, dashing, width and arrowheads. Each of the
    // two answers whether it set anything.
    bool SetShapeLineStyle(BCOfficeXLineStyle* line, BCOfficeXShapeStyleRef* reference, PptxTheme* theme,
                           const FennikOfficexColorMap* map);
    // One arrowhead (464 start, 465 end) from a DrawingML line end.
    void SetArrowStyle(const FennikOfficeXLineEnd* arrow, uint16_t property);
    // The shadow of `effects` (the first of its two lists that is not empty): each outer or
    // preset shadow sets the shadow properties. With no effects at all, the first effect
    // reference of `style` with a non-zero index selects an effect style of the theme, and
    // only its outer shadows are applied. True when a shadow was set.
    bool ApplyShadowEffects(const BCOfficeXEffectStyle* effects, const BCOfficeXShapeStyle* style,
                            const PptxColorContext& colors);

    // The anchor of a placeholder that has none of its own: that of the placeholder of its
    // family on the layout, else on the master (a master's own list on a master page).
    void SetPlaceHolderAnchor(QbSlideX* slide, BCOfficeXShape* shape);
    // The picture record of a `pic`: its image, brightness, contrast and key colour.
    void SetPictureAttribute(QbSlideX* slide, BCOfficeXShape* shape);
    // Adjust values, custom geometry, line, fill, background fill and media link; with
    // `inherit`, a placeholder that sets neither fill nor line takes its layout's, else its
    // master's. 1 when a fill or line was set.
    int ApplyAttributes(QbSlideX* slide, BCOfficeXShape* shape, char inherit);
    // The shadow of the shape's effects, or of its style's effect reference.
    void SetOfficeXShadow(QbSlideX* slide, BCOfficeXShape* shape);
    // The shape's text: placeholder information, text-box settings, one text line a
    // paragraph. A WordArt shape is made twice: the first pass (`wordArtPass` clear) only
    // raises the flag, the second makes the text.
    void SetClentTextBox(QbSlideX* slide, BCOfficeXShapeNormal* shape, bool& wordArtPass);
    // A table cell's text: the cell's margins and anchor, its paragraphs resolved through
    // the cell's text style (else the table's), `textColour` (when given) over every run's.
    void SetTableCellTextBox(QbSlideX* slide, BCOfficeXTableCell& cell, const BCOfficeXTextStyle* cellStyle,
                             const BCOfficeXTextStyle* tableStyle, BCOfficeXColor* textColour);

    // The placeholder information and the user-drawn text box mark of the text import.
    int32_t placeholderIndex = -1;
    uint8_t placeholderOrientation = 0;
    uint8_t customPrompt = 0;
    uint8_t userDrawnTextBox = 0;

private:
    // The attributes of the placeholder's family on the layout, else on the master.
    int SetPlaceHolderStyle(QbSlideX* slide, BCOfficeXShape* shape);
    // The shape's own variant rules over the converted gradient: stops 100 apart shade one
    // way, a third stop like the first shades out and back.
    void AdjustGradientVariant(BCOfficeXGradientFillStyle& fill, QbFillStyle& made, const QbColor& placeholder,
                               const PptxColorContext& colors);
    // One outer or preset shadow: distance and direction (whole degrees) and its colour.
    void SetShadowFrom(int32_t distance, int32_t direction, BCOfficeXSolidFillStyle& color,
                       const PptxColorContext& colors);
};
