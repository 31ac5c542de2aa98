#include "wordproc/kdw_export.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "rt/engine_context.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/app_static.h"
#include "wordproc/field.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/viewer_request.h"

namespace {

// A request the heap refused since `fatalBefore` was read: the layout or a record it cut
// short leaves pages that are not the document's.
bool RefusedSince(int fatalBefore) { return Tqcontext.fatalErrorPending != 0 && fatalBefore == 0; }

// The whole-document composer keeps its fonts and formats across a reset; a save that found
// the previous save's would write records (a bold font no longer in the text) that belong to
// another state of the document.
void ForgetSharedRecords(KDWDoc& doc)
{
    doc.FontReSize(0);
    for (uint32_t i = 0; i < doc.formats.count(); ++i) {
        KDWDelete(doc.formats[i]);
    }
    doc.FormatReSize(0);
}

constexpr int32_t kUnicodeCodePage = 1200;
constexpr int32_t kViewerResolution = 96;
constexpr int16_t kFormatValue = 4095;
constexpr int8_t kGraphRect = 1;
constexpr int8_t kGraphEllipse = 3;
constexpr int8_t kGraphLine = 20;

bool IsHtmlPageType(int type) { return type == 1 || type == 14 || type == 17; }

bool KeepsCodePage(int type) { return type == 3 || type == 13 || type == 15; }

constexpr uint8_t kHidden = 0x08;      // frame flag byte 2
constexpr uint8_t kLeftOut = 0x80;     // frame flag byte 3: not exported with the page's objects
constexpr uint8_t kBehindText = 0x02;  // frame flag byte 0

bool IsHidden(const CFrame* frame) { return (frame->m_flags[2] & kHidden) != 0; }

// A slide's background: the first shown frame of its own list that is not its notes.
CFrame* FirstVisible(const CFrameList* list)
{
    for (CFrame* f = list != nullptr ? list->getFirst() : nullptr; f != nullptr; f = list->getNext(f)) {
        if (!IsHidden(f) && f->m_nType != CFrame::kSlideNotes) {
            return f;
        }
    }
    return nullptr;
}

// A floating object of the page on the asked side of the text.
bool Floats(const CFrame* frame, const CPage* page, int behind)
{
    const bool isBehind = (frame->m_flags[0] & kBehindText) != 0;
    return frame->m_pPage == page && !frame->isInline() && !IsHidden(frame) && isBehind == (behind != 0);
}

bool HasPageColour(int32_t colour) { return colour != 0xFFFFFF && colour != -1; }

// The lines of a frame laid out once, when its lines-arranged flag is still clear.
void ArrangeFrameOnce(FennikDoc* doc, CFrame* frame)
{
    constexpr uint8_t kLinesArranged = 0x40;
    if ((frame->m_flags[1] & kLinesArranged) != 0) {
        return;
    }
    CLine* first = frame->getFirstLine();
    if (frame->m_nType == CFrame::kNote) {
        // The footnote layout sized the frame to its notes: its lines stay in it.
        CTextProc::arrangeOnlyOneFrame(doc, frame);
    } else if (first != nullptr && frame->m_nType == CFrame::kBasic) {
        // Body lines the load laid out stand: laid out again, a page's frame would take back
        // what the keep rules carried on, and the rules carry it on again over later pages.
        doc->ChkArrangeLines(first, frame->getLastLine(), 1);
    } else if (first != nullptr) {
        CTextProc::arrangeMarkingLines(doc, first, frame->getLastLine());
    }
    frame->m_flags[1] |= kLinesArranged;
}

// The written file's bytes on the storage before it may replace the one the user had: a
// power cut after the rename must find the new file whole, never an empty one.
bool SyncWritten(const std::string& path)
{
    TqFILE* file = TqFileOpen(path.c_str(), "rb", 0);
    if (file == nullptr) {
        return false;
    }
    const bool synced = TqFileSync(file) == 0;
    return TqFileClose(file) == 0 && synced;
}

}  // namespace

int CKDWExport::GetHyperLinkIndex(const CFieldHyper* field)
{
    constexpr int8_t kAddressLink = 5;
    constexpr int8_t kEmailLink = 9;
    if (field == nullptr || field->kind != CField::kHyperlink ||
        (field->linkType != CFieldHyper::kAddress && field->linkType != CFieldHyper::kEmail)) {
        return -1;
    }
    KDWDoc* doc = TargetDoc();
    const BString target = field->getTarget();
    int16_t index = -1;
    if (doc != nullptr &&
        AddSharedHyperLink(*doc, index, target, static_cast<int16_t>(target.length()),
                           field->linkType == CFieldHyper::kAddress ? kAddressLink : kEmailLink, 0) != nullptr) {
        return index;
    }
    // Past the most links a page can name, the text stays and only its link is left out.
    if (doc == nullptr || doc->hyperlinks.count() < kKDWLargestLinkCount) {
        RecordLost();
    }
    return -1;
}

int CKDWExport::GetHyperLinkIndex(const CFrame* frame)
{
    return theDOvizDoc != nullptr ? GetHyperLinkIndex(theDOvizDoc->fieldArray.getFieldOfFrame(frame)) : -1;
}

void CKDWExport::Init()
{
    docType = 0;
    codePage = 0;
    currentPage = 0;
    perPageFlag = 0;
    masterDone = 0;
    paragraphOpen = 0;
    lostRecords = 0;
    currentField = nullptr;
}

void CKDWExport::Reset()
{
    if (perPageFlag != 0) {
        xse_.freeXSeData();
        perPageFlag = 0;
    } else {
        composer_.doc.Reset();
        ForgetSharedRecords(composer_.doc);
    }
    codePage = 0;
    currentPage = 0;
    masterDone = 0;
    lostRecords = 0;
}

KDWDoc* CKDWExport::TargetDoc() { return perPageFlag != 0 ? xse_.getDoc() : &composer_.doc; }

int CKDWExport::SetExportInit(int type, int perPage)
{
    if (!KeepsCodePage(type)) {
        codePage = kUnicodeCodePage;
    }
    if (theDOvizDoc == nullptr || theDOvizDoc->getEditingTotalPage() == 0) {
        return 0;
    }
    perPageFlag = static_cast<uint8_t>(perPage != 0 ? 1 : 0);
    lostRecords = 0;
    return 1;
}

void CKDWExport::SetDocInfo(int unicode, int type)
{
    docType = static_cast<int8_t>(type);
    KDWDoc* doc = TargetDoc();
    if (doc == nullptr) {
        return;
    }
    doc->property.type = static_cast<int8_t>(type);
    doc->property.pageCount = theDOvizDoc != nullptr ? theDOvizDoc->getEditingTotalPage() : 0;
    doc->property.resolution = kViewerResolution;
    doc->property.charsetName = unicode != 0 ? "UNICODE" : "KSC-5601";
}

void CKDWExport::SetPageNumInfo(KDWDoc* doc)
{
    if (doc != nullptr && theDOvizDoc != nullptr) {
        doc->property.pageCount = theDOvizDoc->getEditingTotalPage();
    }
}

void CKDWExport::SetPageNumInfo() { SetPageNumInfo(TargetDoc()); }

void CKDWExport::RearrangeDoc()
{
    if (theDOvizDoc != nullptr && theDOvizDoc->getFirstLine() != nullptr) {
        CTextProc::arrangeMarkingLines(theDOvizDoc, theDOvizDoc->getFirstLine(), nullptr);
    }
}

int CKDWExport::DoPageSaveFile(int type, int n, ViewerPageRequest* request, int onlySize, int editorMode)
{
    if (request == nullptr || xse_.createXSeData() == 0) {
        return 0;
    }
    auto refuse = [&] {
        xse_.freeXSeData();
        perPageFlag = 0;
        return 0;
    };
    if (SetExportInit(type, 1) == 0) {
        return refuse();
    }
    SetDocInfo(1, type);
    const int pages = theDOvizDoc->getEditingTotalPage();
    CPage* page = theDOvizDoc->getEditingPage(n == INT_MAX ? pages : n);
    if (SetPage(xse_.getPage(), page, 0, editorMode, onlySize) == 0) {
        return refuse();
    }
    request->document = xse_.getDoc();
    request->masterPage = nullptr;
    request->page = xse_.getPage();
    if (!IsHtmlPageType(type)) {
        xse_.clearXSeData();
    }
    return 1;
}

int CKDWExport::DoNextPageSaveFileForHtml(KDWPage* shown, int editorMode)
{
    if (shown == nullptr || shown != xse_.getPage() || theDOvizDoc == nullptr) {
        return 0;
    }
    return SetPage(shown, theDOvizDoc->getEditingPage(1), 0, editorMode, 0);
}

int CKDWExport::DoSaveFile(const BString& path, int type, int writeEachPage, int noMaster)
{
    // Written beside the target and moved over it only once every byte is there. The names
    // are fixed first: a name the heap could not make must never turn the temporary's
    // removal into the target's.
    BString temporary = path;
    temporary += BString(".qbk");
    const char* targetName = path.latin1();
    const char* temporaryName = temporary.latin1();
    if (targetName == nullptr || temporaryName == nullptr ||
        std::strlen(temporaryName) != std::strlen(targetName) + 4) {
        return 0;
    }
    const std::string target = targetName;
    const std::string temporaryFile = temporaryName;
    // A text still arriving from its file is saved whole or not at all.
    if (theDOvizDoc == nullptr || !theDOvizDoc->importRestOfText() || SetExportInit(type, 0) == 0) {
        return 0;
    }
    const int fatalBefore = Tqcontext.fatalErrorPending;
    RearrangeDoc();
    SetDocInfo(1, type);
    SetMasterPage(noMaster);
    int written = lostRecords == 0 && !RefusedSince(fatalBefore) ? 1 : 0;
    // The document record counts the pages as they stand at each write: a reader shows none
    // past its count, and the loop below makes pages the count taken above never saw.
    const auto writeStream = [&] {
        SetPageNumInfo();
        return composer_.Write(temporary, -1);
    };
    // Counted at every page: laying out a page's frames sends what they cannot hold on to
    // pages that are only made then.
    for (int n = 1; n <= theDOvizDoc->getEditingTotalPage() && written != 0; ++n) {
        KDWPage* viewerPage = composer_.AddPage();
        if (viewerPage == nullptr || SetPage(viewerPage, theDOvizDoc->getEditingPage(n), noMaster, 0, 0) == 0) {
            written = 0;
            break;
        }
        if (writeEachPage != 0) {
            written = writeStream();
            if (written == 0) {
                break;
            }
        }
    }
    if (writeEachPage == 0 && written != 0) {
        written = writeStream();
    }
    if (RefusedSince(fatalBefore)) {
        written = 0;
    }
    Reset();
    if (written == 0 || !SyncWritten(temporaryFile) || TqFileRename(temporaryFile.c_str(), target.c_str()) != 0) {
        TqFileRemove(temporaryFile.c_str());
        return 0;
    }
    // A cut before the folder is on the storage finds the old file or the new one, each
    // whole: the save has taken place either way.
    TqSyncFolderOf(target.c_str());
    return 1;
}

void CKDWExport::SetMasterPage(int noMaster)
{
    masterDone = 1;
    FennikDoc* doc = theDOvizDoc;
    if (noMaster != 0 || doc == nullptr || !HasPageColour(doc->backgroundColor)) {
        return;
    }
    CPage* first = doc->getEditingPage(1);
    if (first == nullptr) {
        return;
    }
    KDWPage* master = KDWNew<KDWPage>();
    if (master == nullptr) {
        RecordLost();
        return;
    }
    if (perPageFlag != 0) {
        xse_.setMasterpage(master);
    } else if (composer_.doc.AddMasterPage(master) == nullptr) {
        KDWDelete(master);
        RecordLost();
        return;
    }
    SetDrawRect(master, 0, 0, first->m_paper.m_nWidth, first->m_paper.m_nHeight, 0, 1, 0, -1, doc->backgroundColor);
}

int CKDWExport::SetPage(KDWPage* viewerPage, CPage* page, int sizeOnly, int editorMode, int onlySize)
{
    FennikDoc* doc = theDOvizDoc;
    if (viewerPage == nullptr || page == nullptr || doc == nullptr) {
        return 0;
    }
    const uint32_t lostBefore = lostRecords;
    const int fatalBefore = Tqcontext.fatalErrorPending;
    viewerPage->property.width = page->m_paper.m_nWidth;
    // The endless page never shorter than its fixed height; grown, as tall as its text.
    viewerPage->property.height =
        doc->isWebLayout() ? std::max(FennikDoc::kWebPageHeight, page->m_paper.m_nHeight) : page->m_paper.m_nHeight;
    if (onlySize == 1 && !doc->isSlideDoc()) {
        return 1;
    }
    CPage* master = page->appliesMaster() ? page->getMstPage(doc) : nullptr;
    if (!doc->isHwpLayout() || master != nullptr) {
        viewerPage->property.backColor = doc->backgroundColor;
    }
    doc->ChkArrangeForSpecialFrameList(page);
    if (sizeOnly != 0) {
        return 1;
    }
    currentPage = page->m_nPageNum;
    if (editorMode != 0) {
        return 1;
    }
    AppStatic().drawingMaster = 0;
    bool background = false;
    if (doc->isSlideDoc()) {
        if (CFrame* first = FirstVisible(page->m_pSpecialList); first != nullptr) {
            SetAFrame(viewerPage, page, first);
            background = true;
        }
    }
    SetMasterObjects(viewerPage, page, background);
    SetPageNum(viewerPage, page);
    SetAFrameList(viewerPage, page, 1);
    if (!doc->isSlideDoc()) {
        // In reading order: a page's text reads its header, its body, then its footer and
        // notes.
        SetTFrameList(viewerPage, page, Specials::kHeaders);
        SetBasicFrameList(viewerPage, page);
        SetColumnLine(viewerPage, page);
        SetTFrameList(viewerPage, page, Specials::kOthers);
    }
    SetAFrameList(viewerPage, page, 0);
    if (doc->isSlideDoc()) {
        if (CFrame* notes = page->getPPTNoteFrame(); notes != nullptr) {
            BString text;
            notes->extractText(text);
            viewerPage->SetSlideNote(text, currentPage);
        }
    }
    return lostRecords == lostBefore && !RefusedSince(fatalBefore) ? 1 : 0;
}

bool CKDWExport::SetMasterObjects(KDWPage* viewerPage, CPage* page, bool background)
{
    FennikDoc* doc = theDOvizDoc;
    CPage* master = page->appliesMaster() ? page->getMstPage(doc) : nullptr;
    if (master == nullptr) {
        return background;
    }
    AppStatic().drawingMaster = 1;
    if ((docType == 11 || docType == 20) && !background) {
        if (CFrame* first = FirstVisible(master->m_pSpecialList); first != nullptr) {
            SetAFrame(viewerPage, master, first);
            background = true;
        }
    }
    CPage* layout = master->appliesMaster() ? master->getMstPage(doc) : nullptr;
    if (layout != nullptr && layout != master && !background) {
        SetTFrameList(viewerPage, layout);
        if (master->showsMasterObjects()) {
            SetMstAFrameList(viewerPage, layout, 0);
        }
    }
    if (page->showsMasterObjects()) {
        SetMstAFrameList(viewerPage, master, 0);
    }
    AppStatic().drawingMaster = 0;
    return background;
}

void CKDWExport::SetBasicFrameList(KDWPage* viewerPage, CPage* page)
{
    if (page->m_pBasicList == nullptr) {
        return;
    }
    for (CFrame* frame = page->m_pBasicList->getFirst(); frame != nullptr; frame = page->m_pBasicList->getNext(frame)) {
        ArrangeFrameOnce(theDOvizDoc, frame);
        SetBasicFrame(viewerPage, page, frame);
        // Endnotes flow after the body's last line: a frame they start carries their separator.
        if (CLine* first = frame->getFirstLine(); first != nullptr && first->m_nNoteNum != 0) {
            SetTypesetLine(viewerPage, page, frame);
        }
    }
}

void CKDWExport::SetTFrameList(KDWPage* viewerPage, CPage* page, Specials which)
{
    if (page->m_pSpecialList == nullptr) {
        return;
    }
    for (CFrame* frame = page->m_pSpecialList->getFirst(); frame != nullptr;
         frame = page->m_pSpecialList->getNext(frame)) {
        const bool header = frame->m_nType == CFrame::kHeader;
        if (IsHidden(frame) || (which == Specials::kHeaders && !header) || (which == Specials::kOthers && header)) {
            continue;
        }
        if (frame->m_nType == CFrame::kTextBox) {
            SetAFrame(viewerPage, page, frame);
        } else if (CLineList* lines = frame->getLineList(); lines != nullptr) {
            // A list handed over without its owner: its lines would find no frame to lie in.
            if (lines->m_pFrame == nullptr) {
                lines->m_pFrame = frame;
            }
            ArrangeFrameOnce(theDOvizDoc, frame);
            SetBasicFrame(viewerPage, page, frame);
            SetTypesetLine(viewerPage, page, frame);
        }
    }
}

void CKDWExport::SetAFrameList(KDWPage* viewerPage, CPage* page, int behind)
{
    FennikDoc* doc = theDOvizDoc;
    CFrameList& list = doc->frameList;
    for (CFrame* frame = list.getFirst(); frame != nullptr; frame = list.getNext(frame)) {
        const bool anchoredHere = frame->m_pAnchorLine == nullptr || frame->m_pAnchorLine->getPage() == page;
        if ((frame->m_flags[3] & kLeftOut) == 0 && anchoredHere && Floats(frame, page, behind)) {
            SetAFrame(viewerPage, page, frame);
        }
    }
}

void CKDWExport::SetMstAFrameList(KDWPage* viewerPage, CPage* masterPage, int behind)
{
    CFrameList& list = theDOvizDoc->masterFrameList;
    for (CFrame* frame = list.getFirst(); frame != nullptr; frame = list.getNext(frame)) {
        if (Floats(frame, masterPage, behind)) {
            SetAFrame(viewerPage, masterPage, frame);
        }
    }
}

void CKDWExport::SetAFrame(KDWPage* viewerPage, CPage* page, CFrame* frame)
{
    const BRect& r = frame->m_rcFrame;
    if (r.bottom < 0 || r.right < 0) {
        return;
    }
    switch (frame->m_nType) {
        case CFrame::kGroup: SetGroupFrame(viewerPage, page, frame); break;
        case CFrame::kTextBox:
            AddKDWTag(viewerPage, nullptr, r.left, r.top, frame->width(), frame->height(), kBoxBegin, 0);
            SetTextFrame(viewerPage, page, frame);
            AddKDWTag(viewerPage, nullptr, r.left, r.top, frame->width(), frame->height(), kBoxEnd, 0);
            break;
        case CFrame::kTable:
            AddKDWTag(viewerPage, nullptr, r.left, r.top, frame->width(), frame->height(), kBoxBegin, 0);
            SetTableFrame(viewerPage, page, frame, 0);
            AddKDWTag(viewerPage, nullptr, r.left, r.top, frame->width(), frame->height(), kBoxEnd, 0);
            break;
        case CFrame::kCell: SetTextFrame(viewerPage, page, frame); break;
        case CFrame::kFooter:
            // On a slide the kind holds a date, footer or slide-number field's box.
            if (theDOvizDoc != nullptr && theDOvizDoc->isSlideDoc()) {
                AddKDWTag(viewerPage, nullptr, r.left, r.top, frame->width(), frame->height(), kBoxBegin, 0);
                SetTextFrame(viewerPage, page, frame);
                AddKDWTag(viewerPage, nullptr, r.left, r.top, frame->width(), frame->height(), kBoxEnd, 0);
            }
            break;
        case CFrame::kLine:
        case CFrame::kRect:
        case CFrame::kEllipse:
        case CFrame::kPoly:
        case CFrame::kArc:
        case CFrame::kPie: SetImageFrame(viewerPage, page, frame, 0); break;
        default: break;
    }
}

void CKDWExport::SetGroupFrame(KDWPage* viewerPage, CPage* page, CFrame* group)
{
    const BRect& r = group->m_rcFrame;
    AddKDWTag(viewerPage, nullptr, r.left, r.top, group->width(), group->height(), kGroupBegin, 0);
    if (CFrameList* children = group->getChildList(); children != nullptr) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            if (child->m_nType == CFrame::kGroup) {
                SetGroupFrame(viewerPage, page, child);
            } else {
                SetAFrame(viewerPage, page, child);
            }
        }
    }
    AddKDWTag(viewerPage, nullptr, r.left, r.top, group->width(), group->height(), kGroupEnd, 0);
}

void CKDWExport::SetTextFrame(KDWPage* viewerPage, CPage* page, CFrame* frame)
{
    if (frame->isPictureFrame() && frame->m_pShape == nullptr && AddKDWImageByMemory(viewerPage, frame, nullptr) != 0) {
        return;
    }
    SetBorder(viewerPage, page, frame);
    ArrangeFrameOnce(theDOvizDoc, frame);
    SetBasicFrame(viewerPage, page, frame);
}

void* CKDWExport::AddRecord(KDWPage* viewerPage, int kind)
{
    void* record = composer_.AddData(viewerPage, kind);
    if (record == nullptr) {
        RecordLost();
    }
    return record;
}

KDWText* CKDWExport::AddRun(KDWTextLine* line)
{
    KDWText* run = KDWNew<KDWText>();
    if (run == nullptr || line->runs.Add(run) == nullptr) {
        KDWDelete(run);
        RecordLost();
        return nullptr;
    }
    return run;
}

bool CKDWExport::AddChar(KDWText* run, uint16_t code)
{
    if (run->chars.Add(KSchar2Uchar(code)) == nullptr) {
        RecordLost();
        return false;
    }
    run->charCount = static_cast<int16_t>(run->chars.count());
    return true;
}

KDWTag* CKDWExport::AddKDWTag(KDWPage* viewerPage, const CParaAtt* para, int32_t x, int32_t y, int32_t width,
                              int32_t height, uint32_t kind, int inlinePicture)
{
    auto* tag = static_cast<KDWTag*>(AddRecord(viewerPage, kKDWTag));
    if (tag == nullptr) {
        return nullptr;
    }
    const bool paragraph = kind == kParagraphBegin || kind == kParagraphEnd;
    tag->x = paragraph ? 0 : x;
    tag->y = paragraph ? 0 : y;
    tag->width = paragraph ? 0 : width;
    tag->height = paragraph ? 0 : height;
    tag->tagKind = kind;
    if (kind == kParagraphBegin && para != nullptr) {
        if (inlinePicture != 0) {
            tag->SetParagraphInfo(para->leftIndent, _TqRect{0, 0, 0, 0}, static_cast<uint8_t>(para->alignment()), 120,
                                  0, 0, 0);
        } else {
            tag->SetParagraphInfo(para->leftIndent, _TqRect{para->rightIndent, 0, para->firstIndent, 0},
                                  static_cast<uint8_t>(para->alignment()), static_cast<int32_t>(para->lineSpace),
                                  para->spaceBefore, para->spaceAfter, para->lineSpaceKind);
        }
    }
    return tag;
}

void CKDWExport::SetGraph(KDWPage* viewerPage, int8_t kind, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint16_t penWidth, int8_t lineStyle, int8_t penType, int32_t lineColor, int32_t fillColor)
{
    KDWDoc* doc = TargetDoc();
    int16_t format = 0;
    if (doc == nullptr || AddSharedFormat(*doc, format, penWidth, lineStyle, penType, GetQColor(lineColor),
                                          GetQColor(fillColor), kFormatValue) == nullptr) {
        RecordLost();
        return;
    }
    auto* graph = static_cast<KDWGraph*>(AddRecord(viewerPage, kKDWGraph));
    if (graph == nullptr) {
        return;
    }
    graph->kind = kind;
    graph->formatId = format;
    graph->x = x;
    graph->y = y;
    graph->width = width;
    graph->height = height;
}

void CKDWExport::SetDrawLine(KDWPage* viewerPage, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color,
                             uint16_t width, int8_t lineStyle, int8_t penType)
{
    if (penType == 0 || color == -1) {
        return;
    }
    if (penType < 1 || penType > 12) {
        penType = 1;
    }
    SetGraph(viewerPage, kGraphLine, x1, y1, x2, y2, width, lineStyle, penType, color, -1);
}

void CKDWExport::SetDrawRect(KDWPage* viewerPage, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             uint16_t width, int8_t lineStyle, int8_t penType, int32_t lineColor, int32_t fillColor,
                             int)
{
    SetGraph(viewerPage, kGraphRect, left, top, right - left, bottom - top, width, lineStyle, penType, lineColor,
             fillColor);
}

void CKDWExport::SetDrawEllipse(KDWPage* viewerPage, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                uint16_t width, int8_t lineStyle, int8_t penType, int32_t lineColor, int32_t fillColor,
                                int)
{
    SetGraph(viewerPage, kGraphEllipse, left, top, right - left, bottom - top, width, lineStyle, penType, lineColor,
             fillColor);
}
