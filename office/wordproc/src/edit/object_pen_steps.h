// The pen moves and releases of the object operations of edit mode 0 (6 moving frames,
// 7 resizing, 8 moving a frame in a line, 18 rotating), as the pen entries hand them on.
#pragma once

class CCmdEngine;
class CEditorPainter;
class TqDC;

// A pen move: a resize or rotation step every time, a move step on the first move and on
// every tenth, and every time the view scrolls under the pen.
void StepObjectOperation(CCmdEngine& engine, CEditorPainter* painter, TqDC* dc);
// The release: the running operation's last step.
void EndObjectOperation(CCmdEngine& engine, CEditorPainter* painter, TqDC* dc);
// A move that never left its press, on a text frame or a table (or a group's text frame),
// turns into a tap that edits the text: text mode, the operation over. Whether it did.
bool TapEntersObjectText(CCmdEngine& engine);
