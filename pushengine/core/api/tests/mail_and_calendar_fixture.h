// A real account with its mail and calendar services started over the recording stores.
#pragma once

#include "api_fixture.h"

namespace yx::test {

class MailAndCalendarTest : public ApiTest {
protected:
    void SetUp() override
    {
        YxClientAccountImpl* owner = account();
        mail = activate(owner, kMail);
        calendar = activate(owner, kCalendar);
        ASSERT_NE(mail, nullptr);
        ASSERT_NE(calendar, nullptr);
        ui([&] {
            mails = dynamic_cast<MemoryDatabase*>(mail->getSyncDatabase());
            appointments = dynamic_cast<MemoryDatabase*>(calendar->getSyncDatabase());
        });
        ASSERT_NE(mails, nullptr);
        ASSERT_NE(appointments, nullptr);
    }

    YxClientSyncService* mail = nullptr;
    YxClientSyncService* calendar = nullptr;
    MemoryDatabase* mails = nullptr;
    MemoryDatabase* appointments = nullptr;
};

}  // namespace yx::test
