// The quick texts of the current account: the list a tap takes one from into the chat input,
// the add form and the delete form. Each borrows the controller's list it is made with.
#pragma once

#include <memory>
#include <vector>

#include "imforms/row_tap_listener.h"
#include "imforms/mark_list.h"
#include "imforms/ui_base_form.h"
#include "imstore/entry_quick_text.h"
#include "kwd/base/collection/linked_list.h"
#include "kwd/ui/controls/custom_list.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/list.h"
#include "kwd/ui/controls/panel.h"

class IMUI_QuickText : public UIBaseForm,
                       public Kwd::Ui::IActionEventListener,
                       public Kwd::Ui::IItemEventListener,
                       public Kwd::Ui::Controls::IFormBackEventListener {
public:
    ~IMUI_QuickText() override;
    result OnInitializing() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;
    result CreateQuickTextListControl();
    Kwd::Ui::Controls::List* QuickTextList() const { return pQuickTextList; }

private:
    const Entry_QuickText* EntryAt(int index) const;

    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::List* pQuickTextList = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Kwd::Base::Collection::LinkedList* pQuickTextLinkedList = nullptr;
    int count = 0;
    int isp = MSGTYPE_NONE;
    int draw_index = -1;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
};

class IMUI_QuickTextAdd : public UIBaseForm,
                          public Kwd::Ui::IActionEventListener,
                          public Kwd::Ui::IScrollPanelEventListener,
                          public Kwd::Ui::ITextEventListener {
public:
    ~IMUI_QuickTextAdd() override;
    result OnInitializing() override;
    void OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args) override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Kwd::Ui::Control&) override {}
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void OnOtherControlSelected(const Kwd::Ui::Control&) override {}
    void OnOverlayControlClosed(const Kwd::Ui::Control& source) override;
    void OnOverlayControlCreated(const Kwd::Ui::Control&) override {}
    void OnOverlayControlOpened(const Kwd::Ui::Control& source) override;
    void SetVirtualSoftkey() {}
    void VirtualKeypadUp();
    result CreateQuickTextEditFieldControl();
    Bitmap* GetQuickTextAddIMG() { return nullptr; }
    Kwd::Ui::Controls::EditField* Field() const { return pQuickAddEdit; }
    Kwd::Ui::Controls::ScrollPanel* Panel() const { return pQuickAddSp; }

private:
    void PlaceControls(bool rotated);

    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::EditField* pQuickAddEdit = nullptr;
    Kwd::Ui::Controls::ScrollPanel* pQuickAddSp = nullptr;
    Kwd::Ui::Controls::Label* pTextLabel = nullptr;
    Kwd::Base::String quickText_data;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    bool IsKeypadoverlay = false;
};

class IMUI_QuickTextDelete : public UIBaseForm, public Kwd::Ui::IActionEventListener, public RowTapListener {
public:
    ~IMUI_QuickTextDelete() override;
    result OnInitializing() override;
    result CreateForm(void* manager, int wParam, void* lParam) override;
    result DestroyForm() override;
    void CreateFormHeader() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    using RowTapListener::OnItemStateChanged;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, Kwd::Ui::ItemStatus status) override;

    result CreateQuickTextDeleteDataListControl() { return CreateList(false); }
    result CreateQuickTextDeleteDataListControl2() { return CreateList(true); }
    void GetQuickTextDeleteBitmapN();
    Bitmap* GetItemSelectedIMG() { return marks_.StripBitmap(); }
    void SetAllChecked(bool checked) { marks_.SetAllBox(checked); }
    void SetAllItemsChecked(bool checked) { marks_.SetAll(checked); }
    Kwd::Ui::Controls::CustomList* List() const { return marks_.List(); }
    Kwd::Base::String StripText() const { return marks_.StripText(); }

private:
    result CreateList(bool wide);
    Entry_QuickText* EntryAt(int index) const;

    MarkList marks_;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    bool SelectAll_Redraw = false;
    Kwd::Base::Collection::LinkedList* pQuickTextLinkedList = nullptr;
    int quickText_count = 0;
    int isp = MSGTYPE_NONE;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
    Bitmap* pSelectkBitmap = nullptr;
    Bitmap* pBGBitmap = nullptr;
    Bitmap* pBitmap_Selected_BG = nullptr;
};
