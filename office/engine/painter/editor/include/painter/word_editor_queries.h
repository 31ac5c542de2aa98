// What the word and slide editors' interface asks of the editable document: the caret's
// paragraph, where the caret stands in its text, whether the document changed.
#pragma once

#include <cstdint>

#include "painter/word_editor_commands.h"

// 1 filled from the caret's paragraph (the selection's anchor paragraph), 0 without a caret.
int GetParaAttInfo_ZAD(_tagGUISETPARAATTINFO* info);
// 1 with the caret's paragraph and its character index there (a plain caret), else 0.
int GetCharPos_ZAD(int32_t* paragraph, int32_t* character);
// 1 a plain caret at the very start of the text, 2 at its very end, 0 elsewhere.
int GetCaretPos_ZAD();
// The document's modified flag; 0 without a document.
int GetDocModified_ZAD();
int GetBookMarkCnt_ZAD();

// Puts the queries behind the engine's editor queries.
bool RegisterWordEditorQueries();
