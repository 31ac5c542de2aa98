#include <algorithm>
#include <memory>
#include <string>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "content/content_id.h"
#include "content/location.h"
#include "content/web2mobile_content_manager.h"
#include "content/whole_file.h"
#include "forms/content_viewer_forms.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/graphics/canvas.h"
#include "kwd/io/file.h"
#include "kwd/media/image.h"
#include "kwd/system/system_time.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/header_footer.h"

namespace Vexel {

using Kwd::E_FAILURE;
using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Canvas;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::Label;
namespace FormHelper = Marlo::FormHelper;

namespace {

constexpr unsigned long kShareAndBrowserFooter =
    FormHelper::FOOTER_BIT_SHARE_VIA | FormHelper::FOOTER_BIT_OPEN_IN_BROWSER;
constexpr int kVideoLoadKind = 9;
constexpr int kVideoThumbnailHeight = 344;
constexpr int kMapHeight = 344;

long long NowTicks()
{
    long long now = 0;
    Kwd::System::SystemTime::GetTicks(now);
    return now;
}

// `picture` inside `box`: a smaller one at its size, a larger one fitted keeping its shape.
Rectangle FittedRect(const Bitmap& picture, const Rectangle& box)
{
    int width = picture.GetWidth();
    int height = picture.GetHeight();
    if (width > box.width || height > box.height) {
        if (box.width * height < box.height * width) {
            height = std::max(1, box.width * height / width);
            width = box.width;
        } else {
            width = std::max(1, box.height * width / height);
            height = box.height;
        }
    }
    return Rectangle(box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height);
}

std::unique_ptr<Bitmap> Framed(const Bitmap& picture, const Dimension& size, const Color& ground, int inset)
{
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, size.width, size.height));
    canvas.FillRectangle(ground, canvas.GetBounds());
    canvas.SetForegroundColor(Color(214, 214, 214));
    canvas.DrawRectangle(canvas.GetBounds());
    canvas.DrawBitmap(FittedRect(picture, Rectangle(inset, inset, size.width - 2 * inset, size.height - 2 * inset)),
                      picture);
    auto framed = std::make_unique<Bitmap>();
    framed->Construct(canvas, canvas.GetBounds());
    return framed;
}

Label* NewLabel(const Rectangle& bounds)
{
    auto* label = new Label();
    label->Construct(bounds, L"");
    return label;
}

void ShowOn(Label* label, std::unique_ptr<Bitmap> picture)
{
    if (label && picture) {
        label->SetBackgroundBitmap(*picture);
        label->SetShowState(true);
        label->Invalidate(false);
    }
}

}  // namespace

PictureViewerForm::PictureViewerForm(Web2MobileContentManager* manager, int typeId, const wchar_t* contentId,
                                     unsigned long footerBits, const char* fileSuffix, int loadKind)
    : ContentViewerForm(manager, typeId, contentId, footerBits), fileSuffix_(fileSuffix), loadKind_(loadKind)
{
    timer_.Construct(*this);
}

String PictureViewerForm::PicturePath() const
{
    return String((folderPath_.ToUtf8() + contentId_.ToUtf8() + fileSuffix_).c_str());
}

void PictureViewerForm::LoadPicture()
{
    if (!picture_ && !failed_ && manager_) {
        Bitmap* listThumbnail = nullptr;
        manager_->LookupThumbnail(contentId_, listThumbnail, failed_);
    }
    failed_ = failed_ || !IsSafeContentId(contentId_);
    if (!picture_ && !failed_) {
        DecodePictureFile();
    }
    if (!picture_ && !failed_ && !requested_ && manager_) {
        requested_ = true;
        tickStart_ = NowTicks();
        timer_.Start(200);
        if (manager_->LoadThumbnail(contentId_, content_.typeId, folderPath_, String(content_.contentUrl.c_str()),
                                    loadKind_, -1, false)) {
            // At hand already: on file, or only decoded in the manager's cache.
            requested_ = false;
            DecodePictureFile();
            if (!picture_) {
                TakeCachedThumbnail();
            }
            failed_ = !picture_;
        }
    }
    DrawPicture();
}

void PictureViewerForm::DecodePictureFile()
{
    if (!WholeFileExists(PicturePath())) {
        return;
    }
    Kwd::Media::Image image;
    image.Construct();
    picture_.reset(image.DecodeN(PicturePath(), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!picture_) {
        // Not a picture: it goes, and is fetched again.
        Kwd::Io::File::Remove(PicturePath());
    }
}

void PictureViewerForm::TakeCachedThumbnail()
{
    Bitmap* cached = nullptr;
    bool failed = false;
    if (manager_) {
        manager_->LookupThumbnail(contentId_, cached, failed);
    }
    if (cached) {
        auto copy = std::make_unique<Bitmap>();
        if (!IsFailed(copy->Construct(*cached, Rectangle(0, 0, cached->GetWidth(), cached->GetHeight())))) {
            picture_ = std::move(copy);
        }
    }
}

void PictureViewerForm::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    if (id == USER_EVENT_THUMBNAIL_LOADED || id == 7100) {
        requested_ = false;
        LoadPicture();
    } else if (id == USER_EVENT_THUMBNAIL_FAILED) {
        failed_ = true;
        DrawPicture();
    }
    ContentViewerForm::OnUserEventReceivedN(id, args);
}

void PictureViewerForm::OnTimerExpired(Kwd::Base::Runtime::Timer&)
{
    const long long start = NowTicks();
    if (picture_ || failed_) {
        DrawPicture();
        return;
    }
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->AdvanceAnimationFrame();
    }
    DrawPicture();
    tickStart_ = start;
    timer_.Start(NextTickDelay(start));
}

void PictureViewerForm::AddPictureLabel(const Rectangle& bounds)
{
    pictureLabel_ = NewLabel(bounds);
    pictureLabel_->AddTouchEventListener(*this);
    AddControl(*pictureLabel_);
}

void PictureViewerForm::OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                                        const Kwd::Ui::TouchEventInfo&)
{
    if (pressed_) {
        pressed_ = false;
        OnPictureTouched(at, true);
    }
}

void PictureViewerForm::OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                                           const Kwd::Ui::TouchEventInfo&)
{
    pressed_ = false;
    OnPictureTouched(at, false);
}

void PictureViewerForm::OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                                             const Kwd::Ui::TouchEventInfo&)
{
    pressed_ = false;
    OnPictureTouched(at, false);
}

FormContentViewImage::FormContentViewImage(Web2MobileContentManager* manager, const wchar_t* contentId)
    : PictureViewerForm(manager, CONTENT_TYPE_IMAGE, contentId,
                        kShareAndBrowserFooter | FormHelper::FOOTER_BIT_SAVE_IMAGE, ".jpg",
                        ThumbnailCache::kPictureKind)
{}

result FormContentViewImage::_Set_LinkedControls()
{
    const result r = ContentViewerForm::_Set_LinkedControls();
    if (IsFailed(r)) {
        return r;
    }
    AddPictureLabel(IsTallTitle() ? Rectangle(12, 156, 456, 458) : Rectangle(12, 112, 456, 490));
    return E_SUCCESS;
}

void FormContentViewImage::DrawPicture()
{
    if (!pictureLabel_) {
        return;
    }
    const Rectangle bounds = pictureLabel_->GetBounds();
    const Dimension size(bounds.width, bounds.height);
    if (picture_) {
        ShowOn(pictureLabel_, Framed(*picture_, size, Color(255, 255, 255), 2));
    } else if (failed_) {
        ShowOn(pictureLabel_, FailedPicture(size, 170, 282, Color(179, 179, 179)));
    } else {
        ShowOn(pictureLabel_, LoadingPicture(size));
    }
    // Only a picture at hand can be saved.
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->SetItemEnabled(2, picture_ != nullptr);
        footer->Invalidate(false);
    }
}

FormContentViewVideo::FormContentViewVideo(Web2MobileContentManager* manager, const wchar_t* contentId)
    : PictureViewerForm(manager, CONTENT_TYPE_VIDEO, contentId, kShareAndBrowserFooter, ".thumb", kVideoLoadKind)
{}

FormContentViewVideo::~FormContentViewVideo() = default;

result FormContentViewVideo::OnTerminating()
{
    menu_.reset();
    return E_SUCCESS;
}

void FormContentViewVideo::OnPictureTouched(const Kwd::Graphics::Point& at, bool released)
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (!released || !app || !app->IsDebugMode()) {
        return;
    }
    if (!menu_) {
        menu_ = std::make_unique<Kwd::Ui::Controls::ContextMenu>();
        menu_->Construct(Kwd::Graphics::Point(0, 0), Kwd::Ui::Controls::CONTEXT_MENU_STYLE_LIST);
        menu_->AddItem(Marlo::Util::GetStringRes(L"IDS_VEXL_SK4_SAVE_IMAGE"), kActionSaveThumbnail);
        menu_->AddItem(L"Show image", kActionShowThumbnail);
        menu_->AddActionEventListener(*this);
    }
    // `at` is on the picture label; the menu opens under the finger.
    const Rectangle label = pictureLabel_->GetBounds();
    const Rectangle area = GetClientAreaBounds();
    menu_->SetAnchorPosition(Kwd::Graphics::Point(area.x + label.x + at.x, area.y + label.y + at.y + 40));
    menu_->SetShowState(true);
}

void FormContentViewVideo::OnViewerAction(int actionId)
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (!app || !app->IsDebugMode()) {
        return;
    }
    if (actionId == kActionSaveThumbnail) {
        SaveToGallery(L"IDS_VEXL_OPT1_VEXEL");
    } else if (actionId == kActionShowThumbnail) {
        ShowInImageViewer();
    }
}

String FormContentViewVideo::HintText() const
{
    String text = Marlo::Util::GetStringRes(L"IDS_VEXL_BODY_YOU_CANNOT_WATCH_VIDEO_IN_VEXEL_OPEN_VIDEO_IN_BROWSER");
    int stop = -1;
    if (text.IsEmpty() || IsFailed(text.IndexOf(L'.', 0, stop))) {
        return String();
    }
    String first;
    String rest;
    text.SubString(0, stop + 1, first);
    text.SubString(stop + 1, rest);
    first.Trim();
    rest.Trim();
    return String((first.ToUtf8() + "\n" + rest.ToUtf8()).c_str());
}

result FormContentViewVideo::_Set_LinkedControls()
{
    const result r = ContentViewerForm::_Set_LinkedControls();
    const String hint = HintText();
    if (IsFailed(r) || hint.IsEmpty()) {
        return IsFailed(r) ? r : E_FAILURE;
    }
    AddPictureLabel(Rectangle(12, BodyTop(), 456, kVideoThumbnailHeight));
    hintLabel_ = NewLabel(Rectangle(0, BodyTop() + kVideoThumbnailHeight + 10, 480, 140));
    hintLabel_->SetText(hint);
    hintLabel_->SetTextConfig(30, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    hintLabel_->SetTextColor(Color(17, 17, 17));
    hintLabel_->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_CENTER);
    return AddControl(*hintLabel_);
}

void FormContentViewVideo::DrawPicture()
{
    if (!pictureLabel_) {
        return;
    }
    const Rectangle bounds = pictureLabel_->GetBounds();
    const Dimension size(bounds.width, bounds.height);
    if (picture_) {
        ShowOn(pictureLabel_, Framed(*picture_, size, Color(255, 255, 255), 0));
    } else if (failed_) {
        ShowOn(pictureLabel_, FailedPicture(size, 100, 212, Color(179, 179, 179)));
    } else {
        ShowOn(pictureLabel_, LoadingPicture(size));
    }
}

FormContentViewLocation::FormContentViewLocation(Web2MobileContentManager* manager, const wchar_t* contentId)
    : PictureViewerForm(manager, CONTENT_TYPE_MAP, contentId, kShareAndBrowserFooter, ".jpg",
                        ThumbnailCache::kPictureKind)
{}

result FormContentViewLocation::_InitalizeHeader()
{
    const result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_TYPE_DELETE);
    return IsFailed(r) ? r : FormHelper::UpdateHeaderTitle(this, L"Detail", L"");
}

result FormContentViewLocation::_Set_LinkedControls()
{
    const result r = ContentViewerForm::_Set_LinkedControls();
    if (IsFailed(r)) {
        return r;
    }
    // The row is read by now: "{lat,lng}address".
    double latitude = 0;
    double longitude = 0;
    ReadLocationAndAddress(String(content_.description.c_str()), latitude, longitude, address_);
    SetLocation(latitude, longitude);
    constexpr int kAddressSize = 30;
    const int lines =
        std::max(1, Web2Mobile::GetLines(L"WORD", address_, kAddressSize, 456, Kwd::Graphics::FONT_STYLE_PLAIN));
    addressLabel_ = NewLabel(Rectangle(12, BodyTop(), 456, kAddressSize * lines + 8));
    addressLabel_->SetText(address_);
    addressLabel_->SetTextConfig(kAddressSize, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    addressLabel_->SetTextColor(Color(17, 17, 17));
    AddControl(*addressLabel_);
    const int mapTop = BodyTop() + kAddressSize * lines + 18;
    pictureLabel_ = NewLabel(Rectangle(12, mapTop, 456, kMapHeight));
    AddControl(*pictureLabel_);  // the map has no touch of its own
    auto* button = new Kwd::Ui::Controls::Button();
    button->Construct(Rectangle(12 + 456 - 58 - 8, mapTop + kMapHeight - 58 - 8, 58, 58), L"+");
    button->SetActionId(kActionFullMap);
    button->AddActionEventListener(*this);
    button->SetShowState(false);
    fullMapButton_ = button;
    return AddControl(*button);
}

bool FormContentViewLocation::IsFullMapButtonShown() const { return fullMapButton_ && fullMapButton_->GetShowState(); }

void FormContentViewLocation::DrawPicture()
{
    if (!pictureLabel_) {
        return;
    }
    const Rectangle bounds = pictureLabel_->GetBounds();
    const Dimension size(bounds.width, bounds.height);
    if (picture_) {
        ShowOn(pictureLabel_, Framed(*picture_, size, Color(255, 255, 255), 1));
    } else if (failed_) {
        ShowOn(pictureLabel_, FailedPicture(size, 100, 212, Color(179, 179, 179)));
    } else {
        ShowOn(pictureLabel_, LoadingPicture(size));
    }
    if (fullMapButton_) {
        fullMapButton_->SetShowState(picture_ != nullptr);
        fullMapButton_->Invalidate(false);
    }
}

void FormContentViewLocation::OnViewerAction(int actionId)
{
    if (actionId == kActionFullMap) {
        if (FormMain* main = Web2Mobile::GetFormMain()) {
            main->SwitchForm(FORM_TYPE_VIEW_LOCATION_FULL, contentId_.GetPointer(), -1, -1);
        }
    }
}

}  // namespace Vexel
