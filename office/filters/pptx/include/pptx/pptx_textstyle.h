// A master's `txStyles`: the title, body and other text styles that its slides' text
// inherits from.
#pragma once

#include <memory>

#include "ooxml/drawingml_paragraph_style.h"
#include "opc/xml_glue.h"

class FennikPackage;

class PptXTextStyle : public TqCallbackBase {
public:
    explicit PptXTextStyle(FennikPackage* package);
    ~PptXTextStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    std::unique_ptr<BCOfficeXTextStyle> bodyStyle;
    std::unique_ptr<BCOfficeXTextStyle> titleStyle;
    std::unique_ptr<BCOfficeXTextStyle> otherStyle;
};
