#pragma once

#include <map>
#include <memory>
#include <vector>

#include "kwd/ui/control.h"
#include "kwd/ui/controls/list_item.h"

namespace Kwd::Ui::Controls {

class ListView;
class GroupedListView;

class IListViewItemProvider {
public:
    virtual ~IListViewItemProvider() = default;
    virtual int GetItemCount() = 0;
    // A new item the list owns until it hands it back to DeleteItem; null gives an empty row.
    virtual ListItemBase* CreateItem(int index, int itemWidth) = 0;
    // True when the provider deleted the item; else the list deletes it.
    virtual bool DeleteItem(int index, ListItemBase* pItem, int itemWidth) = 0;
};

class IListViewItemEventListener {
public:
    virtual ~IListViewItemEventListener() = default;
    virtual void OnListViewContextItemStateChanged(ListView& listView, int index, int elementId,
                                                   ListContextItemStatus status) = 0;
    virtual void OnListViewItemStateChanged(ListView& listView, int index, int elementId, ListItemStatus status) = 0;
    virtual void OnListViewItemSwept(ListView& listView, int index, SweepDirection direction) = 0;
};

class IGroupedListViewItemProvider {
public:
    virtual ~IGroupedListViewItemProvider() = default;
    virtual int GetGroupCount() = 0;
    virtual int GetItemCount(int groupIndex) = 0;
    virtual ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) = 0;
    virtual bool DeleteItem(int groupIndex, int itemIndex, ListItemBase* pItem, int itemWidth) = 0;
    virtual GroupItem* CreateGroupItem(int groupIndex, int itemWidth) = 0;
    virtual bool DeleteGroupItem(int groupIndex, GroupItem* pItem, int itemWidth) = 0;
};

class IGroupedListViewItemEventListener {
public:
    virtual ~IGroupedListViewItemEventListener() = default;
    virtual void OnGroupedListViewContextItemStateChanged(GroupedListView& listView, int groupIndex, int itemIndex,
                                                          int elementId, ListContextItemStatus status) = 0;
    virtual void OnGroupedListViewItemStateChanged(GroupedListView& listView, int groupIndex, int itemIndex,
                                                   int elementId, ListItemStatus status) = 0;
    virtual void OnGroupedListViewItemSwept(GroupedListView& listView, int groupIndex, int itemIndex,
                                            SweepDirection direction) = 0;
};

class IScrollEventListener {
public:
    virtual ~IScrollEventListener() = default;
    virtual void OnScrollEndReached(Control& source, ScrollEndEvent type) = 0;
};

class IFastScrollListener {
public:
    virtual ~IFastScrollListener() = default;
    virtual void OnFastScrollIndexSelected(Control& source, Base::String& index) = 0;
};

// What the lists share: rows made on demand by a provider, only while they are on screen
// (a row scrolled away is handed back at once), moved by a drag, tapped, and long-pressed
// to show a row's context item.
class ListBase : public Control {
public:
    ~ListBase() override;

    // Asks the provider for the count again and remakes the rows on screen.
    result UpdateList();
    result ScrollToItem(int row);
    int GetScrollPosition() const { return scroll_; }
    // The first row seen, even in part; -1 for an empty list.
    int GetTopDrawnItemIndex() const;
    result SetTextOfEmptyList(const Base::String& text);
    result SetTextColorOfEmptyList(const Graphics::Color& color);
    // A picture over the empty list's text (copied); null removes it.
    result SetBitmapOfEmptyList(const Graphics::Bitmap* bitmap);
    result SetItemDividerColor(const Graphics::Color& color);
    result SetBackgroundColor(const Graphics::Color& color);
    void AddScrollEventListener(IScrollEventListener& listener);
    void RemoveScrollEventListener(IScrollEventListener& listener);

    // Platform internals.
    void Paint(Graphics::Canvas& canvas) override;
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;
    bool TakesDrag() const override { return true; }
    // Rows made now, by flat row number.
    int MadeRowCount() const { return static_cast<int>(made_.size()); }

protected:
    ListBase();
    result ConstructList(const Graphics::Rectangle& rect, bool itemDivider);
    // The rows as the subclass sees them, numbered flat.
    virtual int CountRows() = 0;
    virtual ListItemBase* MakeRow(int row, int width) = 0;
    // A row leaving the screen; by default deleted unless the list keeps its rows.
    virtual void DropRow(int row, ListItemBase* item, int width);
    virtual void RowTapped(int row, int elementId) = 0;
    virtual void ContextTapped(int row, int elementId) {}
    virtual void RowSwept(int row, SweepDirection direction) {}
    virtual bool IsGroupRow(int) const { return false; }
    // A row added or removed at `row`: the rows after it keep their items under new numbers.
    void InsertRow(int row);
    void RemoveRow(int row);
    void RemakeRow(int row);
    ListItemBase* MadeRow(int row) const;
    const ListContextItem* ContextItemOf(int row) const;
    // A list whose rows stay its own (not made and handed back by a provider).
    void KeepRows() { ownsRows_ = false; }
    void DropAll();
    // Hands a row back: at once, or after the drawing when the rows draw.
    void Retire(int row, ListItemBase* item);
    void PaintRows(Graphics::Canvas& canvas);
    int RowCount() const { return count_; }
    int RowAt(const Graphics::Point& position);
    Graphics::Rectangle RowRect(int row) const;

private:
    void ShiftRows(int row, int delta);
    void Settle();
    int ContentHeight() const;
    int RowHeight(int row) const;
    enum class ScrollCause { Content, Asked, Drag };
    void SetScroll(int scroll, ScrollCause cause = ScrollCause::Content);

    // A row not made yet; a made row may be 0 high.
    static constexpr int kUnknownHeight = -1;
    int count_ = 0;
    bool ownsRows_ = true;
    int scroll_ = 0;
    int dragBase_ = 0;
    bool dragEndTold_ = false;
    bool divider_ = true;
    int pressedRow_ = -1;
    int contextRow_ = -1;
    int estimate_ = 100;
    std::vector<int> heights_;
    std::map<int, ListItemBase*> made_;
    // Counts the changes to the rows, so that making one can see the provider changed them.
    unsigned generation_ = 0;
    // While the rows draw, the ones dropped wait here.
    bool painting_ = false;
    std::vector<std::pair<int, ListItemBase*>> retired_;
    Base::String emptyText_;
    Graphics::Color emptyTextColor_;
    bool emptyTextColorSet_ = false;
    std::shared_ptr<Graphics::Bitmap> emptyBitmap_;
    Graphics::Color dividerColor_;
    Graphics::Color background_;
    std::vector<IScrollEventListener*> scrollListeners_;
};

class ListView : public ListBase {
public:
    ListView();
    ~ListView() override;
    result Construct(const Graphics::Rectangle& rect, bool itemDivider = true, bool fastScroll = false);
    result SetItemProvider(IListViewItemProvider& provider);
    void AddListViewItemEventListener(IListViewItemEventListener& listener);
    void RemoveListViewItemEventListener(IListViewItemEventListener& listener);
    // Add (0), remove (1) or remake (2) the row at `index`.
    result RefreshList(int index, ListRefreshType type);
    int GetItemCount() const { return RowCount(); }
    int GetItemIndexFromPosition(const Graphics::Point& position);
    result SetItemChecked(int index, bool check);
    bool IsItemChecked(int index) const;
    // A disabled row is drawn as its item says and reports no tap.
    result SetItemEnabled(int index, bool enable);
    bool IsItemEnabled(int index) const;

protected:
    int CountRows() override;
    ListItemBase* MakeRow(int row, int width) override;
    void DropRow(int row, ListItemBase* item, int width) override;
    void RowTapped(int row, int elementId) override;
    void ContextTapped(int row, int elementId) override;
    void RowSwept(int row, SweepDirection direction) override;

private:
    IListViewItemProvider* provider_ = nullptr;
    std::vector<IListViewItemEventListener*> listeners_;
    std::vector<bool> checked_;
    std::vector<bool> disabled_;
};

enum GroupedListViewStyle { GROUPED_LIST_VIEW_STYLE_INDEXED = 0, GROUPED_LIST_VIEW_STYLE_SECTION = 1 };

// A list of groups, each a header row followed by its items.
class GroupedListView : public ListBase {
public:
    GroupedListView();
    ~GroupedListView() override;
    result Construct(const Graphics::Rectangle& rect, GroupedListViewStyle style, bool itemDivider = true,
                     bool fastScroll = false);
    result SetItemProvider(IGroupedListViewItemProvider& provider);
    void AddGroupedListViewItemEventListener(IGroupedListViewItemEventListener& listener);
    void RemoveGroupedListViewItemEventListener(IGroupedListViewItemEventListener& listener);
    result RefreshList(int groupIndex, int itemIndex, ListRefreshType type);
    int GetGroupCount() const { return static_cast<int>(groups_.size()); }
    // The items the list holds in the group (as last built or refreshed); 0 outside the groups.
    int GetItemCountAt(int groupIndex) const
    {
        return groupIndex >= 0 && groupIndex < GetGroupCount() ? groups_[static_cast<std::size_t>(groupIndex)] : 0;
    }
    result ScrollToItem(int groupIndex, int itemIndex);
    // A tap on a mark-style item checks or unchecks it, as in ListView.
    result SetItemChecked(int groupIndex, int itemIndex, bool check);
    bool IsItemChecked(int groupIndex, int itemIndex) const;
    // The letters of the index strip at the right edge of a list made with fast scroll; a
    // tap on the strip tells the letter at that height.
    result SetFastScrollIndex(const Base::String& index, bool useSearchIcon);
    const Base::String& GetFastScrollIndex() const { return fastIndex_; }
    void AddFastScrollListener(IFastScrollListener& listener);
    void RemoveFastScrollListener(IFastScrollListener& listener);

    // Platform internals.
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;
    static constexpr int kFastScrollWidth = 40;

protected:
    int CountRows() override;
    ListItemBase* MakeRow(int row, int width) override;
    void DropRow(int row, ListItemBase* item, int width) override;
    void RowTapped(int row, int elementId) override;
    void ContextTapped(int row, int elementId) override;
    void RowSwept(int row, SweepDirection direction) override;
    bool IsGroupRow(int row) const override;

private:
    // A flat row as its group and item (-1 for the group's header row).
    std::pair<int, int> Locate(int row) const;
    int FlatRow(int groupIndex, int itemIndex) const;

    IGroupedListViewItemProvider* provider_ = nullptr;
    std::vector<IGroupedListViewItemEventListener*> listeners_;
    std::vector<int> groups_;
    // By flat row; a group's header row is never checked.
    std::vector<bool> checked_;
    bool fastScroll_ = false;
    Base::String fastIndex_;
    std::vector<IFastScrollListener*> fastListeners_;
};

}  // namespace Kwd::Ui::Controls
