#include "imforms/ui_base_form.h"
#include "form_parts.h"

#include "imforms/form_manager.h"
#include "imchat/bubble_images.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/font.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;

namespace {

constexpr int kPopupLabelWidth = 420;
constexpr int kPopupFontSize = 38;
constexpr int kLineHeight = 44;

using form_parts::Text;

String ReplacedAll(String text, const wchar_t* placeholder, const String& value)
{
    text.Replace(String(placeholder), value);
    return text;
}

}  // namespace

void POPUP_ACTION::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == EVENT_NETWORKPOPUP_OK && pParentsPtr != nullptr) {
        static_cast<UIBaseForm*>(pParentsPtr)->DeleteNetworkMsgPopup();
    }
}

UIBaseForm::UIBaseForm() { pa.setParentsPtr(this); }

UIBaseForm::~UIBaseForm()
{
    *life_ = false;
    DeleteNetworkMsgPopup();
    Delete_Popup();
}

result UIBaseForm::Terminating()
{
    if (end_type != 0) {
        return E_SUCCESS;
    }
    TimerStop_Popup();
    Delete_Popup();
    DestroyForm();
    return E_SUCCESS;
}

void UIBaseForm::ReDraw()
{
    Draw();
    Show();
}

bool UIBaseForm::IsLandscapeStatus(Kwd::Ui::OrientationStatus status)
{
    return status == Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE || status == Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

bool UIBaseForm::ChangesLayout(Kwd::Ui::OrientationStatus built, Kwd::Ui::OrientationStatus status)
{
    return status != Kwd::Ui::ORIENTATION_STATUS_NONE && IsLandscapeStatus(status) != IsLandscapeStatus(built);
}

Kwd::Ui::OrientationStatus UIBaseForm::FollowOrientation()
{
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    const Kwd::Ui::OrientationStatus status = GetOrientationStatus();
    return status == Kwd::Ui::ORIENTATION_STATUS_NONE && pUIManager != nullptr
               ? static_cast<Kwd::Ui::OrientationStatus>(pUIManager->gOrientationMode)
               : status;
}

bool UIBaseForm::IsLandscape() const { return IsLandscapeStatus(GetOrientationStatus()); }

Bitmap* UIBaseForm::GetBitmapN(const String& name, int width, int height, bool resize)
{
    Kwd::Graphics::BitmapPixelFormat format{};
    if (pUIManager == nullptr || !ResourcePixelFormat(name, format)) {
        return nullptr;
    }
    return pUIManager->GetBitmapN(ResourceImagePath(name), format, width, height, resize);
}

Bitmap* UIBaseForm::GetNinePatchedBitmap(const String& filename, int out_width, int out_height)
{
    std::unique_ptr<Bitmap> source(GetBitmapN(filename, 0, 0, false));
    if (!source || out_width <= 0 || out_height <= 0) {
        return nullptr;
    }
    Kwd::Graphics::Canvas canvas;
    const Rectangle whole(0, 0, out_width, out_height);
    if (IsFailed(canvas.Construct(whole))) {
        return nullptr;
    }
    if (source->IsNinePatchedBitmap()) {
        canvas.DrawNinePatchedBitmap(whole, *source);
    } else {
        canvas.DrawBitmap(whole, *source);
    }
    auto made = std::make_unique<Bitmap>();
    return IsFailed(made->Construct(canvas, whole)) ? nullptr : made.release();
}

int UIBaseForm::CreateMsgPopup(String title, String msg, MessageBoxStyle style)
{
    MessageBox box;
    int chosen = MSGBOX_RESULT_CLOSE;
    if (!IsFailed(box.Construct(title, msg, style, 0))) {
        box.ShowAndWait(chosen);
    }
    return chosen;
}

int UIBaseForm::Popup_GetTextLine(int LabelWidth, const String& str, int fntSize)
{
    const int usable = LabelWidth - 20;
    if (str.IsEmpty() || usable <= 0) {
        return 0;
    }
    Kwd::Graphics::Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, fntSize);
    auto widthOf = [&font](const std::wstring& piece) {
        Kwd::Graphics::Dimension size;
        String text(piece.c_str());
        font.GetTextExtent(text, text.GetLength(), size);
        return size.width;
    };
    int lines = 1;
    int running = 0;
    auto add = [&](int width) {
        running += width;
        if (running > usable) {
            lines += 1;
            if (width > usable) {
                lines += width / usable;
            }
            running = width % usable;
        }
    };
    const std::wstring text = str.GetPointer();
    std::size_t start = 0;
    for (std::size_t space; (space = text.find(L' ', start)) != std::wstring::npos; start = space + 1) {
        add(widthOf(text.substr(start, space - start + 1)));
    }
    if (start < text.size()) {
        add(widthOf(text.substr(start)));
    }
    return lines;
}

int UIBaseForm::CreateNetworkMsgPopup(String, String msg, MessageBoxStyle)
{
    DeleteNetworkMsgPopup();
    const int lines = Popup_GetTextLine(kPopupLabelWidth, msg, kPopupFontSize);
    auto popup = std::make_unique<Popup>();
    if (IsFailed(popup->Construct(false, Kwd::Graphics::Dimension(458, kLineHeight * lines + 175)))) {
        return 1;
    }
    const int width = popup->GetClientAreaBounds().width;
    auto* label = new Label();
    label->Construct(Rectangle((width - kPopupLabelWidth) / 2, 28, kPopupLabelWidth, kLineHeight * lines), msg);
    label->SetTextConfig(kPopupFontSize, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
    auto* button = new Button();
    button->Construct(Rectangle((width - 172) / 2, 28 + kLineHeight * lines + 24, 172, 75), Text("IDS_IM_BUTTON_OK"));
    button->SetActionId(EVENT_NETWORKPOPUP_OK);
    button->AddActionEventListener(pa);
    popup->AddControl(*label);
    popup->AddControl(*button);
    pPopupNetwork = popup.release();
    pPopupNetwork->SetShowState(true);
    pPopupNetwork->Show();
    return 1;
}

void UIBaseForm::DeleteNetworkMsgPopup()
{
    if (pPopupNetwork == nullptr) {
        return;
    }
    Popup* popup = pPopupNetwork;
    pPopupNetwork = nullptr;
    popup->SetShowState(false);
    popup->RemoveAllControls();
    delete popup;
}

void UIBaseForm::Create_Popup(String, String Text)
{
    pPopupProgress = nullptr;
    m_pPopupProgressAni = nullptr;
    m_pPopupProgressLabel = nullptr;
    const int lines = Popup_GetTextLine(kPopupLabelWidth, Text, kPopupFontSize);
    auto popup = std::make_unique<Popup>();
    if (IsFailed(popup->Construct(false, Kwd::Graphics::Dimension(458, kLineHeight * lines + 190)))) {
        return;
    }
    const int width = popup->GetClientAreaBounds().width;
    auto frames = std::make_unique<Kwd::Base::Collection::ArrayList>();
    frames->Construct(10);
    bool all = pUIManager != nullptr;
    for (Bitmap* image : pUIManager ? pUIManager->AnimationFrames() : std::array<Bitmap*, 8>{}) {
        auto* frame = new Kwd::Ui::Controls::AnimationFrame();
        if (image == nullptr || IsFailed(frame->Construct(*image, 200))) {
            delete frame;
            all = false;
            break;
        }
        frames->Add(*frame);
    }
    if (all) {
        m_pPopupProgressAni = new Animation();
        m_pPopupProgressAni->Construct(Rectangle((width - 120) / 2, 20, 120, 120), *frames);
        m_pPopupProgressAni->SetRepeatCount(1000);
        popup->AddControl(*m_pPopupProgressAni);
        m_pPopupProgressLabel = new Label();
        m_pPopupProgressLabel->Construct(
            Rectangle((width - kPopupLabelWidth) / 2, 140, kPopupLabelWidth, kLineHeight * lines), Text);
        m_pPopupProgressLabel->SetTextConfig(kPopupFontSize, LABEL_TEXT_STYLE_NORMAL);
        m_pPopupProgressLabel->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
        m_pPopupProgressLabel->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
        popup->AddControl(*m_pPopupProgressLabel);
    }
    frames->RemoveAll(true);
    pPopupProgress = popup.release();
    if (all) {
        pPopupProgress->SetShowState(true);
        pPopupProgress->Show();
        m_pPopupProgressAni->Play();
    }
}

void UIBaseForm::TimerStop_Popup()
{
    if (m_pPopupProgressAni != nullptr) {
        m_pPopupProgressAni->Stop();
    }
}

void UIBaseForm::Delete_Popup()
{
    if (pPopupProgress == nullptr) {
        return;
    }
    Popup* popup = pPopupProgress;
    pPopupProgress = nullptr;
    m_pPopupProgressAni = nullptr;
    m_pPopupProgressLabel = nullptr;
    popup->SetShowState(false);
    popup->RemoveAllControls();
    delete popup;
}

void UIBaseForm::ListenToHeaderAndFooter(Header* header, Footer* footer, Kwd::Ui::IActionEventListener& listener)
{
    if (header != nullptr) {
        header->AddActionEventListener(listener);
    }
    if (footer != nullptr) {
        footer->AddActionEventListener(listener);
    }
}

Footer* UIBaseForm::SetTextButtonFooter(bool back, std::initializer_list<std::pair<int, String>> items)
{
    Footer* footer = GetFooter();
    if (footer == nullptr) {
        return nullptr;
    }
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->RemoveAllItems();
    if (back) {
        footer->SetBackButton();
    } else {
        footer->RemoveBackButton();
    }
    for (const auto& [actionId, text] : items) {
        FooterItem item;
        item.Construct(actionId);
        item.SetText(text);
        footer->AddItem(item);
    }
    return footer;
}

void UIBaseForm::SetHeaderType(Header* pHeader, _TITLETYPE type, String TitleText, int isp)
{
    if (pHeader == nullptr) {
        return;
    }
    pHeader->SetStyle(HEADER_STYLE_TITLE);
    pHeader->RemoveAllButtons();
    pHeader->SetTitleText(TitleText);
    if ((type == LOGOUT_TITLE_CONFIG || type == IMAGE_TITLE) && isp >= 0 && isp < MSGTYPE_MAX) {
        std::unique_ptr<Bitmap> icon(GetISPImage(isp));
        pHeader->SetTitleIcon(icon.get());
    }
    auto button = [&](int actionId, Bitmap* normal, Bitmap* pressed, ButtonPosition position) {
        ButtonItem item;
        item.Construct(BUTTON_ITEM_STYLE_ICON, actionId);
        item.SetIcon(BUTTON_ITEM_STATUS_NORMAL, normal);
        item.SetIcon(BUTTON_ITEM_STATUS_PRESSED, pressed);
        pHeader->SetButton(position, item);
    };
    switch (type) {
        case LOGOUT_TITLE_CONFIG: button(EVENT_HEADER_SETTING, pSetting_N, pSetting_P, BUTTON_POSITION_RIGHT); break;
        case CONFIG_TITLE_BACK:
            button(EVENT_HEADER_SETTING, pSetting_N, pSetting_P, BUTTON_POSITION_LEFT);
            button(EVENT_BACK, pBack_N, pBack_P, BUTTON_POSITION_RIGHT);
            break;
        case TITLE_BACK: button(EVENT_BACK, pBack_N, pBack_P, BUTTON_POSITION_RIGHT); break;
        case LIST_TITLE: button(EVENT_SAVEDCONVERSATIONLIST_ORDERBY, pList_N, pList_P, BUTTON_POSITION_LEFT); break;
        default: break;
    }
}

String UIBaseForm::SplitAtString(const String& sourceString) const
{
    const String first = ICL_Manager::SplitAtString(sourceString);
    return first.IsEmpty() ? sourceString : first;
}

String UIBaseForm::InsertvaluefromString(int intval, String srcString)
{
    return ReplacedAll(std::move(srcString), L"%d", String(std::to_wstring(intval).c_str()));
}

String UIBaseForm::InsertvaluefromString(String strval, String srcString)
{
    return ReplacedAll(std::move(srcString), L"%s", strval);
}
