#include "kwd/app/app_control.h"

#include "app_control_provider.h"
#include "app_launch.h"
#include "host/device_log.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/device.h"
#include "runtime/event_loop.h"

namespace Kwd::App {

namespace {

// A path handed to another app must be one of this device's, inside its roots.
result CheckPathArgument(const std::string& key, const std::string& value)
{
    if ((key != "path" && key != "attachments") || value.find("://") != std::string::npos) {
        return E_SUCCESS;
    }
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(Base::String(value.c_str()), false, resolved);
    return r == Kwd::E_ILLEGAL_ACCESS ? r : (IsFailed(r) ? Kwd::E_INVALID_ARG : E_SUCCESS);
}

void Deliver(IAppControlEventListener& listener, const std::string& appControlId, const std::string& operationId,
             const std::vector<std::string>& results)
{
    Base::Collection::ArrayList list;
    for (const std::string& text : results) {
        list.Add(*new Base::String(text.c_str()));
    }
    listener.OnAppControlCompleted(Base::String(appControlId.c_str()), Base::String(operationId.c_str()), &list);
    list.RemoveAll(true);
}

}  // namespace

result ReadTexts(const Base::Collection::IList* list, std::vector<std::string>& texts)
{
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const auto* text = dynamic_cast<const Base::String*>(list->GetAt(i));
        if (text == nullptr) {
            return Kwd::E_INVALID_ARG;
        }
        texts.push_back(text->ToUtf8());
    }
    return E_SUCCESS;
}

AppControl::AppControl(const Base::String& appControlId, const Base::String& operationId,
                       std::shared_ptr<const Provider> provider)
    : appControlId_(appControlId), operationId_(operationId), provider_(std::move(provider))
{}

AppControl::~AppControl() = default;

result AppControl::Start(const Base::Collection::IList* pDataList, IAppControlEventListener* pListener)
{
    std::vector<std::string> data;
    if (IsFailed(ReadTexts(pDataList, data))) {
        return Kwd::E_INVALID_ARG;
    }
    // Most callers pass "key:value" texts, but a bare value ("gmail", a message's text) is an
    // argument too: the app serving the operation reads it as it stands.
    for (const std::string& argument : data) {
        std::size_t colon = argument.find(':');
        if (colon == std::string::npos || colon == 0) {
            continue;
        }
        if (result r = CheckPathArgument(argument.substr(0, colon), argument.substr(colon + 1)); IsFailed(r)) {
            return r;
        }
    }
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (pListener != nullptr && loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    std::string appControlId = appControlId_.ToUtf8();
    std::string operationId = operationId_.ToUtf8();
    std::function<void(const Internal::Results&)> answer;
    if (pListener != nullptr) {
        answer = [owner = loop->weak_from_this(), pListener, appControlId,
                  operationId](const Internal::Results& results) {
            if (auto target = owner.lock()) {
                target->Post([=] {
                    Deliver(*pListener, appControlId, operationId,
                            results.value_or(std::vector<std::string>{"Failed"}));
                });
            }
        };
    }
    if (!provider_->appId.empty()) {
        result r = Internal::StartApp({provider_->appId, appControlId, operationId, data, {}}, answer);
        if (IsFailed(r)) {
            return r;
        }
    } else if (answer) {
        answer(provider_->standInResults);
    }
    std::vector<std::string> logged = {Host::Device::AppId(), appControlId, operationId};
    logged.insert(logged.end(), data.begin(), data.end());
    Internal::AppendDeviceLog("appcontrol", logged);
    return E_SUCCESS;
}

}  // namespace Kwd::App
