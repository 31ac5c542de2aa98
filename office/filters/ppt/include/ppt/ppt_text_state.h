// What the PowerPoint 97 text readers keep in the import manager across pages: the
// extension provider of the master read last, the document-wide pool of text attributes
// and the header/footer masters.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ppt/ppt_ext_para_prov.h"
#include "ppt/ppt_header_footer.h"
#include "ppt/qbtext.h"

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
};
