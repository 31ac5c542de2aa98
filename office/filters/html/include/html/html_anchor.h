// A frame the reader made anchored at the caret like a character, the caret after it.
#pragma once

class CFrame;
class CPage;
class FennikDoc;

namespace html_anchor {

// The page of the caret's line; null without one.
CPage* CaretPage(FennikDoc& doc);
// True when anchored; the frame is deleted when it could not be.
bool AnchorAtCaret(FennikDoc& doc, CFrame* frame);

}  // namespace html_anchor
