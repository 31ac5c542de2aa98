// The HWP slot of the import dispatch: a file is tried as HWP 3.0 first, and one that does
// not begin with that format's signature is read as HWP 5.0.
#include "hwp/hwp_reader.h"

#include <memory>
#include <new>

#include "hwp/hwp30_import.h"
#include "hwp/hwp50_import.h"

namespace hwp {

namespace {

class CHwpReader : public FennikDocReader {
public:
    int importFirst(FennikDoc& doc, const BString& name, int pageLimit) override
    {
        auto older = std::unique_ptr<CHwpImport>(new (std::nothrow) CHwpImport());
        if (older == nullptr) {
            doc.resultCode = CHwpImport::kOutOfMemory;
            return 0;
        }
        if (older->importFirst(doc, name, pageLimit) != 0) {
            reader = std::move(older);
            return 1;
        }
        if (older->signatureMatched()) {
            // An HWP 3.0 file refused (a password, a damaged head) keeps its own code.
            return 0;
        }
        doc.resultCode = 1;
        reader.reset(new (std::nothrow) CHwp50Import());
        if (reader == nullptr) {
            doc.resultCode = CHwpImport::kOutOfMemory;
            return 0;
        }
        return reader->importFirst(doc, name, pageLimit);
    }
    int importMore(FennikDoc& doc, int pageLimit) override
    {
        return reader != nullptr ? reader->importMore(doc, pageLimit) : 0;
    }

private:
    std::unique_ptr<FennikDocReader> reader;
};

FennikDocReader* MakeHwpReader() { return new (std::nothrow) CHwpReader(); }

}  // namespace

}  // namespace hwp

void RegisterHwpReader() { FennikDoc::registerReader(FennikDoc::kReadHwp, hwp::MakeHwpReader); }
