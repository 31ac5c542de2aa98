#pragma once

#include "kwd/base/string.h"

namespace Vexel {

// One recipient of a shared content as the sharing service reports it.
class VexelPushTarget {
public:
    VexelPushTarget() = default;
    VexelPushTarget(const Kwd::Base::String& contentId, const Kwd::Base::String& userId,
                    const Kwd::Base::String& userName, const Kwd::Base::String& deviceId,
                    const Kwd::Base::String& deviceName, const Kwd::Base::String& pushMessageId,
                    const Kwd::Base::String& errorCode);

    void GetContentId(Kwd::Base::String& out) const { out = contentId_; }
    void GetUserId(Kwd::Base::String& out) const { out = userId_; }
    void GetUserName(Kwd::Base::String& out) const { out = userName_; }
    void GetDeviceId(Kwd::Base::String& out) const { out = deviceId_; }
    void GetDeviceName(Kwd::Base::String& out) const { out = deviceName_; }
    void GetPushMessageId(Kwd::Base::String& out) const { out = pushMessageId_; }
    void GetErrorCode(Kwd::Base::String& out) const { out = errorCode_; }
    void SetContentId(const Kwd::Base::String& v) { contentId_ = v; }
    void SetUserId(const Kwd::Base::String& v) { userId_ = v; }
    void SetUserName(const Kwd::Base::String& v) { userName_ = v; }
    void SetDeviceId(const Kwd::Base::String& v) { deviceId_ = v; }
    void SetDeviceName(const Kwd::Base::String& v) { deviceName_ = v; }
    void SetPushMessageId(const Kwd::Base::String& v) { pushMessageId_ = v; }
    void SetErrorCode(const Kwd::Base::String& v) { errorCode_ = v; }

    // "ContentId=...,UserId=...,...,ErrorCode=...", replacing `out`.
    void ToString(Kwd::Base::String& out) const;
    // Appends "userName(deviceName)" to `out`.
    void GetUserNameAndDeviceName(Kwd::Base::String& out) const;

private:
    Kwd::Base::String contentId_;
    Kwd::Base::String userId_;
    Kwd::Base::String userName_;
    Kwd::Base::String deviceId_;
    Kwd::Base::String deviceName_;
    Kwd::Base::String pushMessageId_;
    Kwd::Base::String errorCode_;
};

}  // namespace Vexel
