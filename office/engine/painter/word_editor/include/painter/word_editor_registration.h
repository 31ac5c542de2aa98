// The word editor behind the engine: its entries in the engine's editor slots (in the form
// each slot takes), its save, find and queries behind the engine's calls, and the new word
// document the engine's new-document call asks the editor for.
#pragma once

struct Painter;

// The new, empty document made for the editor the Painter's mode names (word or slide),
// shown at the first page and open for editing: 1, or 0 without a filter mode, when the
// word processor cannot make the document or the screen buffer cannot be had.
int NewWordDocument_Painter(Painter* painter, int templateId);

// Everything above put behind the engine, and the editor closed with the document; false
// when a table is full.
bool RegisterWordEditor();
