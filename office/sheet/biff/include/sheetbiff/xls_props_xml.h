// The DrawingML shape properties a chart record may carry (ShapePropsStream): the line width
// of its outline and whether it has no fill.
#pragma once

#include <cstdint>

#include "opc/xml_glue.h"

class xlsPropsXml {
public:
    // False, without parsing, for no bytes; false too for bytes that are not well-formed XML
    // or that the engine's parser refuses (what was read before the fault is kept), and when
    // the parser's state cannot be had. An engine error (a refused request unwinding) goes
    // on, the parser's state freed.
    bool parseMemXml(const unsigned char* data, int length);

    int32_t lineWidth = 0;  // EMU; 0 when none
    uint8_t noFill = 0;

    // What the parse keeps between elements.
    class CCallback : public TqCallbackBase {
    public:
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

        bool inShapeProperties = false;
        bool inLine = false;
        bool noFill = false;
        int32_t width = 0;
    };
};
