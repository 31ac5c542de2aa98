// What the frame moves and the frame undo records share: a frame's anchor made again where
// the frame now lies.
#pragma once

class CFrame;

// The frame must have an anchor line. When the new entry cannot be made the old one goes
// back where it stood (the line still has its room), so the anchor is never lost.
void ReanchorFrame(CFrame* frame);
