#include "wordproc/fennik_doc.h"

#include "rt/mem_pool.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "graphics/brgn2.h"
#include "wordproc/app_config.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/frame_list.h"
#include "wordproc/frame.h"
#include "wordproc/caret.h"
#include "wordproc/text_proc.h"
#include "wordproc/txt_filter.h"

FennikDoc* theDOvizDoc = nullptr;

namespace {

int gInitCounter = 0;

// False when the array is left without its first page.
bool ResetArray(CPageArray& array)
{
    array.deleteAll();
    // A page the array cannot take is the caller's to free, also when the engine stops
    // while the array grows.
    std::unique_ptr<CPage> page(new CPage(&array));
    if (page == nullptr || !page->complete() || array.Add(page.get()) == 0) {
        return false;
    }
    page.release();
    return true;
}

}  // namespace

FennikDoc::FennikDoc() : masterPages(this), bodyPages(this), webPages(this)
{
    theDOvizDoc = this;
    cmdEngine.setDocument(this);
    tableEngine.cmdEngine = &cmdEngine;
    invalidArea = BRect(0, 0, 0, 0);
}

FennikDoc::~FennikDoc()
{
    TqFree(tileBitmap);
    delete scrollClipRegion;
    DeleteHtmlImageLoader();
    releaseImporters();
    releasePackage();
    // Frames give their ids back as they go, so they go while the id table is alive: those
    // the history holds (a table taken out by an undo) too.
    undoEngine.resetUndoData();
    frameSet.removeAll(0);
    webPages.deleteAll();
    bodyPages.deleteAll();
    masterPages.deleteAll();
    frameList.removeAll();
    masterFrameList.removeAll();
    removeTemporaryFolders();
}

void FennikDoc::keepTemporaryFolder(const std::string& path)
{
    if (!path.empty()) {
        temporaryFolders.push_back(path);
    }
}

// The files first, then the folder: a folder is only removed once empty.
void FennikDoc::removeTemporaryFolders()
{
    for (const std::string& folder : temporaryFolders) {
        if (DIR* dir = opendir(folder.c_str()); dir != nullptr) {
            while (const dirent* entry = readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                    unlink((folder + "/" + entry->d_name).c_str());
                }
            }
            closedir(dir);
        }
        rmdir(folder.c_str());
    }
    temporaryFolders.clear();
}

bool FennikDoc::ClearAll(int)
{
    releaseImporters();
    // Records point into the text that goes now.
    undoEngine.resetUndoData();
    cmdEngine.caret.init();
    // Its marking names frames of the pages that go now.
    tableEngine.init();
    frameSet.removeAll(0);
    layoutPlaceholders.clear();
    // Each array gets its first page, and each table its first entry, even when one before
    // could not: the document is whole again only if all of them did.
    const bool master = ResetArray(masterPages);
    const bool body = ResetArray(bodyPages);
    const bool web = ResetArray(webPages);
    const bool numbered = pagination.init() != 0;
    fontArray.init();
    paraAttArray.init();
    textAttArray.init();
    const bool tables = fontArray.count() > 0 && paraAttArray.count() > 0 && textAttArray.count() > 0;
    typesetInfo.init();
    pageFurniture.clear();
    frameList.removeAll();
    masterFrameList.removeAll();
    removeTemporaryFolders();
    return master && body && web && numbered && tables;
}

void FennikDoc::Init(int type, int16_t status, int usePageSetup, int htmlMode, int)
{
    importStatus = status;
    masterPages.m_pDoc = bodyPages.m_pDoc = webPages.m_pDoc = this;
    masterPages.clearApplyMasterInfo();
    backgroundColor = -1;
    docSerial = ++gInitCounter;
    tileZoom = 100;
    viewFlags = docFlags = stateFlags = 0;
    typography = 0;
    arrangeFromPage = 0;
    frameIdCounter = 0;
    resultCode = 1;
    bool slide = type == 11 || type == 20;
    if (slide) {
        docType = type;
        docFlags |= kSlideDoc;
    }
    initDocument(slide ? 1 : 0, usePageSetup, htmlMode);
    importedUpTo = 0;
    loadFlags = kAllArranged | kBackgroundDone;
    drawFlags &= static_cast<uint8_t>(~(kModified | 0x4));
    if (!isSlideDoc()) {
        slideWidth = slideHeight = 0;
    }
    importPageMap.RemoveAll();
}

CFrame* FennikDoc::initDocument(int slide, int usePageSetup, int htmlMode)
{
    CPage* body = bodyPages.getPage(1);
    CPage* master = masterPages.getPage(1);
    CPage* web = webPages.getPage(1);
    if (body == nullptr || master == nullptr || web == nullptr || g_pAppConfig == nullptr) {
        return nullptr;
    }
    cmdEngine.init(0);
    cmdEngine.htmlEngineMode = htmlMode;
    cmdEngine.setDocument(this);
    const CAppConfig& config = *g_pAppConfig;
    bool keepsOwnSetup =
        docType == 2 || docType == 3 || docType == 5 || docType == 11 || docType == 15 || docType == 20;
    if (usePageSetup != 0 || !keepsOwnSetup) {
        pagination = config.pagination;
        body->m_paper = config.paper;
        drawFlags |= kPageSetupFromConfig;
        if (slide != 0) {
            body->m_paper.m_nWidth = slideWidth = 14425;
            body->m_paper.m_nHeight = slideHeight = 10819;
        }
        bool mirroredFirst = pagination.m_nFirstFace == 1;
        body->m_column.copyFromEnv(mirroredFirst ? 1 : 2);
        body->initHeaderFooter();
        master->m_paper = body->m_paper;
        master->m_column.copyFromEnv(pagination.m_bFaces != 0 && mirroredFirst ? 1 : 2);
        master->initHeaderFooter();
    }
    if (slide == 0) {
        web->m_paper = config.paper;
        web->m_paper.m_nHeight = kWebPageHeight;
        web->m_column.copyFromEnv(2);
        web->m_column.initForWebPage(&web->m_paper, 113, 113, 113, 113);
    }
    textAttArray.defaultAttr = config.defaultText;
    paraAttArray.defaultAttr = config.defaultPara;
    if (!config.defaultFaceName.isEmpty() && g_pSysFontInfo != nullptr) {
        CFontEx font;
        font = *g_pSysFontInfo->getLogFontEx(nullptr);
        font.setFaceName(MjBaseFont);
        uint16_t id = static_cast<uint16_t>(fontArray.getFontID(font));
        textAttArray.defaultAttr.hanFontId = textAttArray.defaultAttr.engFontId = id;
    }
    if (config.engine.prohibitSwitch != 0) {
        viewFlags |= kProhibit;
    }
    if (config.engine.pullSymbolsSwitch != 0) {
        docFlags |= kLinePull;
    }
    bool defaultFrames = (usePageSetup != 0 && slide == 0) || !(keepsOwnSetup || docType == 7);
    if (defaultFrames) {
        CTextProc::createDefaultBasicFrame(this, body);
        cmdEngine.hasTextFrame = 1;
        CTextProc::createDefaultBasicFrame(this, master);
    }
    CFrame* webFrame = CTextProc::createDefaultBasicFrame(this, web);
    cmdEngine.setViewerSize(body->m_paper.m_nWidth + 240, body->m_paper.m_nHeight + 240);
    return webFrame;
}

int FennikDoc::doNewDoc(void*, int type, int)
{
    docType = type;
    Init(type, -1, 1, 0, 1);
    if (type == 3 || type == 15) {
        docFlags |= kWordOrigin;
    }
    if (type == 11 || type == 20) {
        docFlags |= kSlideDoc;
    }
    return 1;
}

CPageArray& FennikDoc::getEditingPageArray()
{
    if (isWebLayout()) {
        return webPages;
    }
    return (viewFlags & kMasterEditing) != 0 ? masterPages : bodyPages;
}

CLine* FennikDoc::getFirstLine()
{
    CPageArray& array = getEditingPageArray();
    for (int i = 1; i <= static_cast<int>(array.count()); ++i) {
        if (CLine* line = array.getPage(i)->getFirstLine()) {
            return line;
        }
    }
    return nullptr;
}

CLine* FennikDoc::getLastLine()
{
    // Pages a change emptied may trail the text, as many as it took: the text ends on the
    // last page that holds a line.
    CPageArray& array = getEditingPageArray();
    for (int i = static_cast<int>(array.count()); i >= 1; --i) {
        if (CLine* line = array.getPage(i)->getLastLine()) {
            return line;
        }
    }
    return nullptr;
}

CLine* FennikDoc::getFirstLineOfNormalPage() const
{
    for (int i = 1; i <= static_cast<int>(bodyPages.count()); ++i) {
        if (CLine* line = bodyPages.getPage(i)->getFirstLine()) {
            return line;
        }
    }
    return nullptr;
}

void FennikDoc::setHtmlRoot(const char* p)
{
    if (p == nullptr) {
        return;
    }
    std::string s(p);
    for (char& c : s) {
        c = c == '\\' ? '/' : c;
    }
    size_t slash = s.rfind('/');
    s = slash == std::string::npos ? s + "/" : s.substr(0, slash + 1);
    htmlRoot = BString(s.c_str());
}

BString FennikDoc::getNameFromDoc()
{
    std::u16string text;
    CLine* first = getFirstLine();
    for (int i = 0; first != nullptr && i < first->getCharNum(); ++i) {
        const CCharSet* c = first->getCharSet(i);
        if (c->isTextLink() && c->code != 10) {
            text.push_back(static_cast<char16_t>(c->code));
        }
    }
    // White space simplified: runs become one blank, ends trimmed.
    std::u16string simple;
    for (char16_t u : text) {
        bool white = u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == 11 || u == 12;
        if (white) {
            if (!simple.empty() && simple.back() != u' ') {
                simple.push_back(u' ');
            }
        } else {
            simple.push_back(u);
        }
    }
    while (!simple.empty() && simple.back() == u' ') {
        simple.pop_back();
    }
    size_t dots = 0;
    while (dots < simple.size() && simple[dots] == u'.') {
        ++dots;
    }
    simple.erase(0, dots);
    for (char16_t& u : simple) {
        u = u == u'/' || u == u' ' ? u'_' : u;
    }
    if (simple.size() > 12) {
        simple.resize(12);
    }
    if (simple.empty()) {
        return BString("Untitled");
    }
    return BString(reinterpret_cast<const BChar*>(simple.data()), static_cast<uint32_t>(simple.size()));
}

void FennikDoc::setWraptoWindow(bool on)
{
    viewFlags = static_cast<uint8_t>(on ? viewFlags | kWrapToWindow : viewFlags & ~kWrapToWindow);
}

void FennikDoc::setModifiedFlag(int on)
{
    if (on == 1) {
        stateFlags |= kChanged;
        // The page of what is being edited changed: its thumbnail is made again when next
        // asked for. Marked in the word editor too, where a typed page once kept the
        // thumbnail of the page it had been.
        const CCaret& caret = cmdEngine.caret;
        const CFrame* edited =
            caret.status != CCaret::kNone && caret.frame != nullptr ? caret.frame : frameSet.getFirstFrame();
        if (edited != nullptr && edited->m_pPage != nullptr) {
            edited->m_pPage->setModifiedFlag(1);
        }
    }
    drawFlags = static_cast<uint8_t>(on != 0 ? drawFlags | kModified : drawFlags & ~kModified);
}

int FennikDoc::getDrawPageNum(int n)
{
    if ((viewFlags & kMasterEditing) != 0) {
        return n;
    }
    int total = static_cast<int>(bodyPages.count());
    return n >= 1 && n <= total ? pagination.getDrawPageNum(n, total) : 0;
}

int FennikDoc::GetDocumentSizeforViewer(bool, int32_t& width, int32_t& height) const
{
    width = cmdEngine.viewerWidth;
    height = cmdEngine.viewerHeight;
    return 1;
}

void FennikDoc::initImportPageNumInfo(int n)
{
    importPageMap.RemoveAll();
    if (n > 0 && importPageMap.resize(static_cast<uint32_t>(n)) != 0) {
        for (int i = 0; i < n; ++i) {
            importPageMap[i] = static_cast<uint32_t>(i + 1);
        }
    }
}

void FennikDoc::updateImportPageNumInfo(uint32_t from, int delta)
{
    for (uint32_t i = 0; i < importPageMap.count(); ++i) {
        if (importPageMap[i] >= from) {
            importPageMap[i] = static_cast<uint32_t>(static_cast<int64_t>(importPageMap[i]) + delta);
        }
    }
}

int FennikDoc::getRealImportPageNumInfo(int n) const
{
    for (uint32_t i = 0; i < importPageMap.count(); ++i) {
        if (importPageMap[i] == static_cast<uint32_t>(n)) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

int FennikDoc::getFirstAppealImportPageNumInfo(uint32_t v) const
{
    for (uint32_t i = 0; i < importPageMap.count(); ++i) {
        if (importPageMap[i] >= v) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

uint32_t FennikDoc::getImportPageNumInfo(int i) const
{
    return i >= 0 && static_cast<uint32_t>(i) < importPageMap.count() ? importPageMap[i] : 0;
}

void FennikDoc::setImportPageNumInfo(int i, uint32_t v)
{
    if (i >= 1 && static_cast<uint32_t>(i) <= importPageMap.count()) {
        importPageMap[i - 1] = v;
    }
}

uint32_t FennikDoc::assignFrameId(CFrame* frame)
{
    if (frame == nullptr || idsInUse >= kMaxFrameId) {
        return 0;
    }
    if (usedFrameIds.count() == 0 && usedFrameIds.resize((kMaxFrameId + 1) / 32) == 0) {
        return 0;
    }
    // From the id after the last one given, wrapping over 1 to 65535: freed ids come back.
    uint32_t id = frameIdCounter;
    for (uint32_t tries = 0; tries < kMaxFrameId; ++tries) {
        id = id >= kMaxFrameId ? 1 : id + 1;
        uint32_t& word = usedFrameIds[id / 32];
        if ((word & (1u << (id % 32))) == 0) {
            word |= 1u << (id % 32);
            ++idsInUse;
            frameIdCounter = id;
            frame->m_nID = static_cast<int32_t>(id);
            frame->m_nOrgID = frame->m_nID;
            frame->m_bOwnsId = true;
            return id;
        }
    }
    return 0;
}

CImageObject* FennikDoc::createImgObject()
{
    std::unique_ptr<CImageObject> picture(new CImageObject());
    if (picture == nullptr || assignFrameId(picture.get()) == 0) {
        return nullptr;
    }
    return picture.release();
}

void FennikDoc::releaseFrameId(int32_t id)
{
    if (id <= 0 || static_cast<uint32_t>(id) > kMaxFrameId || usedFrameIds.count() == 0) {
        return;
    }
    uint32_t& word = usedFrameIds[static_cast<uint32_t>(id) / 32];
    uint32_t bit = 1u << (static_cast<uint32_t>(id) % 32);
    if ((word & bit) != 0) {
        word &= ~bit;
        --idsInUse;
    }
}
