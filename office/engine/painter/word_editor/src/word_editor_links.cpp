#include "painter/word_editor_links.h"

#include <vector>

#include "ebase/bstring.h"
#include "painter/word_editor.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/line.h"

namespace {

void Write(const BString& text, char* out)
{
    EditorUtf8(reinterpret_cast<const uint16_t*>(text.unicode()), static_cast<int>(text.length()), out, kLinkTextBytes);
}

}  // namespace

namespace {

// The caret's status, mode and both ends, put back when the scope ends.
class KeptCaret {
public:
    explicit KeptCaret(CCaret& caret) : caret_(caret), line_(caret.line), anchor_(caret.anchorLine)
    {
        status_ = caret.status;
        mode_ = caret.caretMode;
        column_ = caret.column;
        real_ = caret.realColumn;
        anchorColumn_ = caret.anchorColumn;
        anchorReal_ = caret.anchorRealColumn;
        frame_ = caret.frame;
    }
    ~KeptCaret()
    {
        caret_.line = line_;
        caret_.anchorLine = anchor_;
        caret_.column = column_;
        caret_.realColumn = real_;
        caret_.anchorColumn = anchorColumn_;
        caret_.anchorRealColumn = anchorReal_;
        caret_.frame = frame_;
        caret_.caretMode = mode_;
        caret_.status = status_;
    }
    KeptCaret(const KeptCaret&) = delete;
    KeptCaret& operator=(const KeptCaret&) = delete;

private:
    CCaret& caret_;
    CLine* line_;
    CLine* anchor_;
    CFrame* frame_ = nullptr;
    int32_t column_ = 0, real_ = -1, anchorColumn_ = 0, anchorReal_ = -1;
    uint8_t status_ = 0, mode_ = 0;
};

}  // namespace

int GetHyperLinkInfoWithPos_ZAD(int32_t x, int32_t y, char* display, char* target)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || display == nullptr || target == nullptr) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    const BPoint point(x, y);
    CFrame* frame = engine.getExistTextFrame(point, 0);
    CLocation at;
    if (frame == nullptr || engine.getLocation(frame, point, at, 0) == 0 || at.line == nullptr) {
        return 0;
    }
    const KeptCaret kept(engine.caret);
    engine.caret.line = engine.caret.anchorLine = at.line;
    engine.caret.column = engine.caret.anchorColumn = at.index;
    engine.caret.realColumn = engine.caret.anchorRealColumn = -1;
    engine.caret.frame = at.line->getFrame();
    engine.caret.status = CCaret::kCaret;
    int32_t isLink = 0;
    uint8_t fromSelection = 0;
    GetHyperLinkInfo_ZAD(&isLink, display, target, &fromSelection);
    return isLink;
}

int GetHyperLinkInfo_ZAD(int32_t* isLink, char* display, char* target, uint8_t* fromSelection)
{
    FennikDoc* doc = theDOvizDoc;
    if (isLink == nullptr || display == nullptr || target == nullptr || fromSelection == nullptr) {
        return 0;
    }
    *isLink = 0;
    CCmdEngine* engine = doc != nullptr ? &doc->cmdEngine : nullptr;
    const CCaret* caret = engine != nullptr ? &engine->caret : nullptr;
    if (caret == nullptr || caret->line == nullptr || caret->status == CCaret::kNone ||
        caret->status == CCaret::kNoInput) {
        return 0;
    }
    const int field = caret->getCurFieldID();
    if (field == 0 && caret->status == CCaret::kSelection) {
        BString text;
        engine->getHyperMarkString(text);
        Write(text, display);
        *fromSelection = 1;
        return 1;
    }
    const CField* found = field != 0 ? doc->fieldArray.getField(field) : nullptr;
    if (found != nullptr && found->kind == CField::kHyperlink) {
        const auto* link = static_cast<const CFieldHyper*>(found);
        Write(link->getDispText(), display);
        Write(link->getTarget(), target);
        *isLink = 1;
    }
    return 1;
}

int DezizEvavido_HyperLinkEditor_ZAD(Painter*, const char* display, const char* target)
{
    const EditorEntry entry;
    if (!entry || display == nullptr || display[0] == '\0') {
        return 0;
    }
    CCmdEngine& engine = entry.engine();
    if (target != nullptr && target[0] != '\0') {
        return engine.OnHyperLink(EditorText(display), EditorText(target), BString());
    }
    CCaret& caret = engine.caret;
    if (caret.line == nullptr || (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection) ||
        caret.getCurFieldID() == 0) {
        return 0;
    }
    // The link's whole extent, marks and all, gives way to its display text.
    CLocation start, end;
    start.setLocation(caret.line, caret.column, -1);
    end = start;
    if (start.moveToStartOfField(1) == 0 || end.moveToEndOfField(1) == 0) {
        return 0;
    }
    caret.anchorLine = start.line;
    caret.anchorColumn = start.index;
    caret.anchorRealColumn = -1;
    caret.line = end.line;
    caret.column = end.index;
    caret.realColumn = -1;
    caret.status = CCaret::kSelection;
    if (caret.deleteMarkData(1) == 0) {
        return 0;
    }
    const std::vector<uint16_t> units = EditorTextUnits(display);
    engine.doInsertString(units.data(), static_cast<int>(units.size()), 1, 1, 1, 0);
    entry.doc->setModifiedFlag(1);
    InvalidateWholeScreen(entry.doc);
    return 1;
}
