// One character on or back through the text with the text of anchored objects in it: a text
// box's text and each table cell's text (row by row) stand at their anchor, as the text
// export writes them.
#pragma once

#include <cstdint>

class CCharSet;
struct CLocation;

constexpr uint16_t kFirstCombiningMark = 0x0300;
constexpr uint16_t kLastCombiningMark = 0x036F;

bool IsCombiningMarkEntry(const CCharSet* entry);
// Whether the entry after the one at the place, in its line, is a combining mark.
bool IsFollowedByCombiningMark(const CLocation& at);

// Forward over the entry at the location: into the object it anchors (code 4), or on as
// CLocation::moveToNextCharacter (0) goes; at the end of an object's text to the next cell or
// just after the anchor (code 4). 0 at the body's end, the location unchanged.
int StepOnThroughAnchors(CLocation& at);
// Backward before the entry in front of the location: into the end of the object it anchors,
// or back as CLocation::moveToPrevCharacter (0) goes; at the start of an object's text to the
// previous cell's end or just before the anchor. 0 at the body's start.
int StepBackThroughAnchors(CLocation& at);
