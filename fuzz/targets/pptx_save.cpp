// The PPTX save of a presentation opened in the slide editor (support/presentation_save.h),
// written from the document, and the saved package read back by the PPTX reader as the
// painter opens it.
#include "harness.h"
#include "pptx/pptx_main.h"
#include "support/presentation_save.h"
#include "wordproc/fennik_doc.h"

// A named namespace: the one-file builds put other harnesses' helpers beside these.
namespace pptx_save_fuzz {

void ReadPackage(const std::vector<uint8_t>& package) { FuzzPptxPresentation(package.data(), package.size()); }

}  // namespace pptx_save_fuzz

int FuzzPptxSave(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        RegisterPptxWriter();
        return true;
    }();
    (void)registered;
    fuzz_presentations::OpenAndSave(
        data, size, {"pptx-save-fuzz", "saved.pptx", &FennikDoc::doSavePptX, pptx_save_fuzz::ReadPackage});
    return 0;
}
