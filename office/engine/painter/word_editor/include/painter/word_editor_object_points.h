// The edit object-point record kept in step with the editable document: the selection's
// handles, a lone selected frame's, or a marked table block's grip.
#pragma once

// The record's shown flag cleared, then filled from a text selection, else from the one
// selected frame, else from the marked cells' table: 1 published, 0 (the whole record
// cleared) when the selection has no handles or no document is open.
int GetObjectPoint_ZAD();

// The record's kept-kind bit (the interface's flag 0x1000 on the object type) dropped, as a
// pointer gesture ends.
void DropObjectPointKeptKind();
