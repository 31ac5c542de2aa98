// The appenders' common behaviour: header and base-information lines, lines logged while a
// provider prints, thresholds, configuration parameters and layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_tree.h"
#include "yx/base/file_appenders.h"

using yx::test::Node;

namespace {

class CapturingAppender : public YxBasicAppender {
public:
    void printLine(const char* line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// A rolling appender without a file, for its parameters.
class ParametersOnly : public YxDailyRollingFileAppender {
public:
    YxAbstractFile* createFileObject() override { return nullptr; }
    const char* getLineSeparator() override { return "\n"; }
};

// Prints one line and logs an event on the root while it does.
class ChattyProvider : public YxBaseLogInfoProvider {
public:
    void printBaseLogInfo(YxBaseLogInfoLogger* logger) override
    {
        logger->printLine("provider line");
        YxLogger::getRootLogger()->info("logged while providing");
    }
};

class Appenders : public testing::Test {
protected:
    Appenders() { YxLogger::setRootLogger(new YxRootLogger, true); }
    ~Appenders() override { YxLogger::setRootLogger(new YxRootLogger, true); }
    static YxRootLogger* root() { return YxLogger::getRootLogger(); }
    CapturingAppender* attach()
    {
        auto* appender = new CapturingAppender;
        appender->addRef();  // the test's
        root()->addAppender(appender);
        return appender;
    }
    static Node* param(const char16_t* name, const char16_t* value)
    {
        return new Node(u"param", {{u"name", name}, {u"value", value}});
    }
};

}  // namespace

TEST_F(Appenders, ProviderLinesThenTheHeaderThenEventsInOrder)
{
    CapturingAppender* appender = attach();
    appender->setLayout(new YxPatternLayout("[%p] %m"));
    ChattyProvider provider;
    EXPECT_EQ(appender->addBaseLogInfoProvider(&provider), &provider);
    EXPECT_EQ(appender->addBaseLogInfoProvider(&provider), nullptr);
    root()->info("first");
    root()->warning("second");
    EXPECT_EQ(appender->lines, (std::vector<std::string>{"provider line", "[Priority] Message", "[INFO] first",
                                                         "[INFO] logged while providing", "[WARNING] second"}));
    EXPECT_TRUE(appender->removeBaseLogInfoProvider(&provider));
    EXPECT_FALSE(appender->removeBaseLogInfoProvider(&provider));
    appender->release();
}

TEST_F(Appenders, ThresholdsFromConfiguration)
{
    struct Case {
        const char16_t* threshold;
        std::vector<std::string> passed;
    } const cases[] = {
        {u"warn", {"w"}},
        {u"WARNING", {"w"}},
        {u"5", {"w", "i", "d"}},
        {u"bogus", {"w", "i", "d", "f"}},  // 255: everything passes
    };
    for (const Case& c : cases) {
        YxLogger::setRootLogger(new YxRootLogger, true);
        root()->setLevel(yx::log::kNotSet);
        CapturingAppender* appender = attach();
        Node* element = (new Node(u"appender", {{u"name", u"capture"}}))->add(param(u"threshold", c.threshold));
        EXPECT_TRUE(appender->applyConfiguration(element));
        element->release();
        root()->warning("w");
        root()->info("i");
        root()->debug("d");
        root()->fineTrace("f");
        EXPECT_EQ(appender->lines, c.passed);
        appender->release();
    }
}

TEST_F(Appenders, ConfigurationNamesTheAppenderAndPicksItsLayout)
{
    CapturingAppender* appender = attach();
    Node* nameless = new Node(u"appender");
    EXPECT_FALSE(appender->applyConfiguration(nameless));
    nameless->release();

    Node* unknownLayout =
        (new Node(u"appender", {{u"name", u"a"}}))->add(new Node(u"layout", {{u"factory-name", u"NoSuchFactory"}}));
    EXPECT_FALSE(appender->applyConfiguration(unknownLayout));
    unknownLayout->release();

    Node* element = (new Node(u"appender", {{u"name", u"capture"}}))
                        ->add((new Node(u"layout", {{u"factory-name", u"PatternLayoutFactory"}}))
                                  ->add(param(u"ConversionPattern", u"<%m>")));
    EXPECT_TRUE(appender->applyConfiguration(element));
    element->release();
    EXPECT_EQ(std::u16string(appender->getName()), u"capture");
    root()->info("x");
    EXPECT_EQ(appender->lines.back(), "<x>");
    appender->release();
}

TEST_F(Appenders, FileParametersByNameInAnyCase)
{
    auto* appender = new ParametersOnly;
    appender->setRoot(root());
    Node* element = (new Node(u"appender", {{u"name", u"file"}}))
                        ->add(param(u"APPEND", u"true"))
                        ->add(param(u"maxfilesize", u"1000"))
                        ->add(param(u"File", u"/Home/x.log"))
                        ->add(param(u"MaxBackupFileAge", u"7"))
                        ->add(param(u"MaxBackupFileTotalSizes", u"4096"))
                        ->add(new Node(u"param", {{u"name", u"Append"}}));  // no value: ignored
    EXPECT_TRUE(appender->applyConfiguration(element));
    element->release();
    EXPECT_TRUE(appender->getAppend());
    EXPECT_EQ(appender->getMaxFileSize(), 1000);
    EXPECT_EQ(std::u16string(appender->getFile()), u"/Home/x.log");
    EXPECT_EQ(appender->getMaxBackupFileAge(), 7);
    EXPECT_EQ(appender->getMaxBackupFileTotalSizes(), 4096);
    EXPECT_EQ(appender->rollOver(YxDateTime::now(true), false, nullptr, false), yx::kInvalidState) << "no file";
    appender->release();
}
