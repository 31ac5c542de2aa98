// The word editor's save: the document written by the writer its target name asks for, with
// the engine's save state and progress kept as it goes; and the backup rename.
#pragma once

#include <cstdint>

struct FennikSaveEvent;

// What the save answers besides a writer's own error code.
enum WordEditorSaveResult : int32_t {
    kWordSaveRefused = 0,
    kWordSaveDone = 1,
    kWordSaveMemoryLimit = -1,
    kWordSaveUnchanged = -19,
};

// The save the engine's DezizEvavido_SavePagePtr_ZAD hands the word editor's document to:
// 1 saved; -1 at the editor's memory limit; 0 without a document, without an extension, for
// an extension no writer serves or a writer that failed without a code of its own; -19 for a
// document saved unmodified over its own file (nothing written); otherwise the document's
// last error code. A failed write leaves the target as it was.
int SaveWordEditorDocument(const FennikSaveEvent* event);

// Puts SaveWordEditorDocument behind the engine's save call.
bool RegisterWordEditorSave();

extern "C" {
// The file moved to its name with "_old" before the last "." (or at the end): 1, or 239.
int SaveFileRename_ZAD(const char* path);
}
