// The configuration keys of "common_strings" that the engine reads, each with the default
// that applies when neither the language file nor an override has it. The relay host has
// none built in: the installation's language file names it.
#pragma once

#include <cstdint>

#include "yx/base/resource_manager.h"

namespace yx::config {

struct IntKey {
    const char* key;
    int32_t fallback;
};
struct BoolKey {
    const char* key;
    bool fallback;
};
struct TextKey {
    const char* key;
    const char16_t* fallback;
};

inline constexpr TextKey kRelayHost{"general.relay_host", u""};
inline constexpr IntKey kRelayPort{"general.relay_port", 7735};
inline constexpr TextKey kBinaryVersion{"general.binary_version", u"0.0.0.0"};
inline constexpr TextKey kBrandId{"general.brand_id", u"default"};
inline constexpr IntKey kBinaryVersionMajor{"general.binary_version_major", 1};
inline constexpr IntKey kBinaryVersionBuildHigh{"general.binary_version_build_high", 0};
inline constexpr IntKey kBinaryVersionBuildLow{"general.binary_version_build_low", 0};
inline constexpr IntKey kBinaryVersionBranch{"general.binary_version_branch", 0};
inline constexpr IntKey kBrandVersionMajor{"general.brand_version_major", 1};
inline constexpr IntKey kBrandVersionBuildHigh{"general.brand_version_build_high", 0};
inline constexpr IntKey kBrandVersionBuildLow{"general.brand_version_build_low", 0};
inline constexpr IntKey kBrandVersionBranch{"general.brand_version_branch", 0};
inline constexpr IntKey kTriggerPort{"push.trigger_port", 0};
inline constexpr TextKey kTriggerHeader{"push.trigger_header", u""};
inline constexpr BoolKey kEnableTrigger{"push.qxv.enable_trigger", false};
inline constexpr IntKey kInactivityTimeout{"settings.inactivity_timeout", 180};
inline constexpr BoolKey kInactivityDisconnect{"settings.inactivity_disconnect", true};
inline constexpr BoolKey kKeepaliveDefault{"settings.keepalive_default", true};
inline constexpr IntKey kKeepaliveInterval{"settings.keepalive_interval", 300};
inline constexpr IntKey kKeepaliveIntervalMin{"settings.keepalive_interval_min", 60};
inline constexpr IntKey kKeepaliveIntervalMax{"settings.keepalive_interval_max", 900};
inline constexpr IntKey kKeepaliveIntervalStep{"settings.keepalive_interval_step", 120};
inline constexpr IntKey kKeepaliveTimeout{"settings.keepalive_timeout", 120};
inline constexpr IntKey kUpgradeCheckIntervalMin{"settings.upgrade_check_interval_min", 0};
inline constexpr IntKey kInactivityLowPriorityOperationSec{"settings.inactivity_low_priority_operation_sec", 0};
inline constexpr BoolKey kAlwaysOnHome{"push.default.always_on_home", true};
inline constexpr BoolKey kAlwaysOnRoam{"push.default.always_on_roam", true};
inline constexpr IntKey kWeekdayStart{"push.default.weekday_start", 7};
inline constexpr IntKey kWeekdayStop{"push.default.weekday_stop", 21};
inline constexpr IntKey kWeekendStart{"push.default.weekend_start", 7};
inline constexpr IntKey kWeekendStop{"push.default.weekend_stop", 21};
inline constexpr TextKey kMsisdnValidationProtocol{"general.msisdn_validation_protocol", u""};
inline constexpr BoolKey kMsisdnValidationBlocksUsage{"general.msisdn_validation_blocks_usage", false};
inline constexpr BoolKey kMsisdnValidationAtStartup{"general.msisdn_validation_at_startup", false};
// The two mail domains one brand issues as aliases of its main one: the same name in each is
// another mailbox, so no duplicate account.
inline constexpr TextKey kAliasDomainA{"provision.alias_domain_a", u""};
inline constexpr TextKey kAliasDomainB{"provision.alias_domain_b", u""};
inline constexpr IntKey kMsisdnValidationPeriodicHours{"general.msisdn_validation_periodic_hours", 0};
inline constexpr IntKey kMsisdnValidationWaitTimeMinutes{"general.msisdn_validation_wait_time_minutes", 0};
inline constexpr TextKey kValidationPhoneNumber{"general.validation_phonenumber", u""};
inline constexpr TextKey kMsisdnValidationUrl{"general.msisdn_validation_url", u""};
inline constexpr TextKey kValidationKeyword{"general.validation_keyword", u""};
inline constexpr BoolKey kMsisdnValidationRevalidationSim{"general.msisdn_validation_revalidation_sim", false};
inline constexpr IntKey kPushWorkingDays{"settings.push_working_days", 62};
inline constexpr BoolKey kAllowLogTransfer{"settings.allow_log_transfer", true};
inline constexpr IntKey kDefaultLogLevel{"settings.default_log_level", 4};
inline constexpr BoolKey kTurnOffAtLowPower{"push.default.turn_off_at_low_power", true};
// No directory host is built in either: the installation's language file names them.
inline constexpr BoolKey kGlobalServiceDiscoveryEnabled{"settings.enable_global_service_discovery_lookup", false};
inline constexpr TextKey kGlobalServiceDiscoveryUrl{"settings.global_service_discovery_lookup_url", u""};
inline constexpr TextKey kIspLookupUrl{"settings.ils_lookup_url", u""};
inline constexpr BoolKey kMergeDuplicatesOnClient{"settings.contacts.merge_duplicates_on_client", true};
inline constexpr BoolKey kMergeDuplicatesOnServer{"settings.contacts.merge_duplicates_on_server", false};
inline constexpr BoolKey kSyncAddsFromClient{"settings.contacts.sync_adds_from_client", false};
inline constexpr IntKey kEmailsFromPastDays{"settings.emails_from_past_days", 7};
inline constexpr IntKey kEmailTruncationKb{"settings.email_truncation_kb", 5};
inline constexpr TextKey kMailSignature{"settings.mail.signature", u""};
inline constexpr BoolKey kEmailAddSignature{"settings.email_add_signature", false};
inline constexpr TextKey kUndeliverablePrefix{"error.undeliverable_prefix", u""};
inline constexpr TextKey kUndeliverableNotice{"error.undeliverable_notice", u""};
inline constexpr TextKey kProductName{"general.product_name", u""};

inline int32_t get(YxResourceManager& resources, const IntKey& k)
{
    return resources.getInt(kSection, k.key, k.fallback);
}
inline bool get(YxResourceManager& resources, const BoolKey& k)
{
    return resources.getBoolean(kSection, k.key, k.fallback);
}
inline YxString get(YxResourceManager& resources, const TextKey& k)
{
    return resources.getString(kSection, k.key, YxString(k.fallback));
}

}  // namespace yx::config
