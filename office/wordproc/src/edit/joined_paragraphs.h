// Removals over paragraph marks join the paragraphs after them to the first one, settings
// and all: what the undo records keep of them, and how they give them back.
#pragma once

#include "ebase/bgarray.h"
#include "wordproc/joined_paragraph.h"

class CLine;

namespace joined_paragraphs {

// The settings of every paragraph whose mark before it lies in the `count` characters from
// (line, index): those a deletion of them joins to the first. 0 without memory.
int CollectJoinedParagraphs(CLine* line, int index, int count, BArray<CJoinedParagraph>& joined);

// Text put back after `line`: each paragraph it starts takes back the settings it had
// before the removal joined it, and its lines are laid out again.
void GiveBackJoinedParagraphs(CLine* line, const BArray<CJoinedParagraph>& joined);

}  // namespace joined_paragraphs
