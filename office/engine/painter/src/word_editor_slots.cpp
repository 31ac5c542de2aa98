#include "painter/word_editor_slots.h"

namespace {

std::vector<WordEditorCommands>& Tables()
{
    static std::vector<WordEditorCommands> tables;
    return tables;
}

WordEditorState gState;

}  // namespace

void RegisterWordEditorCommands(const WordEditorCommands* commands)
{
    if (commands == nullptr) {
        Tables().clear();
        return;
    }
    Tables().push_back(*commands);
}

const std::vector<WordEditorCommands>& RegisteredWordEditorCommands() { return Tables(); }

WordEditorState& EditorState() { return gState; }
