// A slide of the slide model as a page of the editable document: the page with its size,
// master and flags, its frames, its notes, and the presentation's fonts.
#include <algorithm>
#include <memory>
#include <new>

#include "ppt/bwpconv.h"
#include "ppt/ppt_progress.h"
#include "ppt/qbdocument.h"
#include "ppt/qbimporter.h"
#include "ppt/qbslide.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

using namespace bwpconv;

namespace {

constexpr uint32_t kPptxNotesBody = 1;
constexpr uint32_t kNotesBody = 12;
constexpr uint16_t kFollowsObjects = 0x1;
constexpr uint16_t kFollowsScheme = 0x2;
constexpr uint16_t kFollowsBackground = 0x4;

// The frames of the document's list standing on the page go with it.
void DeleteFramesOf(CFrameList& list, const CPage* page)
{
    CFrame* frame = list.getFirst();
    while (frame != nullptr) {
        CFrame* next = list.getNext(frame);
        if (frame->m_pPage == page) {
            list.remove(frame);
        }
        frame = next;
    }
}

uint32_t PageFlags(const QbSlide& slide)
{
    const uint16_t f = slide.slideFlags;
    uint32_t flags = (f & (kFollowsObjects | kFollowsScheme | kFollowsBackground)) != 0 ? CPage::kAppliesMaster : 0;
    flags |= (f & kFollowsObjects) != 0 ? CPage::kShowsMasterObjects : 0;
    flags |= (f & kFollowsScheme) != 0 ? CPage::kFollowsMasterColours : 0;
    flags |= (f & kFollowsBackground) != 0 ? CPage::kFollowsMasterBackground : 0;
    return flags;
}

bool HasLoneStar(const QbShape& shape)
{
    const QbTextLine* line = shape.textBox->lines->at(0);
    return shape.textBox->lines->count() == 1 && line != nullptr && line->length() >= 1 &&
           line->text(0).ch == kFieldPlaceholder &&
           (line->length() == 1 ||
            (line->length() == 2 && (line->text(1).ch == kParagraphEnd || line->text(1).ch == kCarriageReturn)));
}

}  // namespace

const QbTextAttTable* QbDocument::TextAttributeTable() const
{
    return m_pImporter != nullptr ? &m_pImporter->TextAttributes() : nullptr;
}

void QbDocument::createFontArray()
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || m_pImporter == nullptr) {
        return;
    }
    for (const auto& font : m_pImporter->GetFonts()) {
        if (font == nullptr || font->aName.isEmpty()) {
            continue;
        }
        QbTextAtt named;
        named.faceName = font->aName;
        char16_t face[tagLOGFONT::kFaceUnits + 1];
        named.GetFaceName(face, tagLOGFONT::kFaceUnits);
        doc->fontArray.getFontID(face);
    }
}

int QbDocument::GetMasterPageNum(int masterId)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return 0;
    }
    for (int n = 1; n <= static_cast<int>(doc->masterPages.count()); ++n) {
        if (const CPage* page = doc->masterPages.getPage(n); page != nullptr && page->m_nMasterId == masterId) {
            return n;
        }
    }
    return 0;
}

int QbDocument::ConvertPPTtoZAD(QbSlide* slide, uint32_t page, char pptx)
{
    MakeOnePage(slide, page, pptx);
    return 1;
}

CPage* QbDocument::MakeOnePage(QbSlide* slide, uint32_t page, char pptx)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || slide == nullptr) {
        return nullptr;
    }
    if (pptx != 0) {
        createFontArray();
    }
    const bool master = slide->masterFlag != 0;
    CPageArray& array = master ? doc->masterPages : doc->bodyPages;
    std::unique_ptr<CPage> made(new CPage(&array));
    if (made == nullptr || !made->complete()) {
        return nullptr;
    }
    if (pptx == 0) {
        made->m_nSlideId = slide->slideId;
    }
    made->m_paper.m_nWidth = slide->width;
    made->m_paper.m_nHeight = slide->height;
    made->m_paper.m_nKind = static_cast<uint8_t>(getPaperSizeID(slide->width, slide->height));
    made->m_nLayout = slide->layoutGeometry;
    QbZadEnv env;
    env.doc = doc;
    env.attributes = TextAttributeTable();
    CPage* target = made.get();
    if (master) {
        made->m_nMasterId = slide->masterId;
        made->m_nMasterIdx = 0;
        made->m_flags &= ~CPage::kAppliesMaster;
        if (array.Add(made.get()) == 0) {
            return nullptr;
        }
        made.release();
        target->m_nPageNum = static_cast<int32_t>(array.count());
    } else {
        if (page == 0 || page > array.count()) {
            return nullptr;
        }
        const int n = static_cast<int>(page);
        made->m_nMasterId = slide->masterId;
        made->m_nMasterIdx = GetMasterPageNum(slide->masterId);
        made->m_flags = (made->m_flags & ~0xFu) | PageFlags(*slide);
        made->m_nSlideIndex = slide->slideIndex;
        made->m_nPageNum = n;
        DeleteFramesOf(doc->frameList, array.getPage(n));
        if (array.replacePage(n, made.get()) == 0) {
            return nullptr;
        }
        made.release();
        env.masterPage = doc->masterPages.getPage(target->m_nMasterIdx);
    }
    slide->setZADData(target, 7, pptx, env);
    if (QbSlide* notes = NotesSlide(); notes != nullptr && !master) {
        createNoteSlide(target, notes, pptx);
        if (target->getPPTNoteFrame() != nullptr) {
            target->m_nNotesId = slide->notesId != 0 ? slide->notesId : notes->slideId;
        }
    }
    doc->tableEngine.resizeTables();
    return target;
}

int QbDocument::createNoteSlide(CPage* page, QbSlide* notes, char pptx)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || page == nullptr || notes == nullptr) {
        return 0;
    }
    QbZadEnv env;
    env.doc = doc;
    env.attributes = TextAttributeTable();
    const uint32_t body = pptx != 0 ? kPptxNotesBody : kNotesBody;
    for (uint32_t i = 0; i < notes->shapes.count(); ++i) {
        ppt::CountOneStep();
        QbShape* shape = notes->shapes.at(i);
        if (shape == nullptr || shape->placeholderType != body || shape->textBox == nullptr ||
            !shape->textBox->HasText() || HasLoneStar(*shape)) {
            continue;
        }
        const BRect rect(shape->position.x, shape->position.y, shape->position.x + shape->width,
                         shape->position.y + shape->height);
        std::unique_ptr<CFrame> frame(notes->createFrame(kNotesFrame, page, rect, 0, 0, *doc));
        if (frame == nullptr) {
            continue;
        }
        frame->m_nShapeId = shape->shapeId;
        frame->m_nPlaceholder = static_cast<int32_t>(shape->placeholderType);
        frame->m_nPresA = static_cast<int32_t>(shape->placeholderTypeCopy);
        frame->m_nPresB = static_cast<int32_t>(shape->placeholderSize);
        const QbTextBox& box = *shape->textBox;
        frame->m_rcInner = BRect(box.insetLeft, box.insetTop, box.insetRight, box.insetBottom);
        CLineList* lines = frame->getLineList();
        shape->makeZADText(shape->shadow != nullptr, lines, pptx, 1, 0, 0, env);
        QbSlide::setTextBoxAnchor(frame.get(), *shape, lines, *doc);
        if (shape->visible == 0) {
            frame->m_flags[2] |= kNotShown;
        }
        page->m_pSpecialList->insertAtTail(frame.release(), kAtTail);
    }
    return 1;
}
