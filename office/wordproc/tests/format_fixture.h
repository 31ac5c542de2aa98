// The formatting commands' documents: a few paragraphs, the font dialog applied, and what the
// tests compare (characters with attributes, paragraph values, layout, the page stream).
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "typing_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/style_att.h"

namespace wordproc_testing {

class FormattingDoc : public Typing {
protected:
    const CTextAtt& AttAt(int offset)
    {
        const CLocation at = At(offset);
        return *doc->textAttArray.getAttr(at.line->getCharSet(at.index)->attrId);
    }
    const CParaAtt& ParaOf(int offset) { return *doc->paraAttArray.getAttr(At(offset).line->m_nParaAttrID); }
    // Every line's paragraph values and list depth.
    std::string ParaDump()
    {
        std::ostringstream out;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            const CParaAtt* p = doc->paraAttArray.getAttr(l->m_nParaAttrID);
            out << p->alignment() << ' ' << p->leftIndent << ' ' << p->rightIndent << ' ' << p->firstIndent << ' '
                << int(p->lineSpaceKind) << ' ' << p->lineSpace << ' ' << p->spaceBefore << ' ' << p->spaceAfter << ' '
                << p->isRtl() << " d" << l->bulletDepth() << '\n';
        }
        return out.str();
    }
    int Font(uint32_t mask, const CTextAtt& wanted, int step = 0)
    {
        CDlgSetFont dialog;
        dialog.att = wanted;
        dialog.mask = mask;
        return engine().doTypeSpecNew(&dialog, step, 1);
    }
    static CTextAtt Styled(uint16_t bits)
    {
        CTextAtt a;
        a.styleBits = bits;
        return a;
    }
    // Characters with their attributes, paragraph values and layout.
    std::string State() { return Dump() + ParaDump() + LayoutDump(); }
    // The state and the whole document's page stream.
    struct Snapshot {
        std::string state;
        std::string stream;
    };
    Snapshot Take() { return {State(), Stream()}; }
    // Undo gives back the state and page stream before the command, byte for byte, redo those
    // after it, twice over.
    void RoundTrip(const Snapshot& before)
    {
        const Snapshot after = Take();
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            ExpectSame(before, round);
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            ExpectSame(after, round);
        }
    }
    void ExpectSame(const Snapshot& wanted, int step)
    {
        const Snapshot now = Take();
        EXPECT_EQ(now.state, wanted.state) << step;
        EXPECT_TRUE(now.stream == wanted.stream) << "the page stream differs at " << step << " (" << now.stream.size()
                                                 << " bytes, " << wanted.stream.size() << " wanted)";
    }
};

}  // namespace wordproc_testing
