#pragma once

#include <memory>

#include "kwd/base/string.h"

namespace Kwd::Social::Services {

// Who may find the user by searching the device's social service.
enum ProfileExposureLevel { PROFILE_EXPOSURE_LEVEL_HIDDEN = 1, PROFILE_EXPOSURE_LEVEL_SEARCHABLE = 2 };

// Answers come on a later turn of the loop of the thread that constructed the manager.
class IPrivacyManagerListener {
public:
    virtual ~IPrivacyManagerListener() = default;
    virtual void OnProfileExposureLevelReceived(RequestId reqId, ProfileExposureLevel level, result r,
                                                const Base::String& errorCode, const Base::String& errorMsg) = 0;
    virtual void OnProfileExposureLevelUpdated(RequestId reqId, result r, const Base::String& errorCode,
                                               const Base::String& errorMsg) = 0;
};

class PrivacyManager : public Base::Object {
public:
    PrivacyManager();
    ~PrivacyManager() override;
    PrivacyManager(const PrivacyManager&) = delete;
    PrivacyManager& operator=(const PrivacyManager&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(IPrivacyManagerListener& listener);
    // The app declares it uses every kind of the user's information; the exposure calls
    // answer E_INVALID_STATE until it has.
    result UseAllUserInfoTypes();
    // Each call gives its request id in `reqId` and answers in the listener; E_INVALID_STATE
    // before Construct, E_INVALID_ARG for a level outside the enumeration.
    result GetProfilesExposureLevel(RequestId& reqId);
    result SetProfilesExposureLevel(ProfileExposureLevel level, RequestId& reqId);

private:
    struct Link;
    std::shared_ptr<Link> link_;
};

}  // namespace Kwd::Social::Services
