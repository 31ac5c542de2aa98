// A vertical list: its items are the focusable widgets of its layout in order, each carrying
// a list item with its index; a non-focusable widget right after an item is its separator.
#pragma once

#include <cstdint>

#include "ui/dvViewGroup.h"

class dvIListEventListener {
public:
    virtual int OnListItemSelected(const dvListItem& item) = 0;
    virtual int OnListItemLongTouchDown(const dvListItem& item, const dvTouchEventInfo& info) = 0;

protected:
    ~dvIListEventListener() = default;
};

class dvListView : public dvViewGroup {
public:
    dvListView() { SetScrollBar(1, 0); }
    ~dvListView() override;

    void Destroy() override;
    tqResult OnPaint(tq_tagRECT* rect) override;
    // The base pass, then the canvas fitted to the rows and the margin below them.
    int RequestLayout(unsigned char flag) override;
    void OnLayoutCreated(const dvLayout& layout) override;
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnWidgetLongTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    virtual void Pivot() {}

    void SetListEventListener(dvIListEventListener* listener) { listener_ = listener; }
    void AddItem(dvListItem* item, dvWidget* widget);
    // The rows of that list layout appended; the first new widget, or null. The list is
    // marked for painting, not painted: who adds many paints once, after the last.
    dvWidget* AddItem(dvListItem* item, const char* layoutId);
    dvWidget* GetItem(unsigned long index) const;
    unsigned long GetItemNum() const { return itemCount_; }
    void ResetItemNum() { itemCount_ = 0; }
    void RemoveItem(unsigned long index);
    void RemoveAllItem();
    void SwapItem(unsigned long a, unsigned long b);
    void MoveItem(unsigned long from, unsigned long to);
    void SetOverScrollMargin(int32_t top, int32_t bottom)
    {
        overScrollTop_ = top;
        overScrollBottom_ = bottom;
    }
    void UpdateOverScrollSize();
    const dvLayout* GetEmptyListLayout() const { return emptyLayout_; }

private:
    static dvWidget* SeparatorOf(const dvWidget* item);
    // Items numbered again from 0 after one left or moved.
    void Renumber();
    // Rows and separators stood one under the other from the top, in their order, as the
    // builder first stacked them: a removed or moved row leaves no gap and no overlap.
    void Restack();
    void Listen(dvWidget* widget);

    uint32_t itemCount_ = 0;
    dvIListEventListener* listener_ = nullptr;
    int32_t overScrollTop_ = 0, overScrollBottom_ = 0;
    dvLayout* emptyLayout_ = nullptr;
};
