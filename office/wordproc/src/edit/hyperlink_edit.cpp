// Hyperlinks from the editor: a new link is a field of the document's table whose marks
// stand around its display text at the caret, in place of the selection, all one undo step;
// a link beside the caret takes the new texts instead.
#include <memory>
#include <vector>

#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/import_marks.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "continue_bracket.h"

namespace {

constexpr uint8_t kFieldText = 0x4;

bool StartsWith(const BString& text, const char16_t* prefix)
{
    uint32_t i = 0;
    for (; prefix[i] != 0; ++i) {
        if (i >= text.length() || text.unicode()[i].unicode != static_cast<uint16_t>(prefix[i])) {
            return false;
        }
    }
    return true;
}

int LinkTypeOf(const BString& target)
{
    if (StartsWith(target, u"mailto:")) {
        return CFieldHyper::kEmail;
    }
    return StartsWith(target, u"#") ? CFieldHyper::kBookmark : CFieldHyper::kAddress;
}

// The link's marks around its display text (the field's own text), in the caret's text
// attribute.
std::vector<CCharSet> LinkEntries(uint16_t id, uint16_t attr, const BString& display)
{
    std::vector<CCharSet> entries;
    entries.reserve(display.length() + 2);
    entries.emplace_back(id, attr, CCharSet::kField, import_marks::kStartMark);
    for (uint32_t i = 0; i < display.length(); ++i) {
        entries.emplace_back(display.unicode()[i].unicode, attr, CCharSet::kField, kFieldText);
    }
    entries.emplace_back(id, attr, CCharSet::kField, import_marks::kEndMark);
    return entries;
}

}  // namespace

int CCmdEngine::OnHyperLink(const BString& display, const BString& target, const BString& tooltip)
{
    if (document == nullptr || display.length() == 0 || ensureCaret() == 0) {
        return 0;
    }
    BString address = target;
    chkHyperLinkString(address);
    // Beside a link's mark: the link itself takes the new texts.
    if (const int id = caret.status == CCaret::kCaret ? caret.getCurFieldID() : 0; id != 0) {
        CField* field = document->fieldArray.getField(id);
        if (field == nullptr || field->kind != CField::kHyperlink) {
            return 0;
        }
        auto* link = static_cast<CFieldHyper*>(field);
        if (link->getDispText() != display && relayLinkText(display) == 0) {
            return 0;
        }
        link->setData(LinkTypeOf(address), link->value, display, address, tooltip);
        document->setModifiedFlag(1);
        return 1;
    }
    std::unique_ptr<CFieldHyper> made(new CFieldHyper(LinkTypeOf(address), 0, display, address, tooltip));
    if (made == nullptr) {
        return 0;
    }
    made->setFieldName(BString("HyperLink"));
    const int id = document->fieldArray.insertField(made.get(), 1);
    if (id < 0) {
        return 0;
    }
    made.release();
    if (static_cast<uint32_t>(id) > import_marks::kLargestMarkId) {
        document->fieldArray.removeField(id);
        return 0;
    }
    // The selection gives way to the link; a link that does not go in gives the selection
    // back, so that no text is lost however the insertion ends.
    // The deletion, once recorded, opens a group of its own (also when a later step of it
    // unwinds): that group undone gives the text back.
    const uint32_t opened = document->undoEngine.markGroup().opened;
    int placed = 0;
    const auto giveBack = [&] {
        document->fieldArray.removeField(id);
        if (document->undoEngine.markGroup().opened != opened) {
            OnUndo(nullptr);
        }
    };
    const auto link = [&] {
        const ContinueBracket group(AppStatic().noUndo == 0 ? &document->undoEngine : nullptr);
        if (caret.status == CCaret::kSelection && caret.deleteMarkData(1) == 0) {
            return;
        }
        placed = insertLinkEntries(
            LinkEntries(static_cast<uint16_t>(id), static_cast<uint16_t>(caret.getTextAttID()), display));
    };
    try {
        FennikPMTTry(Tqcontext, link, [&](FennikPMTTryHelper& tried) {
            giveBack();
            ReThrowTqThreadError(Tqcontext, tried.errorType);
        });
    } catch (const FennikEscape&) {
        giveBack();
        throw;
    }
    if (placed == 0) {
        giveBack();
    }
    return placed;
}

int CCmdEngine::insertLinkEntries(const std::vector<CCharSet>& entries)
{
    CLine* const line = caret.line;
    const int at = caret.column;
    const int count = static_cast<int>(entries.size());
    CLocation end;
    if (line == nullptr || count == 0 ||
        CTextProc::insertCharSetArray(document, line, at, entries.data(), count, &end) == 0) {
        return 0;
    }
    line->setStatus(CLine::kFields, 1);
    if (AppStatic().noUndo != 0 ||
        document->undoEngine.makeUndoInsertChar(document, line->getFrame(), line, at, count, 0) == 0) {
        document->undoEngine.resetUndoData();
    }
    finishInsertion(end, 1);
    return 1;
}

int CCmdEngine::relayLinkText(const BString& display)
{
    // The field's own text, between its marks, on the caret's line.
    CLocation start, end;
    start.setLocation(caret.line, caret.column, -1);
    end = start;
    if (start.moveToStartOfField(1) == 0 || end.moveToEndOfField(1) == 0 || start.line != end.line ||
        end.index - start.index < 2) {
        return 0;
    }
    const CCharSet* mark = start.line->getCharSet(start.index);
    if (mark == nullptr) {
        return 0;
    }
    std::vector<CCharSet> text = LinkEntries(mark->code, mark->attrId, display);
    text.erase(text.begin());
    text.pop_back();
    const ContinueBracket group(AppStatic().noUndo == 0 ? &document->undoEngine : nullptr);
    if (end.index - start.index > 2) {
        caret.anchorLine = caret.line = start.line;
        caret.anchorColumn = start.index + 1;
        caret.column = end.index - 1;
        caret.anchorRealColumn = caret.realColumn = -1;
        caret.status = CCaret::kSelection;
        if (caret.deleteMarkData(1) == 0) {
            return 0;
        }
    } else {
        caret.column = start.index + 1;
    }
    return insertLinkEntries(text);
}
