#pragma once

#include "forms/content_detail_viewer.h"
#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/ui/control.h"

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

protected:
    // The viewer's own actions, after the detail viewer's.
    virtual void OnViewerAction(int /*actionId*/) {}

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

// Type 8: the downloaded picture, saved to the gallery or shown in the image viewer.
class FormContentViewImage : public ContentViewerForm {
public:
    static constexpr int kActionSaveImage = 24834;
    FormContentViewImage(Web2MobileContentManager* manager, const wchar_t* contentId);
    // Copies the picture to "/Media/Images/Vexel_<id>.jpg" and says how it went.
    void SaveToGallery();
    // Hands a copy in "/Home/Share" to the platform's image viewer.
    bool ShowInImageViewer();
    Kwd::Base::String PicturePath() const;

protected:
    void OnViewerAction(int actionId) override;
};

// Type 25: the full map page "/Home/C/<id>.html" of a location.
class FormContentViewLocationFull : public FormCommon {
public:
    FormContentViewLocationFull(Web2MobileContentManager* manager, const wchar_t* contentId);
    Kwd::result OnInitializing() override;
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
