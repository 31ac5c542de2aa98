// The notes screen of the slide editor: one slide's thumbnail between the previous and next
// page buttons, its note editable below; an edited note is saved when the page changes, the
// screen turns or closes, and never sent unchanged.
#pragma once

#include <cstdint>

#include "ui/dvEditTextWidget.h"
#include "ui/dvForm.h"
#include "ui/dvSlideThumbnails.h"

class dvSlideNote : public dvForm, public dvIPaintEventListener, public dvIEditEventListener {
public:
    static constexpr const char* kLayout = "dvSlideNote";
    static constexpr int32_t kLineGap = 17;
    // The note field's bottom margin: above the keypad in landscape, by this much more than its
    // height; otherwise this.
    static constexpr long kKeypadClearance = 3, kBottomMargin = 19;
    enum : int { kMovePrevious = 1, kMoveNext = 3 };

    dvSlideNote() = default;
    ~dvSlideNote() override;

    using dvForm::Create;
    int Create(dvViewGroup* parent);
    void Destroy() override;

    // The thumbnail shown (a copy); a bitmap without pixels is ignored.
    void SetSlideThumbnailData(const _tagEV_GUIERD_BITMAPBUFFER* bitmap);
    // The note shown, the cursor kept; null empties it.
    void SetSlideNoteText(const uint16_t* text);
    // The note stored for the current page when it was changed since shown or saved.
    void saveCurrentSlideNote();

    int OnWidgetClicked(const dvWidget& widget) override;
    int OnWidgetPaint(const dvWidget& widget, mfDC* dc) override;
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 0; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 0; }
    void Pivot() override;
    // The note field kept above the keypad, laid out again with its cursor where it was.
    int OnShowKeypad(unsigned char shown) override;

    int ThumbnailWidth() const { return thumbnailWidth_; }
    int ThumbnailHeight() const { return thumbnailHeight_; }
    bool IsChanged() const { return changed_; }

protected:
    // The current page and the page count, from the engine's configuration.
    virtual void ViewConfig(int& page, int& count) const;

private:
    class evCompInterface* Engine() const;
    // The buttons enabled for the page, the thumbnail asked for.
    void ShowPage();
    void MeasureThumbnail();

    dvWidget* previous_ = nullptr;
    dvWidget* next_ = nullptr;
    dvWidget* thumbnail_ = nullptr;
    dvEditTextWidget* note_ = nullptr;
    efIImage* shown_ = nullptr;
    dvSlideThumbnails bitmaps_;
    int thumbnailWidth_ = 0;
    int thumbnailHeight_ = 0;
    bool changed_ = false;
    // The field is being filled by the screen itself, not typed into.
    bool loading_ = false;
};
