#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kwd/result.h"

// What the platform keeps for the device between runs and between its apps' processes
// (badges, installed packages): small INI files in the device folder, which the platform
// replaces whole on each change.
namespace Kwd::Internal {

std::optional<std::string> ReadDeviceState(const std::string& file, const std::string& section, const std::string& key);
std::vector<std::pair<std::string, std::string>> ReadDeviceStateSection(const std::string& file,
                                                                        const std::string& section);
// An empty optional removes the entry. Values may hold any text; a key INI cannot hold is
// refused (E_INVALID_ARG); a failed write (E_STORAGE_FULL, ...) leaves the file as it was.
// `privateFile` keeps the file readable by its owner only (0600), from its creation on.
result WriteDeviceState(const std::string& file, const std::string& section, const std::string& key,
                        const std::optional<std::string>& value, bool privateFile = false);
// Removes the keys of `section` in one write: all of them, or (on failure) none.
result RemoveDeviceStateValues(const std::string& file, const std::string& section,
                               const std::vector<std::string>& keys, bool privateFile = false);

}  // namespace Kwd::Internal
