// A DrawingML table (`a:tbl` of a graphic frame) as written: the column grid, the table
// properties, the rows with their heights and the cells with their spans, merge marks,
// properties and text. The table answers which part of its table style gives a cell its
// fill, text colour and borders, and grows its rows to the text the engine's fonts measure.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml/drawingml_table_style.h"
#include "ooxml/drawingml_text_run.h"
#include "opc/xml_glue.h"

class FennikPackage;
class BCOfficeXColor;
class BCOfficeXEffectStyle;
class BCOfficeXFillStyle;
class BCOfficeXLineStyle;
class BCOfficeXShapeText;
class BCOfficeXTextParagraph;

// A boolean attribute of the table model: on for "1", "true" or "on".
bool FennikOfficeXTableBoolean(const char* value);

// `tcPr`. The anchor and vertical-text codes are one lower than those of body properties.
class BCOfficeXTableCellProperty : public TqCallbackBase {
public:
    explicit BCOfficeXTableCellProperty(FennikPackage* p);
    ~BCOfficeXTableCellProperty() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    uint8_t anchor = 0;        // 1 b, 2 ctr, 3 dist, 4 just, 5 t; 0 not given
    uint8_t horzOverflow = 0;  // 1 clip, 2 overflow; 0 not given
    uint8_t vert = 0;          // 1 eaVert … 7 wordArtVertRtl; 0 not given
    uint8_t anchorCtr = 0;
    int32_t marT = 0;  // twips; 0 when not given
    int32_t marL = 0;
    int32_t marR = 0;
    int32_t marB = 0;
    std::unique_ptr<BCOfficeXFillStyle> fill;
    std::unique_ptr<BCOfficeXLineStyle> lnB;
    std::unique_ptr<BCOfficeXLineStyle> lnT;
    std::unique_ptr<BCOfficeXLineStyle> lnL;
    std::unique_ptr<BCOfficeXLineStyle> lnR;
    std::unique_ptr<BCOfficeXLineStyle> lnBlToTr;  // the diagonal from bottom left to top right
    std::unique_ptr<BCOfficeXLineStyle> lnTlToBr;  // the diagonal from top left to bottom right
};

// `tc`. A cell covered by another's span is present with its merge mark.
class BCOfficeXTableCell : public TqCallbackBase {
public:
    explicit BCOfficeXTableCell(FennikPackage* p);
    ~BCOfficeXTableCell() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    int32_t gridSpan = 0;  // 0 when not given
    uint8_t hMerge = 0;
    int32_t rowSpan = 0;  // 0 when not given
    uint8_t vMerge = 0;
    std::unique_ptr<BCOfficeXTableCellProperty> properties;
    std::unique_ptr<BCOfficeXShapeText> textBody;  // null without `txBody`
};

// `tr`.
class BCOfficeXTableRow : public TqCallbackBase {
public:
    explicit BCOfficeXTableRow(FennikPackage* p);
    ~BCOfficeXTableRow() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    int32_t height = 0;  // twips; 0 without `h`
    std::vector<std::unique_ptr<BCOfficeXTableCell>> cells;
};

// `tblPr`: which parts of the table style apply, and the table's own fill, effects and style.
class BCOfficeXTableProperty : public TqCallbackBase {
public:
    explicit BCOfficeXTableProperty(FennikPackage* p);
    ~BCOfficeXTableProperty() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    uint8_t bandCol = 0;
    uint8_t bandRow = 0;
    uint8_t firstCol = 0;
    uint8_t lastCol = 0;
    uint8_t firstRow = 0;
    uint8_t lastRow = 0;
    uint8_t rtl = 0;
    std::unique_ptr<BCOfficeXFillStyle> fill;  // the first fill element
    std::unique_ptr<BCOfficeXEffectStyle> effects;
    std::unique_ptr<BCOfficeXTableStyle> tableStyle;  // an embedded `tableStyle`
    BString tableStyleId;                             // the text of `tableStyleId`
};

// The spacing of one paragraph that the row height estimate uses.
struct ParaInfoToCalcHeight {
    FennikOfficeXLineSpace lineSpacing;
    FennikOfficeXLineSpace spaceBefore;
    FennikOfficeXLineSpace spaceAfter;
    int32_t defaultSize = 0;  // points
};

class BCOfficeXTable : public TqCallbackBase {
public:
    // The child state of the children of `tblGrid`.
    static constexpr int32_t kGrid = 36;

    explicit BCOfficeXTable(FennikPackage* p);
    ~BCOfficeXTable() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    // The children of `tblGrid`.
    int ProcessChildElement(TQ_XML_Parser_Callback_Info* info);

    // Which part of the table style a cell's fill comes from, with R and C the cell's row
    // and column, NR the rows and NC the grid columns (0 for none). Each query answers null
    // when nothing applies, also for a table without properties or style.
    uint8_t GetCellStyleTypeForFill(int32_t R, int32_t C, int32_t NR, int32_t NC) const;
    // The first part of `type` of the embedded style, else of the listed style of the
    // table's style id.
    BCOfficeXTableCellStyle* GetTableCellStyleByStyleType(uint8_t type) const;
    BCOfficeXTableCellStyle* GetTableCellWholeStyle() const;
    BCOfficeXFillStyle* GetTableCellFillStyle(int32_t R, int32_t C, int32_t NR, int32_t NC) const;
    BCOfficeXColor* GetTableCellTextFillColor(int32_t R, int32_t C, int32_t NR, int32_t NC) const;
    // The table's background, which the cells show where their style gives no fill.
    BCOfficeXFillStyle* GetTableCellBgFillStyle() const;
    static bool HasBorderType(const BCOfficeXCellStyle* record, uint8_t borderType);
    BCOfficeXTableCellStyle* GetTableCellStyleForBorder(int32_t R, int32_t C, int32_t NR, int32_t NC,
                                                        uint8_t borderType) const;
    BCOfficeXCellBorder* GetCellBorder(int32_t R, int32_t C, int32_t NR, int32_t NC, uint8_t borderType) const;

    // Raises the height of each row whose cells' text the engine's fonts measure taller than
    // the row leaves it; heights only grow. `listStyle1` is preferred to `listStyle2` (either
    // may be null); `fonts` resolves theme font references.
    void SetTableRowHeightAuto(const BCOfficeXTextStyle* listStyle1, const BCOfficeXTextStyle* listStyle2,
                               const FennikThemeFonts& fonts);
    // One cell's text against `rect` (its right edge the width for the text, its bottom the
    // height the row leaves it): row `row` grows by what the text needs more.
    void SetCellRowHeightAuto(const BCOfficeXShapeText* textBody, const _TqRect& rect, int32_t row,
                              const BCOfficeXTextStyle* listStyle1, const BCOfficeXTextStyle* listStyle2,
                              const FennikThemeFonts& fonts);
    // The spacing of `paragraph` into `info`; answers the default run properties of its level.
    static const BCOfficeXTextRunProp* GetParaInfoToCalcHeight(ParaInfoToCalcHeight& info,
                                                               const BCOfficeXTextParagraph& paragraph,
                                                               const BCOfficeXTextStyle* listStyle1,
                                                               const BCOfficeXTextStyle* listStyle2);

    FennikPackage* package;
    std::vector<int32_t> gridColumns;  // twips, in `gridCol` order
    std::unique_ptr<BCOfficeXTableProperty> properties;
    std::vector<std::unique_ptr<BCOfficeXTableRow>> rows;
    // The document's table styles (not owned), set by the owner that read them before it
    // asks for style-derived values; it must outlive those queries and not change while the
    // table answers (the styles of the table's id are looked up once).
    const FennikOfficeXTableStyleList* tableStyleList = nullptr;
    // The listed styles of one id a table looks through: a part is in one of the first few.
    static constexpr size_t kListedStylesOfAnId = 16;

private:
    bool InRowBand(int32_t R) const;
    bool InColumnBand(int32_t C) const;
    // The next listed style from index `at` of those whose id is the table's, `at` moved past
    // it; null when none is left.
    const BCOfficeXTableStyle* NextListedStyle(size_t& at) const;
    // The part of `type` when it has a cell style record, else null.
    BCOfficeXTableCellStyle* WithRecord(uint8_t type) const;
    using PartFinder = BCOfficeXTableCellStyle* (BCOfficeXTableStyle::*)(uint8_t) const;
    // The part answering for a cell's fill or text: the embedded style's part of the cell's
    // fill type as it is; else, in the first listed style with that part, the part when
    // `answers` says it has an answer, else the style's band part that `bandPart` finds.
    const BCOfficeXTableCellStyle* AnsweringPart(int32_t R, int32_t C, int32_t NR, int32_t NC,
                                                 bool (*answers)(const BCOfficeXTableCellStyle*),
                                                 PartFinder bandPart) const;
    struct CornerRule {
        bool applies;
        uint8_t type;
    };
    // The first corner part that applies and has the border, else the side part when its
    // flag is set; null when neither answers.
    BCOfficeXTableCellStyle* CornerOrSide(std::initializer_list<CornerRule> corners, uint8_t borderType, bool sideFlag,
                                          uint8_t side) const;

    // The styles of the table's id, found once for the list they were found in: each query of
    // each cell would otherwise walk a list of any length.
    mutable std::vector<const BCOfficeXTableStyle*> m_listed;
    mutable const FennikOfficeXTableStyleList* m_listedFrom = nullptr;
    mutable size_t m_listedSize = 0;
};

// One paragraph's share of the estimate of a cell of several paragraphs: each percentage
// spacing counts size x percent / 83 points a line (about 1.2 lines at 100 %).
void fixupTextLine(const ParaInfoToCalcHeight& info, int32_t size, int64_t& estimate, int32_t lines,
                   bool withSpaceAfter);
