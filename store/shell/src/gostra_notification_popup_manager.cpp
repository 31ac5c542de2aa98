#include "shell/gostra_notification_popup_manager.h"

#include "answer_values.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/base/numbers.h"
#include "shell/gostra_view_manager.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;

namespace {

const CGostraRespSpecGetNotificationElement* NotificationOf(const std::unique_ptr<CGostraRespSpecElementBase>& element)
{
    return dynamic_cast<const CGostraRespSpecGetNotificationElement*>(element.get());
}

}  // namespace

int GostraNotificationPopupManager::IntFromString(const String& text)
{
    int value = 0;
    return IsFailed(Kwd::Base::Integer::Parse(text, value)) ? 0 : value;
}

result GostraNotificationPopupManager::FillGetNotificationForm(CGostraRespSpecBase* response)
{
    if (response == nullptr || CGostraUtil::ExistingConfig() == nullptr || GostraViewManager::Existing() == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    answer_ = GostraAnswer::CopyOf(*response);
    CheckNextNotification();
    return E_SUCCESS;
}

result GostraNotificationPopupManager::CheckNextNotification()
{
    while (category_ < 4) {
        ++category_;
        const std::int8_t outcome = FindNextNotification(category_);
        if (outcome == 0) {
            return E_SUCCESS;
        }
        if (outcome == 2) {
            return E_FAILURE;
        }
    }
    return E_SUCCESS;
}

bool GostraNotificationPopupManager::CheckValidNotification(int category) const
{
    GostraLog("[GostraView] Notification type %d, category %d", notificationType_, category);
    switch (category) {
        case 1: return (notificationType_ & 8) != 0;
        case 2: return (notificationType_ & 4) != 0;
        case 3: return (notificationType_ & 2) != 0;
        case 4: return (notificationType_ & 1) != 0;
        default: return false;
    }
}

std::int8_t GostraNotificationPopupManager::FindNextNotification(int category)
{
    const auto* list = answer_ ? answer_->GetList() : nullptr;
    if (list == nullptr) {
        return 5;
    }
    const CGostraRespSpecGetNotificationElement* found = nullptr;
    for (const auto& element : *list) {
        const CGostraRespSpecGetNotificationElement* notification = NotificationOf(element);
        if (notification != nullptr && IntFromString(notification->GetNotificationType()) == category) {
            found = notification;
            break;
        }
    }
    GostraLog("[GostraView] Notification of category %d %s", category, found ? "found" : "not found");
    if (found == nullptr || !CheckValidNotification(category)) {
        return 1;
    }
    const String id = found->GetNotificationId();
    if (category == 4 && !GostraViewUtil::CheckShowNotiPopup(4, id)) {
        return 3;
    }
    if (category == 3 && !GostraViewUtil::CheckShowNotiPopup(3, id)) {
        return 4;
    }
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        return 5;
    }
    const int eventType = IntFromString(found->GetEventType());
    GostraViewParam params;
    params.AddParam(VP_NOTI_TYPE, category);
    if (category == 3 || category == 4) {
        params.AddParam(VP_NOTI_ID, id);
    }
    params.AddParam(VP_NOTI_HEADER, found->GetNotificationHeaderVal());
    params.AddParam(VP_NOTI_BODY, found->GetNotificationVal());
    params.AddParam(VP_NOTI_IMAGE_URL, category == 4 ? found->GetPromotionImgUrl() : found->GetSystemCheckImgUrl());
    params.AddParam(VP_NOTI_EVENT_TYPE, eventType);
    params.AddParam(VP_NOTI_YES_EVENT, IntFromString(found->GetYesOkEvent()));
    if (eventType == 2) {
        params.AddParam(VP_NOTI_NO_EVENT, IntFromString(found->GetNoEvent()));
    }
    params.AddParam(VP_NOTI_YES_URL, found->GetYesUrl());
    params.AddParam(VP_NOTI_NO_URL, found->GetNoUrl());
    return IsFailed(manager->OpenPopup(GOSTRA_POPUP_NOTIFICATION, &params)) ? 2 : 0;
}

result GostraNotificationPopupManager::GoPromotionPage()
{
    const auto* list = answer_ ? answer_->GetList() : nullptr;
    if (list == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    String productSetId;
    int promotionType = 0;
    for (const auto& element : *list) {
        const CGostraRespSpecGetNotificationElement* notification = NotificationOf(element);
        if (notification != nullptr && IntFromString(notification->GetNotificationType()) == 4) {
            productSetId = notification->GetProductSetId();
            promotionType = IntFromString(notification->GetPromotionType());
        }
    }
    GostraViewManager* manager = GostraViewManager::Existing();
    if (manager == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    GostraViewParam params;
    if (promotionType == 1) {
        params.AddParam(VP_PRODUCT_ID, productSetId);
        manager->StackForm(GOSTRA_FORM_PRODUCT_DETAIL, &params);
    } else if (promotionType == 2) {
        params.AddParam(VP_PRODUCT_SET_ID, productSetId);
        manager->StackForm(GOSTRA_FORM_PRODUCT_SET_LIST, &params);
    }
    return E_SUCCESS;
}
