// What every record of the chart-space import model reads an element with: the local name
// of a child looked up in the record's own list, the "val" of a scalar child (taken only
// when it is the element's first attribute, as the format's writers put it), enumeration
// strings as their place in their list, and element texts from UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"

// The enumeration lists, each value's code its place in its list.
extern const char* const s_TSBOfficeXAxPos[4];
extern const char* const s_TSBOfficeXCrosses[3];
extern const char* const s_TSBOfficeXTickMark[4];
extern const char* const s_TSBOfficeXBarDir[2];
extern const char* const s_TSBOfficeXBarGrouping[4];
extern const char* const s_TSBOfficeXSizeRepresents[2];
extern const char* const s_TSBOfficeXScatterStyle[6];
extern const char* const s_TSBOfficeXRadarStyle[3];
extern const char* const s_TSBOfficeXOfPieType[2];
extern const char* const s_TSBOfficeXSplitType[5];
extern const char* const s_TSBOfficeXTimeUnit[3];
extern const char* const s_TSBOfficeXLblAlgn[3];
extern const char* const s_TSBOfficeXCrossBetween[2];
extern const char* const s_TSBOfficeXShape[6];
extern const char* const s_TSBOfficeXLegendPos[5];
extern const char* const s_TSBOfficeXPictureFormat[3];
extern const char* const s_TSBOfficeXLayoutTarget[2];
extern const char* const s_TSBOfficeXLayoutMode[2];
extern const char* const s_TSBOfficeXBuiltInUnit[9];
extern const char* const s_TSBOfficeXTrendlineType[6];
extern const char* const s_TSBOfficeXErrBarType[3];
extern const char* const s_TSBOfficeXErrBarDir[2];
extern const char* const s_TSBOfficeXErrBarValType[5];
extern const char* const s_TSBOfficeXMarkerStyle[11];
extern const char* const s_TSBOfficeXDataLabelPosition[9];
extern const char* const s_TSBOfficeXTickLblPos[4];
extern const char* const s_TSBOfficeXOrientation[2];

// A code of one of the lists above.
constexpr uint8_t kOfficeXNoCode = 255;

class BCOfficeXElementUtil {
public:
    // "val" 1, "formatCode" 2, anything else 0.
    static int GetAttribute(const char* name);
    // The code (from 1) of a local name in a record's child list, 0 when it is not there.
    template <size_t N>
    static int GetElement(const char* const (&names)[N], const char* localName)
    {
        return ElementCode(names, N, localName);
    }
    static int ElementCode(const char* const* names, size_t count, const char* localName);

    // The first attribute's value when it is "val", else null.
    static const char* FirstVal(const TQ_XML_Parser_Callback_Info* info);
    // Each stores the converted "val" and answers whether it did.
    static bool GetNumVal(const TQ_XML_Parser_Callback_Info* info, int32_t& out);
    static bool GetNumVal(const TQ_XML_Parser_Callback_Info* info, uint32_t& out);
    static bool GetNumVal(const TQ_XML_Parser_Callback_Info* info, float& out);
    static bool GetNumVal(const TQ_XML_Parser_Callback_Info* info, double& out);
    static bool GetNumVal(const TQ_XML_Parser_Callback_Info* info, uint8_t& out);
    static bool GetNumVal(const TQ_XML_Parser_Callback_Info* info, int8_t& out);
    static bool GetNumVal(const TQ_XML_Parser_Callback_Info* info, uint16_t& out);
    static bool GetNumVal(const TQ_XML_Parser_Callback_Info* info, int16_t& out);
    // The "val" string's place in the list; a string outside it changes nothing.
    template <class Code, size_t N>
    static bool GetTypeVal(const TQ_XML_Parser_Callback_Info* info, const char* const (&list)[N], Code& out)
    {
        const int code = ListCode(list, N, FirstVal(info));
        if (code < 0) {
            return false;
        }
        out = static_cast<Code>(code);
        return true;
    }
    static int ListCode(const char* const* list, size_t count, const char* value);
    // "1" true, "0" false; any other form changes nothing.
    static bool GetBoolVal(const TQ_XML_Parser_Callback_Info* info, bool& out);
    // The first attribute's value when it is "val" or "formatCode", as 8-bit text.
    static bool GetStringVal(const TQ_XML_Parser_Callback_Info* info, BString& out);
    // A first "formatCode" attribute appended from UTF-8.
    static bool GetBStringVal(const TQ_XML_Parser_Callback_Info* info, BString& out);
    // At an element's end: its text from UTF-8 when its local name is `name`, else empty.
    static BString GetBStringData(const TQ_XML_Parser_Callback_Info* info, const char* name);
    // A first "val" appended as a decimal integer.
    static bool GetArrayVal(const TQ_XML_Parser_Callback_Info* info, std::vector<uint32_t>& out);

    // UTF-8 text as UTF-16.
    static BString FromUtf8(const char* text);
    // The element's text to come at its end, to the record that started it.
    static void WantText(TQ_XML_Parser_Callback_Info* info) { info->flags |= kTqXmlWantEnd; }
    // The local name of the element the information is about.
    static const char* LocalName(const TQ_XML_Parser_Callback_Info* info);
};
