#pragma once

#include <memory>

#include "forms/content_detail_viewer.h"
#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/runtime/timer.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/ui/control.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/popup.h"
#include "kwd/ui/events.h"
#include "kwd/web/web.h"

namespace Vexel {

// A content viewer: a form with the detail viewer's header (delete) and footer (back and the
// share actions of `footerBits`), whose actions go to the detail viewer first.
class ContentViewerForm : public FormCommon,
                          public Web2MobileContentDetailViewer,
                          public Kwd::Ui::IActionEventListener,
                          public IVexelLayout {
public:
    ContentViewerForm(Web2MobileContentManager* manager, int typeId, const wchar_t* contentId,
                      unsigned long footerBits);
    Kwd::result OnInitializing() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;

    // The information strip: title, type, age and sender; while `progress` is 0 to 100, the
    // download's bar instead.
    void DrawContentInfo(int progress);
    // A title of 456 pixels or more in the strip's font takes two lines: a taller strip.
    bool IsTallTitle() const;
    Kwd::Ui::Controls::Label* GetInfoLabel() const { return infoLabel_; }

protected:
    // The viewer's own actions, after the detail viewer's.
    virtual void OnViewerAction(int /*actionId*/) {}
    // Where the body starts below the strip, and where panels do.
    int BodyTop() const { return IsTallTitle() ? 156 : 112; }
    int PanelTop() const { return IsTallTitle() ? 145 : 101; }
    // The loading picture (the main form's animation frame) or the failure picture, for a
    // label of `size`; the failure's icon and text at `iconY` and `textY`.
    static std::unique_ptr<Kwd::Graphics::Bitmap> LoadingPicture(const Kwd::Graphics::Dimension& size);
    static std::unique_ptr<Kwd::Graphics::Bitmap> FailedPicture(const Kwd::Graphics::Dimension& size, int iconY,
                                                                int textY, const Kwd::Graphics::Color& ink);
    // The next loader tick: 200 ms after the last one began, at least 10 ms from now.
    static int NextTickDelay(long long tickStartMs);

    Kwd::Ui::Controls::Label* infoLabel_ = nullptr;  // the form's control

private:
    unsigned long footerBits_;
};

// Type 10: the text as a local page "/Home/C/<id>.html".
class FormContentViewText : public ContentViewerForm {
public:
    FormContentViewText(Web2MobileContentManager* manager, const wchar_t* contentId);
    Kwd::result OnTerminating() override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;
    // Writes the page; false (and the failure shown) for an empty text, an unsafe id or a failed write.
    bool Refresh();
    Kwd::Base::String PagePath() const;
    bool HasFailed() const { return failed_; }

private:
    bool failed_ = false;
};

// Type 12: a dial button that calls the number.
class FormContentViewNumber : public ContentViewerForm {
public:
    static constexpr int kActionDial = 251;
    FormContentViewNumber(Web2MobileContentManager* manager, const wchar_t* contentId);

protected:
    void OnViewerAction(int actionId) override;
};

// Type 7: the page of the content in a web control; "rtsp://" links go to the video player.
class FormContentViewURL : public ContentViewerForm,
                           public Kwd::Web::Controls::ILoadingListener,
                           public Kwd::Base::Runtime::ITimerEventListener {
public:
    FormContentViewURL(Web2MobileContentManager* manager, const wchar_t* contentId);
    Kwd::result _Set_LinkedControls() override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    bool HasLoadError() const { return loadError_; }
    Kwd::Web::Controls::Web* GetWeb() const { return web_; }
    Kwd::Ui::Controls::Label* GetFailureLabel() const { return failureLabel_; }

    bool OnHttpAuthenticationRequestedN(const Kwd::Base::String&, const Kwd::Base::String&) override { return true; }
    void OnLoadingStarted() override;
    void OnLoadingCanceled() override {}
    void OnLoadingErrorOccurred(Kwd::Web::Controls::LoadingErrorType error, const Kwd::Base::String& reason) override;
    void OnLoadingCompleted() override;
    void OnEstimatedProgress(int progress) override;
    void OnPageTitleReceived(const Kwd::Base::String&) override {}
    bool OnLoadingRequested(const Kwd::Base::String& url, Kwd::Web::Controls::WebNavigationType type) override;
    Kwd::Web::Controls::DecisionPolicy OnWebDataReceived(const Kwd::Base::String&, const Kwd::Base::String&) override
    {
        return Kwd::Web::Controls::WEB_DECISION_CONTINUE;
    }

private:
    Kwd::Web::Controls::Web* web_ = nullptr;            // the form's control
    Kwd::Ui::Controls::Label* failureLabel_ = nullptr;  // the form's control
    Kwd::Base::Runtime::Timer timer_;
    long long tickStart_ = 0;
    bool loadError_ = false;
};

// A picture body loaded through the manager: a file kept from an earlier run is shown as it
// is, a missing one fetched (the loading picture ticking meanwhile), a failed one shown as
// failed and not asked again by this viewer.
class PictureViewerForm : public ContentViewerForm,
                          public Kwd::Base::Runtime::ITimerEventListener,
                          public Kwd::Ui::ITouchEventListener {
public:
    PictureViewerForm(Web2MobileContentManager* manager, int typeId, const wchar_t* contentId, unsigned long footerBits,
                      const char* fileSuffix, int loadKind);
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    // The picture file this viewer shows: "<folder><id><suffix>".
    Kwd::Base::String PicturePath() const;
    bool HasPicture() const { return picture_ != nullptr; }
    bool HasFailed() const { return failed_; }
    Kwd::Ui::Controls::Label* GetPictureLabel() const { return pictureLabel_; }
    // Copies the picture file to "/Media/Images/Vexel_<id>.jpg" and says how it went (a
    // success under `savedTitle`).
    void SaveToGallery(const wchar_t* savedTitle);
    // Hands a copy in "/Home/Share" to the platform's image viewer.
    bool ShowInImageViewer();

    // A press then a release on the picture is a tap; a long or double press is one too.
    void OnTouchPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {
        pressed_ = true;
    }
    void OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& at,
                         const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                            const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point& at,
                              const Kwd::Ui::TouchEventInfo&) override;
    void OnTouchMoved(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override {}
    void OnTouchFocusIn(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {
        pressed_ = false;
    }

protected:
    // Shows the picture, the failure or the loading picture on the picture label.
    virtual void DrawPicture() = 0;
    // A tap (or long or double press) at `at` on the picture label.
    virtual void OnPictureTouched(const Kwd::Graphics::Point& /*at*/, bool /*released*/) {}
    // Makes the picture label at `bounds`, heard by this form.
    void AddPictureLabel(const Kwd::Graphics::Rectangle& bounds);
    // Fetches or decodes the picture as far as it can now, then draws.
    void LoadPicture();

    Kwd::Ui::Controls::Label* pictureLabel_ = nullptr;  // the form's control
    std::unique_ptr<Kwd::Graphics::Bitmap> picture_;
    bool failed_ = false;

private:
    // The picture file decoded; one that does not decode is deleted.
    void DecodePictureFile();
    // A copy of the manager's decoded thumbnail, when it has one.
    void TakeCachedThumbnail();

    const char* fileSuffix_;
    int loadKind_;
    bool requested_ = false;
    bool pressed_ = false;
    Kwd::Base::Runtime::Timer timer_;
    long long tickStart_ = 0;
};

// Type 8: the downloaded picture, saved to the gallery or shown in the image viewer.
class FormContentViewImage : public PictureViewerForm {
public:
    static constexpr int kActionSaveImage = 24834;
    FormContentViewImage(Web2MobileContentManager* manager, const wchar_t* contentId);
    Kwd::result _Set_LinkedControls() override;
    void SaveToGallery() { PictureViewerForm::SaveToGallery(L""); }

protected:
    void DrawPicture() override;
    void OnViewerAction(int actionId) override;
    void OnPictureTouched(const Kwd::Graphics::Point&, bool) override { ShowInImageViewer(); }
};

// Type 9: the video's thumbnail and the hint to watch it in the browser.
class FormContentViewVideo : public PictureViewerForm {
public:
    static constexpr int kActionSaveThumbnail = 1000;
    static constexpr int kActionShowThumbnail = 1001;
    FormContentViewVideo(Web2MobileContentManager* manager, const wchar_t* contentId);
    ~FormContentViewVideo() override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result OnTerminating() override;
    Kwd::Base::String HintText() const;
    // The debug menu (save, show the thumbnail), once a tap in debug mode made it.
    Kwd::Ui::Controls::ContextMenu* GetContextMenu() const { return menu_.get(); }

protected:
    void DrawPicture() override;
    void OnViewerAction(int actionId) override;
    // In debug mode a released tap opens the menu below the finger.
    void OnPictureTouched(const Kwd::Graphics::Point& at, bool released) override;

private:
    Kwd::Ui::Controls::Label* hintLabel_ = nullptr;  // the form's control
    std::unique_ptr<Kwd::Ui::Controls::ContextMenu> menu_;
};

// Type 11: the map picture, the address and a button to the full map (type 25).
class FormContentViewLocation : public PictureViewerForm {
public:
    static constexpr int kActionFullMap = 101;
    FormContentViewLocation(Web2MobileContentManager* manager, const wchar_t* contentId);
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    const Kwd::Base::String& Address() const { return address_; }
    bool IsFullMapButtonShown() const;
    Kwd::Ui::Controls::Label* GetAddressLabel() const { return addressLabel_; }

protected:
    void DrawPicture() override;
    void OnViewerAction(int actionId) override;

private:
    Kwd::Ui::Controls::Label* addressLabel_ = nullptr;  // the form's control
    Kwd::Ui::Control* fullMapButton_ = nullptr;         // the form's control
    Kwd::Base::String address_;
};

// Type 25: the full map page "/Home/C/<id>.html" of a location.
class FormContentViewLocationFull : public FormCommon, public Kwd::Ui::IActionEventListener {
public:
    static constexpr int kActionBack = 100;
    static constexpr Kwd::RequestId kEventBack = 9000;
    FormContentViewLocationFull(Web2MobileContentManager* manager, const wchar_t* contentId);
    Kwd::result OnInitializing() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;
    // Writes the page; false when the id is unsafe or the write fails (the form stays empty).
    bool WritePage();
    Kwd::Base::String PagePath() const;
    double Latitude() const { return latitude_; }
    double Longitude() const { return longitude_; }

private:
    Web2MobileContentManager* manager_;
    Kwd::Base::String contentId_;
    double latitude_ = 0;
    double longitude_ = 0;
    Kwd::Base::String address_;
};

}  // namespace Vexel
