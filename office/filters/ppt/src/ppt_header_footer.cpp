#include "ppt/ppt_header_footer.h"

#include "ppt/qbimporter.h"
#include "ppt_pool.h"

uint32_t HeaderFooterEntry::GetMaskForInstance(uint32_t instance)
{
    static constexpr uint32_t kMasks[kHeaderFooterInstances] = {0x7FFFF, 0x100000, 0x200000, 0x80000};
    return instance < kHeaderFooterInstances ? kMasks[instance] : 0;
}

uint32_t HeaderFooterEntry::IsToDisplay(uint32_t instance) const
{
    static constexpr uint32_t kShown[kHeaderFooterInstances] = {kHasDate, kHasHeader, kHasFooter, kHasSlideNumber};
    return instance < kHeaderFooterInstances ? nAtom & kShown[instance] : 0;
}

void HeaderFooterMaster::AddEntry(const HeaderFooterEntry& entry)
{
    if (nEntries++ == 0) {
        nFirstAtom = entry.nAtom;
        for (uint32_t i = 0; i < kHeaderFooterInstances; ++i) {
            aFirstText[i] = entry.pPlaceholder[i];
        }
    }
}

uint32_t HeaderFooterMaster::NeedToImportInstance(uint32_t instance, const HeaderFooterEntry& entry)
{
    if (nEntries < 2 || instance >= kHeaderFooterInstances) {
        return 0;
    }
    const uint32_t mask = HeaderFooterEntry::GetMaskForInstance(instance);
    if (!(entry.pPlaceholder[instance] == aFirstText[instance]) || (entry.nAtom & mask) != (nFirstAtom & mask)) {
        nDiffMask |= 1u << instance;
    }
    return entry.IsToDisplay(instance) != 0 ? nPlaceholderPos[instance] : 0;
}

void HeaderFooterMaster::SetPlaceholder(uint32_t instance, uint32_t position)
{
    if (instance < kHeaderFooterInstances && nPlaceholderPos[instance] == 0) {
        nPlaceholderPos[instance] = position;
    }
}

void PptTextRecordDeleter::operator()(HeaderFooterEntry* entry) const { ppt_pool::Delete(entry); }
