// The attribute search: runs of characters whose attribute has the flags asked for, and the
// replacement of those flags by others through the formatting command.
#include "search_steps.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/find_replace.h"
#include "wordproc/style_att.h"

namespace {

// Every mask bit the attribute table knows.
constexpr int32_t kAllMaskBits = 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x1000 | 0x2000 | 0x10000 | 0x20000;

// One character on; past the text's last entry at the flow's end.
void PastCharacter(CLocation& at)
{
    if (at.moveToNextCharacter(0) == 0) {
        ++at.index;
    }
}

}  // namespace

bool CFindReplace::compareAtt(const CCharSet* character) const
{
    if (character == nullptr || !character->isReadable() || character->isCROrSoftEnterLink()) {
        return false;
    }
    CTextAtt wanted = searchAttr;
    wanted.styleBits = static_cast<uint16_t>(searchAttr.styleBits & maskedFlagsOf(searchMask));
    return CTextAtt::equalTextAttrMark(wanted, *character->attr()) != 0;
}

int CFindReplace::findAtt(FennikDoc* doc)
{
    if (doc == nullptr) {
        return 0;
    }
    if (!match.isValid()) {
        setStartPosition(doc);
    }
    if (!match.isValid()) {
        return 0;
    }
    // A current match goes on after its run; otherwise from the range's end on, or from its
    // start back: the same places either way.
    const bool backward = direction == kBackward;
    CLocation at = backward ? match.start : match.end;
    matchCurrent = 0;
    for (int32_t steps = 0; steps < kMaxScanSteps; ++steps) {
        if (backward) {
            CLocation before = at;
            const CCharSet* entry = before.moveToPrevCharacter(0) != 0 ? before.getCharacterOfLocation() : nullptr;
            if (compareAtt(entry)) {
                before.moveToStartOfAttr(entry->attrId);
                match.setRange(before, at);
                matchCurrent = 1;
                return 1;
            }
        } else if (const CCharSet* entry = at.getCharacterOfLocation(); compareAtt(entry)) {
            CLocation end = at;
            PastCharacter(end);
            end.moveToEndOfAttr(entry->attrId);
            match.setRange(at, end);
            matchCurrent = 1;
            return 1;
        }
        if ((backward ? StepBackThroughAnchors(at) : StepOnThroughAnchors(at)) == 0) {
            break;
        }
    }
    match.setRange(at, at);
    return 0;
}

int CFindReplace::replaceAtt(FennikDoc* doc)
{
    if (doc == nullptr || matchCurrent == 0 || !match.isValid()) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    CCaret& caret = engine.caret;
    if (caret.caretMode == 0 && caret.status != CCaret::kCaret && caret.status != CCaret::kSelection) {
        return 0;
    }
    const CCharSet* first = match.start.getCharacterOfLocation();
    if (first == nullptr) {
        return 0;
    }
    // The formatting command works on the selection: the match. Every value is applied, so
    // they are the run's own (the caret's typing attribute may be a neighbour's) and only
    // the flags change.
    match.setCaretToRange(&caret);
    CDlgSetFont dialog;
    dialog.att = *first->attr();
    const uint16_t maskable = maskedFlagsOf(kAllMaskBits);
    dialog.att.styleBits = static_cast<uint16_t>((dialog.att.styleBits & ~maskable) | maskedFlagsOf(replaceMask));
    dialog.mask = CDlgSetFont::kUsedBits;
    const int done = engine.doTypeSpecNew(&dialog, 0, 1);
    matchCurrent = 0;
    // The lines may have been laid out anew: the match is the caret's selection again.
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int startColumn = 0;
    int endColumn = 0;
    caret.orderedSelection(startLine, startColumn, endLine, endColumn);
    if (startLine != nullptr && endLine != nullptr) {
        match.start.setLocation(startLine, startColumn, -1);
        match.end.setLocation(endLine, endColumn, -1);
    }
    if (silent == 0) {
        match.drawUpdatedLines(doc);
    }
    const CCharSet* applied = match.start.getCharacterOfLocation();
    const uint16_t run = applied != nullptr ? applied->attrId : 0;
    const int extended = direction == kBackward ? match.start.moveToStartOfAttr(run) : match.end.moveToEndOfAttr(run);
    matchCurrent = extended != 0 ? 1 : 0;
    return done != 0 ? 1 : 0;
}
