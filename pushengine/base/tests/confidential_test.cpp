// Masking of personal data: each function's kept characters and its threshold as a table,
// and the "confidential" logger that turns masking off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "yx/base/confidential.h"
#include "yx/base/logger.h"

namespace {

std::u16string utf16Of(const YxString& s) { return std::u16string(s.c_str(), s.length()); }

struct MaskCase {
    const char* function;
    std::function<YxString(const YxString&)> mask;
    std::u16string input;
    std::u16string masked;
};

const MaskCase kCases[] = {
    {"subject 2+3", [](const YxString& s) { return YxgetConfidentialEmailSubject(s, 2, 3); }, u"Quarterly",
     u"Qu****rly"},
    {"subject kept whole", [](const YxString& s) { return YxgetConfidentialEmailSubject(s, 2, 3); }, u"Hello",
     u"Hello"},
    {"subject one masked", [](const YxString& s) { return YxgetConfidentialEmailSubject(s, 2, 3); }, u"Hello!",
     u"He*lo!"},
    {"sms 0+0", [](const YxString& s) { return YxgetConfidentialSMSBody(s, 0, 0); }, u"abc", u"***"},
    {"task body", [](const YxString& s) { return YxgetConfidentialTaskBody(s, 1, 1); }, u"abcd", u"a**d"},
    {"task summary", [](const YxString& s) { return YxgetConfidentialTaskSummary(s, 3, 0); }, u"abcd", u"abc*"},
    {"appointment summary", [](const YxString& s) { return YxgetConfidentialAppointmentSummary(s, 0, 2); }, u"abcd",
     u"**cd"},
    {"head past the end", [](const YxString& s) { return YxgetConfidentialSMSBody(s, 0xFFFFFFFF, 1); }, u"abcd",
     u"abcd"},
    {"url keeps scheme", [](const YxString& s) { return YxgetConfidentialURLBody(s, 0, 0); }, u"HTTP://x.org/a",
     u"HTTP://*******"},
    {"url head after scheme", [](const YxString& s) { return YxgetConfidentialURLBody(s, 2, 1); }, u"http://abcdef",
     u"http://ab***f"},
    {"url without scheme", [](const YxString& s) { return YxgetConfidentialURLBody(s, 2, 1); }, u"ftp://ab",
     u"ft*****b"},
    {"phone", YxgetConfidentialContactPhoneNumber, u"5551234", u"5551**4"},
    {"phone of 6", YxgetConfidentialContactPhoneNumber, u"123456", u"1234*6"},
    {"phone of 5", YxgetConfidentialContactPhoneNumber, u"12345", u"12345"},
    {"mail body of 21", YxgetConfidentialEmailBody, u"abcdefghijklmnopqrstu", u"abcdefghijklmno*qrstu"},
    {"mail body of 20", YxgetConfidentialEmailBody, u"abcdefghijklmnopqrst", u"abcdefghijklmnopqrst"},
    {"appointment body", YxgetConfidentialAppointmentBody, u"abcdefghijklmnopqrstuv", u"abcdefghijklmno**rstuv"},
    {"attachment", YxgetConfidentialAttachmentName, u"report.pdf", u"rep**t.pdf"},
    {"attachment short", YxgetConfidentialAttachmentName, u"a.txt", u"a.txt"},
    {"attachment base of 5", YxgetConfidentialAttachmentName, u"abcde.x.y", u"abc***x.y"},
    {"attachment no dot", YxgetConfidentialAttachmentName, u"picture", u"pic***e"},
    {"attachment base of 4", YxgetConfidentialAttachmentName, u"abcd.doc", u"abcd.doc"},
    {"address", YxgetConfidentialEmailAddress, u"john.smith@example.com", u"j***.s****@example.com"},
    {"address no at", YxgetConfidentialEmailAddress, u"john.smith", u"j***.s****"},
    {"address short pieces", YxgetConfidentialEmailAddress, u"a..bc@x.y", u"a..b*@x.y"},
    {"address dot after at", YxgetConfidentialEmailAddress, u"jo@a.b", u"j*@a.b"},
    {"name keep 1", [](const YxString& s) { return YxgetConfidentialContactName(s, 1); }, u"Anna Maria Schmidt",
     u"A*** M**** S******"},
    {"name keep 2 doubled space", [](const YxString& s) { return YxgetConfidentialContactName(s, 2); }, u"Jo  Anne ",
     u"Jo  An** "},
    {"name keep 0", [](const YxString& s) { return YxgetConfidentialContactName(s, 0); }, u"ab c", u"** *"},
    {"settings of 12", YxgetConfidentialSettingsString, u"abcdefghijkl", u"abcdefgh*jkl"},
    {"settings of 11", YxgetConfidentialSettingsString, u"abcdefghijk", u"abcdefghijk"},
    {"settings breaks, short", YxgetConfidentialSettingsString, u"a\r\nb", u"a\\r\\nb"},
    {"settings breaks, masked", YxgetConfidentialSettingsString, u"line1\nline2\r\nline3", u"line1\\nli*******ne3"},
    {"empty", YxgetConfidentialEmailAddress, u"", u""},
};

class Masking : public testing::Test {
protected:
    Masking() { YxLogger::setRootLogger(new YxRootLogger, true); }
};

}  // namespace

TEST_F(Masking, KeepsTheCharactersOfEachFunction)
{
    for (const MaskCase& c : kCases) {
        const YxString input(c.input.c_str(), static_cast<int32_t>(c.input.size()));
        const YxString masked = c.mask(input);
        EXPECT_EQ(utf16Of(masked), c.masked) << c.function;
        EXPECT_EQ(utf16Of(input), c.input) << c.function << ": the argument must stay as it was";
    }
}

TEST_F(Masking, AConfidentialLoggerTurnsMaskingOff)
{
    ASSERT_FALSE(YxLogger::loggerExists("confidential"));
    ASSERT_NE(YxLogger::getLogger("confidential"), nullptr);
    for (const MaskCase& c : kCases) {
        const YxString input(c.input.c_str(), static_cast<int32_t>(c.input.size()));
        std::u16string expected = c.input;
        if (std::string(c.function).rfind("settings", 0) == 0) {
            // Still on one line.
            for (size_t at = 0; (at = expected.find_first_of(u"\r\n", at)) != std::u16string::npos; at += 2)
                expected.replace(at, 1, expected[at] == u'\r' ? u"\\r" : u"\\n");
        }
        EXPECT_EQ(utf16Of(c.mask(input)), expected) << c.function;
    }
}

TEST_F(Masking, WithoutAnyRootEverythingIsMasked)
{
    YxLogger::setRootLogger(nullptr, true);
    EXPECT_EQ(utf16Of(YxgetConfidentialContactPhoneNumber(YxString(u"5551234"))), u"5551**4");
}

TEST(ReplaceSubstringEndings, WorksInPlaceAndSharesTheData)
{
    YxString name(u"ab cd,efg");
    YxString alias = name;
    YxString& back = YxreplaceSubstringEndings(name, 1, u',', u'#');
    EXPECT_EQ(&back, &name);
    EXPECT_EQ(utf16Of(alias), u"a####,e##");
}
