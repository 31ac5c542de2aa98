#include "painter/word_editor_commands.h"

namespace {

WordEditorCommands gCommands;
WordEditorState gState;

}  // namespace

void RegisterWordEditorCommands(const WordEditorCommands* commands)
{
    gCommands = commands != nullptr ? *commands : WordEditorCommands{};
}

const WordEditorCommands& WordEditorCommandsInUse() { return gCommands; }

WordEditorState& EditorState() { return gState; }
