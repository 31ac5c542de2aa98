#include "rtf/rtf_main.h"

#include <new>

#include "rtf/rtf_reader.h"

namespace rtf {

namespace {

FennikDocReader* MakeRtfReader() { return new (std::nothrow) CRtfMain(); }

}  // namespace

int CRtfMain::doImportRtf(FennikDoc& doc, const BString& name, int pageLimit)
{
    if (rtf == nullptr) {
        rtf.reset(new (std::nothrow) CRtf(doc));
        if (rtf == nullptr) {
            doc.resultCode = -1;
            return 0;
        }
    }
    return rtf->readRtf(name, pageLimit);
}

int CRtfMain::importFirst(FennikDoc& doc, const BString& name, int pageLimit)
{
    return doImportRtf(doc, name, pageLimit);
}

int CRtfMain::importMore(FennikDoc& doc, int pageLimit)
{
    return rtf != nullptr ? doImportRtf(doc, BString(), pageLimit) : 0;
}

}  // namespace rtf

void RegisterRtfReader() { FennikDoc::registerReader(FennikDoc::kReadRtf, rtf::MakeRtfReader); }
