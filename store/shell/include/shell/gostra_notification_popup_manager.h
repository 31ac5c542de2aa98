#pragma once

#include <memory>

#include "protocol/gostra_resp.h"

// The server's notifications after the start-up check, shown one category at a time (1 to
// 4, the last a promotion) with popup 2012, as far as the check-app-upgrade answer's
// notification type allows and the user's show set does not forbid.
class GostraNotificationPopupManager {
public:
    GostraNotificationPopupManager() = default;
    virtual ~GostraNotificationPopupManager() = default;

    void SetNotificationType(int type) { notificationType_ = type; }
    // Keeps a copy of the answer and shows the first notification.
    result FillGetNotificationForm(CGostraRespSpecBase* response);
    result CheckNextNotification();
    result GoPromotionPage();
    int CurrentCategory() const { return category_; }

private:
    // 0 shown, 1 nothing for the category, 2 popup not opened, 3 promotion turned off, 4
    // notification turned off, 5 no list or no view manager.
    std::int8_t FindNextNotification(int category);
    bool CheckValidNotification(int category) const;
    static int IntFromString(const Kwd::Base::String& text);

    std::unique_ptr<CGostraRespSpecBase> answer_;
    int notificationType_ = 0;
    int category_ = 0;
};
