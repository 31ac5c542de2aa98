// The composite records of the document container: view settings, program tags, the text
// environment with its fonts, the drawing group with its picture store, and the slide lists.
#include "fcommon/tqutil.h"
#include "ole/ms_shape_property.h"
#include "ppt/ppt97_container.h"
#include "ppt/editable_presentation.h"
#include "ppt/ppt97_conv.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace {

constexpr unsigned kBuilderMasterListInstance = 1;
constexpr unsigned kBuilderNotesListInstance = 2;

}  // namespace

int CPPTContainer::createVBAInfo()
{
    return InContainer(kPPTVbaInfo, 0, [&] { return AddAtom(nullptr, kPPTVbaInfoAtom, 0); });
}

int CPPTContainer::createNotesTextViewInfo()
{
    return InContainer(kPPTNotesTextViewInfo9, 0, [&] { return AddAtom(nullptr, kPPTViewInfoAtom, 1); });
}

int CPPTContainer::createSlideViewInfo()
{
    return InContainer(kPPTSlideViewInfo, 0, [&] {
        return AddAtom(nullptr, kPPTSlideViewInfoAtom, 0) != 0 && AddAtom(nullptr, kPPTViewInfoAtom, 0) != 0 &&
                       AddAtom(nullptr, kPPTGuideAtom, 0) != 0 && AddAtom(nullptr, kPPTGuideAtom, 1) != 0
                   ? 1
                   : 0;
    });
}

int CPPTContainer::createNormalViewSetInfo()
{
    return InContainer(kPPTNormalViewSetInfo9, 0, [&] { return AddAtom(nullptr, kPPTNormalViewSetInfo9Atom, 0); });
}

int CPPTContainer::createList()
{
    return InContainer(kPPTList, 0, [&] {
        return createNormalViewSetInfo() != 0 && createSlideViewInfo() != 0 && createNotesTextViewInfo() != 0 &&
                       createProgTags(nullptr) != 0
                   ? 1
                   : 0;
    });
}

int CPPTContainer::createProgTags(CPPShape* shape)
{
    return InContainer(kPPTProgTags, 0, [&] {
        return InContainer(kPPTProgBinaryTag, 0,
                           [&] { return createCString(shape, 1) != 0 && createBinaryTagData(shape) != 0 ? 1 : 0; });
    });
}

int CPPTContainer::createHeaderFooter()
{
    return InContainer(kPPTHeadersFooters, 0, [&] { return AddAtom(nullptr, kPPTHeadersFootersAtom, 0); });
}

int CPPTContainer::createSrKinsoku()
{
    return InContainer(kPPTKinsoku, 0, [&] { return AddAtom(nullptr, kPPTKinsokuAtom, 0); });
}

int CPPTContainer::createFontCollection(BVector<CFontEntityAtom>* fonts)
{
    return InContainer(kPPTFontCollection, 0, [&] {
        for (uint32_t i = 0; fonts != nullptr && i < fonts->count(); ++i) {
            if (AddFontEntityAtom(kPPTFontEntityAtom, i, fonts->at(i)) == 0) {
                return 0;
            }
        }
        return 1;
    });
}

int CPPTContainer::createEnvironment(BVector<CFontEntityAtom>* fonts)
{
    return InContainer(kPPTEnvironment, 0, [&] {
        return createSrKinsoku() != 0 && createFontCollection(fonts) != 0 &&
                       AddAtom(nullptr, kPPTTextCharFormatExceptionAtom, 0) != 0 &&
                       AddAtom(nullptr, kPPTTextParagraphFormatExceptionAtom, 0) != 0 &&
                       AddAtom(nullptr, kPPTTextSpecialInfoDefaultAtom, 0) != 0 &&
                       AddAtom(nullptr, kPPTTextMasterStyleAtom, 4) != 0
                   ? 1
                   : 0;
    });
}

int CPPTContainer::createDrawingGroup(int maxShapeId, BVector<_tagFBSE>* pictures)
{
    return InContainer(kPPTDrawingGroup, 0, [&] {
        return InContainer(kMsofbtDggContainer, 0, [&] {
            return AddAtom(nullptr, kMsofbtDgg, static_cast<unsigned long>(maxShapeId)) != 0 &&
                           (pictures == nullptr || pictures->count() == 0 ||
                            createmsofbtBstoreContainer(pictures) != 0) &&
                           AddDefaultProperties(kDrawingGroupDefaults) != 0 &&
                           AddAtom(nullptr, kPPTSplitMenuColorContainer, 0) != 0
                       ? 1
                       : 0;
        });
    });
}

int CPPTContainer::AddDrawingGroupAtom(long maxShapeId)
{
    // The maximum shape id, the cluster count, the shapes and drawings saved, then the
    // clusters (drawing 1 with its current shape id 7, drawing 0 with 1).
    const int32_t words[8] = {static_cast<int32_t>(maxShapeId), 3, m_nShapeCount, 2, 1, 7, 0, 1};
    uint8_t body[sizeof words];
    for (uint32_t i = 0; i < 8; ++i) {
        TqUtil::setInt(body, 4 * i, words[i]);
    }
    return AddFixedAtom(kMsofbtDgg, body, sizeof body);
}

int CPPTContainer::createmsofbtBstoreContainer(BVector<_tagFBSE>* pictures)
{
    const uint32_t count = pictures != nullptr ? pictures->count() : 0;
    return InContainer(kMsofbtBstoreContainer, static_cast<uint16_t>(count), [&] {
        for (uint32_t i = 0; i < count; ++i) {
            if (AddBSEAtom(pictures->at(i)) == 0) {
                return 0;
            }
        }
        return 1;
    });
}

bool CPPTContainer::masterHasObjects(FennikDoc* doc, CPage* page)
{
    if (doc == nullptr || page == nullptr || doc->masterFrameList.getFirst() == nullptr) {
        return false;
    }
    for (CFrame* frame = doc->masterFrameList.getFirst(); frame != nullptr;
         frame = doc->masterFrameList.getNext(frame)) {
        if (frame->m_nPageNum == page->m_nPageNum) {
            return true;
        }
    }
    CFrameList* own = page->m_pSpecialList;
    for (CFrame* frame = own != nullptr ? own->getFirst() : nullptr; frame != nullptr; frame = own->getNext(frame)) {
        if (CPPTConv::isBackgroundFrame(frame)) {
            return true;
        }
    }
    return false;
}

int CPPTContainer::PageAt(CPageArray* pages, uint32_t number, CPage*& page) const
{
    // A slide of the opened file not read yet is read now, as the editor would read it.
    const bool slides = m_pDoc != nullptr && pages == &m_pDoc->getEditingPageArray();
    page = slides ? ppt::PageWithItsSlide(*m_pDoc, static_cast<int>(number)) : pages->getPage(static_cast<int>(number));
    return page != nullptr ? 1 : 0;
}

int CPPTContainer::createSlideListWithText_Master(unsigned& nextPersistId, unsigned slideIdBase, CPageArray* masters,
                                                  char /*keepIds*/)
{
    return InContainer(kPPTSlideListWithText, kBuilderMasterListInstance, [&] {
        int written = 0;
        const uint32_t count = masters != nullptr ? masters->count() : 0;
        for (uint32_t number = 1; number <= count; ++number) {
            CPage* master = nullptr;
            if (PageAt(masters, number, master) == 0) {
                return 0;
            }
            if (!masterHasObjects(m_pDoc, master)) {
                continue;
            }
            if (master->m_nMasterId == 0) {
                master->m_nMasterId = static_cast<int32_t>(master->m_nPageNum + slideIdBase - 1);
            }
            if (createSlidePersistAtom(nextPersistId++, static_cast<uint32_t>(master->m_nMasterId)) == 0) {
                return 0;
            }
            ++written;
        }
        return written > 0 ? 1 : createSlidePersistAtom(nextPersistId++, slideIdBase);
    });
}

int CPPTContainer::createSlideListWithText(unsigned& nextPersistId, unsigned slideIdBase, CPageArray* slides,
                                           char keepIds)
{
    return InContainer(kPPTSlideListWithText, 0, [&] {
        const uint32_t count = slides != nullptr ? slides->count() : 0;
        for (uint32_t number = 1; number <= count; ++number) {
            CPage* slide = nullptr;
            if (PageAt(slides, number, slide) == 0) {
                return 0;
            }
            const uint32_t slideId = keepIds != 0 && slide->m_nSlideId > 0
                                         ? static_cast<uint32_t>(slide->m_nSlideId)
                                         : static_cast<uint32_t>(slide->m_nPageNum) + slideIdBase - 1;
            if (createSlidePersistAtom(nextPersistId++, slideId) == 0) {
                return 0;
            }
        }
        return 1;
    });
}

int CPPTContainer::createSlideListWithText_Note(unsigned& nextPersistId, unsigned slideIdBase, CPageArray* slides,
                                                char& hasNotes)
{
    return InContainer(kPPTSlideListWithText, kBuilderNotesListInstance, [&] {
        const uint32_t count = slides != nullptr ? slides->count() : 0;
        for (uint32_t number = 1; number <= count; ++number) {
            CPage* slide = nullptr;
            if (PageAt(slides, number, slide) == 0) {
                return 0;
            }
            if (slide->getPPTNoteFrame() == nullptr) {
                continue;
            }
            // The notes id the slide's atom names (its page number + 255).
            const uint32_t notesId = static_cast<uint32_t>(slide->m_nPageNum) + slideIdBase - 1;
            if (createSlidePersistAtom(nextPersistId++, notesId) == 0) {
                return 0;
            }
            hasNotes = 1;
        }
        return 1;
    });
}
