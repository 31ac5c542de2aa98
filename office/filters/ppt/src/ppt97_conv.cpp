// The converter's state, the stream it writes and the document container: the scan that
// counts shapes and gathers pictures ahead of the drawing group, the font collection and the
// document atom.
#include "ppt/ppt97_conv.h"

#include <cstring>
#include <memory>
#include <new>

#include "ebase/tq_alloc.h"
#include "ebase/tq_units.h"
#include "fonts/bdatastream.h"
#include "ole/ms_draw_save.h"
#include "ppt/editable_presentation.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_shape.h"
#include "ppt97_conv_util.h"
#include "rt/yield_schedule.h"
#include "wordproc/doc_images.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"

namespace {

// The notes page's size and the server zoom every document atom carries.
constexpr int32_t kConvNotesWidth = 4320;
constexpr int32_t kConvNotesHeight = 5760;
// The font type of every font entity written: TrueType.
constexpr uint8_t kConvTrueTypeFont = 4;
// A drawing group without counted slide shapes still saves three.
constexpr int32_t kConvLeastSavedShapes = 3;
// What the drawing group's maximum shape id adds to 256 × slides: the first slide's base of
// 2048 less one step, and the four ids every slide drawing reserves.
constexpr int32_t kConvMaxShapeIdOffset =
    CPPTConv::kSlideShapeIdBase - CPPTConv::kShapeIdStep + CPPTConv::kSlideFirstOffset;
// The result word the font collection leaves when memory is short.
constexpr int32_t kConvFontListFailed = -9;

// Slide size types of the document atom.
enum ConvSlideSizeType : uint8_t {
    kConvOnScreen = 0,
    kConvLetterPaper = 1,
    kConvA4Paper = 2,
    kConv35mm = 3,
    kConvOverhead = 4,
    kConvBanner = 5,
    kConvCustom = 6,
};

// The shapes a frame becomes: a group one and its members, a table one and, per row, four a
// cell and one more.
int32_t ConvShapesOf(const CFrame* frame)
{
    if (frame->m_nType == CFrame::kGroup) {
        int32_t shapes = 1;
        const CFrameList* members = frame->getChildList();
        for (CFrame* member = members != nullptr ? members->getFirst() : nullptr; member != nullptr;
             member = members->getNext(member)) {
            shapes += ConvShapesOf(member);
        }
        return shapes;
    }
    if (frame->m_nType == CFrame::kTable) {
        int32_t shapes = 1;
        const auto* table = static_cast<const CBTable*>(frame->m_pContent);
        for (CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
             row = row->getNext()) {
            shapes += 4 * row->getTotalCellNum() + 1;
        }
        return shapes;
    }
    return 1;
}

}  // namespace

CPPTConv::CPPTConv(FennikDoc* doc, CPPLoader* loader) : m_pDoc(doc), m_pLoader(loader)
{
    m_pPersistDirArray = new (std::nothrow) CPPTPersistDirArray();
    if (m_pPersistDirArray != nullptr) {
        m_pPersistDirArray->AddPersisDir(kPPTDocument, 0, 0);
    }
}

CPPTConv::~CPPTConv()
{
    ppt97conv::DeleteAll(m_fbseList);
    ppt97conv::DeleteAll(m_imageList);
    ppt97conv::DeleteAll(m_exOleObjList);
    ppt97conv::DeleteAll(m_fontList);
    delete m_pPersistDirArray;
    releaseShapes();
}

int CPPTConv::fail()
{
    m_bFailed = 1;
    if (m_pDoc != nullptr) {
        m_pDoc->resultCode = -1;
    }
    return 0;
}

int CPPTConv::writeData(const char* data, int length, unsigned long& total)
{
    if (m_pStream == nullptr || length < 0 || (data == nullptr && length > 0)) {
        return 0;
    }
    const int written = length > 0 ? m_pStream->writeRawBytes(data, length) : 0;
    if (written > 0) {
        total += static_cast<unsigned long>(written);
    }
    return written == length ? 1 : 0;
}

int CPPTConv::writeFontEntityAtom(CFontEntityAtom* font)
{
    if (font == nullptr) {
        return 0;
    }
    uint8_t body[CFontEntityAtom::kSize];
    font->getData(body);
    return writeData(reinterpret_cast<const char*>(body), CFontEntityAtom::kSize, m_nWritten);
}

CPPTContainer* CPPTConv::newContainer(unsigned long type, CPage* page)
{
    auto* container = new (std::nothrow) CPPTContainer(type, m_nShapeCount);
    // The constructor opens the container; a header it could not keep leaves it empty.
    if (container == nullptr || container->recordCount() == 0) {
        delete container;
        fail();
        return nullptr;
    }
    container->m_pDoc = m_pDoc;
    container->m_nShapeCount = m_nShapeCount;
    container->m_nCurShapeId = m_nCurShapeId;
    container->m_nShapeIdBase = m_nShapeIdBase;
    container->m_pShapeList = m_pShapeList;
    container->m_pPage = page;
    container->m_pPictureList = &m_fbseList;
    return container;
}

int CPPTConv::writeContainer(CPPTContainer* container)
{
    std::unique_ptr<CPPTContainer> owned(container);
    if (owned == nullptr || m_pStream == nullptr) {
        return 0;
    }
    const int written = owned->writeData(m_pStream);
    if (written < 0) {
        return 0;
    }
    m_nWritten += static_cast<unsigned long>(written);
    return 1;
}

int CPPTConv::addPersistEntry(unsigned long type)
{
    if (m_pPersistDirArray == nullptr ||
        m_pPersistDirArray->AddPersisDir(static_cast<int>(type), static_cast<int>(m_pPersistDirArray->count()),
                                         static_cast<int>(m_nWritten)) == 0) {
        return fail();
    }
    return 1;
}

int CPPTConv::createDocumentStreamContents(BDataStream* stream)
{
    if (stream == nullptr || m_pDoc == nullptr || m_pPersistDirArray == nullptr) {
        return 0;
    }
    m_pStream = stream;
    if (createDocumentContainer() == 0 || createMainMasterContainer() == 0) {
        return 0;
    }
    if (m_bHasNotes != 0 && createNotesMasterContainer() == 0) {
        return 0;
    }
    if (createSlideList() == 0) {
        return 0;
    }
    return m_bHasNotes != 0 ? createNotesList() : 1;
}

int CPPTConv::getPrevInfoPage(CPage* page, CFrameList* frames, int32_t& shapes)
{
    YieldSchedule yields;
    for (CFrame* frame = frames->getFirst(); frame != nullptr; frame = frames->getNext(frame)) {
        if (frame->m_nPageNum != page->m_nPageNum) {
            continue;
        }
        yields.step();
        shapes += ConvShapesOf(frame);
        if (getNormalFrameInfo(frame) == 0) {
            return 0;
        }
    }
    const CFrameList* own = page->m_pSpecialList;
    for (CFrame* frame = own != nullptr ? own->getFirst() : nullptr; frame != nullptr; frame = own->getNext(frame)) {
        if (frame->m_nType == CFrame::kSlideNotes) {
            m_bHasNotes = 1;
        } else if (getNormalFrameInfo(frame) == 0) {
            return 0;
        }
    }
    return 1;
}

int CPPTConv::getPrevSaveDataInfo()
{
    // The master pass gathers the masters' pictures; its counts are not kept, and notes
    // are the slides' alone.
    for (uint32_t i = 0; i < m_pDoc->masterPages.count(); ++i) {
        int32_t ignored = 0;
        CPage* master = m_pDoc->masterPages.getPage(static_cast<int>(i) + 1);
        if (master != nullptr && getPrevInfoPage(master, &m_pDoc->masterFrameList, ignored) == 0) {
            return 0;
        }
    }
    m_bHasNotes = 0;
    const int slides = m_pDoc->getEditingTotalPage();
    int32_t counted = 0;
    int32_t last = 0;
    for (int number = 1; number <= slides; ++number) {
        CPage* page = ppt::PageWithItsSlide(*m_pDoc, number);
        if (page == nullptr) {
            return 0;
        }
        last = 0;
        if (getPrevInfoPage(page, &m_pDoc->frameList, last) == 0) {
            return 0;
        }
        counted += last;
    }
    m_nMaxShapeId = kShapeIdStep * slides + kConvMaxShapeIdOffset + last;
    m_nSavedShapeCount = counted > 0 ? counted : kConvLeastSavedShapes;
    return createPictureStore();
}

int CPPTConv::createPictureStore(uint32_t firstOffset)
{
    uint32_t offset = firstOffset;
    for (uint32_t i = m_fbseList.count(); i < m_imageList.count(); ++i) {
        uint8_t* bytes = createFBSEAtom(m_imageList[i], offset);
        auto* entry = bytes != nullptr ? new (std::nothrow) _tagFBSE() : nullptr;
        if (entry == nullptr || m_fbseList.Add(entry) == 0) {
            delete entry;
            TqFree(bytes);
            return fail();
        }
        entry->setData(bytes, 0);
        TqFree(bytes);
        offset += entry->size();
    }
    return 1;
}

int CPPTConv::convertFontArray()
{
    const CFontArray& fonts = m_pDoc->fontArray;
    for (uint32_t i = 0; i < fonts.count(); ++i) {
        const CFontEx* font = fonts.at(i);
        auto* entity = new (std::nothrow) CFontEntityAtom();
        if (entity == nullptr || m_fontList.Add(entity) == 0) {
            delete entity;
            m_pDoc->resultCode = kConvFontListFailed;
            return 0;
        }
        entity->setFaceName(font->faceName);
        entity->m_nCharSet = font->charSet;
        entity->m_nFlags = 0;
        entity->m_nType = kConvTrueTypeFont;
        entity->m_nPitchAndFamily = font->pitchAndFamily;
    }
    return 1;
}

uint8_t CPPTConv::SlideSizeTypeOf(int kind, int32_t width, int32_t height)
{
    if (kind == 11) {
        if (height == 10819 && width == 16228) {
            return kConv35mm;
        }
        if (height == 10819 && width == 14425) {
            return kConvOverhead;
        }
        // A banner of 8 : 1 (11540 × 1443), not the 14430 a 10-inch banner would give.
        return width == 11540 && height == 1443 ? kConvBanner : kConvCustom;
    }
    if (kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 8) {
        return kConvCustom;
    }
    return kind == 1 ? kConvLetterPaper : kConvA4Paper;
}

void CPPTConv::makeDocumentAtom(CPPDocumentAtom& atom)
{
    const CPage* first = m_pDoc->getEditingPage(1);
    const int32_t width = first != nullptr ? TwipsToMaster(first->m_paper.m_nWidth) : 0;
    const int32_t height = first != nullptr ? TwipsToMaster(first->m_paper.m_nHeight) : 0;
    atom.m_nSlideWidth = width;
    atom.m_nSlideHeight = height;
    atom.m_nNotesWidth = kConvNotesWidth;
    atom.m_nNotesHeight = kConvNotesHeight;
    atom.m_nZoomNumerator = 1;
    atom.m_nZoomDenominator = 2;
    atom.m_nNotesMasterPersist = m_bHasNotes != 0 ? m_nNotesMasterPersistId : 0;
    atom.m_nHandoutMasterPersist = 0;
    atom.m_nFirstSlideNumber = 1;
    atom.m_bSaveWithFonts = 0;
    atom.m_bOmitTitlePlace = 0;
    atom.m_bRightToLeft = 0;
    atom.m_bShowComments = 1;
    atom.m_nSlideSizeType = first != nullptr ? SlideSizeTypeOf(first->m_paper.m_nKind, width, height) : kConvOnScreen;
}

int CPPTConv::createDocumentContainer()
{
    if (getPrevSaveDataInfo() == 0 || convertFontArray() == 0) {
        return 0;
    }
    // Persist ids follow the writing order: 1 the document, then each master, then the notes
    // master the document atom names.
    unsigned nextPersistId = 2;
    const int masters = mastersToWrite();
    m_nNotesMasterPersistId = m_bHasNotes != 0 ? nextPersistId + static_cast<unsigned>(masters) : 0;
    std::unique_ptr<CPPTContainer> container(newContainer(kPPTDocument, nullptr));
    if (container == nullptr) {
        return 0;
    }
    CPPDocumentAtom atom;
    makeDocumentAtom(atom);
    CPageArray& slides = m_pDoc->getEditingPageArray();
    char hasNotes = static_cast<char>(m_bHasNotes);
    int built =
        container->createDocumentAtom(&atom) != 0 && container->createEnvironment(&m_fontList) != 0 &&
        container->createDrawingGroup(m_nMaxShapeId, &m_fbseList) != 0 &&
        container->createSlideListWithText_Master(nextPersistId, kMasterSlideIdBase, &m_pDoc->masterPages, 0) != 0 &&
        container->createList() != 0;
    if (built != 0 && m_bHasNotes != 0) {
        ++nextPersistId;  // the notes master's
    }
    built = built != 0 && container->createSlideListWithText(nextPersistId, kSlideIdBase, &slides, 0) != 0;
    if (built != 0 && m_bHasNotes != 0) {
        built = container->createSlideListWithText_Note(nextPersistId, kSlideIdBase, &slides, hasNotes);
    }
    built = built != 0 && container->createRecordHeader(kPPTEndDocumentAtom) != 0 &&
            container->AddAtomContents(nullptr, 0) != 0;
    if (built == 0) {
        return 0;
    }
    m_nLastSlideId = slides.count() > 0 ? kSlideIdBase + static_cast<uint32_t>(slides.count()) - 1 : 0;
    if (writeContainer(container.release()) == 0) {
        return 0;
    }
    m_nDrawingCounter = 1;
    return 1;
}
