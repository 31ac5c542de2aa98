// A frame taken out of the document whole, for the records that keep it while it is out.
#pragma once

class CCmdEngine;
class CFrame;

// Out of the selection, its anchor, its run-around entry and its list, the caret out of
// its text; the line its anchor stood in laid out again when the text flowed around it.
void TakeFrameOut(CCmdEngine* engine, CFrame* frame);
