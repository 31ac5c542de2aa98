// The device API's life cycle, logging and client options: creation that never hands out a
// context whose stores failed, the start's fixed order, the log level and size, and the
// options' absent values.
#include <gtest/gtest.h>

#include "api_fixture.h"
#include "yx/api/device_api.h"
#include "yx/base/file_appenders.h"

// The platform's context: the test one, whose stores a test chooses.
namespace yx::test {
namespace {
enum class Creation { kNone, kWorking, kSettingsFail };
Creation creation = Creation::kWorking;
}  // namespace
}  // namespace yx::test

YxClientContext* YxClientContext::create(void* userData)
{
    using yx::test::Creation;
    if (yx::test::creation == Creation::kNone)
        return nullptr;
    auto* context = new yx::test::TestContext(userData);
    context->storeAnswers[0] = yx::test::StoreAnswer::kMemory;
    context->storeAnswers[1] =
        yx::test::creation == Creation::kSettingsFail ? yx::test::StoreAnswer::kFail : yx::test::StoreAnswer::kMemory;
    return context;
}

namespace yx::test {
namespace {

class Lifecycle : public CoreTest {};

TEST_F(Lifecycle, CreationHandsOutOnlyAnInitialisedContext)
{
    int marker = 0;
    struct Row {
        Creation creation;
        bool made;
    };
    for (const Row& row :
         {Row{Creation::kWorking, true}, Row{Creation::kSettingsFail, false}, Row{Creation::kNone, false}}) {
        creation = row.creation;
        ui([&] {
            YxClientContext* made = YxContextCreate(&marker);
            EXPECT_EQ(made != nullptr, row.made) << static_cast<int>(row.creation);
            if (made) {
                EXPECT_EQ(YxGetUserData(made), &marker);
                EXPECT_NE(made->getSettings(), nullptr);
                YxContextDestroy(made);
            }
        });
    }
    creation = Creation::kWorking;
}

class LifecycleOnManager : public ApiTest {
protected:
    LifecycleOnManager() : ApiTest(false) {}
};

TEST_F(LifecycleOnManager, AppStartRunsKeysNetworkAccountsObserversThenResume)
{
    ui([&] {
        const uint8_t id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                               YxString(u"user@acme.test"), 7);
        ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
        ctx().accountMaker = [this](uint8_t made) {
            context->calls.push_back(call("constructAccount", made));
            return new FakeAccount(context.get(), made, context->calls);
        };
        ctx().keyed()->settings.calls = &context->calls;
        static_cast<ImeiDevice*>(ctx().device)->noteObservers = true;
        ctx().noteResume = true;
        context->calls.clear();
        EXPECT_EQ(YxOnAppStart(context.get()), yx::kOk);
        Calls steps;
        for (const std::string& c : context->calls)
            if (c.rfind("setAccountStatus", 0) != 0)
                steps.push_back(c);
        const Calls expected{"ensureKeys",
                             "loadNetworkSettings",
                             call("constructAccount", 254),
                             call("constructAccount", id),
                             "startObservers",
                             "resume"};
        EXPECT_EQ(steps, expected);
        ctx().keyed()->settings.calls = nullptr;
    });
}

// Sizes a log file would have; it writes nowhere.
struct SizedAppender : YxFileAppender {
    explicit SizedAppender(const char16_t* name) { setName(name); }
    YxAbstractFile* createFileObject() override { return nullptr; }
    const char* getLineSeparator() override { return "\n"; }
};

TEST_F(Lifecycle, TheLogLimitIsTheFileAppendersElseTheZippingOnesElseNone)
{
    initialize();
    YxRootLogger* root = YxLogger::getRootLogger();
    ui([&] { EXPECT_EQ(YxGetLogLimit(context.get()), -1) << "no appender of either name"; });
    ui([&] {
        root->addAppender(new SizedAppender(u"YxZippingDailyRollingFileAppender"));
        YxSetLogLimit(context.get(), 4096);
        EXPECT_EQ(YxGetLogLimit(context.get()), 4096);
        root->addAppender(new SizedAppender(u"FileAppender"));
        YxSetLogLimit(context.get(), 8192);
        EXPECT_EQ(YxGetLogLimit(context.get()), 8192) << "the plain file appender comes first";
        root->removeAppender(u"FileAppender");
        EXPECT_EQ(YxGetLogLimit(context.get()), 4096) << "the zipping one kept its own size";
        root->removeAppender(u"YxZippingDailyRollingFileAppender");
        YxSetLogLimit(context.get(), 1);
        EXPECT_EQ(YxGetLogLimit(context.get()), -1);
    });
}

TEST_F(Lifecycle, TheLogLevelIsStoredAndTheOldOneAnswered)
{
    initialize();
    YxRootLogger* root = YxLogger::getRootLogger();
    const YxLogLevel before = root->getLevel();
    ui([&] {
        bool forced = true;
        bool isDefault = true;
        EXPECT_EQ(YxGetLogLevel(context.get(), &forced, &isDefault), before) << "nothing stored: the root's";
        EXPECT_FALSE(forced);
        EXPECT_FALSE(isDefault);
        EXPECT_EQ(YxSetLogLevel(context.get(), yx::log::kDebug), before);
        EXPECT_EQ(root->getLevel(), yx::log::kDebug);
        EXPECT_EQ(YxGetLogLevel(context.get(), nullptr, nullptr), yx::log::kDebug) << "null flags written nowhere";
        root->setLevel(yx::log::kError);
        EXPECT_EQ(YxLoadLogLevel(context.get()), yx::log::kDebug) << "the stored level applied again";
        root->setLevel(before);
    });
}

TEST_F(Lifecycle, AnAbsentOptionLeavesTheValueAndSaysSo)
{
    initialize();
    ui([&] {
        bool value = true;
        bool forced = true;
        bool isDefault = true;
        EXPECT_EQ(YxClientGetPasswordProtection(context.get(), value, forced, isDefault), yx::kNotFound);
        EXPECT_TRUE(value) << "untouched";
        EXPECT_EQ(YxGetAllowLogTransfer(context.get(), value, forced, isDefault), 2u);
        EXPECT_TRUE(value);
        short type = 7;
        EXPECT_EQ(YxClientGetPasswordType(context.get(), type, forced, isDefault), yx::kNotFound);
        EXPECT_EQ(type, 7);

        YxClientSetPasswordProtection(context.get(), false, true);
        EXPECT_EQ(YxClientGetPasswordProtection(context.get(), value, forced, isDefault), yx::kOk);
        EXPECT_FALSE(value);
        EXPECT_FALSE(forced);
        EXPECT_TRUE(isDefault);
        YxSetAllowLogTransfer(context.get(), true, false);
        value = false;
        EXPECT_EQ(YxGetAllowLogTransfer(context.get(), value, forced, isDefault), 0u);
        EXPECT_TRUE(value);
        EXPECT_FALSE(isDefault);
        struct Row {
            void (*set)(YxClientContext*, short, bool);
            YxResult (*get)(YxClientContext*, short&, bool&, bool&);
            short value;
        };
        for (const Row& row : {Row{YxClientSetPasswordType, YxClientGetPasswordType, 2},
                               Row{YxClientSetPasswordMinLength, YxClientGetPasswordMinLength, 6},
                               Row{YxClientSetPasswordLockDelay, YxClientGetPasswordLockDelay, 15}}) {
            row.set(context.get(), row.value, false);
            short read = 0;
            EXPECT_EQ(row.get(context.get(), read, forced, isDefault), yx::kOk);
            EXPECT_EQ(read, row.value);
        }
        YxObjectList senders;
        EXPECT_EQ(YxGetBarSenderList(context.get(), senders, forced, isDefault), 2u);
    });
}

TEST_F(Lifecycle, TheLowPriorityDelayIsKeptInMilliseconds)
{
    initialize();
    ui([&] {
        YxClientSetInactiveLowPrioritySyncOperation(context.get(), 5);
        EXPECT_EQ(context->getInactiveLowPrioritySyncDelayMillis(), 5000u);
        YxClientSetInactiveLowPrioritySyncOperation(context.get(), 5000000);
        EXPECT_EQ(context->getInactiveLowPrioritySyncDelayMillis(), UINT32_MAX) << "saturated, not wrapped";
    });
}

}  // namespace
}  // namespace yx::test
