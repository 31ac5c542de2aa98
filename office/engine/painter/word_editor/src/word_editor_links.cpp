#include "painter/word_editor_links.h"

#include "painter/word_editor.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"

namespace {

void Write(const BString& text, char* out)
{
    EditorUtf8(reinterpret_cast<const uint16_t*>(text.unicode()), static_cast<int>(text.length()), out, kLinkTextBytes);
}

}  // namespace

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
