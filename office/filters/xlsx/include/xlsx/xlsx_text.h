// Text and number helpers shared by the XLSX part readers: UTF-8 into the engine's strings,
// attribute values, numbers read without overflow, and cell references.
#pragma once

#include <cstdint>
#include <string>

#include "ebase/bstring.h"

struct TQ_XML_Parser_Callback_Info;

namespace xlsx {

// The last row and column index a sheet holds; a reference past them, or one that is no
// reference at all, is refused (kNoIndex).
constexpr int32_t kLastRow = 0xFFFFF;
constexpr int32_t kLastCol = 0x3FFF;
constexpr int32_t kNoIndex = -1;

// UTF-8 text of a part (null: empty) as the engine's string.
BString Utf8Text(const char* text);
BString Utf8Text(const std::string& text);
// Cell text as the format stores it and back: a character XML cannot hold is written
// "_xHHHH_" (its code in hexadecimal), and the "_" of a literal "_xHHHH_" as "_x005F_".
BString UnescapedText(const BString& text);
BString EscapedText(const BString& text);
// The UTF-8 text of a cell's string (null: empty), escapes decoded.
BString CellText(const char* text);
// Whether the element's name, namespace prefix cut off, is `name`.
bool Named(const TQ_XML_Parser_Callback_Info* info, const char* name);
// The value of the attribute `name` (prefix cut off), or null.
const char* Attribute(const TQ_XML_Parser_Callback_Info* info, const char* name);
// The value of the attribute `name`, as attributes may come in any order; an element that
// does not name it gives the value of its attribute at `position` (from 0), or null.
const char* AttributeOrAt(const TQ_XML_Parser_Callback_Info* info, const char* name, int position);
// The attribute's value as a number (atoi / atof rules), `fallback` when absent; integers
// saturate to the 32-bit range.
int32_t IntAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name, int32_t fallback);
double DoubleAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name, double fallback);
// An OOXML boolean's text: "1" or "true".
bool IsTrue(const char* text);
// An OOXML boolean: present and "1" or "true" (absent: `fallback`).
bool BoolAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name, bool fallback);
int32_t SaturatedInt(const char* text);
double ParseDouble(const char* text);

// The column index of a reference's leading capital letters ("A" 0, "AA" 26), kNoIndex when
// it has none or they name a column past the last; `end` receives where they stop.
int32_t GetCol(const char* reference, const char** end = nullptr);
// The row index of the digits that follow the letters ("B12" 11), kNoIndex when there are
// none, the number is 0 or it names a row past the last.
int32_t GetRow(const char* reference);
// A range "A1:C3" or a single cell; false for anything malformed or past the sheet.
bool RangeOf(const char* text, int32_t* row1, int32_t* col1, int32_t* row2, int32_t* col2);

}  // namespace xlsx
