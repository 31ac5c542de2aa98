// The import dispatch's reader of source format 11: one reader kept over the calls of a
// document's import, each call converting the next slide, so a first step reads the
// slides up to the page asked and a later step those up to its own.
#include <new>

#include "ppt/ppt97_loader.h"
#include "wordproc/fennik_doc.h"

namespace {

class Ppt97Reader final : public FennikDocReader {
public:
    int importFirst(FennikDoc& doc, const BString& name, int pageLimit) override
    {
        loader_.reset(new (std::nothrow) CPPLoader(&doc));
        if (loader_ == nullptr) {
            return 0;
        }
        path_ = name;
        next_ = 1;
        return importMore(doc, pageLimit);
    }

    int importMore(FennikDoc& doc, int pageLimit) override
    {
        if (loader_ == nullptr) {
            return 0;
        }
        // At least one call, which on the first reads the document and its masters.
        do {
            if (loader_->convertPpttoZad(path_, next_) == 0) {
                return 0;
            }
            ++next_;
        } while (!doc.isFullyLoaded() && next_ <= pageLimit);
        return 1;
    }

private:
    std::unique_ptr<CPPLoader> loader_;
    BString path_;
    int next_ = 1;
};

FennikDocReader* MakePpt97Reader() { return new (std::nothrow) Ppt97Reader(); }

}  // namespace

void RegisterPpt97Reader() { FennikDoc::registerReader(FennikDoc::kReadPpt, MakePpt97Reader); }
