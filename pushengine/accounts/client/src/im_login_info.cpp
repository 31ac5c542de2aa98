// The IM login information: two flags among the service's settings, and the password in the
// platform's protected storage, as UTF-8 bytes under an entry of the account's own.
#include <string>

#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/im_service.h"
#include "yx/core/protected_storage.h"

#include "im_service_internal.h"

using namespace yx::im;

namespace {

YxProtectedStorage* protectedStorageOf(const YxClientService* service)
{
    return clientContextOf(service)->getProtectedStorage();
}

bool flagOf(const YxObject& value) { return value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue(); }

}  // namespace

std::string YxClientInstantMessagingService::passwordEntryName(uint8_t accountId)
{
    return "im_password_" + std::to_string(accountId);
}

YxResult YxClientInstantMessagingService::removeStoredPassword(YxProtectedStorage* storage, uint8_t accountId)
{
    return storage ? storage->removeSecret(passwordEntryName(accountId).c_str()) : yx::kOk;
}

YxObject YxClientInstantMessagingService::storedPassword() const
{
    YxProtectedStorage* storage = protectedStorageOf(this);
    const std::string name = passwordEntryName(getAccount()->getAccountId());
    const YxBlob bytes = storage ? storage->getSecret(name.c_str()) : YxBlob();
    if (bytes.isNull())
        return YxObject();
    return YxString(reinterpret_cast<const char*>(bytes.getData()), static_cast<int32_t>(bytes.getSize()),
                    YxStringEncoding::UTF8);
}

// Anything but a string removes the entry. Without a protected storage a password is refused:
// it is never kept in the clear instead.
YxResult YxClientInstantMessagingService::storePassword(const YxObject& password)
{
    YxProtectedStorage* storage = protectedStorageOf(this);
    const uint8_t accountId = getAccount()->getAccountId();
    YxResult stored = yx::kOk;
    if (password.getType() != YX_TYPE_STRING) {
        stored = removeStoredPassword(storage, accountId);
    } else if (!storage) {
        stored = yx::kUnsupported;
    } else {
        const YxNarrowString utf8 = YxString(password).getNonUnicodeChars(YxStringEncoding::UTF8, &stored);
        if (yx::succeeded(stored))
            stored = storage->setSecret(
                passwordEntryName(accountId).c_str(),
                YxBlob(reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<uint32_t>(utf8.length())));
    }
    if (yx::failed(stored))
        YX_IM_LOG(error, "Failed to keep the IM password in the protected storage: 0x%08x",
                  static_cast<unsigned>(stored));
    return stored;
}

YxIMLoginInfo YxClientInstantMessagingService::getLoginInfo() const
{
    YxIMLoginInfo info;
    info.setAutoLoginFlag(flagOf(getSetting(kAutoLoginSetting)));
    info.setSavePasswordFlag(flagOf(getSetting(kSavePasswordSetting)));
    const YxObject password = getSetting(kPasswordSetting);
    if (!password.isNull())
        info.setPassword(YxString(password));
    return info;
}

// The flags are written only when the record has them; the password always (none removes it).
// The first failure is the answer, and the later writes are still made.
YxResult YxClientInstantMessagingService::setLoginInfo(const YxIMLoginInfo& info)
{
    YX_IM_LOG(info, "Setting login information: auto-login %s, save password %s, password %s",
              info.hasAutoLoginFlag() ? (info.getAutoLoginFlag() ? "on" : "off") : "kept",
              info.hasSavePasswordFlag() ? (info.getSavePasswordFlag() ? "on" : "off") : "kept",
              info.getPassword().isNull() ? "none" : "given");
    YxResult result = yx::kOk;
    const auto keep = [&result](YxResult r) {
        if (yx::succeeded(result) && yx::failed(r))
            result = r;
    };
    if (info.hasAutoLoginFlag())
        keep(setSetting(kAutoLoginSetting, YxBoolean(info.getAutoLoginFlag())));
    if (info.hasSavePasswordFlag())
        keep(setSetting(kSavePasswordSetting, YxBoolean(info.getSavePasswordFlag())));
    keep(setSetting(kPasswordSetting, info.hasPassword() ? YxObject(info.getPassword()) : YxObject()));
    return result;
}
