#include "vexel_testing/secret_places.h"

#include <filesystem>
#include <fstream>
#include <iterator>

SecretPlaces::SecretPlaces(std::string deviceFolder) : deviceFolder_(std::move(deviceFolder))
{
    formerSink_ = Kwd::Host::SetLogSink([this](const Kwd::Host::LogLine& line) { logs_.push_back(line.text); });
}

SecretPlaces::~SecretPlaces() { Kwd::Host::SetLogSink(formerSink_); }

std::vector<std::string> SecretPlaces::Holding(const std::string& secret) const
{
    using std::filesystem::perms;
    std::vector<std::string> places;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(deviceFolder_)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(secret) == std::string::npos) {
            continue;
        }
        const bool ownerOnly = (entry.status().permissions() & (perms::group_all | perms::others_all)) == perms::none;
        if (entry.path().filename().string().rfind("protected-storage", 0) != 0 || !ownerOnly) {
            places.push_back(entry.path());
        }
    }
    for (const std::string& line : logs_) {
        if (line.find(secret) != std::string::npos) {
            places.push_back("log: " + line);
        }
    }
    return places;
}
