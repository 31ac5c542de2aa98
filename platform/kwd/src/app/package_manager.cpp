#include "kwd/app/package_manager.h"

#include <cstdlib>
#include <map>

#include <openssl/evp.h>

#include "host/device_log.h"
#include "host/device_state.h"
#include "io/host_files.h"
#include "io/ini_document.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/device.h"
#include "runtime/event_loop.h"

namespace Kwd::App {

namespace {

constexpr const char* kPackagesFile = "packages.ini";

std::string SectionOf(PackageType type) { return "type-" + std::to_string(type); }

// Every package of the type, by app id: the profile's, then those installed since.
std::map<std::string, std::string> Packages(PackageType type)
{
    std::map<std::string, std::string> packages;
    std::string prefix = std::to_string(type) + ":";
    for (const std::string& appId : Host::Device::ProfileKeys("packages")) {
        std::string entry = Host::Device::Profile("packages", appId).value_or("");
        if (entry.rfind(prefix, 0) == 0) {
            packages[appId] = entry.substr(prefix.size());
        }
    }
    for (const auto& [appId, version] : Internal::ReadDeviceStateSection(kPackagesFile, SectionOf(type))) {
        packages[appId] = version;
    }
    return packages;
}

std::string PackageVersion(const std::string& package)
{
    Io::IniDocument document;
    if (!document.Parse(package)) {
        return "1.0";
    }
    return document.Value("package", "version").value_or("1.0");
}

// The package's SHA-256 in lower-case hex: the device log names exactly what was installed.
std::string PackageDigest(const std::string& package)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(package.data(), package.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return "";
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace

PackageManager::PackageManager() = default;
PackageManager::~PackageManager() = default;

result PackageManager::Construct(IPackageEventListener& listener)
{
    if (listener_ != nullptr || Internal::EventLoop::Current() == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    listener_ = &listener;
    return E_SUCCESS;
}

result PackageManager::InstallApp(PackageType type, const AppId& appId, const Base::String& packagePath, Base::String*,
                                  int, bool)
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (listener_ == nullptr || loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    if (appId.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    Host::ResolvedPath package;
    if (result r = Host::Device::Resolve(packagePath, false, package); IsFailed(r)) {
        return r;
    }
    std::string bytes;
    if (result r = Io::ReadFileBeneath(package, bytes); IsFailed(r)) {
        return r == Kwd::E_ILLEGAL_ACCESS ? r : Kwd::E_FILE_NOT_FOUND;
    }
    if (result r = Internal::WriteDeviceState(kPackagesFile, SectionOf(type), appId.ToUtf8(), PackageVersion(bytes));
        IsFailed(r)) {
        return r;
    }
    Internal::AppendDeviceLog("packages", {"install", Host::Device::AppId(), appId.ToUtf8(), std::to_string(type),
                                           packagePath.ToUtf8(), PackageDigest(bytes)});
    loop->Post([this, alive = std::weak_ptr<int>(alive_), appId, type] {
        if (!alive.expired()) {
            listener_->OnPackageInstallCompleted(appId, type, PACKAGE_ERROR_NONE);
        }
    });
    return E_SUCCESS;
}

result PackageManager::GetPackageVersion(PackageType type, const AppId& appId, Base::String& version) const
{
    std::map<std::string, std::string> packages = Packages(type);
    auto found = packages.find(appId.ToUtf8());
    if (found == packages.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    version = Base::String(found->second.c_str());
    return E_SUCCESS;
}

Base::Collection::IList* PackageManager::GetPackageListN(PackageType type) const
{
    auto* list = new Base::Collection::ArrayList();
    for (const auto& [appId, version] : Packages(type)) {
        list->Add(*new PackageInfo(Base::String(appId.c_str()), Base::String(version.c_str())));
    }
    SetLastResult(E_SUCCESS);
    return list;
}

result PackageManager::UpdateNotificationValue(int mode, int& value)
{
    if (mode == 0) {
        value =
            std::atoi(Internal::ReadDeviceState(kPackagesFile, "settings", "updateNotification").value_or("0").c_str());
        return E_SUCCESS;
    }
    if (mode == 1) {
        return Internal::WriteDeviceState(kPackagesFile, "settings", "updateNotification", std::to_string(value));
    }
    return Kwd::E_INVALID_ARG;
}

}  // namespace Kwd::App
