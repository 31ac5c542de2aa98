// The frame's formula field calls handed to the interface as results: the interface lives in
// another component, so its field is reached through the callback its events carry.
#include "sheeteditor/sheet_formula_field.h"

#include <cstring>

#include "engine/results.h"
#include "sheetframe/sheet_ui_callbacks.h"

namespace {

FennikResultCallback gInterface = nullptr;  // NOLINT: the one interface of the process

void Ask(uint32_t type, FennikFormulaFieldPayload payload)
{
    _tagFENNIKEVENTPROCESS record{};
    record.type = type;
    record.payload = &payload;
    DeliverResult(gInterface, record);
}

void SetNameBox(const char* utf8) { Ask(kResultNameBoxText, {const_cast<char*>(utf8), nullptr, nullptr}); }

int ReadField(char* buffer)
{
    Ask(kResultReadFormulaField, {buffer, nullptr, nullptr});
    return static_cast<int>(strnlen(buffer, kFormulaFieldBytes));
}

void SetField(const char* utf8) { Ask(kResultSetFormulaField, {const_cast<char*>(utf8), nullptr, nullptr}); }

void ReadSelection(int* start, int* end) { Ask(kResultReadFormulaSelection, {nullptr, start, end}); }

void SetSelection(int start, int end) { Ask(kResultSetFormulaSelection, {nullptr, &start, &end}); }

}  // namespace

void ConnectFormulaField(FennikResultCallback callback)
{
    gInterface = callback;
    if (callback == nullptr) {
        SetSheetUICallbacks(nullptr);
        return;
    }
    SheetUICallbacks calls;
    calls.setNameBoxText = SetNameBox;
    calls.getFormulaFieldText = ReadField;
    calls.setFormulaFieldText = SetField;
    calls.getFormulaFieldSelection = ReadSelection;
    calls.setFormulaFieldSelection = SetSelection;
    SetSheetUICallbacks(&calls);
}
