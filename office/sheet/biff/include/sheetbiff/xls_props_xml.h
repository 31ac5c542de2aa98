// The DrawingML shape properties a chart record may carry (ShapePropsStream): the line width
// of its outline and whether it has no fill.
#pragma once

#include <cstdint>

class xlsPropsXml {
public:
    // False, without parsing, for no bytes; false too for bytes that are not well-formed XML
    // (what was read before the fault is kept).
    bool parseMemXml(const unsigned char* data, int length);

    int32_t lineWidth = 0;  // EMU; 0 when none
    uint8_t noFill = 0;

    // What the parse keeps between elements.
    class CCallback {
    public:
        void startElement(const char* name, const char** attributes);

        bool inShapeProperties = false;
        bool inLine = false;
        bool noFill = false;
        int32_t width = 0;
    };
};
