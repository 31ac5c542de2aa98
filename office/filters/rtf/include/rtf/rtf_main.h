// CRtfMain: the import dispatch's RTF reader, one document's reading from its first step
// to its last.
#pragma once

#include <memory>

#include "rtf/rtf.h"
#include "wordproc/fennik_doc.h"

namespace rtf {

class CRtfMain : public FennikDocReader {
public:
    int importFirst(FennikDoc& doc, const BString& name, int pageLimit) override;
    int importMore(FennikDoc& doc, int pageLimit) override;
    // The file's pages up to `pageLimit`, the first call loading it: 1, or 0 with the
    // document's error word set (-4 not an RTF file, -1 memory).
    int doImportRtf(FennikDoc& doc, const BString& name, int pageLimit);

private:
    std::unique_ptr<CRtf> rtf;
};

}  // namespace rtf
