#include "imchat/emoticon_tables.h"
#include "imforms/chat_screen_form.h"
#include "imforms/form_manager.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

String PickerText(const char* id) { return IM_STMSResource::IMSTMS_GetResource(id); }

String PageText(int page, int pages)
{
    String text;
    text.Format(10, L"%d/%d", page, pages);
    return text;
}

int PickerRowsOf(int isp)
{
    const EmoticonTable* table = InlineEmoticons(isp);
    return table != nullptr ? static_cast<int>(table->size()) : 0;
}

// The inline table the picks come from: ICQ's for any value but 0 to 3, as the picker's.
const EmoticonTable& PickedTable(int isp)
{
    const EmoticonTable* table = isp >= 0 && isp <= 3 ? InlineEmoticons(isp) : &emoticon_icq;
    return *table;
}

}  // namespace

// The picks, shared by every strip and kept across a rebuild of the picker.
std::vector<std::unique_ptr<MyEmoticonItem>>& MyEmoticonField::Picks()
{
    static std::vector<std::unique_ptr<MyEmoticonItem>> picks;
    return picks;
}

result MyEmoticonField::Construct(const Rectangle& rect, bool) { return CustomControlBase::Construct(rect); }

void MyEmoticonField::AddEmoticonString(String strEmoticonText, String strEmoticonPath)
{
    Picks().push_back(std::make_unique<MyEmoticonItem>(strEmoticonText, strEmoticonPath));
}

void MyEmoticonField::RemoveLastOne()
{
    if (!Picks().empty()) {
        Picks().pop_back();
    }
}

String MyEmoticonField::GetText()
{
    String text;
    for (const auto& pick : Picks()) {
        text.Append(pick->m_strText);
    }
    return text;
}

void MyEmoticonField::Clear() { Picks().clear(); }

int MyEmoticonField::Count() { return static_cast<int>(Picks().size()); }

void MyEmoticonField::MyDraw(Kwd::Graphics::Canvas* pCanvas)
{
    const auto& picks = Picks();
    int iStartX = 12;
    for (std::size_t i = picks.size() > kShown ? picks.size() - kShown : 0; i < picks.size(); ++i) {
        std::unique_ptr<Bitmap> picture(m_pForm->LoadPicture(picks[i]->m_strPath));
        if (picture) {
            pCanvas->DrawBitmap(Rectangle(iStartX, 10, 30, 30), *picture);
            iStartX += 36;
        }
    }
}

result MyEmoticonField::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas) {
        MyDraw(canvas.get());
        canvas->Show();
    }
    return E_SUCCESS;
}

void MyEmoticonField::Refresh()
{
    Draw();
    Show();
}

void EmoticonIconListListener::CreateList(const Rectangle& rect, int)
{
    // The platform's grid lays its cells edge to edge: it takes no spacing.
    m_pList = new IconListView();
    m_pList->Construct(rect, Kwd::Graphics::Dimension(80, 80), ICON_LIST_VIEW_STYLE_NORMAL);
    m_pList->SetItemProvider(*this);
    m_pList->AddIconListViewItemEventListener(*this);
}

void EmoticonIconListListener::AddEmoticonString(String strEmoticonText, String strEmoticonPath)
{
    m_arEmoticon.push_back(std::make_unique<MyEmoticonItem>(strEmoticonText, strEmoticonPath));
}

void EmoticonIconListListener::Refresh()
{
    if (m_pList != nullptr) {
        m_pList->UpdateList();
        m_pList->RequestRedraw(true);
    }
}

const MyEmoticonItem* EmoticonIconListListener::ItemAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_arEmoticon.size())
               ? m_arEmoticon[static_cast<std::size_t>(index)].get()
               : nullptr;
}

IconListViewItem* EmoticonIconListListener::CreateItem(int index)
{
    const MyEmoticonItem* entry = ItemAt(index);
    if (entry == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Bitmap> picture(m_pForm->LoadPicture(entry->m_strPath));
    // An icon that cannot be read still takes its cell, as an empty picture.
    if (!picture) {
        picture = std::make_unique<Bitmap>();
        picture->Construct(Kwd::Graphics::Dimension(80, 80), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    }
    auto item = std::make_unique<IconListViewItem>();
    const String empty;
    if (IsFailed(item->Construct(*picture, &empty))) {
        return nullptr;
    }
    return item.release();
}

bool EmoticonIconListListener::DeleteItem(int, IconListViewItem* pItem)
{
    delete pItem;
    return true;
}

void EmoticonIconListListener::OnIconListViewItemStateChanged(IconListView& listView, int index, IconListViewItemStatus)
{
    m_pForm->OnEmoticonEvent(listView, index);
}

void IMUI_ChatScreen::CreateEmoticonsList()
{
    const bool wide = Landscape();
    pEmoticonStartIdx = 0;
    pEmoticonCurPage = 1;
    pEmoticon_pagecnt = wide ? 8 : 16;
    if (InlineEmoticons(isp_Type) != nullptr) {
        pEmoticon_allcnt = PickerRowsOf(isp_Type);
    }
    pEmoticonAllPage = (pEmoticon_allcnt + pEmoticon_pagecnt - 1) / pEmoticon_pagecnt;
    const Kwd::Graphics::Dimension size =
        wide ? Kwd::Graphics::Dimension(784, 434) : Kwd::Graphics::Dimension(464, pEmoticonAllPage == 1 ? 671 : 733);
    if (pEmoticonPopup != nullptr) {
        pEmoticonPopup->RemoveAllControls();
        pEmoticonEdit = nullptr;
        pLabel = nullptr;
        pBtnLeftArrow = nullptr;
        pBtnRightArrow = nullptr;
        pBtnOk = nullptr;
        pBtnClose = nullptr;
        pIconList = nullptr;
        pEmoticonPopup->SetSize(size.width, size.height);
    } else {
        pEmoticonPopup = new Popup();
        pEmoticonPopup->Construct(true, size);
        pEmoticonPopup->SetTitleText(PickerText("IDS_IM_POP_EMOTICONS"));
        MyEmoticonField::Clear();
    }
    int popup_height = 20;
    auto* pPanel = new Panel();
    pPanel->Construct(Rectangle(wide ? 199 : 47, popup_height, 373, 50));
    pEmoticonPopup->AddControl(*pPanel);
    auto* pEditFieldLabel = new Label();
    pEditFieldLabel->Construct(Rectangle(0, 0, 373, 50), String());
    if (std::unique_ptr<Bitmap> bg{LoadPicture(String(L"COMMON/IM_popup_search_field_input.png"))}) {
        pEditFieldLabel->SetBackgroundBitmap(*bg);
    }
    pPanel->AddControl(*pEditFieldLabel);
    pEmoticonEdit = new MyEmoticonField(this);
    pEmoticonEdit->Construct(Rectangle(0, 0, 317, 50), false);
    pPanel->AddControl(*pEmoticonEdit);
    auto* pBackButton = new Button();
    pBackButton->Construct(Rectangle(314, 1, 56, 48), String());
    if (std::unique_ptr<Bitmap> normal{LoadPicture(String(L"COMMON/w65_IM_icon_clear.png"))}) {
        pBackButton->SetNormalBackgroundBitmap(*normal);
    }
    if (std::unique_ptr<Bitmap> pressed{LoadPicture(String(L"COMMON/w65_IM_icon_clear_press.png"))}) {
        pBackButton->SetPressedBackgroundBitmap(*pressed);
    }
    pBackButton->SetActionId(105);
    pBackButton->AddActionEventListener(*this);
    pPanel->AddControl(*pBackButton);
    popup_height += 50 + 10;
    m_pIconListener = std::make_unique<EmoticonIconListListener>(this);
    const Rectangle grid = wide ? Rectangle(29, popup_height, 720, 90) : Rectangle(39, popup_height, 388, 388);
    m_pIconListener->CreateList(grid, wide ? 10 : 17);
    pIconList = m_pIconListener->GetListView();
    popup_height += grid.height;
    const EmoticonTable& icons = PickerEmoticons(isp_Type);
    for (int i = 0; i < pEmoticon_pagecnt && i < pEmoticon_allcnt && i < static_cast<int>(icons.size()); ++i) {
        m_pIconListener->AddEmoticonString(icons[static_cast<std::size_t>(i)].code,
                                           icons[static_cast<std::size_t>(i)].path);
    }
    if (pEmoticonAllPage != 1) {
        pLabel = new Label();
        pLabel->Construct(Rectangle(0, popup_height, wide ? 784 : 464, 52),
                          PageText(pEmoticonCurPage, pEmoticonAllPage));
        pLabel->SetTextColor(Kwd::Graphics::Color(255, 255, 255));
        pLabel->SetTextConfig(38, Kwd::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        pLabel->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
        auto arrow = [&](int x, const wchar_t* picture, int action) {
            auto* button = new Button();
            button->Construct(Rectangle(x, popup_height, 52, 52), String());
            if (std::unique_ptr<Bitmap> bitmap{LoadPicture(String(picture))}) {
                button->SetNormalBackgroundBitmap(*bitmap);
                button->SetPressedBackgroundBitmap(*bitmap);
            }
            button->SetActionId(action);
            button->AddActionEventListener(*this);
            return button;
        };
        pBtnLeftArrow = arrow(wide ? 244 : 84, L"COMMON/65_IM_icon_spin_left.png", 101);
        pBtnRightArrow = arrow(wide ? 472 : 312, L"COMMON/65_IM_icon_spin_right.png", 100);
        popup_height += 52;
    }
    popup_height += pEmoticonAllPage >= 2 ? 24 : 10;
    pBtnOk = new Button();
    pBtnOk->Construct(Rectangle(wide ? 204 : 44, popup_height, 172, 75), PickerText("IDS_IM_SK_INSERT_LITE"));
    pBtnOk->SetActionId(104);
    pBtnOk->AddActionEventListener(*this);
    pBtnClose = new Button();
    pBtnClose->Construct(Rectangle(wide ? 390 : 230, popup_height, 172, 75), PickerText("IDS_IM_SK_CANCEL"));
    pBtnClose->SetActionId(103);
    pBtnClose->AddActionEventListener(*this);
    pEmoticonPopup->AddControl(*pIconList);
    for (Kwd::Ui::Control* control :
         {static_cast<Kwd::Ui::Control*>(pLabel), static_cast<Kwd::Ui::Control*>(pBtnLeftArrow),
          static_cast<Kwd::Ui::Control*>(pBtnRightArrow)}) {
        if (control != nullptr) {
            pEmoticonPopup->AddControl(*control);
        }
    }
    pEmoticonPopup->AddControl(*pBtnClose);
    pEmoticonPopup->AddControl(*pBtnOk);
    if (IsEmoticonpopup) {
        pEmoticonPopup->Draw();
        pEmoticonPopup->Show();
    } else {
        pEmoticonPopup->SetShowState(true);
        pEmoticonPopup->Show();
    }
}

void IMUI_ChatScreen::FindNextEmoticons()
{
    if (!m_pIconListener) {
        return;
    }
    m_pIconListener->Clear();
    const EmoticonTable& icons = PickerEmoticons(isp_Type);
    const int rows = std::min(PickerRowsOf(isp_Type) > 0 ? PickerRowsOf(isp_Type) : pEmoticon_allcnt,
                              static_cast<int>(icons.size()));
    for (int i = pEmoticonStartIdx; i < pEmoticonStartIdx + pEmoticon_pagecnt && i < rows; ++i) {
        m_pIconListener->AddEmoticonString(icons[static_cast<std::size_t>(i)].code,
                                           icons[static_cast<std::size_t>(i)].path);
    }
    if (pLabel != nullptr) {
        pLabel->SetText(PageText(pEmoticonCurPage, pEmoticonAllPage));
    }
    m_pIconListener->Refresh();
    if (pEmoticonPopup != nullptr) {
        pEmoticonPopup->Draw();
        pEmoticonPopup->Show();
    }
}

void IMUI_ChatScreen::OnEmoticonEvent(const Kwd::Ui::Control& source, int index)
{
    OnItemStateChanged(source, index, 0, Kwd::Ui::ITEM_SELECTED);
}

void IMUI_ChatScreen::OnItemStateChanged(const Kwd::Ui::Control&, int index, int, Kwd::Ui::ItemStatus)
{
    const EmoticonTable& table = PickedTable(isp_Type);
    const int row = pEmoticonStartIdx + index;
    if (row < 0 || row >= static_cast<int>(table.size())) {
        return;
    }
    const EmoticonRow& picked = table[static_cast<std::size_t>(row)];
    // A pick that would take the codes past the input's limit is refused.
    if (MyEmoticonField::GetText().GetLength() + picked.code.GetLength() > kInputLimit) {
        return;
    }
    MyEmoticonField::AddEmoticonString(picked.code, picked.path);
    if (pEmoticonEdit != nullptr) {
        pEmoticonEdit->RequestRedraw(true);
    }
    ReDraw();
}

void IMUI_ChatScreen::ClosePicker(bool insert)
{
    if (insert) {
        String text = pChatMsg->GetText();
        text.Append(MyEmoticonField::GetText());
        pChatMsg->SetText(text);
    }
    pChatMsg->SetFocus();
    IsEmoticonpopup = false;
    delete pEmoticonPopup;
    pEmoticonPopup = nullptr;
    pIconList = nullptr;
    pEmoticonEdit = nullptr;
    pLabel = nullptr;
    pBtnLeftArrow = nullptr;
    pBtnRightArrow = nullptr;
    pBtnOk = nullptr;
    pBtnClose = nullptr;
    if (insert && !IsKeypadoverlay) {
        IsKeypadoverlay = true;
        pChatMsg->ShowKeypad();
        pChatMsg->SetFocus();
    }
}
