// The import manager's text records: the master text styles of a page, the extension
// provider and the text state it keeps across pages.
#include "ppt/ppt_header_footer.h"
#include "ppt/ppt_style_sheet.h"
#include "ppt/ppt_text_state.h"
#include "ppt/qbimporter.h"
#include "ppt_pool.h"

PptTextState::PptTextState() = default;

PptTextState::~PptTextState() { ppt_pool::Delete(pExtParaProv); }

void PptImportManager::TextStateDeleter::operator()(PptTextState* state) const { delete state; }

PptTextState& PptImportManager::TextState()
{
    if (m_pTextState == nullptr) {
        m_pTextState.reset(new PptTextState());
    }
    return *m_pTextState;
}

void PptImportManager::SetExtParaProv(PPTExtParaProv* provider)
{
    PptTextState* made = nullptr;
    try {
        made = &TextState();
    } catch (...) {
        ppt_pool::Delete(provider);  // an engine error unwinding: the provider is ours already
        throw;
    }
    PptTextState& state = *made;
    if (state.pExtParaProv != provider) {
        ppt_pool::Delete(state.pExtParaProv);
        state.pExtParaProv = provider;
    }
}

PPTExtParaProv* PptImportManager::GetExtParaProv() const
{
    return m_pTextState != nullptr ? m_pTextState->pExtParaProv : nullptr;
}

PPTStyleSheet* PptImportManager::NewStyleSheet(const DffRecordHeader& pageContainer)
{
    if (m_pStream == nullptr) {
        return nullptr;
    }
    return ppt_pool::New<PPTStyleSheet>(pageContainer, *m_pStream, *this);
}

void PptTextRecordDeleter::operator()(PPTStyleSheet* sheet) const { ppt_pool::Delete(sheet); }

uint32_t PptImportManager::CurrentSlideNumber() const
{
    if (m_eAktPageKind != PPT_SLIDEPAGE) {
        return 1;
    }
    return m_bSingleSlide != 0 && m_nRequestedSlide != 0 ? m_nRequestedSlide : uint32_t{m_nAktPageNum} + 1;
}

HeaderFooterMaster& PptImportManager::HeaderFooterMasterOf(const PptSlidePersistEntry& entry)
{
    const uint32_t masterId =
        entry.ePageKind == PPT_MASTERPAGE ? entry.aPersistAtom.nSlideId : entry.aSlideAtom.nMasterId;
    auto& masters = TextState().aHeaderFooterMasters;
    for (auto& [id, master] : masters) {
        if (id == masterId) {
            return *master;
        }
    }
    masters.emplace_back(masterId, std::make_unique<HeaderFooterMaster>());
    return *masters.back().second;
}
