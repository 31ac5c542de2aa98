// The PPTX save of a presentation opened in the slide editor: the bytes (a zip package read
// as PPTX, anything else as PowerPoint 97) opened from memory through their viewer entry as
// the slide editor's reader asks (slides 1, 2, 3, one past the last, then every slide not read
// yet, into the pages of the editable document: the save reads a slide not read yet through
// the painter, which the harness has not), the editable document saved as PPTX into a file of a private folder,
// and the saved package read back by the PPTX reader as the painter opens it. A temporary
// or working file left behind, a file left by a failed save, or a block left in the engine's
// pool aborts.
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "harness.h"
#include "porting/host_seams.h"
#include "ppt/PPTFilter.h"
#include "pptx/pptx_filter.h"
#include "pptx/pptx_main.h"
#include "support/presentation_pages.h"
#include "support/run_folder.h"
#include "wordproc/fennik_doc.h"

namespace {

namespace fs = std::filesystem;

// "tmp" is the engine's temporary folder (the writer's working folder), "docs" holds the
// saved package and the save's temporary beside it.
const std::string& Scratch()
{
    static const std::string folder = fuzz_files::MakeRunFolder("pptx-save-fuzz", {"tmp", "docs"});
    return folder;
}

// Nothing but the folders and `keep`: no working file, no temporary.
void ExpectOnly(const std::string& keep)
{
    fuzz_files::ExpectOnly(Scratch(), {Scratch() + "/tmp", Scratch() + "/docs", keep});
}

bool IsZip(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0; }

// The editable document the slide editor's reading filled, saved as PPTX at `saved`: whether
// the save wrote it.
bool SaveEditable(const std::string& saved)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return false;
    }
    // Changed, so that the package is written from the document, never copied.
    doc->drawFlags |= FennikDoc::kModified;
    const int result = doc->doSavePptX(BString::fromLatin1(saved.c_str()), nullptr);
    if (result == 0 && fs::exists(saved)) {
        fuzz_files::Fail("a failed save left a file", saved);
    }
    ExpectOnly(result != 0 ? saved : std::string());
    return result != 0;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int FuzzPptxSave(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    static const bool registered = [] {
        RegisterPptxWriter();
        return true;
    }();
    (void)registered;
    static const std::string temp = Scratch() + "/tmp/";
    porting::SetTempPath(temp.c_str());
    const std::string saved = Scratch() + "/docs/saved.pptx";
    bool written = false;
    const auto save = [&] { written = SaveEditable(saved); };
    if (IsZip(data, size)) {
        fuzz_presentations::ReadSlides(data, size, "fuzz.pptx", DezizEvavido_GetPagePtr_PptX, DezizEvavido_Close_PptX,
                                       {1, 2, 3, 0xFFFF, fuzz_presentations::kSlidesNotReadYet}, save, true);
    } else {
        fuzz_presentations::ReadSlides(data, size, "fuzz.ppt", DezizEvavido_GetPagePtr_Ppt, DezizEvavido_Close_Ppt,
                                       {1, 2, 3, 0xFFFF, fuzz_presentations::kSlidesNotReadYet}, save, true);
    }
    if (written) {
        const std::vector<uint8_t> package = ReadFile(saved);
        FuzzPptxPresentation(package.data(), package.size());
    }
    fs::remove(saved);
    ExpectOnly(std::string());
    porting::SetTempPath(nullptr);
    return 0;
}
