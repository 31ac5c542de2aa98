#pragma once

#include <memory>
#include <string>

#include "forms/viewer_texts.h"
#include "kwd/base/string.h"
#include "kwd/ui/control.h"
#include "kwd/ui/controls/form.h"

namespace Vexel {

class Web2MobileContentManager;
class PopupShare;

enum ShareMethod : int {
    SHARE_BY_VEXEL = 101,
    SHARE_BY_MESSAGE = 102,
    SHARE_BY_EMAIL = 103,
    SHARE_BY_FACEBOOK = 104,
};

enum ViewerUserEvent : Kwd::RequestId {
    USER_EVENT_VIEWER_STOP_LOADING = 7450,
};

// What every content viewer shares: the content's row, its share routes, opening it in the
// browser and deleting it.
class Web2MobileContentDetailViewer {
public:
    Web2MobileContentDetailViewer(Web2MobileContentManager* manager, int typeId, const Kwd::Base::String& contentId);
    virtual ~Web2MobileContentDetailViewer();

    // Reads the content's row (marking it read), or the raw row's time while it is not here.
    void GetInfo();
    // The viewer's share (24832), browser (24833) and delete (20483) actions; true when handled.
    bool OnAction(Kwd::Ui::Controls::Form* form, int actionId);
    void ShareContent(int method);
    void ShareByVexel();
    void ShareByMessage();
    void ShareByEMail();
    void ShareByFacebook();
    bool OnHandleOpenInBrowser(Kwd::Ui::Controls::Form* form);
    void GetStringForMMS(Kwd::Base::String& out) const;
    void GetStringForEmail(Kwd::Base::String& out) const;

    const ViewedContent& Content() const { return content_; }
    const Kwd::Base::String& ContentId() const { return contentId_; }
    const Kwd::Base::String& FolderPath() const { return folderPath_; }
    const Kwd::Base::String& TimeText() const { return timeText_; }
    const Kwd::Base::String& Sender() const { return sender_; }
    int Timestamp() const { return timestamp_; }
    void SetLocation(double latitude, double longitude);
    // The share popup, once a share action made it; null before.
    PopupShare* GetSharePopup() const { return sharePopup_.get(); }

protected:
    Web2MobileContentManager* manager_;
    std::unique_ptr<PopupShare> sharePopup_;
    Kwd::Base::String contentId_;
    ViewedContent content_;
    Kwd::Base::String sender_;
    Kwd::Base::String timeText_;
    Kwd::Base::String folderPath_;
    Kwd::Base::String extraInfo_;
    int timestamp_ = 0;
};

// Starts a platform app control with "key:value" arguments; false when none serves it.
bool StartAppControl(const Kwd::Base::String& provider, const Kwd::Base::String& operation,
                     std::initializer_list<std::string> arguments);

}  // namespace Vexel
