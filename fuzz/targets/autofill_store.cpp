// The edit boxes' autofill store, read from its file on the device as the first lookup of a
// session reads it (a file that may have been cut or damaged). Whatever it reads must save
// and read again to the same items, in order, with the same identifiers and values (the
// items without values, which are not saved, left out), and a second save must write the
// bytes of the first; a save that fails, or a store that differs, aborts. A file that reads
// as no record must hold line ends alone, or be gone: a damaged file is cleared away.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/palCAutoFillData.h"
#include "harness.h"
#include "support/device.h"
#include "support/middleware.h"

namespace {

constexpr size_t kStoreMaxInput = 1u << 16;
constexpr const char* kStorePath = "./autofill.dat";
constexpr const char* kStoreFile = "autofill.dat";

struct Field {
    std::string id, name;
    bool hasId = false, hasName = false;
    std::vector<std::string> values;
    bool operator==(const Field&) const = default;
};

std::string HostFile() { return fuzz_device::HostFile(kStoreFile); }

std::string Saved()
{
    std::ifstream in(HostFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A store of a new session on the file, read by its first lookup.
palCAutoFillData* ReadTheStore()
{
    delete palCAutoFillData::Instance();
    palCAutoFillData* store = palCAutoFillData::Instance();
    if (store == nullptr || store->SetFileName(kStorePath) != palautofill::kOk) {
        std::abort();
    }
    palCAutoFillItem* found = nullptr;
    store->GetAutoFillItem(nullptr, "~fuzz", &found);
    return store;
}

// The items that hold values, as the file keeps them.
std::vector<Field> Fields(palCAutoFillData* store)
{
    std::vector<Field> fields;
    palCAutoFillItem* item = nullptr;
    for (tqResult r = store->GetFirstAutoFillItem(&item); r == palautofill::kOk;
         r = store->GetNextAutoFillItem(&item)) {
        if (item->ValueCount() == 0) {
            continue;
        }
        Field field;
        field.hasId = item->Id() != nullptr;
        field.hasName = item->Name() != nullptr;
        field.id = field.hasId ? item->Id() : "";
        field.name = field.hasName ? item->Name() : "";
        for (int k = 0; k < item->ValueCount(); ++k) {
            field.values.emplace_back(item->ValueAt(k));
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

void RoundTrip()
{
    palCAutoFillData* store = ReadTheStore();
    const std::vector<Field> read = Fields(store);
    if (store->ItemCount() == 0) {
        // Only line ends read as no record; anything else read as records or was cleared away.
        const std::string left = Saved();
        if (left.find_first_not_of("\r\n") != std::string::npos || std::filesystem::exists(HostFile() + "~")) {
            std::abort();
        }
        return;
    }
    if (read.empty()) {
        return;  // records without values: nothing to save
    }
    if (store->SaveAutoFillDB() != palautofill::kOk) {
        std::abort();
    }
    const std::string first = Saved();
    store = ReadTheStore();
    if (Fields(store) != read || store->SaveAutoFillDB() != palautofill::kOk || Saved() != first) {
        std::abort();
    }
}

}  // namespace

int FuzzAutofillStore(const uint8_t* data, size_t size)
{
    if (size > kStoreMaxInput) {
        return 0;
    }
    std::filesystem::remove(HostFile() + "~");
    std::ofstream(HostFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz_device::Device().Call([] {
        fuzz_device::Middleware middleware;
        RoundTrip();
        delete palCAutoFillData::Instance();
    });
    return 0;
}
