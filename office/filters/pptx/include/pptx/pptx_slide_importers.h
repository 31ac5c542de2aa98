// The readers of one master, layout, slide or notes part into a QbSlideX: the part's top
// level (FennikSlideXImporter), its background (FennikSlideXBgImporter) and its shape tree
// (FennikSlideXShapeImporter), which collects the DrawingML shapes in document order, the
// layout's first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ooxml/drawingml_color.h"
#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_shape.h"
#include "opc/xml_glue.h"
#include "pptx/pptx_importer.h"

class QbFillStyle;

// The layout code of a layout that says `userDrawn`.
constexpr int32_t kUserDrawnLayout = 50;

// A shape of the tree, with where it was read.
struct PptxCollectedShape {
    BCOfficeXShape* shape = nullptr;
    // Null once a persist entry took the shape as a placeholder.
    std::unique_ptr<BCOfficeXShape> owned;
    uint8_t fromLayout = 0;
    uint8_t transformDone = 0;
};

class FennikSlideXBgImporter : public TqCallbackBase {
public:
    explicit FennikSlideXBgImporter(QbSlideX* slide);
    ~FennikSlideXBgImporter() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    // The background as a slide-model fill; null when it gives none.
    QbFillStyle* SetSlideBackground();

    QbSlideX* slide;
    std::unique_ptr<BCOfficeXFillStyle> fill;
    std::unique_ptr<BCOfficeXEffectType> effect;
    std::unique_ptr<BCOfficeXSolidFillStyle> referenceColor;
    int32_t idx = -1;
    uint8_t fromLayout;
};

class FennikSlideXShapeImporter : public TqCallbackBase {
public:
    explicit FennikSlideXShapeImporter(QbSlideX* slide);
    ~FennikSlideXShapeImporter() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    // The group transforms of the shapes read since the last call.
    void ApplyTransforms();
    // The entry's placeholders become those among the shapes; it owns them from then on.
    void SavePlaceHolderShapes(PptxSlidePersistEntry& entry);
    // The positions of the shapes that say `userDrawn`.
    void SaveMasterUserDrawnShapes(std::vector<int32_t>& positions) const;
    // The slide editor's layout list: the placeholder kinds of the layout read (pptx_convert.cpp).
    void SetPlaceHolderInfo(const char* layoutName, int masterId);

    QbSlideX* slide;
    std::vector<PptxCollectedShape> shapes;
    std::unique_ptr<BCOfficeXShapeProperty> groupProperties;
};

class FennikSlideXImporter : public TqCallbackBase {
public:
    explicit FennikSlideXImporter(QbSlideX* slide);
    ~FennikSlideXImporter() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    QbSlideX* slide;
    std::unique_ptr<FennikSlideXBgImporter> background;
    std::unique_ptr<FennikSlideXShapeImporter> shapes;

private:
    int StartMasterElement(TQ_XML_Parser_Callback_Info* info);
    int StartSlideElement(TQ_XML_Parser_Callback_Info* info);
    void ReadLayoutAttributes(TQ_XML_Parser_Callback_Info* info);
    int StartColorMapOverride(TQ_XML_Parser_Callback_Info* info);
    int StartCommonSlideData(TQ_XML_Parser_Callback_Info* info);
};
