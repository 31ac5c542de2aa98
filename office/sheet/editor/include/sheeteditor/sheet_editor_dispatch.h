// The sheet editor's events, one code an operation (sheeteditor/sheet_editor_actions.h), and
// the entry the engine's sheet-editor call reaches them through.
#pragma once

struct Painter;
struct _tagBASEEVENTTYPE;

// Runs the operation of the event's code and stores its code in the result record (a
// `_tagFENNIKSHEETEDITORRESULT`); 1 when that code is positive or -20, else 0.
int setSheetEditor_Painter(Painter* painter, const _tagBASEEVENTTYPE* event, void* result);

// Fills the engine's sheet-editor slot; true.
bool RegisterSheetEditor();
