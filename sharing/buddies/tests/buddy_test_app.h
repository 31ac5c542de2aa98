#pragma once

#include <memory>
#include <string>
#include <vector>

#include "buddies/buddy_app.h"
#include "kwdhost/host.h"

// The application as the buddy code sees it: every posted event recorded, flags and the
// importers' lists set by the test, debug-log lines kept.
class BuddyTestApp : public Vexel::IBuddyApp {
public:
    void PostToApplication(Kwd::RequestId id) override { toApplication.push_back(id); }
    void PostToActiveForm(Kwd::RequestId id) override { toForm.push_back(id); }
    bool IsSignedInTarvineAccount() const override { return signedIn; }
    bool IsKoreanLocale() const override { return korean; }
    bool IsDebugMode() const override { return debug; }
    void WriteDebugLog(const Kwd::Base::String& function, const Kwd::Base::String& tag,
                       const Kwd::Base::String& message) override
    {
        logs.push_back(function.ToUtf8() + "|" + tag.ToUtf8() + "|" + message.ToUtf8());
    }
    Kwd::Base::String OwnUserId() const override { return ownUserId; }
    Kwd::Base::String RequesterFromPushMessage() const override { return requesterFromPush; }
    void SetRequesterFromPushMessage(const Kwd::Base::String& userId) override { requesterFromPush = userId; }
    const std::vector<std::unique_ptr<Vexel::UserInfo>>* PhoneBookContacts() override { return &contacts; }
    const std::vector<std::unique_ptr<Vexel::UserInfo>>* FacebookContacts() override { return &facebook; }

    std::vector<Kwd::RequestId> toApplication;
    std::vector<Kwd::RequestId> toForm;
    std::vector<std::string> logs;
    bool signedIn = true;
    bool korean = true;
    bool debug = false;
    Kwd::Base::String ownUserId = L"me";
    Kwd::Base::String requesterFromPush;
    std::vector<std::unique_ptr<Vexel::UserInfo>> contacts;
    std::vector<std::unique_ptr<Vexel::UserInfo>> facebook;
};
