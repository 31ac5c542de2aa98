// Saving as HTML: the page encoded from the document and written as UTF-16, its pictures
// written into a folder of this save alone, then the archive made of both; and the clipboard's
// fragment, the same page without html, head and body.
#include "html/html_writer.h"

#include <algorithm>
#include <memory>
#include <string>

#include "ebase/bstring.h"
#include "ebase/tq_text.h"
#include "html/html_image.h"
#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "mime/mime_enc.h"
#include "mime/own_folder.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"

namespace {

// The stream's text after its mark (and, for a fragment, a leading line end), handed over
// rather than copied: a large page is held once.
uint16_t* TakeText(CHtmlOutputStream& stream, bool dropLeadingLineEnd)
{
    const uint16_t* text = stream.text();
    int from = 1;  // the mark
    if (dropLeadingLineEnd && stream.length() >= from + 2 && text[from] == '\r' && text[from + 1] == '\n') {
        from += 2;
    }
    return stream.detachText(from);
}

// The save's picture folder, removed with its files however the save ends.
class SaveFolder {
public:
    SaveFolder() : path_(MakeOwnTemporaryFolder("html-save")) {}
    ~SaveFolder() { RemoveOwnTemporaryFolder(path_); }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

int WriteThroughDispatch(FennikDoc& doc, const BString& target, const void*)
{
    const char* path = target.latin1();
    if (path == nullptr || *path == '\0') {
        return 0;
    }
    const std::string name = path;
    CHtmlWriter writer;
    return writer.save(name.c_str(), &doc, nullptr);
}

// Raised while a copy is written: pictures go to the clipboard folder, whatever unwinds.
class ClipboardMode {
public:
    ClipboardMode() { CHtmlImage::clipboardMode() = true; }
    ~ClipboardMode() { CHtmlImage::clipboardMode() = false; }
    ClipboardMode(const ClipboardMode&) = delete;
    ClipboardMode& operator=(const ClipboardMode&) = delete;
};

}  // namespace

int CHtmlWriter::save(const char* path, FennikDoc* doc, CLineList* lines)
{
    if (path == nullptr || doc == nullptr) {
        return 0;
    }
    html_save_progress::Start();
    SaveFolder folder;
    if (folder.path().empty()) {
        return 0;
    }
    // The page's own name: its pictures are named after it, inside the save's folder.
    const std::string root = folder.path() + "/temp.html";
    auto page = std::make_unique<CHtmlPage>();
    page->m_imageFolder = folder.path().c_str();
    html_save_progress::RaiseTo(20);
    if (page->encodeContent(doc, root.c_str(), lines, nullptr) == 0) {
        return 0;
    }
    html_save_progress::RaiseTo(40);
    if (page->m_nParagraphCount == 0) {
        return 0;
    }
    CHtmlOutputStream stream;
    stream.writeUnit(0xFEFF);
    page->saveHtml(&stream, doc, page.get(), nullptr);
    uint16_t* text = TakeText(stream, false);
    if (text == nullptr) {
        return 0;
    }
    CSavedFileList files;
    files += page->m_savedFiles;
    page->m_savedFiles.Empty();
    html_save_progress::RaiseTo(60);
    CMimeEnc encoder;
    const int written = encoder.makeMimeMemory(path, text, &files);
    html_save_progress::RaiseTo(written != 0 ? 100 : 80);
    // The archive's answer is the save's: a file that was not written is never reported saved.
    return written;
}

uint16_t* CHtmlWriter::GetHtmlText(FennikDoc* doc, CLineList* lines, CFrameList* frames)
{
    if (doc == nullptr) {
        return nullptr;
    }
    html_save_progress::Start();
    // One clipboard folder a copy, taken before the first picture; pictures go there while
    // the copy is written.
    char folder[sizeof(AppStatic().clipboardFolder)] = {};
    if (TqGetClipboardPath(folder) == 0 || folder[0] == '\0') {
        return nullptr;
    }
    std::copy(std::begin(folder), std::end(folder), std::begin(AppStatic().clipboardFolder));
    const ClipboardMode clipboard;
    auto page = std::make_unique<CHtmlPage>();
    page->m_bClipboard = 1;
    html_save_progress::RaiseTo(20);
    if (page->encodeContent(doc, "", lines, frames) == 0) {
        return nullptr;
    }
    html_save_progress::RaiseTo(40);
    CHtmlOutputStream stream;
    stream.writeUnit(0xFEFF);
    if (CHtmlPage::hasLinkToTop(*doc)) {
        stream.writeHtml("\r\n<a name=\"_top\"></a>");
    }
    page->saveChildren(&stream, doc, page.get(), nullptr);
    uint16_t* fragment = TakeText(stream, true);
    html_save_progress::RaiseTo(100);
    return fragment;
}

void RegisterHtmlWriter() { FennikDoc::registerWriter(FennikDoc::kSaveHtml, WriteThroughDispatch); }

namespace html_save_progress {

namespace {
constexpr int32_t kTotal = 100;
}  // namespace

void Start()
{
    g_FennikThreadAtom.progressTotal = kTotal;
    g_FennikThreadAtom.progressDone = 1;
    FennikThreadYield(Tqcontext);
}

void RaiseTo(int percent)
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    const int32_t step = static_cast<int32_t>(int64_t{status.progressTotal} * std::clamp(percent, 0, 100) / 100);
    status.progressDone = std::max(status.progressDone, step);
    FennikThreadYield(Tqcontext);
}

}  // namespace html_save_progress
