#pragma once

#include <memory>
#include <vector>

#include "app/user_info.h"
#include "content/user_events.h"
#include "kwd/base/string.h"

namespace Vexel {

// What the buddy manager, the recommendation and the profile manager ask of the
// application (`Web2Mobile`); tests stand in their own.
class IBuddyApp {
public:
    virtual ~IBuddyApp() = default;
    // Application::SendUserEvent on the application; SendUserEventToActiveForm.
    virtual void PostToApplication(RequestId id) = 0;
    virtual void PostToActiveForm(RequestId id) = 0;
    virtual bool IsSignedInTarvineAccount() const = 0;
    virtual bool IsKoreanLocale() const = 0;
    virtual bool IsDebugMode() const = 0;
    // One debug-log line; the application writes it in debug mode only.
    virtual void WriteDebugLog(const Kwd::Base::String& function, const Kwd::Base::String& tag,
                               const Kwd::Base::String& message) = 0;
    virtual Kwd::Base::String OwnUserId() const = 0;
    virtual Kwd::Base::String RequesterFromPushMessage() const = 0;
    virtual void SetRequesterFromPushMessage(const Kwd::Base::String& userId) = 0;
    // The phone-book and Facebook importers' lists (null: no importer).
    virtual const std::vector<std::unique_ptr<UserInfo>>* PhoneBookContacts() = 0;
    virtual const std::vector<std::unique_ptr<UserInfo>>* FacebookContacts() = 0;
};

}  // namespace Vexel
