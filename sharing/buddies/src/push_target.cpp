#include "buddies/push_target.h"

namespace Vexel {

using Kwd::Base::String;

VexelPushTarget::VexelPushTarget(const String& contentId, const String& userId, const String& userName,
                                 const String& deviceId, const String& deviceName, const String& pushMessageId,
                                 const String& errorCode)
    : contentId_(contentId),
      userId_(userId),
      userName_(userName),
      deviceId_(deviceId),
      deviceName_(deviceName),
      pushMessageId_(pushMessageId),
      errorCode_(errorCode)
{}

void VexelPushTarget::ToString(String& out) const
{
    out = String(L"ContentId=") + contentId_ + String(L",UserId=") + userId_ + String(L",UserName=") + userName_ +
          String(L",DeviceId=") + deviceId_ + String(L",DeviceName=") + deviceName_ + String(L",PushMessageId=") +
          pushMessageId_ + String(L",ErrorCode=") + errorCode_;
}

void VexelPushTarget::GetUserNameAndDeviceName(String& out) const
{
    out += userName_ + String(L"(") + deviceName_ + String(L")");
}

}  // namespace Vexel
