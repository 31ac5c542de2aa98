#include "imforms/my_expandable_list.h"

#include <vector>

using Kwd::Base::Collection::ArrayList;
using namespace Kwd::Ui::Controls;

MainItem::MainItem() : pSubItemList(new ArrayList()) { pSubItemList->Construct(10); }

MainItem::~MainItem()
{
    pSubItemList->RemoveAll(true);
    delete pSubItemList;
}

bool CustomBackgroundColor::OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                                   ListItemDrawingStatus itemStatus)
{
    const bool lit =
        itemStatus == LIST_ITEM_DRAWING_STATUS_PRESSED || itemStatus == LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED;
    canvas.SetBackgroundColor(lit ? Kwd::Graphics::Color(34, 161, 211, 255) : clr);
    canvas.Clear(rect);
    return true;
}

int MyExpandableListItemProvider::GetItemCount()
{
    return pList->pMainList != nullptr ? pList->pMainList->GetCount() : 0;
}

ListItemBase* MyExpandableListItemProvider::CreateItem(int index, int)
{
    if (pList->pMainList == nullptr) {
        return nullptr;
    }
    return dynamic_cast<ListItemBase*>(pList->pMainList->GetAt(index));
}

bool MyExpandableListItemProvider::DeleteItem(int, ListItemBase*, int) { return true; }

MyExpandableList::MyExpandableList(IMyCallback* pCallback) : m_pCallback(pCallback)
{
    // The rows outlive the list view's handling of them: they are the groups' own.
    KeepRows();
}

MyExpandableList::~MyExpandableList()
{
    if (pMainList == nullptr) {
        return;
    }
    // Each header frees its member rows, folded ones too; the flat list only borrows them.
    std::vector<MainItem*> headers;
    for (int i = 0; i < pMainList->GetCount(); ++i) {
        if (auto* header = dynamic_cast<MainItem*>(pMainList->GetAt(i))) {
            headers.push_back(header);
        }
    }
    pMainList->RemoveAll(false);
    for (MainItem* header : headers) {
        delete header;
    }
    delete pMainList;
}

Kwd::result MyExpandableList::Initialize(const Kwd::Graphics::Rectangle& rect, bool itemProvider, bool fastScroll)
{
    pItemProvider = std::make_unique<MyExpandableListItemProvider>(this);
    Kwd::result made = Construct(rect, itemProvider, fastScroll);
    if (IsFailed(made)) {
        return made;
    }
    pMainList = new ArrayList();
    return pMainList->Construct(10);
}

Kwd::result MyExpandableList::AddItem(MainItem* item)
{
    if (pMainList == nullptr || item == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    return pMainList->Add(*item);
}

Kwd::result MyExpandableList::AddSubItem(MainItem* item, int nOffSet)
{
    if (pMainList == nullptr || item == nullptr) {
        return E_SUCCESS;
    }
    ArrayList* members = item->GetSubItemList();
    for (int i = 0; i < members->GetCount(); ++i) {
        pMainList->InsertAt(*members->GetAt(i), nOffSet + 1 + i);
    }
    return E_SUCCESS;
}

void MyExpandableList::AddItemProvider()
{
    SetItemProvider(*pItemProvider);
    AddListViewItemEventListener(*this);
}

void MyExpandableList::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus status)
{
    Kwd::Base::Object* row = pMainList != nullptr ? pMainList->GetAt(index) : nullptr;
    if (auto* header = dynamic_cast<MainItem*>(row)) {
        if (pEventListener != nullptr) {
            pEventListener->OnExpandableItemStateChanged(header->index, -1, index, elementId, status);
        }
    } else if (auto* member = dynamic_cast<SubItem*>(row)) {
        if (pEventListener != nullptr) {
            pEventListener->OnExpandableItemStateChanged(member->mainIndex, member->subItemIndex, index, elementId,
                                                         status);
        }
    } else {
        return;
    }
    if (m_pCallback != nullptr) {
        m_pCallback->OnListViewItemStateChangedCallback(index, elementId);
    }
}

void MyExpandableList::OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus)
{
    if (m_pCallback != nullptr) {
        m_pCallback->OnListViewContextItemStateChangedCallback(index, elementId);
    }
}
