#include "shell/gostra_resource_repository.h"

#include <string>

#include "engine/gostra_log.h"
#include "kwd/app/app_resource.h"
#include "kwd/io/file.h"
#include "kwd/media/image.h"

namespace {

GostraResourceRepository* repositoryInstance = nullptr;

// Entry n is the file of bitmap 13000 + n; 13064 has none.
const char* const kFileNames[GOSTRA_BITMAP_COUNT] = {
    "splash.jpg",
    "default_icon_list.png",
    "default_icon_detail.png",
    "default_screenshot_small.png",
    "default_screenshot_large.png",
    "default_cvcnumber.png",
    "twitter_normal.png",
    "twitter_press.png",
    "facebook_normal.png",
    "facebook_press.png",
    "rating_on.png",
    "rating_off.png",
    "rating_half.png",
    "big_rating_on.png",
    "big_rating_off.png",
    "coupon_low.png",
    "coupon_medium.png",
    "coupon_high.png",
    "coupon_off.png",
    "control_rating_on.png",
    "control_rating_off.png",
    "badge_widget.png",
    "badge_widget_small.png",
    "badge_theme.png",
    "badge_theme_small.png",
    "update_app_icon.png",
    "button_yellow_bg.png",
    "button_yellow_bg_press.png",
    "button_yellow_bg_disabled.png",
    "button_minitab_left_bg.png",
    "button_minitab_left_bg_focus.png",
    "button_minitab_right_bg.png",
    "button_minitab_right_bg_focus.png",
    "button_minitab_middle_bg.png",
    "button_minitab_middle_bg_focus.png",
    "bg_minitab.png",
    "piece_description_lt.png",
    "piece_description_lb.png",
    "piece_description_rt.png",
    "piece_description_rb.png",
    "animation_wait_0.png",
    "animation_wait_1.png",
    "animation_wait_2.png",
    "animation_wait_3.png",
    "animation_wait_4.png",
    "animation_wait_5.png",
    "animation_wait_6.png",
    "animation_wait_7.png",
    "animation_wait_8.png",
    "animation_wait_9.png",
    "search_input_bg.jpg",
    "search_button_icon.png",
    "play_icon.png",
    "default_banner.png",
    "header_icon_list.png",
    "header_icon_more.png",
    "footer_icon_featured.png",
    "footer_icon_top.png",
    "footer_icon_category.png",
    "footer_icon_mypage.png",
    "contextmenu_check_icon.png",
    "tick_box_up.png",
    "tick_box_down.png",
    "tick_box_dim.png",
    "",
    "piece_description_lt_massnuvra.png",
    "piece_description_lb_massnuvra.png",
    "piece_description_rt_massnuvra.png",
    "piece_description_rb_massnuvra.png",
    "comment_seller.png",
    "comment_D.png",
    "comment_D_press.png",
    "comment_M.png",
    "comment_M_press.png",
    "no_item.png",
    "default_img_brzail_content_grade.png",
    "SelfUpdate_Splash_1.jpg",
    "SelfUpdate_Splash_2.jpg",
    "SelfUpdate_Splash_3.jpg",
    "button_minitab_left_bg_press.png",
    "button_minitab_right_bg_press.png",
    "button_minitab_middle_bg_press.png",
    "AgeRestricted_all.png",
    "AgeRestricted_12.png",
    "AgeRestricted_15.png",
    "AgeRestricted_18.png",
    "footer_icon_featured_press.png",
    "footer_icon_top_press.png",
    "footer_icon_category_press.png",
    "footer_icon_mypage_press.png",
    "animation_big_wait_0.png",
    "animation_big_wait_1.png",
    "animation_big_wait_2.png",
    "animation_big_wait_3.png",
    "animation_big_wait_4.png",
    "animation_big_wait_5.png",
    "animation_big_wait_6.png",
    "animation_big_wait_7.png",
    "animation_big_wait_8.png",
    "animation_big_wait_9.png",
    "fold.png",
    "expand.png",
    "splash_zirozuvidir.jpg",
};

}  // namespace

GostraResourceRepository* GostraResourceRepository::Instance()
{
    if (repositoryInstance == nullptr) {
        repositoryInstance = new GostraResourceRepository();
    }
    return repositoryInstance;
}

void GostraResourceRepository::RemoveInstance()
{
    delete repositoryInstance;
    repositoryInstance = nullptr;
}

GostraResourceRepository::~GostraResourceRepository() = default;

const char* GostraResourceRepository::FileName(GostraBitmapId id)
{
    if (id < GOSTRA_BITMAP_FIRST || id > GOSTRA_BITMAP_LAST) {
        return "";
    }
    return kFileNames[id - GOSTRA_BITMAP_FIRST];
}

Kwd::Graphics::Bitmap* GostraResourceRepository::SharedBitmap(GostraBitmapId id)
{
    GostraResourceRepository* repository = Instance();
    return repository != nullptr ? repository->BitmapById(id) : nullptr;
}

Kwd::Graphics::Bitmap* GostraResourceRepository::BitmapById(GostraBitmapId id)
{
    if (id < GOSTRA_BITMAP_FIRST || id > GOSTRA_BITMAP_LAST || *FileName(id) == '\0') {
        return nullptr;
    }
    std::unique_ptr<Kwd::Graphics::Bitmap>& cached = cache_[static_cast<std::size_t>(id - GOSTRA_BITMAP_FIRST)];
    if (!cached) {
        GostraLog("[GostraView] Loading bitmap id: %x", static_cast<unsigned>(id));
        Kwd::App::AppResource* resources = Kwd::App::AppResource::GetInstance();
        if (resources == nullptr) {
            return nullptr;
        }
        cached.reset(resources->GetBitmapN(Kwd::Base::String(FileName(id))));
    }
    return cached.get();
}

Kwd::Graphics::Bitmap* GostraResourceRepository::CreateBitmapN(const Kwd::Base::String& path)
{
    if (!Kwd::Io::File::IsFileExist(path)) {
        return nullptr;
    }
    Kwd::Media::Image decoder;
    decoder.Construct();
    Kwd::Graphics::Bitmap* bitmap = decoder.DecodeN(path, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    if (bitmap == nullptr) {
        Kwd::Io::File::Remove(path);
    }
    return bitmap;
}
