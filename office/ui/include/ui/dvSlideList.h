// The slide list of the slide editor: a row per slide with its thumbnail and note, a tap
// jumps to the slide, a drag of a row's handle moves the slide, a long touch offers its
// deletion, and the header's field jumps to a typed slide number. Thumbnails are asked of the
// engine only for the rows on screen, one every 100 ms, once scrolling has stopped.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "common/component.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvForm.h"
#include "ui/dvListView.h"
#include "ui/dvSlideThumbnails.h"

class dvContextMenu;
class dvMenu;
class dvMsgBox;

// A slide result of the engine (message 23): the thumbnail's 16-bit pixels (null for none),
// width, height, the slide number from 1, a word kept as it came, the note (UTF-16, or null).
struct _tagEV_SLIDESINFO_RESULT {
    const void* pixels;
    int32_t width;
    int32_t height;
    int32_t slide;
    int32_t kept;
    const uint16_t* note;
};

class dvSlideList : public dvForm,
                    public dvIListEventListener,
                    public dvIScrollEventListener,
                    public dvIDragEventListener,
                    public dvIEditEventListener,
                    public dvIPaintEventListener,
                    public dvIDismissEventListener {
public:
    static constexpr const char* kLayout = "dvSlideList";
    static constexpr const char* kItemLayout = "dvSlideList_ListItem";
    static constexpr const char* kContextLayout = "dvSlideList_Context";
    static constexpr const char* kContextArrow = "context_menu_arrow_leftside";
    static constexpr unsigned kThumbnailTickMs = 100;
    enum : int { kMoveToPage = 6, kSlideDelete = 1025, kSlideMoveTo = 1029 };

    dvSlideList() = default;
    ~dvSlideList() override;

    using dvForm::Create;
    int Create(dvViewGroup* parent);
    void Destroy() override;

    // A slide's row added (beyond the rows there are) or brought up to date.
    void AddItem(const _tagEV_SLIDESINFO_RESULT* result);
    // The waiting list refilled with the visible rows that lack a thumbnail, the timer
    // started when any does.
    void checkThumbnailInList();
    // One tick: the first waiting slide's thumbnail asked for, the timer again while any wait.
    void OnThumbnailTick();

    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem& item, const dvTouchEventInfo& info) override;
    void OnViewGroupScroll(const dvViewGroup& group, int x, int y) override;
    using dvForm::OnPhyEGComplete;
    void OnPhyEGComplete(const dvViewGroup& group) override;
    int OnDrag(const dvWidget&, const dvTouchEventInfo&) override { return 1; }
    int OnDrop(const dvWidget& dragged, const dvWidget* target, const dvTouchEventInfo& info) override;
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 0; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 0; }
    int OnWidgetPaint(const dvWidget& widget, mfDC* dc) override;
    int OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnMenuClicked(const dvWidget& item) override;
    int OnPopupPositive(const dvWidget& button) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    int ThumbnailWidth() const { return thumbnailWidth_; }
    int ThumbnailHeight() const { return thumbnailHeight_; }
    int SlideCount() const { return static_cast<int>(records_.size()); }
    // The slide numbers of the stored records in row order, the slides waiting for a
    // thumbnail, the number typed in the search field (0 when invalid).
    std::vector<int32_t> RecordedSlides() const;
    std::vector<int32_t> WaitingSlides() const { return {waiting_.begin(), waiting_.end()}; }
    int SearchNumber() const { return searchNumber_; }
    dvListView* GetList() const { return list_; }

protected:
    // The presentation's slide count, from the engine's configuration.
    virtual int PageCount() const;

private:
    // One stored slide: the result as it came, with its note copied and its bitmap.
    struct Record {
        int32_t slide = 0;
        int32_t width = 0, height = 0;
        std::vector<uint16_t> note;
        efIImage* bitmap = nullptr;
    };
    class evCompInterface* Engine() const;
    void ShowCount();
    // The row's preview and note shown from its record.
    void ShowRow(unsigned long index);
    void KillTimer();
    static unsigned int OnTimer(void* user);
    // The row's context menu beside it (the row in the list window, scroll taken off): below
    // its top in the list's upper half, else above its bottom and the back bar; a single entry
    // level with the row; the arrow on its left edge.
    void PlaceContextMenu(const tq_tagRECT& window, const dvRect& row);
    int BackViewHeight() const;
    // The row index of a widget of the list (its row's widget, or one in the row's layout).
    bool RowOf(const dvWidget& widget, unsigned long& index) const;

    dvListView* list_ = nullptr;
    dvWidget* count_ = nullptr;
    dvEditTextWidget* search_ = nullptr;
    dvWidget* go_ = nullptr;
    int searchNumber_ = 0;
    unsigned long contextIndex_ = 0;
    int thumbnailWidth_ = 118;
    int thumbnailHeight_ = 70;
    int rowPitch_ = 0;
    int rowsKept_ = 0;
    dvMsgBox* deleteBox_ = nullptr;
    dvContextMenu* menu_ = nullptr;
    tqSmartPTR timer_;
    std::deque<int32_t> waiting_;
    std::vector<Record> records_;
    std::vector<dvListItem*> items_;
    dvSlideThumbnails bitmaps_;
};
