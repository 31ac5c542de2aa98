#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the platform keeps for the device between runs and between its apps' processes
// (badges, installed packages): small INI files in the device folder, which the platform
// replaces whole on each change.
namespace Kwd::Internal {

std::optional<std::string> ReadDeviceState(const std::string& file, const std::string& section, const std::string& key);
std::vector<std::pair<std::string, std::string>> ReadDeviceStateSection(const std::string& file,
                                                                        const std::string& section);
// An empty optional removes the entry.
void WriteDeviceState(const std::string& file, const std::string& section, const std::string& key,
                      const std::optional<std::string>& value);

}  // namespace Kwd::Internal
