// What the PowerPoint 97 text readers keep in the import manager across pages: the
// extension provider of the master read last, the document-wide pool of text attributes
// and the header/footer masters.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ppt/ppt_ext_para_prov.h"

class HeaderFooterMaster;
class QbTextAtt;

struct PptTextState {
    PptTextState();
    ~PptTextState();
    PptTextState(const PptTextState&) = delete;
    PptTextState& operator=(const PptTextState&) = delete;

    PPTExtParaProv* pExtParaProv = nullptr;  // owned
};
