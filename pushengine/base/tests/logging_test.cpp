// Loggers, their levels and dispatch, the configuration, layouts and the log's date format
// (judged by Python's strftime), and the name tokenizer.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "kwd/host/clock.h"
#include "kwdhost/host.h"
#include "config_tree.h"
#include "python_judge.h"
#include "yx/base/appender.h"
#include "yx/base/layout.h"
#include "yx/base/logger.h"
#include "yx/base/string_tokenizer.h"
#include "yx/port/clock.h"

namespace {

// Keeps what it is given: each event's category and its line through the layout.
class LinesAppender : public YxAppender {
public:
    explicit LinesAppender(const char16_t* name, YxLayout* layout = nullptr) : name_(name), layout_(layout) {}
    ~LinesAppender() override { setLayout(nullptr); }
    bool applyConfiguration(YxConfigurationProvider*) override { return configurable; }
    const char16_t* getName() override { return name_.c_str(); }
    YxLayout* getLayout() override { return layout_; }
    bool setLayout(YxLayout* layout) override
    {
        if (layout_)
            layout_->release();
        layout_ = layout;
        return true;
    }
    void logEvent(const YxLogEvent& event) override
    {
        categories.push_back(event.getCategory());
        lines.push_back(layout_ ? layout_->format(&event) : event.getMessage());
    }
    YxBaseLogInfoProvider* addBaseLogInfoProvider(YxBaseLogInfoProvider* provider) override { return provider; }
    bool removeBaseLogInfoProvider(YxBaseLogInfoProvider*) override { return false; }

    std::vector<std::string> categories;
    std::vector<std::string> lines;
    bool configurable = true;

private:
    YxWideString name_;
    YxLayout* layout_;
};

// A fresh root for each test, with appenders the test keeps a reference to.
class Logging : public testing::Test {
protected:
    Logging() { YxLogger::setRootLogger(new YxRootLogger, true); }
    ~Logging() override
    {
        for (LinesAppender* appender : appenders_)
            appender->release();
    }
    LinesAppender* attach(YxLogger* logger, const char16_t* name, YxLayout* layout = nullptr)
    {
        auto* appender = new LinesAppender(name, layout);
        appender->addRef();  // the test's own
        appenders_.push_back(appender);
        EXPECT_EQ(logger->addAppender(appender), appender);
        return appender;
    }
    static YxRootLogger* root() { return YxLogger::getRootLogger(); }

private:
    std::vector<LinesAppender*> appenders_;
};

}  // namespace

TEST_F(Logging, LoggersHangUnderTheirNearestExistingAncestor)
{
    YxLogger* abc = YxLogger::getLogger("a.b.c");
    EXPECT_EQ(abc->getParent(), root());
    YxLogger* ab = YxLogger::getLogger("a.b");
    EXPECT_EQ(ab->getParent(), root());  // a did not exist
    EXPECT_EQ(abc->getParent(), ab);     // taken over
    EXPECT_EQ(YxLogger::getLogger("a.b.c"), abc);
    YxLogger* a = YxLogger::getLogger("a");
    EXPECT_EQ(ab->getParent(), a);
    EXPECT_EQ(abc->getRootParent(), root());
    YxLogger* x = YxLogger::getLogger("x.y.z");
    YxLogger* deeper = YxLogger::getLogger("x.y.z.w");
    EXPECT_EQ(deeper->getParent(), root());  // x does not exist: the walk stops at once
    EXPECT_NE(deeper->getParent(), x);
    EXPECT_STREQ(ab->getName(), "a.b");
    EXPECT_STREQ(root()->getName(), "root");
}

TEST_F(Logging, NamesThatGiveNoLoggerAndTheTreeAfterShutdown)
{
    EXPECT_EQ(YxLogger::getLogger(""), nullptr);
    EXPECT_EQ(YxLogger::getLogger(nullptr), nullptr);
    EXPECT_TRUE(YxLogger::loggerExists(""));
    EXPECT_FALSE(YxLogger::loggerExists("confidential"));
    YxLogger::getLogger("confidential");
    EXPECT_TRUE(YxLogger::loggerExists("confidential"));
    YxLogger::setRootLogger(nullptr, true);  // the port's destroyLogger
    EXPECT_EQ(YxLogger::getLogger("sdapi"), nullptr);
    EXPECT_EQ(YxLogger::getRootLogger(), nullptr);
    EXPECT_FALSE(YxLogger::loggerExists("confidential"));
}

TEST_F(Logging, LevelsComeFromTheNearestLoggerThatSetsOne)
{
    YxLogger* mail = YxLogger::getLogger("sdapi.mail");
    EXPECT_EQ(mail->getLevel(), yx::log::kInfo);
    EXPECT_TRUE(mail->isInfoEnabled());
    EXPECT_FALSE(mail->isDebugEnabled());
    root()->setLevel(yx::log::kNotSet);
    EXPECT_TRUE(mail->isFineTraceEnabled());
    YxLogger::getLogger("sdapi")->setLevel(yx::log::kError);
    EXPECT_FALSE(mail->isWarningEnabled());
    EXPECT_TRUE(mail->isErrorEnabled());
    EXPECT_TRUE(mail->isFatalErrorEnabled());
    mail->setLevel(yx::log::kTrace);
    EXPECT_TRUE(mail->isTraceEnabled());
    EXPECT_FALSE(mail->isLevelEnabled(yx::log::kFineTrace));
}

TEST_F(Logging, AnEventGoesOnlyToTheNearestAppendersOnce)
{
    LinesAppender* top = attach(root(), u"top");
    YxLogger* mail = YxLogger::getLogger("sdapi.mail");
    mail->info("hello %s %d", "mail", 7);
    mail->debug("not at INFO");
    EXPECT_EQ(top->lines, std::vector<std::string>{"hello mail 7"});
    EXPECT_EQ(top->categories, std::vector<std::string>{"sdapi.mail"});
    LinesAppender* sdapi = attach(YxLogger::getLogger("sdapi"), u"sdapi");
    mail->warning("wide %ws", u"\u00e9t\u00e9");
    EXPECT_EQ(top->lines.size(), 1u);
    EXPECT_EQ(sdapi->lines, std::vector<std::string>{"wide \xc3\xa9t\xc3\xa9"});
    EXPECT_EQ(sdapi->categories, std::vector<std::string>{"sdapi.mail"});
}

TEST_F(Logging, AppendersByNameOnALogger)
{
    YxLogger* logger = YxLogger::getLogger("util");
    LinesAppender* first = attach(logger, u"same");
    auto* twin = new LinesAppender(u"same");
    EXPECT_EQ(logger->addAppender(twin), nullptr);  // refused: the caller keeps it
    twin->release();
    EXPECT_EQ(logger->getAppender(u"same"), first);
    EXPECT_EQ(first->getRoot(), root());
    EXPECT_EQ(logger->getAppender(u"other"), nullptr);
    EXPECT_TRUE(logger->removeAppender(u"same"));
    EXPECT_FALSE(logger->removeAppender(u"same"));
    logger->info("dropped: the flag says appenders, none are left");
    EXPECT_TRUE(first->lines.empty());
    attach(logger, u"again");
    logger->removeAllAppenders();
    LinesAppender* top = attach(root(), u"top");
    logger->info("to the root");
    EXPECT_EQ(top->lines.size(), 1u);
}

TEST_F(Logging, LevelWords)
{
    const std::map<std::string, YxLogLevel> words = {
        {"fatal_error", 1}, {"ERROR", 2}, {"warn", 3},        {"Warning", 3}, {"info", 4}, {"INFORMATION", 4},
        {"debug", 5},       {"TRACE", 6}, {"fine_trace", 7},  {"7", 7},       {"1", 1},    {"8", 255},
        {"0", 255},         {"", 255},    {"Threshold", 255}, {"3x", 255},
    };
    for (const auto& [word, level] : words)
        EXPECT_EQ(root()->getLogLevel(word.c_str()), level) << word;
    EXPECT_EQ(root()->getLogLevel(static_cast<const char*>(nullptr)), 255);
    EXPECT_EQ(root()->getLogLevel(u"Warn"), 3);
}

TEST_F(Logging, FactoriesAndThreadLabelsOfTheRoot)
{
    YxLayout* pattern = root()->createLayoutInstance(u"PatternLayoutFactory");
    ASSERT_NE(pattern, nullptr);
    EXPECT_STREQ(static_cast<YxPatternLayout*>(pattern)->getFormat(), "[%d] [%p] [%c] [%t] %m");
    pattern->release();
    YxLayout* simple = root()->createLayoutInstance(u"SimpleLayoutFactory");
    ASSERT_NE(simple, nullptr);
    simple->release();
    EXPECT_EQ(root()->createLayoutInstance(u"NoSuchFactory"), nullptr);
    auto* duplicate = new YxSimpleLayoutFactory;
    EXPECT_FALSE(root()->registerLayoutFactory(duplicate));
    duplicate->release();
    EXPECT_TRUE(root()->unregisterLayoutFactory(u"SimpleLayoutFactory"));
    EXPECT_FALSE(root()->unregisterLayoutFactory(u"SimpleLayoutFactory"));

    root()->setThreadLabel(3, "worker");
    EXPECT_STREQ(root()->getThreadLabel(3), "worker");
    root()->setThreadLabel(3, "renamed");
    EXPECT_STREQ(root()->getThreadLabel(3), "renamed");
    root()->setThreadLabel(3, nullptr);
    EXPECT_EQ(root()->getThreadLabel(3), nullptr);
}

// ---- configuration ----

namespace {

using yx::test::Node;

class LinesFactory : public YxAppenderFactory {
public:
    const char16_t* getName() override { return u"LinesFactory"; }
    YxAppender* createAppenderInstance() override
    {
        made = new LinesAppender(u"lines");
        made->addRef();
        return made;
    }
    static inline LinesAppender* made = nullptr;
};

}  // namespace

TEST_F(Logging, AConfigurationSetsLevelsAndAppendersOfTheRootAndCategories)
{
    ASSERT_TRUE(root()->registerAppenderFactory(new LinesFactory));
    EXPECT_FALSE(root()->registerAppenderFactory(new LinesFactory));  // released
    Node config(u"log4y");
    config.add(new Node(u"appender", {{u"name", u"lines"}, {u"factory-name", u"LinesFactory"}}))
        ->add(new Node(u"appender", {{u"name", u"orphan"}, {u"factory-name", u"Unknown"}}))
        ->add((new Node(u"root"))
                  ->add(new Node(u"priority", {{u"value", u"debug"}}))
                  ->add(new Node(u"appender-ref", {{u"ref", u"lines"}}))
                  ->add(new Node(u"appender-ref", {{u"ref", u"orphan"}})))
        ->add((new Node(u"category", {{u"name", u"transport"}}))->add(new Node(u"priority", {{u"value", u"error"}})));
    EXPECT_TRUE(root()->applyConfiguration(&config));
    ASSERT_NE(LinesFactory::made, nullptr);
    EXPECT_EQ(root()->getLevel(), yx::log::kDebug);
    EXPECT_EQ(root()->getAppender(u"lines"), LinesFactory::made);
    EXPECT_EQ(root()->getAppender(u"orphan"), nullptr);
    EXPECT_EQ(YxLogger::getLogger("transport")->getLevel(), yx::log::kError);
    YxLogger::getLogger("sync")->debug("through the root");
    YxLogger::getLogger("transport")->warning("below error: dropped");
    EXPECT_EQ(LinesFactory::made->lines, std::vector<std::string>{"through the root"});

    Node wrong(u"log4j");
    EXPECT_FALSE(root()->applyConfiguration(&wrong));
    Node noPriority(u"log4y");
    noPriority.add(new Node(u"root"));
    EXPECT_TRUE(root()->applyConfiguration(&noPriority));
    EXPECT_TRUE(YxLogger::getLogger("any")->isFineTraceEnabled());  // 255 set on the root
    LinesFactory::made->release();
    LinesFactory::made = nullptr;
}

// ---- layouts and the date format ----

namespace {

constexpr int64_t kMay31 = 1275315727123;  // 2010-05-31 14:22:07.123 UTC

// Events stamped by the platform's clock, set to a chosen UTC instant (the device's zone
// is UTC).
class Layouts : public Logging {
protected:
    Layouts() : host("", "yxlog") {}
    // The engine learns where in its second the clock is when a second begins: the clock
    // starts on one and moves on to the instant.
    void setClock(int64_t utcMillis)
    {
        Kwd::Host::Clock::UseVirtual(utcMillis - utcMillis % 1000);
        yxForgetClockReadings();
        YxDateTime::getEpochOffset();
        YxDateTime::now(true);
        ASSERT_TRUE(host.Advance(utcMillis % 1000));
    }
    kwdhost::Host host;
};

std::string formatted(YxLayout& layout, YxLogLevel level, const char* category, const char* message)
{
    const YxLogEvent event(level, category, message, 0);
    return layout.format(&event);
}

}  // namespace

TEST_F(Layouts, TheEnginesFileLine)
{
    setClock(kMay31);
    YxPatternLayout layout("%d{MM-dd-yyyy HH:mm:ss:SSS} [%10.10p] [%12.12c] %m");
    EXPECT_STREQ(layout.getFormat(), "%d [%10.10p] [%12.12c] %m");
    EXPECT_EQ(formatted(layout, yx::log::kInfo, "sdapi.mail", "text"),
              "05-31-2010 14:22:07:123 [INFO      ] [sdapi.mail  ] text");
    EXPECT_EQ(formatted(layout, yx::log::kFatalError, "appcommon.blobbuilder", "m"),
              "05-31-2010 14:22:07:123 [ATAL_ERROR] [.blobbuilder] m");
    EXPECT_STREQ(layout.getHeader(), "Date [Priority  ] [Category    ] Message");
    LinesAppender* file =
        attach(root(), u"file", new YxPatternLayout("%d{MM-dd-yyyy HH:mm:ss:SSS} [%10.10p] [%12.12c] %m"));
    YxLogger::getLogger("sdapi.mail")->info("text");
    EXPECT_EQ(file->lines, std::vector<std::string>{"05-31-2010 14:22:07:123 [INFO      ] [sdapi.mail  ] text"});
}

TEST_F(Layouts, ConversionsAndTheirModifiers)
{
    setClock(kMay31);
    const struct {
        const char* pattern;
        YxLogLevel level;
        const char* category;
        const char* expected;
    } cases[] = {
        {"%5p", yx::log::kDebug, "c", "DEBUG"},
        {"%7p|", yx::log::kDebug, "c", "DEBUG  |"},
        {"%-7p|", yx::log::kDebug, "c", "  DEBUG|"},
        {"%.3p", yx::log::kError, "c", "ROR"},
        {"<%x>%m", yx::log::kInfo, "c", "<>msg"},
        {"a%xb%m", yx::log::kInfo, "c", "abmsg"},
        {"%c{1}", yx::log::kInfo, "sync.itemmanager", "itemmanager"},
        {"%c{1}", yx::log::kInfo, "util", "util"},
        {"%c{2}", yx::log::kInfo, "a.b.c", "b.c"},
        {"%c{0}|", yx::log::kInfo, "a.b", "|"},
        {"[%m]", yx::log::kInfo, "c", "[msg]"},
        {"100%% %t%l", yx::log::kInfo, "c", "100% 0"},
        {"%m%", yx::log::kInfo, "c", "msg"},
        {"%d{HH 'o''clock' a}", yx::log::kInfo, "c", "14 o'clock PM"},
        {"%d{'open}x%m", yx::log::kInfo, "c", "2010-05-31 14:22:07,123{'open}xmsg"},  // no closing brace
    };
    for (const auto& c : cases) {
        YxPatternLayout layout(c.pattern);
        EXPECT_EQ(formatted(layout, c.level, c.category, "msg"), c.expected) << c.pattern;
    }
    YxPatternLayout standard;
    EXPECT_EQ(formatted(standard, yx::log::kWarning, "net", "m"), "[2010-05-31 14:22:07,123] [WARNING] [net] [0] m");
    EXPECT_STREQ(standard.getHeader(), "[Date] [Priority] [Category] [Thread] Message");
    YxSimpleLayout simple;
    EXPECT_EQ(formatted(simple, yx::log::kError, "net", "m"), "ERROR - m");
    EXPECT_EQ(simple.getHeader(), nullptr);
}

TEST_F(Layouts, APatternFromTheConfiguration)
{
    Node element(u"layout");
    element.add(new Node(u"param", {{u"name", u"conversionpattern"}, {u"value", u"%p:%m"}}));
    YxPatternLayout layout;
    EXPECT_TRUE(layout.applyConfiguration(&element));
    EXPECT_EQ(formatted(layout, yx::log::kInfo, "c", "x"), "INFO:x");
}

TEST(DateFormat, FieldsEqualWhatPythonsStrftimeGives)
{
    std::mt19937_64 random(122);
    std::vector<int64_t> instants = {0, -1, 1275315727123, -62135596800000, 253402300799999, 946684800000};
    for (int i = 0; i < 300; ++i)
        instants.push_back(static_cast<int64_t>(random() % 315537897600000ULL) - 62135596800000);
    std::vector<std::string> lines;
    for (int64_t t : instants)
        lines.push_back(std::to_string(t));
    const std::vector<std::string> answers = yx::test::askPython("strftime_judge.py", lines);
    ASSERT_EQ(answers.size(), instants.size());
    YxDateFormat<char> numbers("MM-dd-yyyy HH:mm:ss:SSS");
    YxDateFormat<char> names("EEE MMM hh a");
    YxDateFormat<char> year("yyyy");
    for (size_t i = 0; i < instants.size(); ++i) {
        const YxDateTime t(instants[i]);
        const std::string& answer = answers[i];
        const size_t bar = answer.find('|'), bar2 = answer.rfind('|');
        EXPECT_EQ(numbers.format(t), answer.substr(0, bar)) << instants[i];
        EXPECT_EQ(names.format(t), answer.substr(bar + 1, bar2 - bar - 1)) << instants[i];
        EXPECT_EQ(year.format(t), answer.substr(bar2 + 1)) << instants[i];
    }
}

TEST(DateFormat, NamesRunsQuotesAndTheTwelveHourClock)
{
    const YxDateTime newYear(int64_t{1262304000000});  // 2010-01-01 00:00 UTC, a Friday
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"MMM", "Jan"},   {"MMMM", "Janu"},       {"MMMMMMMMM", "January"}, {"EEE", "Fri"},         {"E", "F"},
        {"h a", "12 AM"}, {"d/M/yy", "1/1/2010"}, {"'at' HH'h'", "at 00h"}, {"''yyyy''", "'2010'"}, {"yyyy!", "2010!"},
    };
    for (const auto& c : cases) {
        YxDateFormat<char> format(c.pattern);
        EXPECT_STREQ(format.format(newYear), c.expected) << c.pattern;
    }
    YxDateFormat<char> noon("h a");
    EXPECT_STREQ(noon.format(YxDateTime(int64_t{1262304000000} + 12 * 3600000)), "12 PM");
    YxDateFormat<char> open("'never closed");
    EXPECT_EQ(open.format(newYear), nullptr);
    YxDateFormat<char> empty("");
    EXPECT_EQ(empty.format(newYear), nullptr);
}

// ---- the name tokenizer ----

namespace {

std::vector<std::string> tokens(const char* text, const char* delimiters, uint32_t flags)
{
    YxStringTokenizerT<char> tokenizer(text, delimiters, flags);
    std::vector<std::string> out;
    while (const char* token = tokenizer.getNextToken())
        out.push_back(token);
    EXPECT_EQ(static_cast<size_t>(tokenizer.getTokenCount()), out.size());
    return out;
}

using Tokens = std::vector<std::string>;

}  // namespace

TEST(Tokenizer, DelimitersQuotesAndEscapes)
{
    EXPECT_EQ(tokens("..a..b.", ".", 0), (Tokens{"a", "b"}));
    EXPECT_EQ(tokens("..a..b.", ".", 1), (Tokens{".", ".", "a", ".", ".", "b", "."}));
    EXPECT_EQ(tokens("a \"b c\" d", " ", 2), (Tokens{"a", "b c", "d"}));
    EXPECT_EQ(tokens("a \"\" d", " ", 2), (Tokens{"a", "", "d"}));
    EXPECT_EQ(tokens("a 'b \"c' d", " ", 4), (Tokens{"a", "b \"c", "d"}));
    EXPECT_EQ(tokens("x \"y z\"", " ", 2 | 8), (Tokens{"x", "\"y z\""}));
    EXPECT_EQ(tokens("x \"y z\" w", " ", 2 | 32), (Tokens{"x", "\"y z\"", "w"}));
    EXPECT_EQ(tokens("a\\\"b c", " ", 2 | 16), (Tokens{"a\\", "b", "c"}));
    EXPECT_EQ(tokens("open \"never closed", " ", 2), (Tokens{"open", "never closed"}));
    EXPECT_EQ(tokens("", ".", 0), Tokens{});

    YxStringTokenizerT<char> walk("a.b.c", ".", 0);
    EXPECT_STREQ(walk.peekToken(), "a");
    EXPECT_STREQ(walk.getNextToken(), "a");
    EXPECT_STREQ(walk.getNextToken(), "b");
    walk.rewind();
    EXPECT_STREQ(walk.getNextToken(), "b");
    EXPECT_TRUE(walk.hasMoreTokens());
    walk.reset();
    walk.rewind();
    EXPECT_STREQ(walk.getNextToken(), "a");
}
