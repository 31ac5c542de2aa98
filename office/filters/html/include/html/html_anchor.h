// A frame the reader made anchored at the caret like a character, the caret after it.
#pragma once

#include <memory>

class CFrame;
class CPage;
class FennikDoc;

namespace html_anchor {

// The page of the caret's line; null without one.
CPage* CaretPage(FennikDoc& doc);
// The frame anchored, now the document's; null, the frame deleted, when it could not be.
CFrame* AnchorAtCaret(FennikDoc& doc, std::unique_ptr<CFrame> frame);

}  // namespace html_anchor
