// The sheet editor's commands as the engine runs them: the frame of the cell-edit tests (a
// new book in a painted window of 400 by 300) made the engine's one frame, a Painter in the
// sheet editor's mode, and events built as the engine queues them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cell_edit_frame_fixture.h"
#include "engine/gui_events.h"
#include "engine/print_and_save.h"
#include "engine/results.h"
#include "painter/document_globals.h"
#include "rt/engine_context.h"
#include "sheeteditor/sheet_editor_dispatch.h"

namespace sheet_editor_testing {

// An event record of type `Record` with code `code`, its size the record's.
template <class Record>
Record Event(uint16_t code)
{
    Record record{};
    auto* header = reinterpret_cast<_tagBASEEVENTTYPE*>(&record);
    header->eventCode = code;
    header->size = sizeof(Record);
    return record;
}

struct Outcome {
    int returned;
    _tagFENNIKSHEETEDITORRESULT result;
};

class SheetEditor : public frame_cell_edit::FrameCellEdit {
protected:
    void SetUp() override
    {
        FrameCellEdit::SetUp();
        g_pXLSFrame = frame.get();
        gpPaint = &painter;
        painter.editorMode = kSheetEditorMode;
        painter.curPage = 1;
        FollowSheets();
    }
    void TearDown() override
    {
        g_pXLSFrame = nullptr;
        gpPaint = nullptr;
        setTotalPages(0);
        FrameCellEdit::TearDown();
    }
    // The engine's page count after the book's sheets changed outside the editor.
    void FollowSheets()
    {
        frame->remakeSheetInfo(0);
        setTotalPages(static_cast<uint32_t>(frame->GetVisibleSheetCount()));
    }
    template <class Record>
    Outcome Run(Record& record)
    {
        Outcome outcome{};
        outcome.returned =
            setSheetEditor_Painter(&painter, reinterpret_cast<_tagBASEEVENTTYPE*>(&record), &outcome.result);
        return outcome;
    }
    Outcome Bare(uint16_t code)
    {
        auto event = Event<FennikBareEvent>(code);
        return Run(event);
    }
    template <int N>
    Outcome Halves(uint16_t code, std::initializer_list<uint16_t> values)
    {
        auto event = Event<FennikHalvesEvent<N>>(code);
        std::copy(values.begin(), values.end(), event.values);
        return Run(event);
    }
    Outcome Value(uint16_t code, uint16_t value)
    {
        auto event = Event<FennikValueEvent>(code);
        event.value = value;
        return Run(event);
    }
    Outcome Key(uint16_t kind, uint16_t character = 0, uint16_t modifier = 0)
    {
        auto event = Event<FennikInputCharEvent>(kind);
        event.character = character;
        event.value4 = modifier;
        return Run(event);
    }
    Outcome SheetEdit(uint16_t operation, const char* name, uint16_t index, uint16_t from = 0, uint16_t to = 0)
    {
        auto event = Event<FennikSheetEditEvent>(773);
        event.kind = operation;
        std::snprintf(event.text, sizeof event.text, "%s", name);
        event.values[0] = index;
        event.values[1] = from;
        event.values[2] = to;
        return Run(event);
    }
    Outcome SaveTo(const std::string& path)
    {
        auto event = Event<FennikSaveEvent>(262);
        std::snprintf(event.path, sizeof event.path, "%s", path.c_str());
        return Run(event);
    }
    void SelectRange(int row1, int col1, int row2, int col2)
    {
        Selection().setSelection(row1, col1, row2, col2, row1, col1);
    }
    // Three visible sheets named A, B and C, loaded.
    void ThreeSheets()
    {
        ASSERT_NO_FATAL_FAILURE(frame_cell_edit::NameThreeSheets(frame->book()));
        FollowSheets();
        ASSERT_EQ(frame->GetVisibleSheetCount(), 3);
    }
};

}  // namespace sheet_editor_testing
