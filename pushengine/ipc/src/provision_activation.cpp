// A service of an account switched on, its settings seeded first so that it starts from a
// defined configuration: where the user or the server set a value, that value is written back.
#include "provision_adapter_access.h"
#include "yx/accounts/account_settings_mediator.h"
#include "yx/accounts/accounts_context.h"
#include "yx/api/account_api.h"
#include "yx/api/mail_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/core/client_context.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/ipc/provision_adapter.h"

using namespace yx::ipc::provision;

namespace {

constexpr uint16_t kMail = 256;
constexpr uint16_t kCalendar = 257;
constexpr uint16_t kContacts = 258;
constexpr uint16_t kImages = 273;
constexpr uint16_t kVoicemail = 281;

// Writes through one service's mediator, all in namespace 0.
class Seeder {
public:
    explicit Seeder(YxSettingsMediator* mediator) : mediator_(mediator) {}
    YxObject latest(uint32_t key) { return mediator_->getLatestValue(0, key, nullptr, nullptr); }
    // The latest value, or the fallback when there is none, written back.
    void keepOr(uint32_t key, const YxObject& fallback, bool flag)
    {
        const YxObject value = latest(key);
        set(key, value.isNull() ? fallback : value, flag);
    }
    void set(uint32_t key, const YxObject& value, bool flag) { mediator_->setLocalValue(0, key, value, flag); }
    void commit() { mediator_->commit(); }
    YxSettingsMediator* mediator() const { return mediator_; }

private:
    YxSettingsMediator* mediator_;
};

YxObjectList mailContentTypes(YxClientContext* context)
{
    YxObjectList types;
    context->getMailContentTypeSupport(types);
    return types;
}

// Mail and voicemail: three counts kept or defaulted, then the platform's content types.
void seedMessages(Seeder& seeder, YxClientContext* context, YxClientAccountImpl* account, bool mail)
{
    seeder.keepOr(4, YxInteger(3), true);
    seeder.keepOr(1, YxInteger(4), true);
    seeder.keepOr(2, YxInteger(4), true);
    if (mail)
        YxMailAddClientExtraFeature(account, YxString(u"id-fields"), false);
    seeder.set(8, mailContentTypes(context), false);
}

}  // namespace

YxError YxDeviceIPCProvisionAdapter::handleActivateService(const YxObjectList& args, YxObject&)
{
    YxClientContext* context = getClientContext();
    YxClientAccountImpl* account = YxAccountGetById(context, lowByte(args.getAt(0)), false);
    if (!account)
        return YxError(kCodeNoAccount, yx::kNotFound, YxString(u"no such account"));
    const auto contentId = static_cast<uint16_t>(YxShort(args.getAt(1)).getValue());
    if (!YxServiceIsAvailableById(account, contentId))
        return YxError(kCodeNoService, yx::kNotFound, YxString(u"no such service"));
    if (equalsExactly(account->record().getAccountBrandId(), YxString(u"msn")) && contentId == kContacts &&
        !YxAccountIsPasswordLocallyStored(account))
        return YxError::create(yx::ipc::kErrorBadRequest, kPasswordRequired, kPasswordMustBeStored);
    if (context->isServiceExclusive(contentId) && isServiceAlreadyEnabled(contentId))
        return YxError(kCodeNotEnabled, kServiceExclusive, YxString(u"service is exclusive"));
    enableConnectivityForManualRequest();
    writeDefaultSettings(account, contentId);
    YxServiceActivate(account, contentId);
    return YxError::ok();
}

bool YxDeviceIPCProvisionAdapter::isServiceAlreadyEnabled(uint16_t contentId)
{
    YxClientContext* context = getClientContext();
    const unsigned short count = YxAccountGetCount(context);
    for (unsigned short i = 0; i < count; ++i) {
        YxClientAccountImpl* account = YxAccountGetByIndex(context, i, true);
        if (account && YxServiceIsInPossibleEnabledState(account, contentId))
            return true;
    }
    return false;
}

void YxDeviceIPCProvisionAdapter::writeDefaultSettings(YxClientAccountImpl* account, uint16_t contentId)
{
    YxAccountSettingsMediator* settings = account->getSettingsMediator();
    YxSettingsMediator* mediator = settings ? settings->getSettingsMediator(contentId) : nullptr;
    if (!mediator)
        return;
    YxClientContext* context = getClientContext();
    Seeder seeder(mediator);
    switch (contentId) {
        case kMail: seedMessages(seeder, context, account, true); break;
        case kVoicemail: seedMessages(seeder, context, account, false); break;
        case kContacts:
            seeder.keepOr(2, YxBoolean(false), false);
            seeder.keepOr(1, YxInteger(20), false);
            seeder.keepOr(10, YxObjectList(), false);
            seeder.keepOr(8, YxBoolean(false), false);
            seeder.keepOr(6, YxObjectList(), false);
            seeder.set(3, context->getContactCapabilities(), false);
            seeder.set(4, YxBoolean(true), false);
            break;
        case kCalendar: {
            YxClientCommonResources* resources = context->getCommonResources();
            if (!resources)
                return;
            for (const int64_t key : {1, 2, 4, 6, 7, 9})
                seeder.set(static_cast<uint32_t>(key),
                           resources->getDefaultSettingValue(account->getAccountId(), kCalendar, YxLong(key)), false);
            break;
        }
        case kImages:
            for (const uint32_t key : {0u, 1u})
                mediator->setValue(0, key, YxInteger(102), false, false, false);
            break;
        default: return;
    }
    seeder.commit();
}
