// What the sheet editor's commands share beside the frame's own commands.
#pragma once

struct Painter;

// The open document's fonts and sheet formats rebuilt from the frame's book (nothing
// without a document or a book).
void RebuildDocumentFormats(Painter* painter);
