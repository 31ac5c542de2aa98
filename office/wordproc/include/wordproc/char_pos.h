// A text position that survives re-layout: the frame that holds it, the paragraph inside
// that frame's text and the character inside the paragraph, instead of a line object.
#pragma once

#include <cstdint>

class CFrame;
class CLine;
class FennikDoc;
struct CLocation;

class CCharPos {
public:
    CCharPos() = default;
    void init() { *this = CCharPos(); }

    // 1 when (line, column) could be expressed; 0 (nothing stored) without document, frame
    // or line, or when the line is not in the frame's text.
    int setCharPos(FennikDoc* doc, CFrame* frame, CLine* line, int column);
    // The line and index the position names now; 0 when its frame is gone, is no text frame
    // or holds fewer paragraphs or characters than the position needs.
    int getLocation(FennikDoc* doc, CLocation& location) const;
    bool isValid() const { return frameType != 0 && pageNumber > 0 && frameId != 0; }
    bool checkSameParagraph(const CCharPos& other) const;
    // How this position lies against a run of `count` characters starting at `other` in
    // the same paragraph: 1 equal, 2 right after it, 3 inside it, 4 right before a run of the
    // same length, else (or for runs of 30000 and more, or another paragraph) 0.
    int checkContinuousPos(const CCharPos& other, int count) const;

    uint8_t frameType = 0;
    int32_t pageNumber = 0;
    int32_t frameId = 0;
    int32_t noteId = 0;
    int32_t paraIndex = 0;
    int32_t paraColumn = 0;
};
