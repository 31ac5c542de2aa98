// The word and slide editors' find and replace over the word processor's find engine: the
// search's run (its start, when it came around, its end), the caret and page that follow it.
#pragma once

#include <cstdint>

struct Painter;

// Find result codes.
enum WordFindCode : uint8_t {
    kWordFindNothing = 0,
    kWordFindFound = 1,
    kWordFindNotFound = 2,
    kWordFindEnded = 16,
    kWordFindAllReplaced = 49,
    kWordFindCameAround = 50,
};

// Modes of the find: 0 find, 1 replace one, 2 replace all, 16 end the search.
enum WordFindMode : uint8_t { kWordFind = 0, kWordReplace = 1, kWordReplaceAll = 2, kWordFindEnd = 16 };

// 1 done with the result code in `code`, 0 refused (no document, no drawing context, memory).
int DezizEvavido_FindAndReplace_ZAD(Painter* painter, const char* find, uint8_t matchCase, uint8_t wholeWord,
                                    uint8_t scope, const char* replace, uint8_t mode, uint8_t* code);
// Mode 0 finds, 1 replaces, by the attribute codes; the result code, 0 refused.
int8_t DezizEvavido_SearchAttr_ZAD(Painter* painter, int16_t mode, int16_t scope, int32_t searchAttr,
                                   int32_t replaceAttr);
// The search marks of the last find are on the page.
bool WordEditorSearchMarksShown();
// The replacements the last replace-all made.
int32_t WordEditorReplaceCount();

// Puts both behind the engine's search calls.
bool RegisterWordEditorFind();
