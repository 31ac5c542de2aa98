// What the PowerPoint 97 text readers keep in the import manager across pages: the
// extension provider of the master read last, the document-wide pool of text attributes
// the header/footer masters, and the records of the outline text lists.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ppt/ppt_ext_para_prov.h"
#include "ppt/ppt_header_footer.h"
#include "ppt/qbtext.h"
#include "ppt/qrecord.h"

struct PptTextState {
    PptTextState();
    ~PptTextState();
    PptTextState(const PptTextState&) = delete;
    PptTextState& operator=(const PptTextState&) = delete;

    PPTExtParaProv* pExtParaProv = nullptr;  // owned
    // The text attributes of every shape of the presentation, equal run formats sharing one.
    QbTextAttTable QbTextAttLine;
    // The header/footer masters by the id of their master page.
    std::vector<std::pair<uint32_t, std::unique_ptr<HeaderFooterMaster>>> aHeaderFooterMasters;
    // The records of the outline text list of each instance (slides, masters, notes), read
    // once from the document at `outlineListsOf`: each shape whose text lies in a list looks
    // there, and walking the document for each would take a time of shapes times records.
    uint64_t outlineListsOf = UINT64_MAX;
    std::array<std::vector<DffRecordHeader>, 3> outlineLists;
};
