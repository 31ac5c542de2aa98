#include "kwd/app/app_manager.h"

#include <optional>

#include "app_control_provider.h"
#include "app_launch.h"
#include "kwd/host/app_run.h"
#include "kwd/host/device.h"

namespace Kwd::App {

namespace {

// The profile's entry for the app control with this operation, else for the app control.
std::optional<std::string> ProfileEntry(const char* section, const std::string& appControlId,
                                        const std::string& operationId)
{
    if (!operationId.empty()) {
        if (auto entry = Host::Device::Profile(section, appControlId + "/" + operationId)) {
            return entry;
        }
    }
    return Host::Device::Profile(section, appControlId);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::shared_ptr<const AppControl::Provider> FindProvider(const std::string& appControlId,
                                                         const std::string& operationId)
{
    if (auto app = ProfileEntry("appcontrol-providers", appControlId, operationId)) {
        if (!Internal::InstalledApp(*app)) {
            return nullptr;
        }
        return std::make_shared<AppControl::Provider>(AppControl::Provider{*app, {}});
    }
    if (auto answer = ProfileEntry("appcontrol-standins", appControlId, operationId)) {
        return std::make_shared<AppControl::Provider>(AppControl::Provider{"", Split(*answer, '|')});
    }
    return nullptr;
}

}  // namespace

AppManager* AppManager::GetInstance()
{
    static AppManager manager;
    return &manager;
}

AppControl* AppManager::FindAppControlN(const Base::String& appControlId, const Base::String& operationId)
{
    std::shared_ptr<const AppControl::Provider> provider = FindProvider(appControlId.ToUtf8(), operationId.ToUtf8());
    SetLastResult(provider ? E_SUCCESS : Kwd::E_OBJ_NOT_FOUND);
    return provider ? new AppControl(appControlId, operationId, std::move(provider)) : nullptr;
}

result AppManager::LaunchApplication(const AppId& appId, const Base::Collection::IList* pArguments)
{
    std::vector<std::string> arguments;
    if (IsFailed(ReadTexts(pArguments, arguments))) {
        return Kwd::E_INVALID_ARG;
    }
    // The app that asks is launched again: brought forward, never started a second time.
    if (appId.ToUtf8() == Host::Device::AppId() && Host::IsAppRunning()) {
        Host::BringToForeground();
        return E_SUCCESS;
    }
    return Internal::StartApp({appId.ToUtf8(), "", "", {}, arguments}, nullptr);
}

bool AppManager::IsApplicationRunning(const AppId& appId) const
{
    std::string id = appId.ToUtf8();
    return (id == Host::Device::AppId() && Host::IsAppRunning()) || Internal::IsChildRunning(id);
}

result AppManager::SendAppControlResult(const Base::String&, const Base::Collection::IList* pResultList)
{
    std::vector<std::string> results;
    if (pResultList == nullptr || IsFailed(ReadTexts(pResultList, results))) {
        return Kwd::E_INVALID_ARG;
    }
    return Internal::SendResults(results);
}

}  // namespace Kwd::App
