// File packages as the phone's download mode takes them: a 96-byte header and one entry per
// folder or file (a 2,064-byte control block, then a file's data and padding).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn::dload {

struct PackageEntry {
    std::u16string path;  // in the package's name space: "\Media\a.mp3"
    bool is_file = false;
    std::vector<uint8_t> data;
    uint32_t padding = 0;  // bytes after the data, which never reach the file
};

constexpr uint32_t kPackageHeaderSize = 96;
constexpr uint32_t kPackageDcbSize = 2064;
constexpr uint32_t kPackageDcbPathChars = 1024;

// The package's bytes; `magic` is the package kind ("PFSBIN", "CSCFS", ...).
std::vector<uint8_t> package_bytes(const std::vector<PackageEntry>& entries, const std::string& magic = "PFSBIN",
                                   uint32_t ignore_entries = 0);

// Every folder and file under `root`, each folder before what it holds, in name order;
// files padded to four bytes. Paths start with `\`. Throws std::runtime_error for what is
// neither a folder nor a regular file (symbolic links included), a name that is not UTF-8
// or holds a backslash, and a path longer than the phone's 257 characters.
std::vector<PackageEntry> package_tree(const std::filesystem::path& root);

std::u16string utf8_to_utf16(const std::string& text);

}  // namespace vorn::dload
