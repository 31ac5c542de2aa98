// The word and slide editors' find and replace as the painter offers it: the word editor,
// which sits above the painter, registers its find operation here.
#pragma once

#include <cstdint>

struct Painter;

// The word editor's find operation: 1 done (the result code in `code`), 0 refused.
using EditorFindCall = int (*)(Painter* painter, const char* find, uint8_t matchCase, uint8_t wholeWord, uint8_t scope,
                               const char* replace, uint8_t mode, uint8_t* code);
// Null takes it away again.
void RegisterEditorFind(EditorFindCall call);

// In the word and slide editors, the registered find with these arguments; its result code
// (as a signed byte), 0 when it refused, elsewhere or with none registered.
int8_t FindAndReplace_Painter(Painter* painter, const char* find, uint8_t matchCase, uint8_t wholeWord, uint8_t scope,
                              const char* replace, uint8_t mode);
