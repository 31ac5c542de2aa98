// The word editor's save: the writer chosen by the target's extension, progress shown at each
// step, and nothing of the old file given up before the new one is whole.
#include "painter/word_editor_save.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ebase/bstring.h"
#include "ebase/tq_file.h"
#include "engine/print_and_save.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/kdw_export.h"

namespace {

constexpr int32_t kSaving = 16386;
constexpr int32_t kSaveFinished = 16388;
constexpr int32_t kSlidePackageType = 20;
constexpr int kRenameFailed = 239;

// The progress moves on by 5 (never past its maximum) and the user interface gets a turn.
void AdvanceAndYield()
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.progressDone = atom.progressDone + 4 < atom.progressTotal ? atom.progressDone + 5 : atom.progressTotal;
    FennikThreadYield(Tqcontext);
}

enum class Writer { None, Docx, Word97, Pptx, Ppt, Text, Html };

// The first writer whose extension the target's contains: ".docx" before ".doc", ".pptx"
// before ".ppt". A slide package saved over its own old-style name stays a package.
Writer WriterFor(const char* extension, bool slidePackageInPlace)
{
    if (slidePackageInPlace && std::strstr(extension, ".ppt") != nullptr) {
        return Writer::Pptx;
    }
    static const struct {
        const char* extension;
        Writer writer;
    } kWriters[] = {{".docx", Writer::Docx}, {".doc", Writer::Word97}, {".pptx", Writer::Pptx},
                    {".ppt", Writer::Ppt},   {".txt", Writer::Text},   {".mht", Writer::Html}};
    for (const auto& row : kWriters) {
        if (std::strstr(extension, row.extension) != nullptr) {
            return row.writer;
        }
    }
    return Writer::None;
}

int RunWriter(FennikDoc& doc, Writer writer, const BString& target, const FennikSaveEvent* event)
{
    if (writer != Writer::Html) {
        AdvanceAndYield();
    }
    switch (writer) {
        case Writer::Docx: return doc.doSaveDocX(target, event);
        case Writer::Word97: return doc.doSaveDoc(target, event);
        case Writer::Pptx: return doc.doSavePptX(target, event);
        case Writer::Ppt: return doc.doSavePpt(target, event);
        case Writer::Text:
            // Written beside the target and renamed over it: the old file stays whole until
            // the new one is, so nothing is deleted first.
            return doc.doExportText(target);
        case Writer::Html: return doc.doExportHtml(target);
        case Writer::None: break;
    }
    return 0;
}

// A Word file saved under a new name that changed the document's type: the face and the
// view follow the new file.
void FollowNewFile(FennikDoc& doc, const char* target)
{
    if (s_pConv2Filter == nullptr) {
        return;
    }
    s_pConv2Filter->setDocumentPathOnly(target);
    CKDWExport* exporter = s_pConv2Filter->exporter();
    if (exporter != nullptr) {
        CXSeComposer& composer = exporter->perPage();
        if (composer.getDoc() == nullptr) {
            composer.freeXSeData();
            composer.createXSeData();
        }
        if (gpPaint != nullptr && composer.getDoc() != nullptr) {
            gpPaint->doc = composer.getDoc();
        }
    }
    doc.cmdEngine.caret.status = CCaret::kNone;
}

// From the file name's last dot: a dot of a folder above it ("v1.txt/notes") names no
// format, or a name without one would be written in the folder's.
const char* ExtensionOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return std::strrchr(slash != nullptr ? slash : path, '.');
}

int SaveTo(FennikDoc& doc, const FennikSaveEvent& event)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.saveState = kSaving;
    AdvanceAndYield();
    const BString own = doc.path;
    const int32_t typeBefore = doc.docType;
    const bool modified = (doc.drawFlags & FennikDoc::kModified) != 0;
    if (CheckEditorMemoryLimit() != 0) {
        return kWordSaveMemoryLimit;
    }
    const char* path = event.path;
    const char* extension = ExtensionOf(path);
    if (extension == nullptr) {
        return kWordSaveRefused;
    }
    const BString target = BString::fromLatin1(path);
    const bool inPlace = !own.isEmpty() && own == target;
    const Writer writer = WriterFor(extension, inPlace && typeBefore == kSlidePackageType);
    if (writer == Writer::None) {
        return kWordSaveRefused;
    }
    if (inPlace && !modified) {
        return kWordSaveUnchanged;
    }
    const int written = RunWriter(doc, writer, target, &event);
    const bool wordFile = writer == Writer::Docx || writer == Writer::Word97;
    if (written == 1 && wordFile && !inPlace && doc.docType != typeBefore) {
        FollowNewFile(doc, path);
    }
    atom.progressDone = atom.progressTotal;
    atom.saveState = kSaveFinished;
    doc.cmdEngine.invalidateView();
    if (written == 1) {
        doc.setModifiedFlag(0);
        return kWordSaveDone;
    }
    // A writer that failed without leaving a code of its own is never reported as saved.
    return doc.resultCode != kWordSaveDone ? doc.resultCode : kWordSaveRefused;
}

}  // namespace

int SaveWordEditorDocument(const FennikSaveEvent* event)
{
    if (event == nullptr || theDOvizDoc == nullptr) {
        return kWordSaveRefused;
    }
    return SaveTo(*theDOvizDoc, *event);
}

bool RegisterWordEditorSave()
{
    RegisterDocumentSave(SaveWordEditorDocument);
    return true;
}

extern "C" int SaveFileRename_ZAD(const char* path)
{
    if (path == nullptr) {
        return kRenameFailed;
    }
    std::string renamed = path;
    // Only a dot of the file's own name starts its extension, never one of a folder above it.
    const size_t slash = renamed.rfind('/');
    const size_t dot = renamed.rfind('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    renamed.insert(extension ? dot : renamed.size(), "_old");
    return TqFileRename(path, renamed.c_str()) == 0 ? 1 : kRenameFailed;
}
