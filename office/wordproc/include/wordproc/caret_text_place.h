// The caret and its selection anchor held by their places in the body's text (characters
// from its start) while the body is broken into lines again: the lines they named may be
// cut, joined or moved, the letters they stood at are not.
#pragma once

class CCaret;
class CLine;
class FennikDoc;

class CaretTextPlace {
public:
    // Remembers the places of a caret in the body's text; a caret elsewhere (a table cell,
    // a text box) or none is left to its own lines.
    CaretTextPlace(FennikDoc& doc, CCaret& caret);
    // The caret and the anchor put back at their letters in the lines as they are now.
    void restore();

private:
    FennikDoc& doc_;
    CCaret& caret_;
    int caret_place_ = -1;
    int anchor_place_ = -1;
};
