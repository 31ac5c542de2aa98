#include "painter/editor_find.h"

#include "painter/painter.h"

namespace {

EditorFindCall gEditorFind = nullptr;

}  // namespace

void RegisterEditorFind(EditorFindCall call) { gEditorFind = call; }

int8_t FindAndReplace_Painter(Painter* painter, const char* find, uint8_t matchCase, uint8_t wholeWord, uint8_t scope,
                              const char* replace, uint8_t mode)
{
    if (painter == nullptr || gEditorFind == nullptr ||
        (painter->editorMode != kWordEditorMode && painter->editorMode != kSlideEditorMode)) {
        return 0;
    }
    uint8_t code = 0;
    if (gEditorFind(painter, find, matchCase, wholeWord, scope, replace, mode, &code) == 0) {
        return 0;
    }
    return static_cast<int8_t>(code);
}
