#include "shell/gostra_notification_popup.h"

#include <memory>
#include <vector>

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/app/app_control.h"
#include "kwd/app/app_manager.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"
#include "shell/gostra_description_panel.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

result GostraNotificationPopup::GetParams()
{
    struct TextKey {
        GostraViewParamKey key;
        String* member;
    };
    struct IntKey {
        GostraViewParamKey key;
        int* member;
    };
    if (param_.HasParam(VP_NOTI_HEADER)) {
        param_.GetParam(VP_NOTI_HEADER, header_);
    }
    title_ = header_;
    for (const TextKey& text :
         {TextKey{VP_NOTI_ID, &id_}, TextKey{VP_NOTI_BODY, &body_}, TextKey{VP_NOTI_IMAGE_URL, &imageUrl_},
          TextKey{VP_NOTI_YES_URL, &yesUrl_}, TextKey{VP_NOTI_NO_URL, &noUrl_}}) {
        if (param_.HasParam(text.key)) {
            param_.GetParam(text.key, *text.member);
        }
    }
    for (const IntKey& number : {IntKey{VP_NOTI_TYPE, &type_}, IntKey{VP_NOTI_EVENT_TYPE, &eventType_},
                                 IntKey{VP_NOTI_YES_EVENT, &yesEvent_}, IntKey{VP_NOTI_NO_EVENT, &noEvent_}}) {
        if (param_.HasParam(number.key)) {
            result r = param_.GetParam(number.key, *number.member);
            if (IsFailed(r)) {
                return r;
            }
        }
    }
    return E_SUCCESS;
}

result GostraNotificationPopup::CreateDetail()
{
    if (BodyPanel() == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    GetParams();
    if (!imageUrl_.IsEmpty()) {
        AddImageRequest(imageUrl_);
        result r = SendImageRequest();
        if (IsFailed(r)) {
            return r;
        }
        size_.height += 240;
    }
    int measured = 0;
    result r = GostraViewUtil::GetTextHeight(size_.width, 34, body_, measured);
    if (body_.IsEmpty()) {
        return r;
    }
    const int areaHeight = measured <= 201 ? measured + 34 : 235;
    auto panel = std::make_unique<GostraDescriptionPanel>();
    r = panel->ConstructWithBackgroundTransparency(Rectangle(10, size_.height, size_.width - 10, areaHeight), String(),
                                                   false);
    if (!IsFailed(r)) {
        r = BodyPanel()->AddControl(*panel);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    description_ = panel.release();
    description_->SetText(body_);
    size_.height += areaHeight + 10;
    return E_SUCCESS;
}

result GostraNotificationPopup::CreateButton()
{
    if (BodyPanel() == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    result r = E_SUCCESS;
    if (eventType_ == 1) {
        r = AddButton(Rectangle(10, size_.height, size_.width - 20, 60), L"IDS_VENDRA_SK_OK", GOSTRA_BUTTON_OK);
        size_.height += 70;
    } else if (eventType_ == 2) {
        r = AddButton(Rectangle(10, size_.height, size_.width / 2 - 20, 60), L"IDS_VENDRA_SK_OK", GOSTRA_BUTTON_OK);
        if (!IsFailed(r)) {
            r = AddButton(Rectangle(size_.width / 2 + 10, size_.height, size_.width / 2 - 20, 60),
                          L"IDS_VENDRA_SK_CANCEL", GOSTRA_BUTTON_CANCEL);
        }
        size_.height += 70;
    }
    if (IsFailed(r) || (type_ != 3 && type_ != 4)) {
        return r;
    }
    auto check = std::make_unique<Kwd::Ui::Controls::CheckButton>();
    r = check->Construct(Rectangle(10, size_.height, size_.width - 20, 75), Kwd::Ui::Controls::CHECK_BUTTON_STYLE_MARK,
                         Kwd::Ui::Controls::BACKGROUND_STYLE_DEFAULT, false,
                         GostraViewUtil::LocalizedString(L"IDS_VENDRA_BODY_NEVER_SHOW_AGAIN"));
    if (!IsFailed(r)) {
        r = BodyPanel()->AddControl(*check);
    }
    if (IsFailed(r)) {
        return r;
    }
    check_ = check.release();
    size_.height += 75;
    return E_SUCCESS;
}

result GostraNotificationPopup::SetNotificationPopupShowSet()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if ((type_ != 3 && type_ != 4) || check_ == nullptr || config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    String general(L"0;0"), promotion(L"0;0");
    const std::u16string stored = config->GetNotificationPopupShowSet().GetUnits();
    if (!stored.empty()) {
        std::vector<std::u16string> parts{{}};
        for (char16_t c : stored) {
            if (c == u'|') {
                parts.emplace_back();
            } else {
                parts.back() += c;
            }
        }
        general = String(parts.front());
        if (parts.size() > 1) {
            promotion = String(parts.back());
        }
    }
    const String entry = String(check_->IsSelected() ? L"1;" : L"0;") + id_;
    (type_ == 3 ? general : promotion) = entry;
    return config->SetNotificationPopupShowSet(general + String(L"|") + promotion, true) ? E_SUCCESS : E_FAILURE;
}

void GostraNotificationPopup::LaunchBrowserPage(const String& url)
{
    if (url.IsEmpty()) {
        return;
    }
    std::unique_ptr<Kwd::App::AppControl> browser(
        Kwd::App::AppManager::FindAppControlN(String(L"kwd.appcontrol.BROWSER"), String()));
    if (!browser) {
        return;
    }
    Kwd::Base::Collection::ArrayList args;
    String copy = url;
    args.Add(copy);
    browser->Start(&args, nullptr);
    args.RemoveAll(false);
}

void GostraNotificationPopup::HandleButtonAction(int actionId)
{
    if (actionId != GOSTRA_BUTTON_OK && actionId != GOSTRA_BUTTON_CANCEL) {
        return;
    }
    SetNotificationPopupShowSet();
    const bool ok = actionId == GOSTRA_BUTTON_OK;
    switch (ok ? yesEvent_ : noEvent_) {
        case 1: SetReturnValue(GOSTRA_RETURN_NOTI_NEXT); break;
        case 2: SetReturnValue(GOSTRA_RETURN_NOTI_NEXT_AFTER_LINK); break;
        case 3: SetReturnValue(GOSTRA_RETURN_NOTI_LEAVE); break;
        case 4:
        case 5: SetReturnValue(GOSTRA_RETURN_NOTI_PROMOTION); break;
        case 6:
            LaunchBrowserPage(ok ? yesUrl_ : noUrl_);
            SetReturnValue(ok ? GOSTRA_RETURN_NOTI_NEXT_AFTER_LINK : GOSTRA_RETURN_NONE);
            break;
        default: break;
    }
    if (type_ == 1) {
        SetReturnValue(ok ? GOSTRA_RETURN_NOTI_DISCLAIMER : GOSTRA_RETURN_NOTI_SYSTEM_LEAVE);
    }
    CloseWith(ReturnValue());
}

result GostraNotificationPopup::FillImage(CGostraRespImgBase* response)
{
    if (response == nullptr || BodyPanel() == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (FindImageUrlIndex(response->GetImgPath()) < 0) {
        return E_SUCCESS;
    }
    std::unique_ptr<Kwd::Graphics::Bitmap> bitmap(
        GostraResourceRepository::Instance()->CreateBitmapN(response->GetImgPath()));
    if (!bitmap) {
        return E_SUCCESS;
    }
    const int W = size_.width, w = bitmap->GetWidth(), h = bitmap->GetHeight();
    Rectangle place;
    const auto fitWidth = [&] { return Rectangle(10, 100 - (h * W / w) / 2, W - 40, h * W / w); };
    const auto fitHeight = [&] { return Rectangle(W / 2 - 10 - 100 * w / h, 10, 200 * w / h, 200); };
    if (h <= 200 && w < W) {
        place = Rectangle(W / 2 - w / 2 - 10, 100 - h / 2, w, h);
    } else if (w > W && h <= 200) {
        place = fitWidth();
    } else if (h > 200 && w < W) {
        place = fitHeight();
    } else {
        place = w > h ? fitWidth() : fitHeight();
    }
    auto picture = std::make_unique<Kwd::Ui::Controls::Button>();
    result r = picture->Construct(place, String());
    if (!IsFailed(r)) {
        picture->SetNormalBackgroundBitmap(*bitmap);
        picture->SetPressedBackgroundBitmap(*bitmap);
        r = BodyPanel()->AddControl(*picture);
    }
    if (IsFailed(r)) {
        return r;
    }
    picture.release()->RequestRedraw(true);
    return E_SUCCESS;
}
