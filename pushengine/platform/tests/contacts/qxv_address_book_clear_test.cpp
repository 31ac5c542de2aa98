#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core_fixture.h"
#include "port_fixture.h"
#include "yx/platform/qxv_address_book.h"

namespace {

using Kwd::Base::String;

class AddressBookClear : public yx::test::PortTest {
protected:
    AddressBookClear()
    {
        context.addAccount(7);
        host.Call([&] {
            ASSERT_EQ(book.addressBook().Construct(), E_SUCCESS);
            for (const char16_t* name : {u"Ann", u"Bob"}) {
                Kwd::Social::Contact c;
                ASSERT_EQ(c.SetValue(Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME, String(name)), E_SUCCESS);
                ASSERT_EQ(book.addressBook().AddContact(c), E_SUCCESS);
            }
        });
    }
    YxResult removeAll(uint8_t accountId)
    {
        YxResult r = yx::kFailed;
        host.Call([&] { r = book.removeAllContacts(accountId); });
        return r;
    }
    int count()
    {
        int n = -1;
        host.Call([&] { n = book.addressBook().GetContactCount(); });
        return n;
    }
    yx::test::TestContext context;
    YxQXVAddressBook book{&context, nullptr};
};

TEST_F(AddressBookClear, NotFinishedUntilThePlatformToldItsEndThenZeroOnce)
{
    host.Call([&] {
        EXPECT_EQ(book.removeAllContacts(7), YxClientContext::kNotFinished);
        EXPECT_EQ(book.removeAllContacts(7), YxClientContext::kNotFinished);  // the platform works on a later turn
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(removeAll(7), yx::kOk);
    EXPECT_EQ(removeAll(7), YxClientContext::kNotFinished);  // a new clear
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(removeAll(7), yx::kOk);
}

TEST_F(AddressBookClear, OtherAccountsAndOtherContentAreRefusedOrIgnored)
{
    EXPECT_EQ(removeAll(0), yx::kUnsupported);
    EXPECT_EQ(removeAll(9), yx::kNotFound);
    EXPECT_EQ(count(), 2);
    host.Call([&] {
        EXPECT_EQ(book.removeAllContacts(7), YxClientContext::kNotFinished);
        book.notifyAllRecordsCleared(7, 259);  // not the contacts' end
        EXPECT_EQ(book.removeAllContacts(7), YxClientContext::kNotFinished);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(removeAll(7), yx::kOk);
}

TEST_F(AddressBookClear, APlatformThatCannotStartLeavesNoClearPending)
{
    YxQXVAddressBook closed{&context, nullptr};  // its platform book was never opened
    YxResult r = yx::kOk;
    host.Call([&] { r = closed.removeAllContacts(7); });
    EXPECT_NE(r, yx::kOk);
    EXPECT_NE(r, YxClientContext::kNotFinished);
    host.Call([&] { EXPECT_EQ(closed.removeAllContacts(7), r); });  // tried again, not "pending"
    EXPECT_EQ(count(), 2);
}

// The adapter destroyed (on the engine's loop, as the engine does) at each point of a clear:
// the platform must not call it back afterwards (ASan, UBSan) and the listener it handed out
// must not stay behind (LSan).
TEST_F(AddressBookClear, AnAdapterDestroyedAtAnyPointOfAClearIsNotCalledBack)
{
    enum Point { BeforeThePlatformsTurn, AfterTheEndBeforeCollecting, AfterCollecting, WithTwoAccountsPending };
    context.addAccount(8);
    for (Point point : {BeforeThePlatformsTurn, AfterTheEndBeforeCollecting, AfterCollecting, WithTwoAccountsPending}) {
        SCOPED_TRACE(point);
        std::unique_ptr<YxQXVAddressBook> adapter;
        host.Call([&] {
            adapter = std::make_unique<YxQXVAddressBook>(&context, nullptr);
            ASSERT_EQ(adapter->addressBook().Construct(), E_SUCCESS);
            EXPECT_EQ(adapter->removeAllContacts(7), YxClientContext::kNotFinished);
            if (point == WithTwoAccountsPending)
                EXPECT_EQ(adapter->removeAllContacts(8), YxClientContext::kNotFinished);
            if (point == BeforeThePlatformsTurn || point == WithTwoAccountsPending)
                adapter.reset();
        });
        ASSERT_TRUE(host.RunUntilIdle());
        host.Call([&] {
            if (point == AfterCollecting)
                EXPECT_EQ(adapter->removeAllContacts(7), yx::kOk);
            adapter.reset();
        });
        ASSERT_TRUE(host.RunUntilIdle());
    }
}

}  // namespace
