// Every floating frame's anchor line is a live line of the document (of the body or of a
// listed text frame), and the entry it names
// there is that frame's anchor; every anchor entry in the text names its frame's line and
// place back. A stale anchor line is found without being read.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

namespace wordproc_testing {

// What is wrong with the frames' anchor lines, or empty.
inline std::string AnchorLineProblems(FennikDoc* doc)
{
    std::set<const CLine*> live;
    std::string problems;
    // The body's lines and the own lines of each listed text frame (a box's picture stands
    // on them).
    std::vector<CLine*> lines;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        lines.push_back(l);
    }
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        CLineList* own = f->isTextFrame() ? f->getLineList() : nullptr;
        for (CLine* l = own != nullptr ? own->getFirst() : nullptr; l != nullptr; l = own->getNextInFrame(l)) {
            lines.push_back(l);
        }
    }
    for (CLine* l : lines) {
        live.insert(l);
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CCharSet* c = l->getCharSet(i);
            if (!c->isAnchorLink()) {
                continue;
            }
            const CFrame* frame = doc->frameList.getFrame(c->code);
            if (frame == nullptr) {
                problems += "an anchor entry names frame " + std::to_string(c->code) + ", which is not in the list; ";
            } else if (frame->m_pAnchorLine != l || frame->m_nAnchorPos != i) {
                problems += "frame " + std::to_string(frame->m_nID) + "'s entry at " + std::to_string(i) +
                            " of its line is not where the frame says; ";
            }
        }
    }
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        const CLine* line = f->m_pAnchorLine;
        if (line == nullptr) {
            continue;
        }
        if (live.count(line) == 0) {
            problems += "frame " + std::to_string(f->m_nID) + "'s anchor line is gone; ";
            continue;
        }
        const CCharSet* c = f->m_nAnchorPos < line->getCharNum() ? line->getCharSet(f->m_nAnchorPos) : nullptr;
        if (c == nullptr || !c->isAnchorLink() || c->code != f->anchorId()) {
            problems += "frame " + std::to_string(f->m_nID) + "'s anchor line holds no entry of it at " +
                        std::to_string(f->m_nAnchorPos) + "; ";
        }
    }
    return problems;
}

}  // namespace wordproc_testing
