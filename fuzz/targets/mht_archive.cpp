// The web-archive reader: the bytes as an MHT file, its parts decoded into memory and into
// the files of the import's own folder, then the root's references looked up. A file written
// outside that folder, or a block left in the engine's pool, aborts.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"
#include "mime/mime_dec.h"
#include "porting/host_seams.h"
#include "support/engine_pictures.h"

namespace {

namespace fs = std::filesystem;

// One scratch folder for the run: the archive and, inside "tmp", the import folders.
const std::string& Scratch()
{
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "mht-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr) {
            std::abort();
        }
        fs::create_directories(std::string(made) + "/tmp");
        return std::string(made);
    }();
    static const bool cleaned = [] {
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)cleaned;
    return folder;
}

void ExpectOnlyInside(const std::string& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator(Scratch())) {
        const std::string path = entry.path().string();
        const bool allowed = path == Scratch() + "/archive.mht" || path == Scratch() + "/tmp" ||
                             (!folder.empty() && (path == folder || path.rfind(folder + "/", 0) == 0));
        if (!allowed) {
            std::fprintf(stderr, "written outside the import folder: %s\n", path.c_str());
            std::abort();
        }
    }
}

}  // namespace

int FuzzMhtArchive(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    static const std::string temp = Scratch() + "/tmp/";
    porting::SetTempPath(temp.c_str());
    const std::string archive = Scratch() + "/archive.mht";
    if (FILE* out = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    std::string folder;
    fuzz_pictures::ExpectNothingLeft([&] {
        CMimeDec memory(std::string(reinterpret_cast<const char*>(data), size).c_str());
        memory.SaveMemory();
        for (const char* src : {"index.htm", "cid:a", "a.gif?x=1&amp;y=2", "../x"}) {
            memory.getMemFile_from_Loaction(src);
        }
        CMimeDec files;
        if (files.SetMhtFile(archive.c_str()) == 1) {
            folder = static_cast<const char*>(files.GetTempDirectory());
            files.SaveFile(nullptr);
            CHString cid("<a>");
            files.GetFileNameFromCID(cid);
        }
    });
    ExpectOnlyInside(folder);
    if (!folder.empty()) {
        fs::remove_all(folder);
    }
    porting::SetTempPath(nullptr);
    return 0;
}
