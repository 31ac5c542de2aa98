// The directory search records: defaults of absent keys, the task id that never travels, the
// password that never shows in a text form, and results read back over received maps.
#include <gtest/gtest.h>

#include <string>

#include "wire_bytes.h"
#include "yx/records/contact_search.h"

namespace {

using yx::test::parse;
using yx::test::serialize;

std::string asciiOf(const YxString& s) { return yx::test::narrow(s.c_str()); }

TEST(GALRequest, ANewRequestHasNoKeysAndATaskIdThatNeverTravels)
{
    YxGALRequest request;
    EXPECT_EQ(request.getCount(), 0);
    EXPECT_EQ(request.getTaskId(), 0u);
    EXPECT_FALSE(request.hasTaskId());
    EXPECT_EQ(request.getResultCount(), 0);
    EXPECT_EQ(request.getStartIndex(), 0);
    EXPECT_TRUE(request.getSearchString().isNull());
    EXPECT_TRUE(request.getResultFields().isNull());
    EXPECT_TRUE(request.getSearchFields().isNull());
    EXPECT_TRUE(request.getPersonalContactSearch().isNull());
    EXPECT_TRUE(request.getAccountPassword().isNull());

    const yx::test::Bytes empty = serialize(request);
    request.setTaskId(7);
    EXPECT_TRUE(request.hasTaskId());
    EXPECT_EQ(request.getTaskId(), 7u);
    EXPECT_EQ(serialize(request), empty);
}

TEST(GALRequest, ValuesReadBackAfterTheWire)
{
    YxGALRequest request;
    YxIntArrayMap fields;
    fields.putInt(0x102001, 0);
    YxContact search;
    search.forceDefaultValue(0, YxString(u"Lee"));
    request.setSearchString(YxString(u"lee"));
    request.setSearchFields(search);
    request.setResultFields(fields);
    request.setResultCount(20);
    request.setStartIndex(0);
    request.setPersonalContactSearch(true);
    request.setAccountPassword(YxString(u"pw"));

    YxResult result = yx::kOk;
    const YxGALRequest back(parse(serialize(request), &result));
    ASSERT_EQ(result, yx::kOk);
    EXPECT_EQ(asciiOf(back.getSearchString()), "lee");
    EXPECT_EQ(asciiOf(YxString(back.getSearchFields().getDefaultValue(0))), "Lee");
    EXPECT_TRUE(back.getResultFields().containsKey(0x102001));
    EXPECT_EQ(back.getResultCount(), 20);
    EXPECT_TRUE(back.hasStartIndex());
    EXPECT_TRUE(back.getPersonalContactSearch().getValue());
    EXPECT_EQ(asciiOf(back.getAccountPassword()), "pw");
    EXPECT_FALSE(back.hasTaskId());
}

TEST(ContactRequests, TheTextFormNeverShowsThePassword)
{
    const char16_t* const passwords[] = {u"s3cret-Pass", u"********x", u"a", u"\u00e9t\u00e9"};
    for (const char16_t* password : passwords) {
        YxGALRequest search;
        search.setSearchString(YxString(u"lee"));
        search.setAccountPassword(YxString(password));
        YxContactDetailsRequest details;
        details.setObjectIds(YxObjectList());
        details.setAccountPassword(YxString(password));
        const std::string secret = asciiOf(YxString(password));
        for (const std::string& shown : {asciiOf(search.toString()), asciiOf(details.toString())}) {
            EXPECT_EQ(shown.find(secret), std::string::npos) << shown;
            EXPECT_NE(shown.find("********"), std::string::npos) << shown;
        }
        // The masking works on a copy: the request still carries the password.
        EXPECT_EQ(asciiOf(search.getAccountPassword()), secret);
        EXPECT_NE(asciiOf(search.toString()).find("lee"), std::string::npos);
    }
}

TEST(GALResponse, AbsentKeysReadAsTheirDefaults)
{
    const YxGALResponse response;
    EXPECT_EQ(response.getResultCount(), 0);
    EXPECT_EQ(response.getStartIndex(), 0);
    EXPECT_TRUE(response.getResultList().isNull());
    EXPECT_TRUE(response.getError().isNull());
    const YxContactDetailsResponse details;
    EXPECT_TRUE(details.getResultList().isNull());
    EXPECT_TRUE(details.getError().isNull());
}

TEST(ContactEx, AReceivedResultKeepsItsFieldsAndItsServerId)
{
    const unsigned char id[] = {1, 2, 3, 0, 9};
    YxContactEx sent;
    sent.forceDefaultValue(0, YxString(u"Kim Lee"));
    sent.setContactId(YxBlob(id, sizeof id));
    YxObjectList results;
    results.add(sent);
    YxGALResponse response;
    response.setResultList(results);
    response.setResultCount(37);
    response.setError(YxError(104, 0xC0010004));

    YxResult result = yx::kOk;
    const YxGALResponse back(parse(serialize(response), &result));
    ASSERT_EQ(result, yx::kOk);
    EXPECT_EQ(back.getResultCount(), 37);
    EXPECT_EQ(back.getError().getCode(), 104);
    ASSERT_EQ(back.getResultList().getSize(), 1u);
    const YxContactEx first(back.getResultList().getAt(0));
    EXPECT_EQ(asciiOf(YxString(first.getDefaultValue(0))), "Kim Lee");
    EXPECT_TRUE(first.getContactId().equals(YxBlob(id, sizeof id)));
    EXPECT_TRUE(first.getContactId().equals(sent.getContactId()));
    const unsigned char other[] = {1, 2, 3, 0, 8};
    EXPECT_FALSE(first.getContactId().equals(YxBlob(other, sizeof other)));
    EXPECT_TRUE(YxContactEx().getContactId().isNull());
}

}  // namespace
