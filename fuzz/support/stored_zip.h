// A zip archive of stored (uncompressed) entries built in memory: how a harness wraps the
// part it fuzzes into a package the readers open.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzz_zip {

// The archive of the entries (name, bytes) in order.
std::vector<uint8_t> StoredZip(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace fuzz_zip
