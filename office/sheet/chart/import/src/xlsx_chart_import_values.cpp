// The value operations of the import model's records and the enumeration lists.
#include "chartimport/xlsx_chart_import_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ebase/tq_numtext.h"
#include "ebase/tq_text.h"

const char* const s_TSBOfficeXAxPos[4] = {"b", "l", "r", "t"};
const char* const s_TSBOfficeXCrosses[3] = {"autoZero", "max", "min"};
const char* const s_TSBOfficeXTickMark[4] = {"cross", "in", "none", "out"};
const char* const s_TSBOfficeXBarDir[2] = {"bar", "col"};
const char* const s_TSBOfficeXBarGrouping[4] = {"clustered", "percentStacked", "stacked", "standard"};
const char* const s_TSBOfficeXSizeRepresents[2] = {"area", "w"};
const char* const s_TSBOfficeXScatterStyle[6] = {"line", "lineMarker", "marker", "none", "smooth", "smoothMarker"};
const char* const s_TSBOfficeXRadarStyle[3] = {"filled", "marker", "standard"};
const char* const s_TSBOfficeXOfPieType[2] = {"bar", "pie"};
const char* const s_TSBOfficeXSplitType[5] = {"auto", "cust", "percent", "pos", "val"};
const char* const s_TSBOfficeXTimeUnit[3] = {"days", "months", "years"};
const char* const s_TSBOfficeXLblAlgn[3] = {"ctr", "l", "r"};
const char* const s_TSBOfficeXCrossBetween[2] = {"between", "midCat"};
const char* const s_TSBOfficeXShape[6] = {"box", "cone", "coneToMax", "cylinder", "pyramid", "pyramidToMax"};
const char* const s_TSBOfficeXLegendPos[5] = {"b", "l", "r", "t", "tr"};
const char* const s_TSBOfficeXPictureFormat[3] = {"stack", "stackScale", "stretch"};
const char* const s_TSBOfficeXLayoutTarget[2] = {"inner", "outer"};
const char* const s_TSBOfficeXLayoutMode[2] = {"edge", "factor"};
const char* const s_TSBOfficeXBuiltInUnit[9] = {"billions",         "hundredMillions", "hundreds",
                                                "hundredThousands", "millions",        "tenMillions",
                                                "tenThousands",     "thousands",       "trillions"};
const char* const s_TSBOfficeXTrendlineType[6] = {"exp", "linear", "log", "movingAvg", "poly", "power"};
const char* const s_TSBOfficeXErrBarType[3] = {"both", "minus", "plus"};
const char* const s_TSBOfficeXErrBarDir[2] = {"x", "y"};
const char* const s_TSBOfficeXErrBarValType[5] = {"cust", "fixedVal", "percentage", "stdDev", "stdErr"};
const char* const s_TSBOfficeXMarkerStyle[11] = {"circle", "dash",   "diamond", "dot",      "none", "picture",
                                                 "plus",   "square", "star",    "triangle", "x"};
const char* const s_TSBOfficeXDataLabelPosition[9] = {"b", "bestFit", "ctr", "inBase", "inEnd",
                                                      "l", "outEnd",  "r",   "t"};
const char* const s_TSBOfficeXTickLblPos[4] = {"high", "low", "nextTo", "none"};
const char* const s_TSBOfficeXOrientation[2] = {"maxMin", "minMax"};

namespace {

// A decimal number of the part truncated toward zero into the integer's range: text past it
// (or not a number at all) must not make the conversion undefined.
template <class Integer>
Integer Truncated(double value)
{
    if (!(value == value)) {
        return 0;
    }
    constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<Integer>::max());
    return value <= low    ? std::numeric_limits<Integer>::min()
           : value >= high ? std::numeric_limits<Integer>::max()
                           : static_cast<Integer>(value);
}

template <class Small>
bool LowBits(const TQ_XML_Parser_Callback_Info* info, Small& out)
{
    const char* value = BCOfficeXElementUtil::FirstVal(info);
    if (value == nullptr) {
        return false;
    }
    out = static_cast<Small>(static_cast<uint32_t>(TqAtol(value)));
    return true;
}

}  // namespace

int BCOfficeXElementUtil::GetAttribute(const char* name)
{
    return std::strcmp(name, "val") == 0 ? 1 : std::strcmp(name, "formatCode") == 0 ? 2 : 0;
}

int BCOfficeXElementUtil::ElementCode(const char* const* names, size_t count, const char* localName)
{
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(names[i], localName) == 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

int BCOfficeXElementUtil::ListCode(const char* const* list, size_t count, const char* value)
{
    return value != nullptr ? ElementCode(list, count, value) - 1 : -1;
}

const char* BCOfficeXElementUtil::LocalName(const TQ_XML_Parser_Callback_Info* info)
{
    return trimNamespace(info->element->name);
}

const char* BCOfficeXElementUtil::FirstVal(const TQ_XML_Parser_Callback_Info* info)
{
    const char** pairs = info->element->attributes;
    if (pairs == nullptr || pairs[0] == nullptr || GetAttribute(pairs[0]) != 1) {
        return nullptr;
    }
    return pairs[1];
}

bool BCOfficeXElementUtil::GetNumVal(const TQ_XML_Parser_Callback_Info* info, double& out)
{
    const char* value = FirstVal(info);
    if (value == nullptr) {
        return false;
    }
    out = TqAtof(value);
    return true;
}

bool BCOfficeXElementUtil::GetNumVal(const TQ_XML_Parser_Callback_Info* info, float& out)
{
    double value = 0;
    if (!GetNumVal(info, value)) {
        return false;
    }
    out = static_cast<float>(std::clamp(value, -static_cast<double>(std::numeric_limits<float>::max()),
                                        static_cast<double>(std::numeric_limits<float>::max())));
    return true;
}

bool BCOfficeXElementUtil::GetNumVal(const TQ_XML_Parser_Callback_Info* info, int32_t& out)
{
    double value = 0;
    if (!GetNumVal(info, value)) {
        return false;
    }
    out = Truncated<int32_t>(value);
    return true;
}

bool BCOfficeXElementUtil::GetNumVal(const TQ_XML_Parser_Callback_Info* info, uint32_t& out)
{
    double value = 0;
    if (!GetNumVal(info, value)) {
        return false;
    }
    out = Truncated<uint32_t>(value);
    return true;
}

bool BCOfficeXElementUtil::GetNumVal(const TQ_XML_Parser_Callback_Info* info, uint8_t& out)
{
    return LowBits(info, out);
}
bool BCOfficeXElementUtil::GetNumVal(const TQ_XML_Parser_Callback_Info* info, int8_t& out)
{
    return LowBits(info, out);
}
bool BCOfficeXElementUtil::GetNumVal(const TQ_XML_Parser_Callback_Info* info, uint16_t& out)
{
    return LowBits(info, out);
}
bool BCOfficeXElementUtil::GetNumVal(const TQ_XML_Parser_Callback_Info* info, int16_t& out)
{
    return LowBits(info, out);
}

bool BCOfficeXElementUtil::GetBoolVal(const TQ_XML_Parser_Callback_Info* info, bool& out)
{
    const char* value = FirstVal(info);
    if (value == nullptr || (std::strcmp(value, "1") != 0 && std::strcmp(value, "0") != 0)) {
        return false;
    }
    out = value[0] == '1';
    return true;
}

bool BCOfficeXElementUtil::GetStringVal(const TQ_XML_Parser_Callback_Info* info, BString& out)
{
    const char** pairs = info->element->attributes;
    if (pairs == nullptr || pairs[0] == nullptr || GetAttribute(pairs[0]) == 0) {
        return false;
    }
    out = BString(pairs[1]);
    return true;
}

bool BCOfficeXElementUtil::GetBStringVal(const TQ_XML_Parser_Callback_Info* info, BString& out)
{
    const char** pairs = info->element->attributes;
    if (pairs == nullptr || pairs[0] == nullptr || GetAttribute(pairs[0]) != 2) {
        return false;
    }
    out += FromUtf8(pairs[1]);
    return true;
}

BString BCOfficeXElementUtil::GetBStringData(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    if (std::strcmp(LocalName(info), name) != 0) {
        return BString();
    }
    return FromUtf8(info->element->text);
}

bool BCOfficeXElementUtil::GetArrayVal(const TQ_XML_Parser_Callback_Info* info, std::vector<uint32_t>& out)
{
    const char* value = FirstVal(info);
    if (value == nullptr) {
        return false;
    }
    out.push_back(static_cast<uint32_t>(TqAtoi(value)));
    return true;
}

BString BCOfficeXElementUtil::FromUtf8(const char* text)
{
    BString out;
    const int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    if (length == 0) {
        return out;
    }
    std::vector<uint16_t> units(static_cast<size_t>(length) + 1, 0);
    const int count = TqMultiByteToWideChar(kCodePageUtf8, text, length, units.data(), length);
    if (count > 0) {
        out.setUnicodeCodes(units.data(), static_cast<uint32_t>(count));
    }
    return out;
}
