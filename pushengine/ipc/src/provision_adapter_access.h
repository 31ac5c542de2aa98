// What the Provision adapter's units share: its logger, the small keys of connectors and of
// the request state an account's creation carries from task to task, and its results.
#pragma once

#include <cstdint>
#include <string>

#include "adapter_values.h"
#include "yx/base/logger.h"
#include "yx/base/object.h"
#include "yx/base/result.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"

namespace yx::ipc::provision {

inline YxLogger* provisionLog() { return YxLogger::getLogger("IPC.Provision"); }

// The provisioning group that connector keys carry on the wire.
inline constexpr int32_t kGroup = 0x402;

// Connector keys and the request state's (small form).
inline constexpr int32_t kKeyRemoveOnFailure = -2;
inline constexpr int32_t kKeyScope = 10;
inline constexpr int32_t kKeyEmail = 12;
inline constexpr int32_t kKeyPassword = 15;
inline constexpr int32_t kKeyNocId = 16;
inline constexpr int32_t kKeyHostId = 17;
inline constexpr int32_t kKeyUserName = 20;
inline constexpr int32_t kKeyUrl = 24;
inline constexpr int32_t kKeyRelayId = 30;
inline constexpr int32_t kKeyIspServerId = 34;
inline constexpr int32_t kKeyConnectors = 36;
inline constexpr int32_t kKeyConnectorId = 38;
inline constexpr int32_t kKeyIspServers = 46;
inline constexpr int32_t kKeyIspServer = 47;
inline constexpr int32_t kKeyBrandId = 49;
inline constexpr int32_t kKeyIspType = 50;
inline constexpr int32_t kKeySelfSignedCert = 59;
inline constexpr int32_t kKeyNickname = 74;
inline constexpr int32_t kKeySavePassword = 89;
inline constexpr int32_t kKeyMailSettings = 0x101015;
// The state of a connector-list request that waits for the directory lookup.
inline constexpr int32_t kKeyScopes = 128;
inline constexpr int32_t kKeyRefresh = 129;

// An entry of a several-accounts request: what the client gets, and what only the adapter
// reads (121 to 129, never sent).
inline constexpr int32_t kKeyWireScope = 0x10080A;
inline constexpr int32_t kKeyWireUserName = 0x100814;
inline constexpr int32_t kKeyEntryResult = 0x10700F;
inline constexpr int32_t kKeyAccountId = 0x10281B;
inline constexpr int32_t kKeyMasterId = 121;
inline constexpr int32_t kKeyFinished = 122;
inline constexpr int32_t kKeySubTask = 123;
inline constexpr int32_t kKeyAllOrNothing = 124;
inline constexpr int32_t kKeyCancelRequested = 125;
inline constexpr int32_t kKeyCreatedAccount = 126;
inline constexpr int32_t kKeyIndex = 127;
inline constexpr int32_t kFirstTemporaryKey = 121;
inline constexpr int32_t kLastTemporaryKey = 129;

// Error codes beyond the framework's.
inline constexpr int32_t kCodeNoAccount = 302;
inline constexpr int32_t kCodeNoService = 322;
inline constexpr int32_t kCodeRefused = 400;
inline constexpr int32_t kCodeNotEnabled = 205;
inline constexpr int32_t kCodeTimedOut = 105;
inline constexpr int32_t kCodeSomeFailed = 109;

inline constexpr YxResult kPasswordRequired = 0xC0010013;
inline constexpr YxResult kAccountExists = 0xC001001B;
inline constexpr YxResult kServiceExclusive = 0xC0010017;
inline constexpr YxResult kNoClientConfig = 0xC0020001;

inline constexpr uint8_t kAccountBeingRemoved = 5;
inline constexpr uint8_t kPingAccount = 252;
inline constexpr int32_t kPauseReasonPhoneNumber = 9;
inline constexpr int32_t kGlobalSettingDirectoryLookup = 25;

inline constexpr const char16_t* kPasswordMustBeStored =
    u"cannot activate service; password must be stored locally; see Provision.AddAccount, "
    u"Provision.AddAccount.AddAccountEx or Provision.UpdatePassword";

using yx::ipc::lowByte;

// The device API's form of a text; a null text gives an empty one.
std::wstring wide(const YxString& text);

// Texts compared unit by unit, with or without letter case; a null text is an empty one.
bool equalsIgnoringCase(const YxString& a, const YxString& b);
bool equalsExactly(const YxString& a, const YxString& b);

inline bool booleanOr(const YxObject& value, bool fallback)
{
    return value.getType() == YX_TYPE_BOOLEAN ? YxBoolean(value).getValue() : fallback;
}

}  // namespace yx::ipc::provision
