// A two-level list: group header rows, each followed by its member rows while the group is
// expanded. The rows are the owner's to build, insert and take out; the control lends them
// to the list view and keeps them alive across every scroll and update.
#pragma once

#include <memory>

#include "kwd/base/collection/array_list.h"
#include "kwd/ui/controls/list_view.h"

// The drawn background of a header row: its colour, or the pressed blue.
class CustomBackgroundColor : public Kwd::Ui::Controls::ICustomElement {
public:
    explicit CustomBackgroundColor(const Kwd::Graphics::Color& tempColor) : clr(tempColor) {}
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus itemStatus) override;

    Kwd::Graphics::Color clr;
};

// A group's header row; owns its member rows, also while they are out of the flat list.
class MainItem : public Kwd::Ui::Controls::CustomItem {
public:
    MainItem();
    ~MainItem() override;
    Kwd::Base::Collection::ArrayList* GetSubItemList() { return pSubItemList; }

    int index = 0;
    bool expanded = true;
    Kwd::Base::Collection::ArrayList* pSubItemList = nullptr;
    // The drawn background element, which lives as long as the row that draws it.
    std::unique_ptr<CustomBackgroundColor> background;
};

// A member row: its group and its place in that group's member list.
class SubItem : public Kwd::Ui::Controls::CustomItem {
public:
    int mainIndex = 0;
    int subItemIndex = 0;
    // Whom the row shows: the store's lists may move on before the row is rebuilt.
    Kwd::Base::String buddyID;
};

class IMyCallback {
public:
    virtual ~IMyCallback() = default;
    virtual void OnListViewContextItemStateChangedCallback(int nIndex, int nElementId) = 0;
    virtual void OnListViewItemStateChangedCallback(int nIndex, int nElementId) = 0;
};

class IMyExpandableItemEventListener {
public:
    virtual ~IMyExpandableItemEventListener() = default;
    // subIndex is -1 for a header row.
    virtual void OnExpandableItemStateChanged(int mainIndex, int subIndex, int index, int elementId,
                                              Kwd::Ui::Controls::ListItemStatus status) = 0;
};

class MyExpandableList;

class MyExpandableListItemProvider : public Kwd::Ui::Controls::IListViewItemProvider {
public:
    explicit MyExpandableListItemProvider(MyExpandableList* list) : pList(list) {}
    int GetItemCount() override;
    // The flat list's own row, every time.
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    // Frees nothing: the rows are the control's.
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* pItem, int itemWidth) override;

private:
    MyExpandableList* pList;
};

class MyExpandableList : public Kwd::Ui::Controls::ListView, public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    explicit MyExpandableList(IMyCallback* pCallback);
    ~MyExpandableList() override;
    MyExpandableList(const MyExpandableList&) = delete;
    MyExpandableList& operator=(const MyExpandableList&) = delete;

    Kwd::result Initialize(const Kwd::Graphics::Rectangle& rect, bool itemProvider, bool fastScroll);
    // The header row (and with it its member rows) becomes the control's.
    Kwd::result AddItem(MainItem* item);
    // Puts the header's member rows right after its flat position nOffSet.
    Kwd::result AddSubItem(MainItem* item, int nOffSet);
    void AddMyExpandableItemListener(IMyExpandableItemEventListener& pListener) { pEventListener = &pListener; }
    void AddItemProvider();

    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                           Kwd::Ui::Controls::ListContextItemStatus status) override;

    // The rows shown, in display order; null before Initialize.
    Kwd::Base::Collection::ArrayList* pMainList = nullptr;

private:
    IMyExpandableItemEventListener* pEventListener = nullptr;
    IMyCallback* m_pCallback;
    std::unique_ptr<MyExpandableListItemProvider> pItemProvider;
};
