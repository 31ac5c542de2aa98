// The slide-model shapes of a part's shape tree: which shape each DrawingML shape becomes,
// in which order, of which kind, with its properties set in the order anchor, text,
// attributes, shadow; groups with their members placed by the group transform, and the grey
// rectangle of what cannot be drawn.
#pragma once

#include <cstdint>

class BCOfficeXShape;
class BCOfficeXShapeGraphicFrame;
class BCOfficeXShapeGroup;
class FennikSlideXShapeImporter;
class QbGroup;
class QbShape;
class QbSlideX;

// The shapes of the tree made on the slide, the layout's first (none of them when the slide
// does not show its master's shapes).
void MakeShapes(QbSlideX& slide, FennikSlideXShapeImporter& tree);

// What making a shape gave: the shape (one of the slide's, or a new group the caller owns),
// and whether its properties are still to be set.
struct PptxMadeShape {
    QbShape* shape = nullptr;
    bool setProperties = false;
};

// The slide-model shape of one DrawingML shape; none for a shape without geometry or text.
// `groupFlag` is handed to a new group.
PptxMadeShape FennikOfficeXMakeQShape(QbSlideX& slide, BCOfficeXShape& shape, char groupFlag);
// The shape's properties by its kind; `redo` is raised when the shape must be made again.
void SetShapeProperty(QbSlideX& slide, QbShape& made, BCOfficeXShape& shape, bool& redo);
// The members of a group: its frame shape, then each child made, counted in the frame and
// set; nested groups recursively.
void MakeGroupChild(QbSlideX& slide, QbGroup& group, BCOfficeXShapeGroup& source, bool& redo);

// The grey rectangle of a shape the slide cannot draw, at the shape's place.
QbShape* MakeInvalidQShape(QbSlideX& slide, BCOfficeXShape& shape);
// Graphic frames: a chart, a table (its cells and borders as shapes of the slide) or an
// OLE object's preview; null when the frame's content cannot be made.
QbShape* MakeChartToQShape(QbSlideX& slide, BCOfficeXShapeGraphicFrame& frame);
QbShape* MakeTableToQShape(QbSlideX& slide, BCOfficeXShapeGraphicFrame& frame);
QbShape* MakeOleToQShape(QbSlideX& slide, BCOfficeXShapeGraphicFrame& frame);
// A SmartArt diagram's shapes made one after the other; the last, or null when it has none.
QbShape* MakeDiagramToQShape(QbSlideX& slide, BCOfficeXShapeGraphicFrame& frame);
