// A frame the reader made anchored at the caret like a character, the caret after it.
#pragma once

#include <cstdint>
#include <memory>

class CFrame;
class CPage;
class FennikDoc;

namespace html_anchor {

// The page of the caret's line; null without one.
CPage* CaretPage(FennikDoc& doc);
// The 7 pixels (in twips) pages write beside a floating shape's or box's left, not a group's.
constexpr int32_t kWrittenLeftInset = 105;
// The frame of the caret's line, which a floating object's style place stands from; null
// without a line.
CFrame* CaretFrame(FennikDoc& doc);
// The frame anchored, now the document's; null, the frame deleted, when it could not be.
CFrame* AnchorAtCaret(FennikDoc& doc, std::unique_ptr<CFrame> frame);

// The frame floating on the page at its rectangle, in the list at `order`; now the
// document's, null (the frame deleted) without a page.
CFrame* FloatOnPage(FennikDoc& doc, std::unique_ptr<CFrame> frame, int32_t order);

// A rectangle behind the frame's text, replacing any shape it had: its line (no line for a
// width of 0 or a colour of -1) and its fill (-1: none). False when memory is short.
bool SetBackgroundShape(CFrame& frame, int32_t lineColour, int32_t lineWidth, int32_t fillColour);

}  // namespace html_anchor
