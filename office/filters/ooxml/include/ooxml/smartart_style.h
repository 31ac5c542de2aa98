// The quick style (`styleDef`) and colour definition (`colorsDef`) of a SmartArt diagram: per
// style label the data model uses, the shape style and six colour lists. Of every list only
// its first colour is applied: all points of one label get the same colours.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ooxml/drawingml_color.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_shape.h"

class FennikPackage;
class BCOfficeXDMDataProperty;

// A colour list (`fillClrLst` and its five siblings).
class BCOfficeXColorList : public TqCallbackBase {
public:
    static constexpr uint8_t kMethodCycle = 1;
    static constexpr uint8_t kMethodSpan = 2;
    static constexpr uint8_t kHueCounterClockwise = 1;
    static constexpr uint8_t kHueClockwise = 2;

    ~BCOfficeXColorList() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    uint8_t method = 0;
    uint8_t hueDirection = 0;
    std::vector<std::unique_ptr<BCOfficeXColor>> colors;
};

// One `styleLbl`: of the quick style its shape style, of the colour definition its lists.
class BCOfficeXStyleLabel : public TqCallbackBase {
public:
    enum List : uint8_t { kFill = 0, kLine, kEffect, kTextFill, kTextLine, kTextEffect, kListCount };

    explicit BCOfficeXStyleLabel(FennikPackage* p) : package(p) {}
    ~BCOfficeXStyleLabel() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    int16_t index = -1;
    std::unique_ptr<BCOfficeXShapeStyle> style;
    std::unique_ptr<BCOfficeXColorList> lists[kListCount];
    // Whether the colour definition's children are being read (else the quick style's).
    bool readingColors = false;
};

class BCOfficeXDMQStyleProperty : public TqCallbackBase {
public:
    BCOfficeXDMQStyleProperty(BCOfficeXDMDataProperty* model, FennikPackage* p) : dataModel(model), package(p) {}
    ~BCOfficeXDMQStyleProperty() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    BCOfficeXStyleLabel* GetStryleLabelByIndex(int index) const;
    BCOfficeXStyleLabel* GetStryleLabelByName(const char* name) const;

    BCOfficeXDMDataProperty* dataModel;
    FennikPackage* package;
    std::vector<std::unique_ptr<BCOfficeXStyleLabel>> labels;
};

class BCOfficeXDMCStyleProperty : public TqCallbackBase {
public:
    explicit BCOfficeXDMCStyleProperty(BCOfficeXDMQStyleProperty* styles) : quickStyle(styles) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    BCOfficeXDMQStyleProperty* quickStyle;
};

// A colour list from the attributes of its element.
std::unique_ptr<BCOfficeXColorList> OfficeXColorListProcess(TQ_XML_Parser_Callback_Info* info, FennikPackage* package);
// A solid fill whose colour is the list's first (shared, not copied); null when the list has
// no colour.
std::unique_ptr<BCOfficeXSolidFillStyle> OfficeX_MakeSolidFillStype(const BCOfficeXColorList& list,
                                                                    FennikPackage* package);
