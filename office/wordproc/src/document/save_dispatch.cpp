// The saves whose writers come with their format filters: a table of writer slots, one per
// format, that the filters fill when they are built in.
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "wordproc/fennik_doc.h"

namespace {

FennikDoc::DocumentWriter gWriters[FennikDoc::kSaveFormats] = {};

bool IsSlideType(int32_t type) { return type == 11 || type == 20; }

}  // namespace

void FennikDoc::registerWriter(SaveFormat format, DocumentWriter writer)
{
    if (format >= 0 && format < kSaveFormats) {
        gWriters[format] = writer;
    }
}

namespace {

// The writer run in a try frame: an engine error runs `undo` (what the save changed in the
// document put back), sets the save state and goes on outwards; the writer's own output is
// its to close and remove. The writer's answer.
template <typename Undo>
int RunWriterRaw(FennikDoc& doc, FennikDoc::SaveFormat format, const BString& target, const void* saveEvent, Undo undo)
{
    const FennikDoc::DocumentWriter writer = gWriters[format];
    int result = 0;
    FennikPMTTry(
        Tqcontext, [&] { result = writer(doc, target, saveEvent); },
        [&](FennikPMTTryHelper& frame) {
            undo();
            g_FennikThreadAtom.saveState = FennikDoc::kSaveEnded;
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    return result;
}

// 1 when the registered writer wrote the file, else 0.
int RunWriter(FennikDoc& doc, FennikDoc::SaveFormat format, const BString& target, const void* saveEvent)
{
    if (gWriters[format] == nullptr) {
        return 0;
    }
    return RunWriterRaw(doc, format, target, saveEvent, [] {}) != 0 ? 1 : 0;
}

}  // namespace

int FennikDoc::doSaveDoc(const BString& target, const void* saveEvent)
{
    return RunWriter(*this, kSaveWord97, target, saveEvent);
}

int FennikDoc::doSaveDocX(const BString& target, const void* saveEvent)
{
    return RunWriter(*this, kSaveDocx, target, saveEvent);
}

int FennikDoc::doSavePpt(const BString& target, const void* saveEvent)
{
    return IsSlideType(docType) ? RunWriter(*this, kSavePpt, target, saveEvent) : 0;
}

int FennikDoc::doSavePptX(const BString& target, const void* saveEvent)
{
    return IsSlideType(docType) ? RunWriter(*this, kSavePptx, target, saveEvent) : 0;
}

int FennikDoc::doExportHtml(const BString& target)
{
    if (gWriters[kSaveHtml] == nullptr) {
        return 0;
    }
    if (isWebLayout()) {
        cmdEngine.wrapToWindow(1);
        return RunWriterRaw(*this, kSaveHtml, target, nullptr, [] {});
    }
    changeAnchorPageToPara();
    cmdEngine.changeEditPageMode(1, 0, 0);
    auto backToPages = [this] {
        cmdEngine.changeEditPageMode(0, 0, 0);
        restoreAnchorPage();
    };
    const int result = RunWriterRaw(*this, kSaveHtml, target, nullptr, backToPages);
    backToPages();
    return result;
}
