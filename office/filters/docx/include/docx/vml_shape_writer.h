// The writer of VML shapes into a "w:pict": shape types with their preset definitions, the
// style attribute, strokes with arrows, fills, shadows, wrapping and text elements.
#pragma once

#include <cstdint>
#include <memory>

#include "docx/vml_shape.h"

class CTqXmlAttNode;
class CTqXmlElement;
class CTqXmlWriter;

class CTqVMLShapeWriter {
public:
    void setXmlWriter(CTqXmlWriter* writer) { xmlWriter = writer; }

    // Writes the shape into parent and destroys it; the element written (for a preset, the
    // "v:shape" after its "v:shapetype"), null when it could not be made.
    CTqXmlElement* convertVMLShape(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup, int unused = 0);

    CTqXmlElement* createGroupShape(CTqXmlElement* parent, CTqVMLShapeGroup* group, int inGroup);
    CTqXmlElement* createDrawFreeDraw(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup);
    CTqXmlElement* createDrawRect(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup);
    CTqXmlElement* createDrawRoundRect(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup);
    CTqXmlElement* createDrawOval(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup);
    CTqXmlElement* createDrawPicture(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup);
    CTqXmlElement* createDrawPie(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup);
    CTqXmlElement* createDrawShape(CTqXmlElement* parent, CTqVMLShape* shape, int inGroup);

    int setNumID(CTqXmlElement* element, const CTqVMLShape* shape);
    int createStyleAttr(CTqXmlElement* element, const CTqVMLShape* shape, int inGroup);
    int createLineAttr(CTqXmlElement* element, const CTqVMLShape* shape);
    int createFillAttr(CTqXmlElement* element, const CTqVMLShape* shape, bool wordArt);
    int createShadowAttr(CTqXmlElement* element, const CTqVMLShape* shape);
    int createEtcAttr(CTqXmlElement* element, const CTqVMLShape* shape);
    int setDrawingAttribute(CTqXmlElement* element, CTqVMLShape* shape, int inGroup);
    int createTextBox(CTqXmlElement* element, CTqVMLShape* shape);

    // The preset definition of a type onto its "v:shapetype": "adj", "path", "v:stroke" and
    // "v:formulas"; 1 also for a type without one (nothing is written).
    int createPathAttribute(CTqXmlElement* shapeType, int32_t type);
    int createFormula(CTqXmlElement* shapeType, int32_t type);
    int createFormulaContents(CTqXmlElement* formulas, const char* const* equations, int count);
    int createVMLPath(CTqXmlElement* shapeType, int32_t type);

    static const char* convertArrowType(int32_t kind);
    static const char* convertArrowSize(int32_t size);
    static const char* convertArrowLen(int32_t size);
    // The position relation's name; null for one without a name.
    static const char* convertOrgType(uint8_t relation);
    int convertGradientType(CTqXmlElement* fill, int32_t kind);
    // The colour as a VML name, or "#rrggbb", onto the attribute.
    static void setColorText(CTqXmlAttNode* node, int32_t colour);

    int32_t zOrder() const { return zCounter; }

private:
    CTqXmlElement* Element(CTqXmlElement* parent, const char* name, uint8_t empty = 0);
    CTqXmlAttNode* Attribute(CTqXmlElement* element, const char* name, const char* value);
    int ColourAttribute(CTqXmlElement* element, const char* name, int32_t colour);
    // The child of that name, made when it is missing.
    CTqXmlElement* ChildNamed(CTqXmlElement* element, const char* name);
    int ArrowAttributes(CTqXmlElement* stroke, const char* end, const CTqVMLArrow* arrow);

    CTqXmlWriter* xmlWriter = nullptr;
    int32_t zCounter = 0;
};
