#include "ui/dvSlideShow.h"

#include "engine/ev_comp_obj.h"
#include "ui/dvDocManager.h"
#include "ui/dvSlideEditor.h"
#include "ui/dvWidget.h"
#include "ui/evCompInterface.h"

dvSlideShow::~dvSlideShow() { Destroy(); }

int dvSlideShow::Create(dvViewGroup* parent)
{
    if (dvDocBase::Create(parent, kLayout) != 1) {
        return 0;
    }
    dvViewGroup* content = GetContent();
    image_ = content != nullptr ? content->FindWidgetById("img_slide") : nullptr;
    if (image_ != nullptr) {
        image_->SetOnClickListener(this);
        image_->SetOnPaintListener(this);
        dvRect box;
        image_->GetRect(box);
        imageWidth_ = box.Width();
        imageHeight_ = box.Height();
    }
    SetOnFlickListener(this);
    // The screen the show covers is where its first slide grows from.
    transition_.Capture(owner_, dvSlideTransition::Kind::kOpening);
    return 1;
}

void dvSlideShow::Destroy()
{
    // The engine's show ends once, however the form goes.
    if (!stopped_) {
        stopped_ = true;
        if (dvDocManager* documents = dvDocManager::instance()) {
            documents->StopSlideShow(this);
        }
    }
    dvDocBase::Destroy();
}

int dvSlideShow::OnInterfaceHandler(int request, int value, int* out)
{
    return owner_ != nullptr ? owner_->OnInterfaceHandler(request, value, out) : 0;
}

int dvSlideShow::OnEVCompMsgProcess(int message, intptr_t a, intptr_t b)
{
    dvViewer::OnEVCompMsgProcess(message, a, b);
    return owner_ != nullptr ? owner_->OnEVCompMsgProcess(message, a, b) : 0;
}

void dvSlideShow::ViewConfig(int& page, int& count)
{
    _tagEV_CONFIG_INFO config{};
    if (evCompInterface* engine = Engine()) {
        engine->GetViewConfig(&config);
    }
    page = config.currentPage;
    count = config.pageCount;
}

int dvSlideShow::OnViewGroupFlick(const dvViewGroup& group, int vx, int vy)
{
    int page = 0, count = 0;
    ViewConfig(page, count);
    if (vx < 0 && count > 0 && page == count) {
        // The editor fades in over the show's last picture once the engine has drawn it again.
        if (auto* editor = dynamic_cast<dvSlideEditor*>(owner_)) {
            editor->ShowEnding().Capture(this, dvSlideTransition::Kind::kFade);
        }
        Close();
        return 1;
    }
    transition_.Capture(this, dvSlideTransition::Kind::kFade);
    return dvViewer::OnViewGroupFlick(group, vx, vy);
}

int dvSlideShow::UpdateViewScreen(int request, const void* bitmap, int width, int height)
{
    const int updated = dvViewer::UpdateViewScreen(request, bitmap, width, height);
    if (transition_.Pending() != dvSlideTransition::Kind::kNone) {
        transition_.Run(this);
    }
    return updated;
}
