#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

namespace Kwd::App {

// App controls and operations of the platform's own apps.
inline constexpr const wchar_t* APPCONTROL_PROVIDER_IMAGE = L"kwd.appcontrol.IMAGE";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_VIDEO = L"kwd.appcontrol.VIDEO";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_CALL = L"kwd.appcontrol.CALL";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_MESSAGE = L"kwd.appcontrol.MESSAGE";
inline constexpr const wchar_t* APPCONTROL_OPERATION_VIEW = L"kwd.appcontrol.operation.VIEW";
inline constexpr const wchar_t* APPCONTROL_OPERATION_PLAY = L"kwd.appcontrol.operation.PLAY";
inline constexpr const wchar_t* APPCONTROL_OPERATION_CALL = L"kwd.appcontrol.operation.CALL";
inline constexpr const wchar_t* APPCONTROL_OPERATION_COMPOSE = L"kwd.appcontrol.operation.COMPOSE";
inline constexpr const wchar_t* OPERATION_SIGNIN = L"kwd.appcontrol.operation.SIGNIN";

class IAppControlEventListener {
public:
    virtual ~IAppControlEventListener() = default;
    // On the thread that started the app control; the platform owns the list: its first
    // element is the outcome ("Succeeded", "Canceled", "Failed", ...).
    virtual void OnAppControlCompleted(const Base::String& appControlId, const Base::String& operationId,
                                       const Base::Collection::IList* pResultList) = 0;
};

// An operation another app serves (AppManager::FindAppControlN): an app of the device in a
// child process of its own, or one of the platform's apps, which the device's stand-in
// answers. Every start lands in the device's app-control log.
class AppControl : public Base::Object {
public:
    ~AppControl() override;
    AppControl(const AppControl&) = delete;
    AppControl& operator=(const AppControl&) = delete;

    // Starts the operation with text arguments, "key:value" or bare values (the list stays
    // the caller's). A path argument ("path:", "attachments:") must lie in the device's
    // roots, unless it is a URL. The listener, when given, hears the results once, on the
    // calling thread's loop; an app that ends without answering answers "Failed".
    // E_INVALID_ARG for an argument that is not text or a path of no root, E_ILLEGAL_ACCESS
    // for a path outside the roots, E_INVALID_STATE with a listener on a thread without a loop.
    result Start(const Base::Collection::IList* pDataList, IAppControlEventListener* pListener);

    struct Provider;

private:
    friend class AppManager;
    AppControl(const Base::String& appControlId, const Base::String& operationId,
               std::shared_ptr<const Provider> provider);

    Base::String appControlId_;
    Base::String operationId_;
    std::shared_ptr<const Provider> provider_;
};

}  // namespace Kwd::App
