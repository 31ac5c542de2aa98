#include <gtest/gtest.h>

#include <string>

#include "yx/records/http_transaction.h"

namespace {

std::string text(const YxString& s)
{
    std::string out;
    if (s.isNull())
        return "<null>";
    for (uint32_t i = 0; i < s.length(); ++i)
        out += static_cast<char>(s.c_str()[i]);
    return out;
}

TEST(HttpTransactionRecord, ATransactionHoldsItsIdsResultAndRequest)
{
    const YxHTTPTransaction transaction(5, YxString(u"http://dir.test/q?a=1"), 9);
    EXPECT_EQ(transaction.getTransactionId(), 5u);
    EXPECT_EQ(transaction.getParentTaskId(), 9u);
    EXPECT_EQ(transaction.getResultCode(), yx::kOk);
    const YxHTTPRequest request = transaction.getRequest();
    ASSERT_FALSE(request.isNull());
    EXPECT_EQ(request.getParentTransactionId(), 5);
    EXPECT_EQ(text(request.getTargetUrl()), "http://dir.test/q?a=1");
    EXPECT_TRUE(request.getMethod().isNull()) << "absent unless set";
    EXPECT_TRUE(transaction.getResponse().isNull()) << "no response before the headers";
}

TEST(HttpTransactionRecord, NumbersSurviveTheirFullRange)
{
    YxHTTPTransaction transaction(0xFFFFFFFEu, YxString(u"u"), 0xFFFFFFFFu);
    EXPECT_EQ(transaction.getTransactionId(), 0xFFFFFFFEu);
    EXPECT_EQ(transaction.getParentTaskId(), 0xFFFFFFFFu);
    for (YxResult result : {yx::kFailed, 0xC0010009u, 0xFFFFFFFFu, 1u}) {
        transaction.setResultCode(result);
        EXPECT_EQ(transaction.getResultCode(), result);
        EXPECT_EQ(transaction.getLong(YxHTTPTransaction::kResultCode, -1), static_cast<int64_t>(result))
            << "kept zero-extended";
    }
}

TEST(HttpTransactionRecord, AResponseReads200UntilAStatusIsSet)
{
    YxHTTPResponse response(3);
    EXPECT_EQ(response.getResponseStatusCode(), 200);
    EXPECT_EQ(response.getParentTransactionId(), 3);
    response.setResponseStatusCode(404);
    EXPECT_EQ(response.getResponseStatusCode(), 404);
    YxHTTPTransaction transaction(3, YxString(u"u"), 1);
    transaction.setResponse(response);
    EXPECT_EQ(transaction.getResponse().getResponseStatusCode(), 404) << "stored shared";
}

TEST(HttpTransactionRecord, HeadersAreOnePerNameIgnoringCase)
{
    YxHTTPMessage message(1);
    EXPECT_EQ(message.getHeaderCount(), 0u);
    const YxHTTPMessageHeader none = message.getHeaderAtIndex(0);
    EXPECT_EQ(text(none.getName()), "");
    EXPECT_EQ(text(none.getValue()), "");

    EXPECT_FALSE(message.addHTTPHeader(YxString(u"Content-Type"), YxString(u"a")));
    EXPECT_FALSE(message.addHTTPHeader(YxString(u"Location"), YxString(u"http://x")));
    EXPECT_TRUE(message.addHTTPHeader(YxString(u"content-type"), YxString(u"b")));
    ASSERT_EQ(message.getHeaderCount(), 2u);
    EXPECT_EQ(text(message.getHeaderAtIndex(0).getName()), "Location");
    EXPECT_EQ(text(message.getHeaderAtIndex(1).getName()), "content-type") << "moved to the end";
    EXPECT_EQ(text(message.getHeader(YxString(u"CONTENT-TYPE")).getValue()), "b");

    const YxHTTPMessageHeader past = message.getHeaderAtIndex(2);
    EXPECT_TRUE(past.getName().isNull()) << "a header without data";
    EXPECT_TRUE(message.getHeader(YxString(u"Nothing")).getValue().isNull());
}

TEST(HttpTransactionRecord, AbsentOrMistypedValuesReadAsNull)
{
    YxHTTPMessage message(1);
    message.put(YxHTTPMessage::kMessageBody, YxInteger(4));
    message.put(YxHTTPMessage::kHeaderList, YxString(u"not a list"));
    EXPECT_TRUE(message.getMessageBody().isNull());
    EXPECT_EQ(message.getHeaderCount(), 0u);
    EXPECT_TRUE(message.getMessageBodyFileName().isNull());
    EXPECT_FALSE(message.addHTTPHeader(YxString(u"A"), YxString(u"1"))) << "a fresh list replaces the bad value";
    EXPECT_EQ(message.getHeaderCount(), 1u);
    const YxHTTPTransaction empty{YxObject()};
    EXPECT_EQ(empty.getTransactionId(), 0u);
    EXPECT_TRUE(empty.getRequest().isNull());
}

}  // namespace
