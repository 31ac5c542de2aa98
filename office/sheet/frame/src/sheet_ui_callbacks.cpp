// The name box and formula field calls, handed on to what the interface registered.
#include "sheetframe/sheet_ui_callbacks.h"

#include <cstring>

namespace {

SheetUICallbacks gCallbacks;  // NOLINT: the one interface of the process

}  // namespace

void SetSheetUICallbacks(const SheetUICallbacks* callbacks)
{
    gCallbacks = callbacks != nullptr ? *callbacks : SheetUICallbacks{};
}

bool HasFormulaField() { return gCallbacks.getFormulaFieldText != nullptr; }

void BOnSetNameBoxText(const char* utf8)
{
    if (gCallbacks.setNameBoxText != nullptr) {
        gCallbacks.setNameBoxText(utf8);
    }
}

int BOnGetFormulaFieldText(char* buffer)
{
    if (buffer == nullptr) {
        return 0;
    }
    buffer[0] = '\0';
    if (gCallbacks.getFormulaFieldText == nullptr) {
        return 0;
    }
    int length = gCallbacks.getFormulaFieldText(buffer);
    // Whatever the interface answers, the text ends inside the buffer and its length says
    // where.
    buffer[kFormulaFieldBytes - 1] = '\0';
    int stored = static_cast<int>(std::strlen(buffer));
    return length < 0 || length > stored ? stored : length;
}

void BOnSetFormulaFieldText(const char* utf8)
{
    if (gCallbacks.setFormulaFieldText != nullptr) {
        gCallbacks.setFormulaFieldText(utf8 != nullptr ? utf8 : "");
    }
}

void BOnGetFormulaFieldSelection(int* start, int* end)
{
    int s = 0;
    int e = 0;
    if (gCallbacks.getFormulaFieldSelection != nullptr) {
        gCallbacks.getFormulaFieldSelection(&s, &e);
    }
    if (start != nullptr) {
        *start = s;
    }
    if (end != nullptr) {
        *end = e;
    }
}

void BOnSetFormulaFieldSelection(int start, int end)
{
    if (gCallbacks.setFormulaFieldSelection != nullptr) {
        gCallbacks.setFormulaFieldSelection(start, end);
    }
}

void BOnGetSheetScrollIInfo() {}

void BOnSetSheetScrollIInfo() {}
