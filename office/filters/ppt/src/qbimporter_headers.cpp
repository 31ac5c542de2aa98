// A slide's headers and footers: the master's entry copied to the slide, the placeholder
// shapes it shows read onto the slide, and the slide's own headers-and-footers container.
#include <algorithm>

#include "ebase/sv_stream.h"
#include "ppt/ppt_header_footer.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt_pool.h"
#include "ppt_record_body.h"

namespace {

constexpr uint16_t kHeadersFootersAtom = 0x0FDA;
constexpr uint16_t kTextInstances = 64;
constexpr uint16_t kInstanceStep = 16;
constexpr uint32_t kAllInstances = 15;
constexpr int32_t kTitleLayout = 0;

}  // namespace

void PptImportManager::ImportHeaderFooterContainer(SvStream& stream, const DffRecordHeader& container,
                                                   HeaderFooterEntry& entry)
{
    ForEachChildRecord(stream, container, [&](const DffRecordHeader& record) {
        if (record.nRecType() == PPT_PST_CString && record.nRecInstance() < kTextInstances) {
            MSDFFReadZString(stream, entry.pPlaceholder[record.nRecInstance() / kInstanceStep], record.nRecLen, true);
        } else if (record.nRecType() == kHeadersFootersAtom && record.nRecLen >= 4) {
            stream >> entry.nAtom;
        }
        return true;
    });
    container.SeekToEndOfRecord(stream);
}

// The slide's copy of its master's entry; true when the master's header and footer objects
// may show on the slide.
bool PptImportManager::CopyMasterHeaderFooter(PptSlidePersistEntry& entry)
{
    if (m_eAktPageKind != PPT_SLIDEPAGE || entry.aSlideAtom.nMasterId == 0 || m_pMasterPages == nullptr) {
        return false;
    }
    const uint16_t index = FindPage(m_pMasterPages.get(), entry.aSlideAtom.nMasterId);
    const PptSlidePersistEntry* master = index < m_pMasterPages->size() ? (*m_pMasterPages)[index].get() : nullptr;
    if (master == nullptr || master->aPersistAtom.nSlideId != entry.aSlideAtom.nMasterId ||
        master->pHeaderFooterEntry == nullptr) {
        return false;
    }
    HeaderFooterEntry* copy = ppt_pool::New<HeaderFooterEntry>(*master->pHeaderFooterEntry);
    if (copy == nullptr) {
        return false;
    }
    copy->pSlide = &entry;
    entry.pHeaderFooterEntry.reset(copy);
    const bool titleOmitted =
        entry.aSlideAtom.aLayout.eLayout == kTitleLayout && m_aDocAtom.bTitlePlaceholdersOmitted == 1;
    if (titleOmitted || entry.aSlideAtom.nFlags != PptSlideAtom::kFollowMasterAll) {
        copy->nAtom = 0;
        if (copy->pMaster != nullptr) {
            copy->pMaster->nDiffMask = kAllInstances;
        }
        return false;
    }
    return true;
}

bool PptImportManager::IsHeaderFooterPlaceholder(const PptSlidePersistEntry& entry, uint32_t position) const
{
    const HeaderFooterEntry* headers = entry.pHeaderFooterEntry.get();
    const HeaderFooterMaster* master = headers != nullptr ? headers->pMaster : nullptr;
    return master != nullptr && std::find(std::begin(master->nPlaceholderPos), std::end(master->nPlaceholderPos),
                                          position) != std::end(master->nPlaceholderPos);
}

QbShape* PptImportManager::ReadObjectAt(SvStream& stream, ProcessData& data, uint32_t position)
{
    if (position == 0 || uint64_t{position} + kRecordHeaderSize > stream.Size()) {
        return nullptr;
    }
    stream.Seek(position);
    QbGroup root(1);
    QbShape* shape = ReadObject(stream, data, BRect(), 0, &root);
    FinishRootGroup(root);
    return shape;
}

void PptImportManager::ReadMasterHeaderFooterObjects(SvStream& stream, ProcessData& data)
{
    const HeaderFooterEntry* headers = data.pPersistEntry->pHeaderFooterEntry.get();
    if (headers == nullptr || headers->pMaster == nullptr) {
        return;
    }
    for (uint32_t instance = 0; instance < kHeaderFooterInstances; ++instance) {
        if (headers->IsToDisplay(instance) != 0) {
            ReadObjectAt(stream, data, headers->pMaster->nPlaceholderPos[instance]);
        }
    }
}

void PptImportManager::ReadSlideHeadersFooters(SvStream& stream, const DffRecordHeader& container, ProcessData& data)
{
    HeaderFooterEntry* headers = data.pPersistEntry->pHeaderFooterEntry.get();
    if (headers == nullptr) {
        return;
    }
    ImportHeaderFooterContainer(stream, container, *headers);
    // The slide's own settings join the master's entries, against which they are compared.
    if (headers->pMaster != nullptr) {
        headers->pMaster->AddEntry(*headers);
    }
    const uint32_t after = stream.Tell();
    for (uint32_t instance = 0; headers->pMaster != nullptr && instance < kHeaderFooterInstances; ++instance) {
        if (headers->IsToDisplay(instance) == 0) {
            continue;
        }
        const uint32_t position = headers->pMaster->NeedToImportInstance(instance, *headers);
        if (ReadObjectAt(stream, data, position) != nullptr) {
            headers->nAtom &= ~HeaderFooterEntry::GetMaskForInstance(instance);
        }
    }
    stream.Seek(after);
}

ShapePositionManage::ShapePositionManage(QbGroup& group) { ChangePositionByRotateFlip(group); }

void ShapePositionManage::ChangePositionByRotateFlip(QbGroup& group) { group.PlaceChildren(); }
