// The DrawingML writer's base: the tree and package it writes into, the document kind its
// element names follow, the graphic frame's drawing properties and the pictures it hands
// to the package; the shapes, pictures, graphic frames and geometry written from the drawing
// records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/dml_shape.h"

class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
struct FennikColorEffectInfo;
struct CTqDMLArrow;
class CTqDMLChart;
struct CTqDMLEffectLstContainer;
struct CTqDMLField;
struct CTqDMLFill;
struct CTqDMLFont;
struct CTqDMLGradientFill;
struct CTqDMLGradientStops;
struct CTqDMLLinearGradientFill;
struct CTqDMLListLevelTextStyle;
struct CTqDMLOuterShadowEffect;
struct CTqDMLParagraph;
struct CTqDMLParagraphPro;
struct CTqDMLSchemeColor;
struct CTqDMLShadow;
struct CTqDMLSRGBColor;
struct CTqDMLStroke;
class CTqDMLTable;
struct CTqDMLTableCell;
struct CTqDMLTableCellProperty;
struct CTqDMLTableGrid;
struct CTqDMLTableProperty;
struct CTqDMLTableRow;
struct CTqDMLTextBody;
struct CTqDMLTextBodyProperty;
struct CTqDMLTextListStyles;
struct CTqDMLTextRun;
struct CTqDMLTextRunPro;

// One picture saved as a file, and the part it becomes.
struct _DMLImgInfo {
    std::string partName;  // "word/media/image1.png"
    BString filePath;
};

struct CTqDMLMedia {
    std::vector<std::unique_ptr<_DMLImgInfo>> images;
};

class CTqDMLWriter {
public:
    enum DocumentKind : uint8_t {
        kNoKind = 0,
        kWordProcessing = 15,
        kSpreadsheet = 19,
        kPresentation = 20,
    };

    CTqDMLWriter() = default;

    void setXmlWriter(CTqXmlWriter* writer) { xmlWriter = writer; }
    void setPackage(CTqXmlPackage* package) { xmlPackage = package; }
    CTqXmlWriter* getXmlWriter() const { return xmlWriter; }
    CTqXmlPackage* getPackage() const { return xmlPackage; }

    // The graphic frame's drawing properties under parent with their locks; 1, or 0 when
    // nothing could be made (no parent, no writer, no kind).
    int writeNonVisualGraphicFrmDrawProperty(CTqXmlElement* parent, const CTqDMLNonVisualGraphicFrameDrawPro* pro);
    // Every picture with both a part name and a file registered in the package as a part;
    // the list is destroyed either way. 0 with no list, no package, or a picture the package
    // refused (it would be missing from the document).
    int writeMedia(CTqDMLMedia* media);

    // shapes and geometry
    // Every write below returns 1, or 0 when a step failed (what was made stays in the tree).
    // A shape of a connector type as a connector, a group as a group, else a plain shape.
    // The caller keeps and destroys the shape; a group's children are destroyed as written.
    int convertShape(CTqXmlElement* parent, CTqDMLShape* shape);
    // A picture; other kinds of graphic data write nothing (1).
    int convertDrawingObj(CTqXmlElement* parent, CTqDMLGraphicData* graphicData);
    // "p:graphicFrame" with its non-visual properties, transform and graphic.
    int convertGraphicFrame(CTqXmlElement* parent, CTqDMLGraphicFrame* frame);
    // "a:graphic" and its "a:graphicData" with the table, picture or chart it holds.
    int writeGraphic(CTqXmlElement* parent, CTqDMLGraphic* graphic);
    // "a:prstGeom" with the adjust values of the few presets the engine needs them for.
    int writePreestGeometry(CTqXmlElement* parent, const CTqDMLShapePro* shapePro);
    // "a:custGeom"; the prepared subtrees pass to the tree.
    int writeCustomGeometry(CTqXmlElement* parent, CTqDMLCustomGeometry* geometry);
    int writeShapePath(CTqXmlElement* parent, const CTqDMLShapePath* path);
    int writeShapePathChild(CTqXmlElement* parent, const CTqDMLPathChildItem* item);
    int writeDefaultArcAttribute(CTqXmlElement* parent);
    int writeRect(CTqXmlElement* parent);
    // "a:gd" under parent (also a text warp's); an empty one without a value or guide.
    int writeShapeAdjustValue(CTqXmlElement* parent, const CTqDMLShapeAdjustValue* value);
    int writeShapeGuide(CTqXmlElement* parent, const CTqDMLShapeGuide* guide);
    int writeShapeCxnSite(CTqXmlElement* parent, const CTqDMLShapeConnectionSite* site);
    // Handles are not written.
    int writeShapeAdjustHandle(CTqXmlElement* parent, const CTqDMLShapeAdjustHandle* handle);
    // end of shapes and geometry

    // fills, text and tables
    //
    // Every member writes under parent and answers 1 (non-zero), or 0 when there is no
    // parent or record to write or a nested step failed; what was made stays in the tree.
    // Members taking a record by a non-const pointer take over its prepared elements (or,
    // for a line, drop its "flat" compound type) as they write it.

    // The engine colour (red in the low byte) as DrawingML's red-first value; -1 gives 0.
    static uint32_t getBGRClrValue(int32_t color);

    // The shape's fill ("a:noFill" without one when writeNoFill), line and shadow.
    int convertDrawAttribute(CTqXmlElement* parent, const CTqDMLFill* fill, CTqDMLStroke* line,
                             const CTqDMLShadow* shadow, bool writeNoFill);
    // Pattern, gradient, picture, none or solid, the first the record holds. pictureMode
    // names the picture's own blip fill element ("p:blipFill", "xdr:blipFill").
    int convertDMLFill(CTqXmlElement* parent, const CTqDMLFill* fill, bool pictureMode);
    // "a:solidFill" of the engine colour (empty for -1) with alpha unless -1, or "a:noFill"
    // when not solid.
    int writeSolidFill(CTqXmlElement* parent, bool solid, int32_t color, int32_t alpha);
    int writePatternFill(CTqXmlElement* parent, const CTqDMLFill* fill);
    int writeForeGroundClr(CTqXmlElement* parent, int32_t color);
    int writeBackGroundClr(CTqXmlElement* parent, int32_t color);
    int writeGradientFill(CTqXmlElement* parent, const CTqDMLGradientFill* gradient);
    int writeGs(CTqXmlElement* parent, const CTqDMLGradientStops* stop);
    int writeLinearGradientFill(CTqXmlElement* parent, const CTqDMLLinearGradientFill* linear);
    int writeBlipFill(CTqXmlElement* parent, const CTqDMLFill* fill, bool pictureMode);
    // "a:srgbClr" of a red-first value (-1 writes no "val") with "a:alpha" unless -1.
    int writesRGBClr(CTqXmlElement* parent, int32_t rgb, int32_t alpha);
    int writesRGBClr(CTqXmlElement* parent, const CTqDMLSRGBColor* color);
    // The scheme slot (0 "lt1" to 11 "folHlink", in the colour scheme's order).
    int writeSchemeClr(CTqXmlElement* parent, int32_t slot);
    int writeSchemeClr(CTqXmlElement* parent, const CTqDMLSchemeColor* color);
    // Each modifier text only when given (non-null).
    int writeSchemeClr(CTqXmlElement* parent, const char* name, const char* tint, const char* shade,
                       const char* satMod);
    int writeTint(CTqXmlElement* parent, const char* value);
    int writeShade(CTqXmlElement* parent, const char* value);
    int writeSatMod(CTqXmlElement* parent, const char* value);
    int writeEffectInfo(CTqXmlElement* parent, const FennikColorEffectInfo& modifier);
    int convertDMLLine(CTqXmlElement* parent, CTqDMLStroke* stroke);
    // The line element's content: fill, dash, join and ends.
    int writeLine(CTqXmlElement* line, const CTqDMLStroke* stroke, bool visible);
    int writePresetDash(CTqXmlElement* line, const CTqDMLStroke* stroke);
    int writeHeadEnd(CTqXmlElement* line, const CTqDMLArrow* arrow);
    int writeTailEnd(CTqXmlElement* line, const CTqDMLArrow* arrow);
    int writeDMLShadow(CTqXmlElement* parent, const CTqDMLShadow* shadow);
    int writeEffectLst(CTqXmlElement* parent, const CTqDMLEffectLstContainer* effects);
    int writeOuterShdEffect(CTqXmlElement* parent, const CTqDMLOuterShadowEffect* shadow);

    // A shape's "p:txBody" or "xdr:txBody"; nothing (and 1) without paragraphs.
    int writeShapeTextBody(CTqXmlElement* parent, CTqDMLTextBody* body);
    // A table cell's "a:txBody" (presentations only).
    int writeTextBody(CTqXmlElement* parent, CTqDMLTextBody* body);
    int writeBodyProperty(CTqXmlElement* parent, const CTqDMLTextBodyProperty* properties);
    int writeTextListStyle(CTqXmlElement* parent, CTqDMLTextListStyles* styles);
    int writeListLevelTextStyle(CTqXmlElement* parent, CTqDMLListLevelTextStyle* level);
    int writeParagraph(CTqXmlElement* parent, CTqDMLParagraph* paragraph);
    // Under elementName, "a:pPr" when null.
    int writeParagraphProperty(CTqXmlElement* parent, CTqDMLParagraphPro* properties, const char* elementName);
    int writeTextRun(CTqXmlElement* parent, CTqDMLTextRun* run);
    int writeField(CTqXmlElement* parent, CTqDMLField* field);
    // "a:defRPr" in default mode, "a:rPr" otherwise.
    int writeTextRunProperty(CTqXmlElement* parent, CTqDMLTextRunPro* properties, bool defaultMode);
    int writeEndParaRunProperty(CTqXmlElement* parent, CTqDMLTextRunPro* properties);
    // kind: CTqDMLFontKind.
    int writeFont(CTqXmlElement* parent, const CTqDMLFont* font, int kind);

    int writeTable(CTqXmlElement* parent, CTqDMLTable* table);
    int writeTableProperty(CTqXmlElement* parent, const CTqDMLTableProperty* properties);
    int writeTableGrid(CTqXmlElement* parent, const CTqDMLTableGrid* grid);
    int writeTableRow(CTqXmlElement* parent, CTqDMLTableRow* row);
    int writeTblCell(CTqXmlElement* parent, CTqDMLTableCell* cell);
    int writeTblCellProperty(CTqXmlElement* parent, CTqDMLTableCellProperty* properties);
    int writeChart(CTqXmlElement* parent, const CTqDMLChart* chart);

    uint8_t documentKind = kNoKind;
    uint8_t placeholderLayout = 0;
    int32_t placeholderId = -1;
    uint8_t graphicFrame = 0;
    uint8_t noDash = 0;

private:
    // shapes and geometry
    // The element of each role in this document kind; null where the kind has none.
    enum class ShapeElement : uint8_t {
        kShape,
        kConnector,
        kGroup,
        kPicture,
        kShapeNonVisual,
        kGroupNonVisual,
        kConnectorNonVisual,
        kPictureNonVisual,
        kDrawingPro,
        kShapeDrawingPro,
        kGroupDrawingPro,
        kConnectorDrawingPro,
        kPictureDrawingPro,
        kApplicationPro,
        kShapePro,
        kGroupShapePro,
        kShapeStyle,
    };
    enum class ShapeProKind : uint8_t { kShape, kGroup, kPicture };
    const char* shapeElementName(ShapeElement element) const;
    // The element of that role under parent; null when the kind has none or it failed.
    CTqXmlElement* createShapeElement(CTqXmlElement* parent, ShapeElement element, uint8_t empty = 0);

    int writeDMLDrawShape(CTqXmlElement* parent, CTqDMLShape* shape);
    int writeConnectionShape(CTqXmlElement* parent, CTqDMLShape* shape);
    int writeDMLGroupShape(CTqXmlElement* parent, CTqDMLGroupShape* group);
    int writePicture(CTqXmlElement* parent, CTqDMLPicture* picture);
    int writeGraphicData(CTqXmlElement* parent, CTqDMLGraphicData* graphicData);
    int writeNonVisualPropertiesForShape(CTqXmlElement* parent, const CTqDMLNonVisualSpPro* pro, bool group);
    int writeNonVisualPropertiesForConnectionShape(CTqXmlElement* parent, const CTqDMLNonVisualSpPro* pro);
    int writeNVPictureProperty(CTqXmlElement* parent, const CTqDMLNonVisualPicturePro* pro);
    int writeNVGraphicPro(CTqXmlElement* parent, const CTqDMLNonVisualGraphicFramePro* pro);
    int writeCNonVisualDrawingProprety(CTqXmlElement* parent, const CTqDMLNonVisualDrawPro* pro);
    int writeCNonVisualShapeDrawingProperty(CTqXmlElement* parent, const CTqDMLNonVisualShapeDrawingPro* pro,
                                            bool group);
    int writeNVPictDrawPro(CTqXmlElement* parent, const CTqDMLNonVisualPictureDrawPro* pro);
    int writeNonVisualProperty(CTqXmlElement* parent, const CTqDMLNonVisualPro* pro);
    int writePlaceHolder(CTqXmlElement* parent, const CTqDMLPlaceHolder* placeHolder);
    int writeShapeLocks(CTqXmlElement* parent, const CTqDMLShapeLock* lock);
    int writePictLock(CTqXmlElement* parent, const CTqDMLPictureLock* lock);
    int writeShapeProperty(CTqXmlElement* parent, CTqDMLShapePro* shapePro, ShapeProKind kind);
    int writeCoordinateTransform(CTqXmlElement* parent, const CTqDMLShapePro* shapePro);
    // The offset, extents, child offset and child extents under a transform element.
    int writeTransformPositions(CTqXmlElement* transform, const CTqDMLXY& offset, const CTqDMLXY& extents,
                                const CTqDMLXY& childOffset, const CTqDMLXY& childExtents);
    int writeOffset(CTqXmlElement* parent, const CTqDMLXY& offset);
    int writeExtents(CTqXmlElement* parent, const CTqDMLXY& extents);
    int writeChildOffset(CTqXmlElement* parent, const CTqDMLXY& offset);
    int writeChildExtents(CTqXmlElement* parent, const CTqDMLXY& extents);
    // A style reference: name with "idx" and an "a:schemeClr" of colour.
    int MakeTreeStyle(CTqXmlElement* parent, const char* name, const char* idx, const char* colour);
    // end of shapes and geometry

    CTqXmlWriter* xmlWriter = nullptr;
    CTqXmlPackage* xmlPackage = nullptr;
};
