// Text: lengths, cuts, searches, case and cleaning, repetition, codes, joining. Byte counts
// take a unit whose high byte is not zero as two bytes.
#include <algorithm>
#include <cmath>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_group.h"
#include "xls_function_library.h"

namespace text_functions {

constexpr int kLongestText = xlsEvaluator::kLongestText;

int Bytes(BChar c) { return c.unicode > 0xFF ? 2 : 1; }

int ByteLength(const BString& text, uint32_t from, uint32_t to)
{
    int n = 0;
    for (uint32_t i = from; i < to && i < text.length(); ++i) {
        n += Bytes(text.at(i));
    }
    return n;
}

// The unit where the running byte count first reaches `bytes` (1-based), counted from 0.
uint32_t UnitAtByte(const BString& text, int bytes)
{
    int seen = 0;
    for (uint32_t i = 0; i < text.length(); ++i) {
        seen += Bytes(text.at(i));
        if (seen >= bytes) {
            return i;
        }
    }
    return text.length();
}

BString Cut(const BString& text, uint32_t from, uint32_t n)
{
    if (from >= text.length()) {
        return BString("");
    }
    n = std::min<uint32_t>(n, text.length() - from);
    return BString(text.unicode() + from, n);
}

void SetText(xlsCalValue* into, const BString& text)
{
    into->setTextValue(text.length() > static_cast<uint32_t>(kLongestText) ? Cut(text, 0, kLongestText) : text);
}

template <void (xlsCharBuffer::*Change)()>
void Transform(xlsEvaluator* evaluator, int index, int count)
{
    BString text;
    if (xlsTextArg(evaluator, index, count, 0, &text)) {
        xlsCharBuffer buffer(text);
        (buffer.*Change)();
        SetText(xlsArg(evaluator, index, 0), buffer.toString());
    }
}

template <bool Bytewise>
void Len(xlsEvaluator* evaluator, int index, int count)
{
    BString text;
    if (xlsTextArg(evaluator, index, count, 0, &text)) {
        xlsArg(evaluator, index, 0)
            ->setNumber(Bytewise ? ByteLength(text, 0, text.length()) : static_cast<double>(text.length()));
    }
}

void Same(xlsEvaluator* evaluator, int index, int count)
{
    BString a, b;
    if (xlsTextArg(evaluator, index, count, 0, &a) && xlsTextArg(evaluator, index, count, 1, &b)) {
        bool same = a.length() == b.length();
        for (uint32_t i = 0; same && i < a.length(); ++i) {
            same = a.at(i) == b.at(i);
        }
        xlsArg(evaluator, index, 0)->setLogical(same);
    }
}

void Rept(xlsEvaluator* evaluator, int index, int count)
{
    BString text;
    int n;
    if (!xlsTextArg(evaluator, index, count, 0, &text) || !xlsWordArg(evaluator, index, count, 1, 0, &n)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (static_cast<int64_t>(n) * text.length() > kLongestText) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    xlsCharBuffer buffer;
    for (int i = 0; i < n; ++i) {
        buffer.append(text);
    }
    into->setTextValue(buffer.toString());
}

// MID, MIDB: a start of 0 is "#VALUE!".
template <bool Bytewise>
void Mid(xlsEvaluator* evaluator, int index, int count)
{
    BString text;
    int start, n;
    if (!xlsTextArg(evaluator, index, count, 0, &text) || !xlsWordArg(evaluator, index, count, 1, 0, &start) ||
        !xlsWordArg(evaluator, index, count, 2, 0, &n)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (start == 0) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    if (!Bytewise) {
        into->setTextValue(Cut(text, static_cast<uint32_t>(start - 1), static_cast<uint32_t>(n)));
        return;
    }
    uint32_t from = UnitAtByte(text, start);
    uint32_t to = from;
    for (int bytes = 0; to < text.length() && bytes + Bytes(text.at(to)) <= n; ++to) {
        bytes += Bytes(text.at(to));
    }
    into->setTextValue(Cut(text, from, to - from));
}

template <bool Bytewise>
void Replace(xlsEvaluator* evaluator, int index, int count)
{
    BString text, with;
    int start, n;
    if (!xlsTextArg(evaluator, index, count, 0, &text) || !xlsWordArg(evaluator, index, count, 1, 0, &start) ||
        !xlsWordArg(evaluator, index, count, 2, 0, &n) || !xlsTextArg(evaluator, index, count, 3, &with)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (start == 0) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    uint32_t from = Bytewise ? UnitAtByte(text, start) : std::min<uint32_t>(start - 1, text.length());
    uint32_t to = from;
    if (Bytewise) {
        for (int bytes = 0; to < text.length() && bytes < n; ++to) {
            bytes += Bytes(text.at(to));
        }
    } else {
        to = std::min<uint32_t>(from + static_cast<uint32_t>(n), text.length());
    }
    xlsCharBuffer buffer;
    buffer.append(Cut(text, 0, from));
    buffer.append(with);
    buffer.append(Cut(text, to, text.length()));
    SetText(into, buffer.toString());
}

// LEFT, RIGHT and their byte forms: n 1 when omitted.
template <bool Right, bool Bytewise>
void Side(xlsEvaluator* evaluator, int index, int count)
{
    BString text;
    int n;
    if (!xlsTextArg(evaluator, index, count, 0, &text) || !xlsWordArg(evaluator, index, count, 1, 1, &n)) {
        return;
    }
    uint32_t units = std::min<uint32_t>(static_cast<uint32_t>(n), text.length());
    if (Bytewise) {
        units = 0;
        for (int bytes = 0; units < text.length(); ++units) {
            BChar c = text.at(Right ? text.length() - 1 - units : units);
            if (bytes + Bytes(c) > n) {
                break;
            }
            bytes += Bytes(c);
        }
    }
    xlsArg(evaluator, index, 0)->setTextValue(Right ? Cut(text, text.length() - units, units) : Cut(text, 0, units));
}

// FIND and SEARCH compare unit for unit; the byte forms count the start and the answer in
// bytes.
template <bool Bytewise>
void Find(xlsEvaluator* evaluator, int index, int count)
{
    BString needle, text;
    double start;
    if (!xlsTextArg(evaluator, index, count, 0, &needle) || !xlsTextArg(evaluator, index, count, 1, &text) ||
        !xlsNumberArg(evaluator, index, count, 2, 1, &start)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    start = std::trunc(start);
    // A start before the first unit is refused before it meets an integer conversion.
    if (!(start >= 1)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    int64_t from = Bytewise ? static_cast<int64_t>(UnitAtByte(text, static_cast<int>(std::min(start, 1e9)))) + 1
                            : static_cast<int64_t>(std::min(start, 4e9));
    if (from - 1 >= static_cast<int64_t>(text.length())) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    int at = text.find(needle, static_cast<int>(from - 1), true);
    if (at < 0) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    into->setNumber(Bytewise ? ByteLength(text, 0, static_cast<uint32_t>(at)) + 1 : at + 1);
}

void Substitute(xlsEvaluator* evaluator, int index, int count)
{
    BString text, old, with;
    int instance;
    if (!xlsTextArg(evaluator, index, count, 0, &text) || !xlsTextArg(evaluator, index, count, 1, &old) ||
        !xlsTextArg(evaluator, index, count, 2, &with) || !xlsWordArg(evaluator, index, count, 3, 0, &instance)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (count == 4 && instance == 0 && !xlsArgOmitted(evaluator, index, count, 3)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    if (old.isEmpty()) {
        into->setTextValue(text);
        return;
    }
    xlsCharBuffer buffer(text);
    xlsCharBuffer oldBuffer(old);
    xlsCharBuffer withBuffer(with);
    buffer.substitute(&oldBuffer, &withBuffer, instance);
    SetText(into, buffer.toString());
}

void Concatenate(xlsEvaluator* evaluator, int index, int count)
{
    xlsCharBuffer joined;
    for (int i = 0; i < count; ++i) {
        BString text;
        if (!xlsTextArg(evaluator, index, count, i, &text)) {
            return;
        }
        joined.append(text);
    }
    SetText(xlsArg(evaluator, index, 0), joined.toString());
}

void Char(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    if (!v->checkNumber(evaluator)) {
        return;
    }
    double code = std::trunc(v->getNumber());
    if (code < 1 || code > 65535) {
        v->setErrorCode(xlsValue::kValueError);
    } else {
        v->setTextValue(BString(BChar(static_cast<uint16_t>(code))));
    }
}

void Code(xlsEvaluator* evaluator, int index, int count)
{
    BString text;
    if (!xlsTextArg(evaluator, index, count, 0, &text)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (text.isEmpty()) {
        into->setErrorCode(xlsValue::kValueError);
    } else {
        into->setNumber(text.at(0).unicode < 256 ? text.at(0).unicode : 0);
    }
}

void Value(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    v->checkValue(evaluator);
    if (v->isLogical()) {
        v->setErrorCode(xlsValue::kValueError);
    } else if (v->isText() && evaluator->isLotusEvaluation()) {
        // Lotus reads the text as a formula reads a number, and only when that is all of it.
        xlsStringParser reader;
        reader.set(v->getTextBuffer()->toString());
        if (reader.clipDouble(false) && reader.atEnd()) {
            v->setNumber(reader.getNumberValue());
        } else {
            v->setErrorCode(xlsValue::kValueError);
        }
    } else if (!v->isError()) {
        v->checkNumber(evaluator);
    }
}

void Unchanged(xlsEvaluator* evaluator, int index, int count)
{
    BString text;
    if (xlsTextArg(evaluator, index, count, 0, &text)) {
        xlsArg(evaluator, index, 0)->setTextValue(text);
    }
}

constexpr xlsFunctionEntry kEntries[] = {
    {30, Rept},
    {31, Mid<false>},
    {32, Len<false>},
    {33, Value},
    {82, Find<false>},
    {111, Char},
    {112, Transform<&xlsCharBuffer::toLowerCase>},
    {113, Transform<&xlsCharBuffer::toUpperCase>},
    {114, Transform<&xlsCharBuffer::proper>},
    {115, Side<false, false>},
    {116, Side<true, false>},
    {117, Same},
    {118, Transform<&xlsCharBuffer::trim>},
    {119, Replace<false>},
    {120, Substitute},
    {121, Code},
    {124, Find<false>},
    {162, Transform<&xlsCharBuffer::clean>},
    {205, Find<true>},
    {206, Find<true>},
    {207, Replace<true>},
    {208, Side<false, true>},
    {209, Side<true, true>},
    {210, Mid<true>},
    {211, Len<true>},
    {214, Unchanged},
    {215, Unchanged},
    {336, Concatenate},
};

}  // namespace text_functions

std::span<const xlsFunctionEntry> xlsTextFunctions() { return text_functions::kEntries; }
