// The recent-file list "VantorFileHistory.dat" as the device may hold it (cut, damaged, a
// count past its records, any order numbers): the list and its count read, a document added
// twice and a new one added, the list read again. After the adds, the list must give the
// last document at order 1 and the one before at 2, at most ten records in orders 1, 2, ...,
// or the update must have failed leaving the file as it was; anything else aborts.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/tqVoidList.h"
#include "framework/palCFile.h"
#include "harness.h"
#include "support/device.h"
#include "ui/dvRecentFileManager.h"
#include "xba/xbaObject.h"
#include "common/component.h"

namespace recent_files_fuzz {

constexpr size_t kListMaxInput = 4 + 12 * 1048;

std::string HostFile() { return fuzz_device::HostFile(dvRecentFileManager::kFileName); }

std::string Held()
{
    std::ifstream in(HostFile(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The paths the list gives, in the order it gives them; aborts on an order out of turn.
std::vector<std::string> Listed()
{
    std::vector<std::string> paths;
    tqVoidList list;
    dvRecentFileManager::GetRecentFileList(&list);
    int expected = 1;
    for (void* item = list.MoveFirst(); item != nullptr; item = list.MoveNext()) {
        auto* record = static_cast<dvRecentFileItem*>(item);
        if (record->order != expected++ || std::strlen(record->path) >= sizeof record->path) {
            std::abort();
        }
        paths.emplace_back(record->path);
        delete record;
    }
    if (paths.size() > dvRecentFileManager::kMaxItems) {
        std::abort();
    }
    return paths;
}

void Add(const char* path)
{
    const std::string before = Held();
    if (dvRecentFileManager::AddRecentFileItem(path, 100, 0, 0, 1, 0) == 0) {
        if (Held() != before) {
            std::abort();  // a failed update changed the list
        }
        return;
    }
    const std::vector<std::string> after = Listed();
    if (after.empty() || after.front() != path) {
        std::abort();
    }
}

void Run()
{
    Listed();
    dvRecentFileManager::GetRecentFileCount();
    dvRecentFileManager::GetRecentFileVersion();
    Add("hom:///fuzz/a.pdf");
    Add("hom:///fuzz/a.pdf");
    Add("hom:///fuzz/b.txt");
    const std::vector<std::string> last = Listed();
    if (last.size() >= 2 && last[1] != "hom:///fuzz/a.pdf") {
        std::abort();
    }
}

}  // namespace recent_files_fuzz

int FuzzRecentFiles(const uint8_t* data, size_t size)
{
    if (size > recent_files_fuzz::kListMaxInput) {
        return 0;
    }
    std::filesystem::remove(recent_files_fuzz::HostFile() + "~");
    std::ofstream(recent_files_fuzz::HostFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz_device::Device().Call([] {
        tqCQuorlinShareObj::CreateShareObj();
        recent_files_fuzz::Run();
        palCFileManager::StaticFreeInstance();
        xbaGlVarMgr_finalize();
        tqCQuorlinShareObj::DeleteShareObj();
    });
    return 0;
}
