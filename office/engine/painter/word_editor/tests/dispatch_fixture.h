// The word editor open behind the engine's dispatch, its slots filled by the editor, with
// the editing events a user sends: characters, fonts, the clipboard and plain codes.
#pragma once

#include <memory>

#include "engine/editor_api.h"
#include "engine/gui_events.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_find.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_slots.h"
#include "wordproc/app_static.h"
#include "editor_events.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {

class WordEditorDispatch : public RegisteredWordEditorTest {
protected:
    void SetUp() override
    {
        RegisteredWordEditorTest::SetUp();
        // The search asks for a shown viewer document beside the editable one.
        painter.doc = &viewerDoc;
        painter.documentShown = 1;
    }
    void TearDown() override
    {
        uint8_t code = 0;
        DezizEvavido_FindAndReplace_ZAD(&painter, "", 0, 0, 2, "", kWordFindEnd, &code);
        painter.doc = nullptr;
        RegisteredWordEditorTest::TearDown();
    }
    template <class Record>
    int Dispatch(Record& record)
    {
        return RunEditor(gpPaint, &record.header);
    }
    int Character(uint16_t code, uint16_t character)
    {
        auto input = EventOf<FennikInputCharEvent>(code);
        input.character = character;
        input.value6 = 1;
        return Dispatch(input);
    }
    void Type(const std::u16string& text)
    {
        for (char16_t c : text) {
            Character(kEditInsertChar, c);
        }
    }
    // The font row: the size in points at 34, the field mask at 40 and its values at 36.
    int Font(uint16_t points, int32_t mask, int32_t values)
    {
        auto font = EventOf<FennikFontEvent>(289);
        font.value34 = points;
        font.value40 = mask;
        font.value36 = values;
        return Dispatch(font);
    }
    int Clipboard(uint16_t code)
    {
        auto edit = EventOf<FennikEditEvent>(code);
        edit.command = code;
        return Dispatch(edit);
    }
    int Plain(uint16_t code)
    {
        auto event = EventOf<FennikViewModeEvent>(code);
        return Dispatch(event);
    }

    KDWDoc viewerDoc{BString()};
};

}  // namespace word_editor_testing
