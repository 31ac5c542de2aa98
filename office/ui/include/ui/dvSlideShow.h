// The slide show: a full-screen viewer over the document screen that started it (its owner),
// the slide image filling it. A flick towards the next slide on the last slide ends the
// show; other flicks turn the page. The engine's queries and results go on to the owner, so
// the editor underneath stays informed; closing asks the document manager to end the show. The
// show opens, turns its pages and ends back in the editor through transitions.
#pragma once

#include "ui/dvSlideTransition.h"
#include "ui/dvViewer.h"

class dvSlideShow : public dvViewer {
public:
    static constexpr const char* kLayout = "dvSlideShow";

    explicit dvSlideShow(dvDocBase* owner) : owner_(owner) {}
    ~dvSlideShow() override;

    // The form of its layout, "img_slide" listened to and measured; 0 when it was not made.
    int Create(dvViewGroup* parent);
    void Destroy() override;
    int OnInterfaceHandler(int request, int value, int* out) override;
    int OnEVCompMsgProcess(int message, intptr_t a, intptr_t b) override;
    int OnViewGroupFlick(const dvViewGroup& group, int vx, int vy) override;
    // A drawn page ends the transition waiting for it.
    int UpdateViewScreen(int request, const void* bitmap, int width, int height) override;

    dvDocBase* GetOwner() const { return owner_; }
    int ImageWidth() const { return imageWidth_; }
    int ImageHeight() const { return imageHeight_; }

protected:
    // The current page and the page count, from the engine's configuration.
    virtual void ViewConfig(int& page, int& count);

private:
    dvDocBase* owner_;
    dvWidget* image_ = nullptr;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    bool stopped_ = false;
    dvSlideTransition transition_;
};
