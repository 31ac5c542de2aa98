// What the PowerPoint 97 text readers keep in the import manager across pages: the
// extension provider of the master read last, the document-wide pool of text attributes
// the header/footer masters, and the records of the outline text lists.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ppt/ppt_ext_para_prov.h"
#include "ppt/ppt_header_footer.h"
#include "ppt/qbtext.h"
#include "ppt/qrecord.h"

// One page's texts in an outline text list, as record indexes of their text headers: the
// first header of each instance, and the first header at each place among the page's
// (counted from each of its persist atoms).
struct PptOutlinePageTexts {
    std::unordered_map<uint16_t, size_t> byInstance;
    std::vector<size_t> byPlace;
};

// An outline text list's records, its pages' texts and where the text each header starts
// ends (the next persist atom or text header, else the list's last record).
struct PptOutlineList {
    std::vector<DffRecordHeader> records;
    std::vector<uint32_t> textEnd;
    std::unordered_map<uint32_t, PptOutlinePageTexts> pages;
};

struct PptTextState {
    PptTextState();
    ~PptTextState();
    PptTextState(const PptTextState&) = delete;
    PptTextState& operator=(const PptTextState&) = delete;

    PPTExtParaProv* pExtParaProv = nullptr;  // owned
    // The text attributes of every shape of the presentation, equal run formats sharing one.
    QbTextAttTable QbTextAttLine;
    // Each format's index in that pool (the fields the pool tells formats apart by, as one
    // key): each run looking through the whole pool cost a time of runs times formats.
    std::unordered_map<std::string, int32_t> attIndexOfFormat;
    // The header/footer masters by the id of their master page.
    std::vector<std::pair<uint32_t, std::unique_ptr<HeaderFooterMaster>>> aHeaderFooterMasters;
    // The outline text list of each instance (slides, masters, notes), read once from the
    // document at `outlineListsOf`: each shape whose text lies in a list looks there, and
    // walking the document, or the list, for each would take a time of shapes times records.
    uint64_t outlineListsOf = UINT64_MAX;
    std::array<PptOutlineList, 3> outlineLists;
};
