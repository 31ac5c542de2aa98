// The HTML slot of the import dispatch: a page (or a web archive's root page, its parts
// decoded into memory) loaded into its tree, then converted a screenful at a time until
// the pages asked for are there.
#include "html/html_reader.h"
#include "html/html_reader_steps.h"

#include <memory>
#include <new>
#include <vector>

#include "html/html_loader.h"
#include "html/html_page.h"
#include "mime/mime_dec.h"
#include "mime/mime_part.h"
#include "mime/saved_file.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kOutOfMemory = -1;
constexpr int32_t kNotValidFile = -4;
constexpr int32_t kReadFailure = CMimeDec::kReadFailure;
constexpr int32_t kWebArchive = 14;

// A break after the last block would only end the text with an empty page.
void EndWithoutPageBreak(FennikDoc& doc)
{
    CLine* last = CTextProc::getLastBasicLineOfDoc(&doc);
    CCharSet* end = last != nullptr ? last->getLastLink() : nullptr;
    if (end != nullptr && end->isPageBreak()) {
        *end = CCharSet(10, end->attrId, CCharSet::kText, 0);
    }
}

// A page that gave no tree: malformed unless the loader said why.
void FailParse(FennikDoc& doc)
{
    if (doc.resultCode == 1) {
        doc.resultCode = kNotValidFile;
    }
}

// The archive read and parsed, its folder kept for as long as the document; null, the
// code in the document, when it cannot be read or has no root page.
std::unique_ptr<CMimeDec> OpenArchive(FennikDoc& doc, const char* path)
{
    auto decoder = std::unique_ptr<CMimeDec>(new (std::nothrow) CMimeDec());
    if (decoder == nullptr) {
        doc.resultCode = kOutOfMemory;
        return nullptr;
    }
    const int opened = path != nullptr ? decoder->SetMhtFile(path) : 0;
    if (!decoder->GetTempDirectory().IsEmpty()) {
        doc.keepTemporaryFolder(static_cast<const char*>(decoder->GetTempDirectory()));
    }
    CHtmlLoader::Step(5);
    if (opened == 0 || decoder->GetRootPart() == nullptr) {
        // The reason the reading left (a missing file, a failed read, memory), else no archive.
        const int32_t reason = g_FennikThreadAtom.errorCode;
        doc.resultCode = opened == 0 && reason < 0 ? reason : kNotValidFile;
        CHtmlLoader::Step(10);
        return nullptr;
    }
    return decoder;
}

// Parts that cannot be decoded or written are left out, as a mail reader leaves them: the
// open goes on, the engine's word as it was, while the root page was saved and memory held
// out; otherwise it fails, saying why.
bool GoesOnAfterSave(FennikDoc& doc, const CMimeDec& decoder, int saved, int32_t wordBefore)
{
    if (saved != 0) {
        return true;
    }
    if (g_FennikThreadAtom.errorCode == kOutOfMemory) {
        doc.resultCode = kOutOfMemory;
        return false;
    }
    if (!decoder.GetRootPart()->IsSaved()) {
        doc.resultCode = kNotValidFile;
        return false;
    }
    g_FennikThreadAtom.errorCode = wordBefore;
    return true;
}

FennikDocReader* MakeHtmlReader() { return new (std::nothrow) CHtmlReader(); }

}  // namespace

void RegisterHtmlReader() { FennikDoc::registerReader(FennikDoc::kReadHtml, MakeHtmlReader); }

CHtmlReader::CHtmlReader() = default;
CHtmlReader::~CHtmlReader() = default;

int CHtmlReader::importFirst(FennikDoc& doc, const BString& name, int)
{
    return doc.docType == kWebArchive ? importMime_Memory(doc, name.latin1()) : importHtml(doc, name.latin1());
}

int CHtmlReader::importMore(FennikDoc& doc, int) { return importOnePageHtml(doc); }

int CHtmlReader::importHtml(FennikDoc& doc, const char* path)
{
    if (path == nullptr || *path == 0 || !MakeLoader(doc)) {
        return 0;
    }
    return LoadPage(doc, path);
}

int CHtmlReader::LoadPage(FennikDoc& doc, const char* path)
{
    doc.setHtmlRoot(path);
    if (loader->loadFromFile(&doc, path) == nullptr) {
        FailParse(doc);
        return FailLoad();
    }
    return FirstPortion(doc);
}

int CHtmlReader::importOnePageHtml(FennikDoc& doc)
{
    // A yield inside would let the viewer draw a line half made.
    FennikAtomicOperation atomic(Tqcontext);
    if (loader == nullptr || loader->page() == nullptr) {
        return 0;
    }
    if (CLine* last = CTextProc::getLastBasicLineOfDoc(&doc)) {
        CHtmlText::setCaretToFrame(&doc, last->getFrame());
    }
    return Portion(doc, 0);
}

int CHtmlReader::importMime_Memory(FennikDoc& doc, const char* path)
{
    std::unique_ptr<CMimeDec> decoder = OpenArchive(doc, path);
    if (decoder == nullptr || !MakeLoader(doc)) {
        return 0;
    }
    htmlTempValues.m_flags[kDecodingMark] = 1;
    const int32_t word = g_FennikThreadAtom.errorCode;
    const int saved = decoder->SaveMemory();
    if (!GoesOnAfterSave(doc, *decoder, saved, word)) {
        return FailLoad();
    }
    const std::vector<unsigned char> root = decoder->GetRootPart()->ReadMemFile();
    loader->setMimeDecoder(decoder.release());
    CHtmlLoader::Step(5);
    if (loader->loadFromBytes(&doc, root.data(), static_cast<int>(root.size())) == nullptr) {
        FailParse(doc);
        return FailLoad();
    }
    CHtmlLoader::Step(10);
    const int result = FirstPortion(doc);
    htmlTempValues.m_flags[kDecodingMark] = 0;
    CHtmlLoader::Step(10);
    return result;
}

int CHtmlReader::importMime_File(FennikDoc& doc, const char* path)
{
    std::unique_ptr<CMimeDec> decoder = OpenArchive(doc, path);
    if (decoder == nullptr || !MakeLoader(doc)) {
        return 0;
    }
    const int32_t word = g_FennikThreadAtom.errorCode;
    const int saved = decoder->SaveFile(nullptr);
    if (!GoesOnAfterSave(doc, *decoder, saved, word)) {
        return FailLoad();
    }
    const CHString root = decoder->GetRootPart()->GetSaveFilePath();
    loader->setMimeDecoder(decoder.release());
    return LoadPage(doc, static_cast<const char*>(root));
}

CHString CHtmlReader::decodeMime(FennikDoc& doc, const char* path)
{
    std::unique_ptr<CMimeDec> decoder = OpenArchive(doc, path);
    if (decoder == nullptr) {
        return CHString();
    }
    const int32_t word = g_FennikThreadAtom.errorCode;
    const int saved = decoder->SaveFile(nullptr);
    if (!GoesOnAfterSave(doc, *decoder, saved, word)) {
        return CHString();
    }
    if (decoder->ConvertHtmlCID(nullptr) == 0) {
        // The saved root page could not be read back or rewritten.
        doc.resultCode = kReadFailure;
        return CHString();
    }
    CHtmlLoader::Step(10);
    return decoder->GetRootPart()->GetSaveFilePath();
}

bool CHtmlReader::MakeLoader(FennikDoc& doc)
{
    loader.reset(new (std::nothrow) CHtmlLoader());
    if (loader == nullptr) {
        doc.resultCode = kOutOfMemory;
        return false;
    }
    return true;
}

int CHtmlReader::FailLoad()
{
    htmlTempValues.m_flags[kDecodingMark] = 0;
    loader.reset();
    return 0;
}

// The page is one long web page, read a screenful at a time.
int CHtmlReader::FirstPortion(FennikDoc& doc)
{
    if (doc.isWebLayout()) {
        doc.cmdEngine.wrapToWindow(1);
    } else {
        doc.cmdEngine.changeEditPageMode(1, 0, 0);
    }
    return Portion(doc, 1);
}

// One screenful converted; the converted children go, or with the last of them the empty
// paragraph the last block left, and the reader is done.
int CHtmlReader::Portion(FennikDoc& doc, int first)
{
    CHtmlPage& page = *loader->page();
    page.m_nConverted = 0;
    doc.increasePageHgtWidForHTML(first);
    if (page.decodeToDoc(&doc) == 0) {
        doc.resultCode = kOutOfMemory;
        return 0;
    }
    if (page.m_nConverted < page.getSize()) {
        page.clear(page.m_nConverted);
    } else {
        CLine* last = CTextProc::getLastBasicLineOfDoc(&doc);
        CTextProc::removeLastCR(&doc, last != nullptr ? last->getFrame() : nullptr);
        EndWithoutPageBreak(doc);
        doc.setLoadFlag(FennikDoc::kFullyLoaded, true);
        page.clear();
    }
    doc.checkPageWidthForHTML(first);
    return 1;
}
