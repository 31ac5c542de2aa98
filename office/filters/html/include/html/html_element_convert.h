// The content walk's step for lists, forms, rules, extension objects, pictures, frames and
// drawings: each node converted by its own kind.
#pragma once

class CFrame;
class CHtmlObject;
class CHtmlPage;
class FennikDoc;

namespace html_elements {

// Nothing for a node of another kind.
void ConvertReadElement(FennikDoc& doc, CFrame* frame, CHtmlObject& parent, CHtmlObject& child, CHtmlPage& page);

}  // namespace html_elements
