// The interface's formula field behind the events' callback: what the user typed there is
// what a committed entry puts into the cell, and the frame's edit bar shows the active cell
// in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sheet_editor_fixture.h"
#include "sheeteditor/sheet_formula_field.h"

namespace sheet_editor_testing {
namespace {

// The interface's field as the callback keeps it, and the results it was sent.
std::string gTyped;            // NOLINT: the callback is a plain function
std::vector<uint32_t> gAsked;  // NOLINT
std::string gShown;            // NOLINT

void Interface(void* record)
{
    const auto& result = *static_cast<const _tagFENNIKEVENTPROCESS*>(record);
    gAsked.push_back(result.type);
    const auto* field = static_cast<const FennikFormulaFieldPayload*>(result.payload);
    switch (result.type) {
        case kResultReadFormulaField: std::strncpy(field->text, gTyped.c_str(), kFormulaFieldBytes - 1); break;
        case kResultSetFormulaField: gShown = field->text; break;
        case kResultReadFormulaSelection: *field->start = *field->end = static_cast<int32_t>(gTyped.size()); break;
        default: break;
    }
}

class FormulaField : public SheetEditor {
protected:
    void SetUp() override
    {
        SheetEditor::SetUp();
        gTyped.clear();
        gAsked.clear();
        gShown.clear();
    }
    // An event as the interface sends it, its callback the interface's.
    Outcome FromInterface(uint16_t code, uint16_t value)
    {
        auto event = Event<FennikValueEvent>(code);
        event.header.callback = Interface;
        event.value = value;
        return Run(event);
    }
};

TEST_F(FormulaField, WhatIsTypedInTheInterfacesFieldIsEnteredIntoTheCell)
{
    constexpr uint16_t kFocus = 788, kInputField = 789, kEnter = 6;
    const struct {
        int row;
        const char* typed;
        std::string entered;
    } rows[] = {
        {0, "41.5", "41.5"},
        {1, "=A1*2", "=A1*2"},
        {2, "Ünïcode text",
         "\xDCn\xEF"
         "code text"},  // UTF-8 in, the cell's text as Latin-1
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        Select(row.row, 0);
        const Outcome focused = FromInterface(kFocus, 0);
        EXPECT_EQ(focused.returned, 1);
        EXPECT_TRUE(frame->isEditing()) << "the focus starts the active cell's edit";
        gTyped = row.typed;
        FromInterface(kInputField, kEnter);
        EXPECT_EQ(Entry(row.row, 0), row.entered);
    }
    EXPECT_NE(std::find(gAsked.begin(), gAsked.end(), kResultReadFormulaField), gAsked.end());
    // The edit bar shows the cell the entry moved to, the entry above it in its place.
    Select(1, 0);
    FromInterface(kFocus, 0);
    EXPECT_EQ(gShown, "=A1*2");
}

TEST_F(FormulaField, TakenAwayTheFrameKeepsItsOwnField)
{
    ConnectFormulaField(Interface);
    ConnectFormulaField(nullptr);
    EXPECT_FALSE(HasFormulaField());
    gAsked.clear();
    BOnSetFormulaFieldText("x");
    EXPECT_TRUE(gAsked.empty());
}

}  // namespace
}  // namespace sheet_editor_testing
