// The office shell's INI files, opened from a file on a platform device as the registry and
// the configuration open theirs. Whatever an input parses to must save to a text that opens
// again to the same sections and keys: two objects, one opened from the input and one from
// its save, given the same change, must save the same bytes (a difference, or a save that does
// not open, aborts). An input whose first byte is below 0x20 runs with the heap refusing the
// request that byte counts (the rest is the text), for the parser's failure paths; a leak there
// is the finding.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/component.h"
#include "common/component_heap.h"
#include "framework/palCFile.h"
#include "framework/palCIni.h"
#include "harness.h"
#include "support/device.h"
#include "xba/xbaObject.h"

namespace {

constexpr size_t kIniMaxInput = 1u << 16;
constexpr const char* kIniName = "fuzz.ini";

using fuzz_device::Device;

std::string HostFile() { return fuzz_device::HostFile(kIniName); }

void Put(const char* bytes, size_t size) { std::ofstream(HostFile(), std::ios::binary).write(bytes, size); }

std::string Saved()
{
    std::ifstream in(HostFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An INI object opened on the device's file, released when it goes; null when the heap
// refused it.
struct Ini {
    Ini() : ini(new palCIni)
    {
        if (ini != nullptr) {
            ini->AddRef();
        }
    }
    ~Ini()
    {
        if (ini != nullptr) {
            ini->Release();
        }
    }
    Ini(const Ini&) = delete;
    Ini& operator=(const Ini&) = delete;
    palCIni* operator->() const { return ini; }
    palCIni* ini;
};

// The same change on both objects: a key of its own section, set to `value`.
bool Change(const Ini& ini, const char* value) { return ini->WriteString("~fuzz", "k", value) == palini::kOk; }

void RoundTrip()
{
    Ini first;
    if (first.ini == nullptr) {
        std::abort();  // the heap refuses nothing here
    }
    first->Open(kIniName);  // a broken text keeps what came before the break
    if (!Change(first, "1") || !first->Dirty()) {
        return;  // the input held the change already: nothing to save
    }
    if (first->FlushData() != palini::kOk) {
        std::abort();
    }
    Ini second;
    if (second->Open(kIniName) != palini::kOk || !Change(second, "2") || second->FlushData() != palini::kOk) {
        std::abort();
    }
    const std::string fromSecond = Saved();
    if (!Change(first, "2") || first->FlushData() != palini::kOk || Saved() != fromSecond) {
        std::abort();
    }
}

void OpenWhileTheHeapRefuses(uint8_t request)
{
    common::RefuseComponentHeapRequest(request);
    {
        Ini ini;
        if (ini.ini != nullptr) {
            ini->Open(kIniName);
        }
    }
    common::RefuseComponentHeapRequest(0);
}

}  // namespace

int FuzzIniFile(const uint8_t* data, size_t size)
{
    if (size > kIniMaxInput) {
        return 0;
    }
    const bool refusing = size > 0 && data[0] < 0x20;
    const char* text = reinterpret_cast<const char*>(data) + (refusing ? 1 : 0);
    Put(text, refusing ? size - 1 : size);
    Device().Call([&] {
        tqCQuorlinShareObj::CreateShareObj();
        if (refusing) {
            OpenWhileTheHeapRefuses(data[0]);
        } else {
            RoundTrip();
        }
        palCFileManager::StaticFreeInstance();
        xbaGlVarMgr_finalize();
        tqCQuorlinShareObj::DeleteShareObj();
    });
    return 0;
}
