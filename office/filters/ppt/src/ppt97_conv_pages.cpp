// The masters, the notes master, the slides and the notes pages: each page's frames
// converted into the shape list, the page's top-level container built and written, and the
// shapes released before the next page.
#include <memory>
#include <new>

#include "ppt/editable_presentation.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_shape.h"
#include "ppt97_conv_util.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace {

// The unused word of main master and notes containers.
constexpr uint16_t kConvMasterUnused = 791;
// The default master's ids run to base + 6; a master left without a page of its own says
// so with this current id.
constexpr int32_t kConvDefaultMasterCurrentId = 1030;
constexpr int32_t kConvDefaultMasterShapes = 6;
// The notes master's drawing counts seven shapes and names base + 7 its current id.
constexpr int32_t kConvNotesMasterShapes = 7;
// The notes pages' ids lie past the slides'.
constexpr int32_t kConvNotesShapeIdStep = 1024;
// The progress the slides add between them.
constexpr int kConvSlidesProgress = 30;
// A slide drawing with no shapes of its own names base + 3 its current id.
constexpr int32_t kConvEmptySlideCurrentOffset = 3;

// Master placeholders the default master shapes replace: title to header.
bool ConvIsMasterPlaceholder(int type) { return type >= 1 && type < 11; }

// The notes page's slide image and its body, in master units.
const BRect kConvNotesSlideImageRect(720, 432, 3600, 2592);
const BRect kConvNotesBodyRect(432, 2736, 3888, 5328);

// The colour scheme atoms of a master: the scheme entry, the last atom's -1 the page's own.
constexpr unsigned long kConvOwnScheme = 0xFFFFFFFFu;
constexpr int kConvDefaultSchemes = 12;
// The master text style atoms every main master carries, by text type.
constexpr unsigned long kConvMasterStyles[] = {0, 1, 2, 5, 6, 7, 8};

}  // namespace

bool CPPTConv::isBackgroundFrame(const CFrame* frame)
{
    return frame != nullptr && frame->isLocked() && frame->m_nType != CFrame::kSlideNotes &&
           frame->m_nType != CFrame::kHeader && frame->m_nType != CFrame::kFooter;
}

int CPPTConv::newShapeList()
{
    releaseShapes();
    m_pShapeList = new (std::nothrow) BVector<CPPShape>();
    return m_pShapeList != nullptr ? 1 : fail();
}

void CPPTConv::releaseShapes()
{
    if (m_pShapeList != nullptr) {
        ppt97conv::DeleteAll(*m_pShapeList);
        delete m_pShapeList;
        m_pShapeList = nullptr;
    }
    delete m_pBackgroundShape;
    m_pBackgroundShape = nullptr;
}

void CPPTConv::deletePPTShapes()
{
    releaseShapes();
    m_nShapeIdBase += kShapeIdStep;
}

int CPPTConv::appendShape(CPPShape* shape)
{
    // A frame that memory could not convert ends the export: saved without it, the file
    // would lose it while the save reports success.
    if (m_bFailed != 0) {
        delete shape;
        return 0;
    }
    if (shape == nullptr) {
        return 1;  // nothing to write for the frame
    }
    if (m_pShapeList == nullptr) {
        m_pShapeList = new (std::nothrow) BVector<CPPShape>();
    }
    if (m_pShapeList == nullptr || m_pShapeList->Add(shape) == 0) {
        delete shape;
        return fail();
    }
    return 1;
}

int CPPTConv::mastersToWrite() const
{
    int masters = 0;
    for (uint32_t i = 1; i <= m_pDoc->masterPages.count(); ++i) {
        if (CPPTContainer::masterHasObjects(m_pDoc, m_pDoc->masterPages.getPage(static_cast<int>(i)))) {
            ++masters;
        }
    }
    return masters > 0 ? masters : 1;
}

int CPPTConv::finishContainer(CPPTContainer* container)
{
    const int written = writeContainer(container);
    ++m_nDrawingCounter;
    return written;
}

int CPPTConv::convertOnePage(CPage* page, char& hasNotes, char& hasBackground)
{
    hasNotes = 0;
    hasBackground = 0;
    CFrameList& frames = m_bMasterMode != 0 ? m_pDoc->masterFrameList : m_pDoc->frameList;
    for (CFrame* frame = frames.getFirst(); frame != nullptr; frame = frames.getNext(frame)) {
        if (frame->m_nPageNum != page->m_nPageNum) {
            continue;
        }
        if (m_bMasterMode != 0 && ConvIsMasterPlaceholder(frame->m_nPlaceholder)) {
            continue;  // the default master shapes stand for them
        }
        if (appendShape(convertDrawObject(frame)) == 0) {
            return 0;
        }
        FennikThreadYield(Tqcontext);
    }
    CFrame* background = nullptr;
    const CFrameList* own = page->m_pSpecialList;
    for (CFrame* frame = own != nullptr ? own->getFirst() : nullptr; frame != nullptr; frame = own->getNext(frame)) {
        if (frame->m_nType == CFrame::kSlideNotes) {
            hasNotes = 1;
        } else if (isBackgroundFrame(frame)) {
            background = frame;
        }
    }
    if (m_bMasterMode != 0 && page->appliesMaster()) {
        CPage* master = page->getMstPage(m_pDoc);
        if (master != nullptr && master != page && convertMasterObjects(master, background) == 0) {
            return 0;
        }
    }
    if (background != nullptr && createBackgroundShape(background) == 0) {
        return 0;
    }
    hasBackground = m_pBackgroundShape != nullptr ? 1 : 0;
    m_nCurShapeId = nextShapeId();
    return 1;
}

int CPPTConv::convertMasterObjects(CPage* master, CFrame*& background)
{
    CFrameList& frames = m_pDoc->masterFrameList;
    for (CFrame* frame = frames.getFirst(); frame != nullptr; frame = frames.getNext(frame)) {
        const bool loose = frame->m_nPlaceholder == -1 || frame->m_nPlaceholder == 255;
        if (frame->m_nPageNum == master->m_nPageNum && loose && appendShape(convertDrawObject(frame)) == 0) {
            return 0;
        }
    }
    const CFrameList* own = master->m_pSpecialList;
    for (CFrame* frame = own != nullptr ? own->getFirst() : nullptr; frame != nullptr && background == nullptr;
         frame = own->getNext(frame)) {
        if (isBackgroundFrame(frame)) {
            background = frame;
        }
    }
    return 1;
}

int CPPTConv::createMainMasterContainer()
{
    m_bMasterMode = 1;
    m_nShapeIdBase = kMasterShapeIdBase;
    m_bObjectPlaceholder = 1;
    const int written = createMasterList();
    m_bMasterMode = 0;
    return written;
}

int CPPTConv::createMasterList()
{
    m_nMasterCount = 0;
    for (uint32_t i = 1; i <= m_pDoc->masterPages.count(); ++i) {
        CPage* master = m_pDoc->masterPages.getPage(static_cast<int>(i));
        if (!CPPTContainer::masterHasObjects(m_pDoc, master)) {
            continue;
        }
        m_nNextShapeOffset = kMasterFirstOffset;
        m_nShapeCount = 0;
        char hasNotes = 0;
        char hasBackground = 0;
        // The default shapes take base + 2 to base + 6 uncounted; the page's own are counted.
        if (newShapeList() == 0 || createDefaultMasterSlide() == 0 ||
            convertOnePage(master, hasNotes, hasBackground) == 0) {
            return 0;
        }
        m_nShapeCount += 1;
        m_nCurShapeId -= 1;
        if (addPersistEntry(kPPTMainMaster) == 0 || createMasterSlideContainer(master) == 0) {
            return 0;
        }
        deletePPTShapes();
        ++m_nMasterCount;
    }
    if (m_nMasterCount > 0) {
        return 1;
    }
    m_nNextShapeOffset = kMasterFirstOffset;
    if (newShapeList() == 0 || createDefaultMasterSlide() == 0) {
        return 0;
    }
    m_nCurShapeId = kConvDefaultMasterCurrentId;
    m_nShapeCount = m_pDoc->masterPages.count() == 0 ? kConvDefaultMasterShapes : 0;
    if (addPersistEntry(kPPTMainMaster) == 0 || createMasterSlideContainer(nullptr) == 0) {
        return 0;
    }
    deletePPTShapes();
    m_nMasterCount = 1;
    return 1;
}

int CPPTConv::createMasterSlideContainer(CPage* page)
{
    std::unique_ptr<CPPTContainer> container(newContainer(kPPTMainMaster, page));
    if (container == nullptr) {
        return 0;
    }
    container->m_nUnused = kConvMasterUnused;
    int built = 1;
    if (page != nullptr) {
        built = container->createSlideAtom(page, 0, m_pBackgroundShape != nullptr ? 1 : 0, 0) != 0 &&
                container->AddAtom(nullptr, kPPTColorSchemeAtom, 0) != 0;
    } else {
        built = container->createDefaultMasterSlideAtom();
        for (int scheme = 0; built != 0 && scheme < kConvDefaultSchemes; ++scheme) {
            built = container->AddAtom(nullptr, kPPTColorSchemeAtom, static_cast<unsigned long>(scheme));
        }
    }
    for (unsigned long style : kConvMasterStyles) {
        built = built != 0 && container->AddAtom(nullptr, kPPTTextMasterStyleAtom, style) != 0;
    }
    built = built != 0 && container->createPPDrawing(m_pBackgroundShape, static_cast<unsigned>(m_nDrawingCounter)) &&
            container->AddAtom(nullptr, kPPTColorSchemeAtom, kConvOwnScheme) != 0 &&
            container->createProgTags(nullptr) != 0 && container->createCString(nullptr, 0) != 0;
    return built != 0 ? finishContainer(container.release()) : 0;
}

int CPPTConv::createNotesMasterContainer()
{
    m_bMasterMode = 1;
    m_nShapeCount = kConvNotesMasterShapes;
    m_nNextShapeOffset = kMasterFirstOffset;
    m_nShapeIdBase += kShapeIdStep;
    // Not the highest id of its shapes (base + 12): the drawing names base + 7.
    m_nCurShapeId = m_nShapeIdBase + kConvNotesMasterShapes;
    int written = newShapeList() != 0 && createDefaultNotesMasterSlide() != 0 && addPersistEntry(kPPTNotes) != 0;
    written = written != 0 && createNotesContainer(nullptr) != 0;
    releaseShapes();
    m_bMasterMode = 0;
    return written;
}

int CPPTConv::createNotesContainer(CPage* page)
{
    std::unique_ptr<CPPTContainer> container(newContainer(kPPTNotes, page));
    if (container == nullptr) {
        return 0;
    }
    container->m_nUnused = kConvMasterUnused;
    const int built = container->createNotesAtom(page) != 0 &&
                      container->createPPDrawing(m_pBackgroundShape, static_cast<unsigned>(m_nDrawingCounter)) != 0 &&
                      container->AddAtom(nullptr, kPPTColorSchemeAtom, kConvOwnScheme) != 0 &&
                      container->createProgTags(nullptr) != 0;
    return built != 0 ? finishContainer(container.release()) : 0;
}

int CPPTConv::createSlideList()
{
    m_nShapeIdBase = kSlideShapeIdBase;
    const int slides = m_pDoc->getEditingTotalPage();
    for (int number = 1; number <= slides; ++number) {
        // A slide not read yet is read now; one that cannot be read stops the export.
        CPage* page = ppt::PageWithItsSlide(*m_pDoc, number);
        if (page == nullptr || createOneSlide(page) == 0) {
            return 0;
        }
        FennikThreadAtom& atom = g_FennikThreadAtom;
        atom.progressDone = std::min(atom.progressTotal, atom.progressDone + kConvSlidesProgress / slides);
        FennikThreadYield(Tqcontext);
    }
    return 1;
}

int CPPTConv::createOneSlide(CPage* page)
{
    m_nNextShapeOffset = kSlideFirstOffset;
    m_nShapeCount = 0;
    char hasNotes = 0;
    char hasBackground = 0;
    if (newShapeList() == 0 || convertOnePage(page, hasNotes, hasBackground) == 0 || addPersistEntry(kPPTSlide) == 0 ||
        createSlideContainer(page, hasNotes, hasBackground) == 0) {
        return 0;
    }
    deletePPTShapes();
    return 1;
}

int CPPTConv::createSlideContainer(CPage* page, char hasNotes, char hasBackground)
{
    if (m_pShapeList == nullptr || m_pShapeList->count() == 0) {
        m_nCurShapeId = m_nShapeIdBase + kConvEmptySlideCurrentOffset;
    }
    std::unique_ptr<CPPTContainer> container(newContainer(kPPTSlide, page));
    if (container == nullptr) {
        return 0;
    }
    container->m_nUnused = 0;
    const int built = container->createSlideAtom(page, hasNotes, hasBackground, 0) != 0 &&
                      container->createPPDrawing(m_pBackgroundShape, static_cast<unsigned>(m_nDrawingCounter)) != 0 &&
                      container->AddAtom(nullptr, kPPTColorSchemeAtom, kConvOwnScheme) != 0 &&
                      container->createProgTags(nullptr) != 0;
    return built != 0 ? finishContainer(container.release()) : 0;
}

int CPPTConv::createNotesList()
{
    m_nShapeIdBase += kConvNotesShapeIdStep;
    const int slides = m_pDoc->getEditingTotalPage();
    for (int number = 1; number <= slides; ++number) {
        CPage* page = m_pDoc->getEditingPage(number);
        if (page != nullptr && convertOnePageNote(page) == 0) {
            return 0;
        }
    }
    return 1;
}

int CPPTConv::convertOnePageNote(CPage* page)
{
    CFrame* notes = page->getPPTNoteFrame();
    if (notes == nullptr) {
        return 1;
    }
    m_nNextShapeOffset = kMasterFirstOffset;
    m_nShapeCount = 0;
    if (newShapeList() == 0 || createEmptyMasterShape(kConvNotesSlideImageRect, 0) == 0) {
        return 0;
    }
    CPPShape* body = convertNormalDrawObj(notes);
    if (body != nullptr) {
        body->m_nType = 1;
        body->m_nPlaceholderIndex = 1;
        body->m_bHasClientData = 1;
        body->m_rect = kConvNotesBodyRect;
    }
    if (appendShape(body) == 0) {
        return 0;
    }
    m_nCurShapeId = m_nShapeIdBase + m_nNextShapeOffset;
    const int written = addPersistEntry(kPPTNotes) != 0 && createNotesContainer(page) != 0;
    deletePPTShapes();
    return written;
}
