// The brand settings the client context applies itself: each name of its table, numbers in
// seconds turned into milliseconds, and the entries it must skip rather than misread.
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace yx::test;

namespace {

YxIntArrayMap brand(const std::vector<std::pair<const char16_t*, const char16_t*>>& pairs)
{
    YxObjectList names, values;
    for (const auto& [name, value] : pairs) {
        names.add(YxString(name));
        values.add(YxString(value));
    }
    YxIntArrayMap settings;
    settings.put(0, names);
    settings.put(1, values);
    return settings;
}

class AppliedBrand : public CoreTest {
protected:
    AppliedBrand() { initialize(); }
    YxResult apply(const YxIntArrayMap& settings)
    {
        YxResult r = yx::kFailed;
        ui([&] { r = context->applyInstanceBrandSettings(settings); });
        return r;
    }
};

TEST_F(AppliedBrand, EachNameOfTheTableReachesItsValue)
{
    ASSERT_EQ(apply(brand({{u"client.inactivity_timeout", u"300"},
                           {u"client.keepalive_interval_max", u"1200"},
                           {u"client.inactivity_disconnect", u"0"},
                           {u"client.push_always_on_roam", u"0"},
                           {u"client.msisdn_validation_protocol", u"sms"},
                           {u"client.msisdn_validation_blocks_usage", u"1"},
                           {u"client.msisdn_validation_wait_time_minutes", u"-3"},
                           {u"system.msisdn_validation_keyword", u"VORN"},
                           {u"client.unknown", u"7"}})),
              yx::kOk);
    EXPECT_TRUE(hasCall("setSocketTimeoutWithTriggers(300000)"));
    EXPECT_TRUE(hasCall("setMaxKeepaliveInterval(1200000)"));
    ui([&] {
        EXPECT_FALSE(context->getConnectionManager()->triggersDisconnect);
        EXPECT_TRUE(context->getGlobalSettingValue(YxClientContext::kSettingDisconnectWhileRoaming, 0, nullptr, nullptr)
                        .equals(YxBoolean(true)));
        const auto& p = context->getMSISDNValidationParameters();
        EXPECT_EQ(p.validationMethod, Yx_MSISDN_VALIDATION_SMS);
        EXPECT_TRUE(p.bBlocksUsage);
        EXPECT_EQ(p.nValidationTimeoutInMinutes, -3) << "a minus is allowed where the value is no duration";
        EXPECT_EQ(narrow(p.sValidationKeyword), "VORN");
    });
    ASSERT_EQ(apply(brand({{u"client.msisdn_validation_protocol", u"HTTP"}})), yx::kOk);
    ui([&] { EXPECT_EQ(context->getMSISDNValidationParameters().validationMethod, Yx_MSISDN_VALIDATION_NONE); });
}

// Seconds whose milliseconds leave 32 bits, negative seconds and no numbers are skipped: they
// would otherwise wrap into a tiny or huge time-out.
TEST_F(AppliedBrand, NumbersThatWouldWrapAreSkipped)
{
    const char16_t* bad[] = {u"4294968", u"-1", u"30s", u"", u"99999999999999999999"};
    for (const char16_t* value : bad) {
        ui([&] { context->calls.clear(); });
        ASSERT_EQ(apply(brand({{u"client.inactivity_timeout", value}, {u"client.keepalive_interval_max", value}})),
                  yx::kOk);
        for (const std::string& c : context->calls)
            EXPECT_EQ(c.find("setSocketTimeoutWithTriggers"), std::string::npos) << narrow(YxString(value));
        EXPECT_FALSE(hasCall("setMaxKeepaliveInterval(0)"));
    }
    ASSERT_EQ(apply(brand({{u"client.inactivity_timeout", u"4294967"}})), yx::kOk);
    EXPECT_TRUE(hasCall("setSocketTimeoutWithTriggers(4294967000)"));
}

TEST_F(AppliedBrand, MalformedRepliesApplyNothing)
{
    YxIntArrayMap unequal = brand({{u"client.inactivity_timeout", u"300"}});
    YxObjectList(unequal.get(1)).add(YxString(u"1"));
    EXPECT_EQ(apply(unequal), yx::kInvalidParameter);
    YxIntArrayMap noValues;
    noValues.put(0, YxObjectList());
    EXPECT_EQ(apply(noValues), yx::kInvalidParameter);
    EXPECT_EQ(apply(YxIntArrayMap()), yx::kOk);
    YxIntArrayMap oneBad = brand({{u"client.inactivity_timeout", u"300"}});
    YxObjectList(oneBad.get(1)).setAt(0, YxInteger(300));
    EXPECT_EQ(apply(oneBad), yx::kOk) << "a single bad entry is skipped";
    EXPECT_FALSE(hasCall("setSocketTimeoutWithTriggers(300000)"));
}

}  // namespace

namespace {

class BrandFetch : public CoreTest {
protected:
    BrandFetch()
    {
        initialize();
        unpause();
        ui([&] {
            YxIntArrayMap profile;
            profile.put(5, YxString(u"brand-a"));
            context->getConfig()->setValue(Yx_CFG_DEV_PROF, profile);
            context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;  // the fetch needs the link
        });
    }
    uint32_t fetch()
    {
        ui([&] { context->exchangeUpdatedBrandAndProfileSettings(); });
        settle();
        uint32_t id = 0;
        ui([&] {
            const YxClientTask* t = context->getTaskByType(Yx_TASK_GET_INSTANCE_BRAND_SETTINGS, Yx_TASK_STATE_NONE);
            id = t && !t->isDone() ? t->id : 0;
        });
        return id;
    }
    YxObject config(YxCfgGlobalKey key)
    {
        YxObject v;
        ui([&] { v = context->getConfig()->getValue(key); });
        return v;
    }
};

TEST_F(BrandFetch, AFetchMakesThemValidAndARefreshFollowsAPeriodLater)
{
    const uint32_t id = fetch();
    ASSERT_NE(id, 0u) << "absent value 30 counts as invalid";
    EXPECT_TRUE(hasCall("sendGetInstanceBrandSettings(brand-a)"));
    ui([&] {
        context->finishTask(context->getTask(id), Yx_TASK_STATE_COMPLETED,
                            brand({{u"client.inactivity_timeout", u"300"}}), YxError());
    });
    settle();
    EXPECT_TRUE(config(Yx_CFG_BRAND_UPDATE_REQUIRED).equals(YxBoolean(false)));
    EXPECT_EQ(config(Yx_CFG_LAST_BRAND_UPDATE).getType(), YX_TYPE_DATETIME);
    EXPECT_TRUE(hasCall("setSocketTimeoutWithTriggers(300000)"));
    EXPECT_EQ(delaysOf(Yx_TASK_INVALIDATE_BRAND_SETTINGS), (std::vector<uint32_t>{86400000}));
    EXPECT_EQ(fetch(), 0u) << "valid settings are not fetched again";
}

TEST_F(BrandFetch, ALastFetchLongAgoInvalidatesAtOnce)
{
    ui([&] {
        context->getConfig()->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(false));
        context->getConfig()->setValue(Yx_CFG_LAST_BRAND_UPDATE,
                                       YxDateTime(YxDateTime::now(false).getMillisValue() - 30LL * 3600000));
        context->scheduleNextBrandSettingsUpdate(false);
    });
    EXPECT_EQ(delaysOf(Yx_TASK_INVALIDATE_BRAND_SETTINGS), (std::vector<uint32_t>{0}));
    settle();
    EXPECT_TRUE(config(Yx_CFG_BRAND_UPDATE_REQUIRED).equals(YxBoolean(true)));
}

TEST_F(BrandFetch, ARefusalWithNack28StopsTheFetches)
{
    const uint32_t id = fetch();
    ASSERT_NE(id, 0u);
    ui([&] { context->finishTask(context->getTask(id), Yx_TASK_STATE_FAILED, YxObject(), YxError(100, 0xC004001Cu)); });
    settle();
    EXPECT_TRUE(config(Yx_CFG_BRAND_UPDATE_REQUIRED).equals(YxBoolean(false)));
    EXPECT_EQ(fetch(), 0u);
}

TEST_F(BrandFetch, UnequalListsApplyNothingAndKeepThemInvalid)
{
    const uint32_t id = fetch();
    YxIntArrayMap unequal = brand({{u"client.inactivity_timeout", u"300"}});
    YxObjectList(unequal.get(0)).add(YxString(u"client.keepalive_timeout"));
    ui([&] { context->finishTask(context->getTask(id), Yx_TASK_STATE_COMPLETED, unequal, YxError()); });
    settle();
    EXPECT_TRUE(config(Yx_CFG_BRAND_UPDATE_REQUIRED).isNull());
    EXPECT_FALSE(hasCall("setSocketTimeoutWithTriggers(300000)"));
}

}  // namespace
