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
#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;

// One scratch folder for the run: the archive and, inside "tmp", the import folders.
const std::string& ArchiveScratch()
{
    static const std::string folder = fuzz_files::MakeRunFolder("mht-fuzz", {"tmp"});
    return folder;
}

void ExpectOnlyInside(const std::string& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator(ArchiveScratch())) {
        const std::string path = entry.path().string();
        const bool allowed = path == ArchiveScratch() + "/archive.mht" || path == ArchiveScratch() + "/tmp" ||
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
    static const std::string temp = ArchiveScratch() + "/tmp/";
    porting::SetTempPath(temp.c_str());
    const std::string archive = ArchiveScratch() + "/archive.mht";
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
