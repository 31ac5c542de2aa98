// What the frame moves and the frame undo records share: a frame's anchor made again where
// the frame now lies.
#pragma once

class CFrame;
class FennikDoc;

// The frame must have an anchor line. When the new entry cannot be made the old one goes
// back where it stood (the line still has its room), so the anchor is never lost.
void ReanchorFrame(CFrame* frame);

// The frame's anchor line found again by its character in the text, for a frame that has
// one: the line the frame remembers may have been merged away by edits since. With no
// character of the frame in the text the frame is left without an anchor line.
void RefreshAnchorOfFrame(FennikDoc* doc, CFrame* frame);
