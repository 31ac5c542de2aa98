#include "support/presentation_save.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ebase/bstring.h"
#include "porting/host_seams.h"
#include "ppt/PPTFilter.h"
#include "pptx/pptx_filter.h"
#include "support/presentation_pages.h"
#include "support/run_folder.h"
#include "wordproc/fennik_doc.h"

namespace fuzz_presentations {

// A named namespace: the one-file builds put other harnesses' helpers beside these.
namespace save_road {

namespace fs = std::filesystem;

// Nothing under `folder` but its "tmp" (the engine's temporary folder, the writer's
// working folder) and "docs" (the saved file and the save's temporary beside it) and `keep`.
void ExpectOnly(const std::string& folder, const std::string& keep)
{
    fuzz_files::ExpectOnly(folder, {folder + "/tmp", folder + "/docs", keep});
}

bool IsZip(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0; }

// The editable document the slide editor's reading filled, saved at `saved`: whether the
// save wrote it.
bool SaveEditable(const std::string& folder, const std::string& saved, const SaveRoad& road)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return false;
    }
    // Changed, so that the file is written from the document, never copied.
    doc->drawFlags |= FennikDoc::kModified;
    const int result = (doc->*road.save)(BString::fromLatin1(saved.c_str()), nullptr);
    if (result == 0 && fs::exists(saved)) {
        fuzz_files::Fail("a failed save left a file", saved);
    }
    ExpectOnly(folder, result != 0 ? saved : std::string());
    return result != 0;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace save_road

using save_road::ExpectOnly;
using save_road::IsZip;
using save_road::ReadFile;
using save_road::SaveEditable;

void OpenAndSave(const uint8_t* data, size_t size, const SaveRoad& road)
{
    if (size > INT_MAX) {
        return;
    }
    static const std::string folder = fuzz_files::MakeRunFolder(road.folderStem, {"tmp", "docs"});
    static const std::string temp = folder + "/tmp/";
    porting::SetTempPath(temp.c_str());
    const std::string saved = folder + "/docs/" + road.savedName;
    bool written = false;
    const auto save = [&] { written = SaveEditable(folder, saved, road); };
    const std::initializer_list<int> slides = {1, 2, 3, 0xFFFF, kSlidesNotReadYet};
    if (IsZip(data, size)) {
        ReadSlides(data, size, "fuzz.pptx", DezizEvavido_GetPagePtr_PptX, DezizEvavido_Close_PptX, slides, save, true);
    } else {
        ReadSlides(data, size, "fuzz.ppt", DezizEvavido_GetPagePtr_Ppt, DezizEvavido_Close_Ppt, slides, save, true);
    }
    if (written) {
        road.readBack(ReadFile(saved));
    }
    std::filesystem::remove(saved);
    ExpectOnly(folder, std::string());
    porting::SetTempPath(nullptr);
}

}  // namespace fuzz_presentations
