#include "music/form/my_album_name_form.h"

#include <memory>

#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

// Indicator and header, without the footer, while the screen leaves.
constexpr unsigned long kLeavingStyle = 0x1002;

}  // namespace

MyAlbumNameForm::MyAlbumNameForm(const char* logTag, const wchar_t* titleId) : m_logTag(logTag), m_titleId(titleId) {}

bool MyAlbumNameForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, m_logTag, "Construct() failed");
        return false;
    }
    return true;
}

Kwd::result MyAlbumNameForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_pHeader = GetHeader();
    if (m_pHeader != nullptr) {
        m_pHeader->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
        m_pHeader->SetTitleText(StringTable::Text(m_titleId));
        m_pHeader->AddActionEventListener(*this);
    }
    m_pFooter = GetFooter();
    if (m_pFooter != nullptr) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        const StoreFormParts::FooterEntry items[] = {{ACTION_DONE, L"STR_DONE"}, {ACTION_CANCEL, L"STR_CANCEL"}};
        StoreFormParts::AddFooterItems(*m_pFooter, items);
        m_pFooter->AddActionEventListener(*this);
    }
    auto panel = std::make_unique<Kwd::Ui::Controls::ScrollPanel>();
    auto field = std::make_unique<Kwd::Ui::Controls::EditField>();
    if (IsFailed(panel->Construct(Rectangle(0, 0, 480, 600))) ||
        IsFailed(field->Construct(Rectangle(24, 50, 432, 80), Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL,
                                  Kwd::Ui::Controls::INPUT_STYLE_OVERLAY, false, kNameLimit))) {
        return Kwd::E_FAILURE;
    }
    field->SetClearButtonEnabled(true);
    field->SetSize(432, 80);
    // A proposed or current name is never longer than the field takes; cut it if it were.
    m_name = InitialName();
    if (m_name.GetLength() > kNameLimit) {
        String cut;
        m_name.SubString(0, kNameLimit, cut);
        m_name = cut;
    }
    field->SetText(m_name);
    field->AddTextEventListener(*this);
    field->SetOverlayKeypadCommandButtonVisible(false);
    panel->AddScrollPanelEventListener(*this);
    m_pNameField = field.release();
    panel->AddControl(*m_pNameField);
    m_pScrollPanel = panel.release();
    AddControl(*m_pScrollPanel);
    FollowName();
    m_pNameField->ShowKeypad();
    return Kwd::E_SUCCESS;
}

void MyAlbumNameForm::FollowName()
{
    String trimmed = m_name;
    trimmed.Trim();
    if (m_pFooter != nullptr) {
        m_pFooter->SetItemEnabled(0, !trimmed.IsEmpty());
        m_pFooter->Draw();
        m_pFooter->Show();
    }
}

void MyAlbumNameForm::OnTextValueChanged(const Kwd::Ui::Control&)
{
    if (m_pNameField != nullptr) {
        m_name = m_pNameField->GetText();
        FollowName();
    }
}

void MyAlbumNameForm::Done()
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr || !LibraryForm::RoomToChangeAlbums()) {
        return;
    }
    // The name as entered: the player compares names as they stand.
    const String name = m_pNameField != nullptr ? m_pNameField->GetText() : m_name;
    if (player->HasSameName(name)) {
        StoreFormParts::ShowBox(TakenText(name), 0);
        return;
    }
    if (!ApplyName(name)) {
        return;
    }
    // A failed write is told; the change stays in memory, marked unsaved until a save succeeds.
    LibraryForm::SaveAlbums();
    OnNamed();
    FormManager::ms_this->HistoryBack();
}

void MyAlbumNameForm::Cancel()
{
    SetFormStyle(kLeavingStyle);
    if (m_pScrollPanel != nullptr) {
        m_pScrollPanel->CloseOverlayWindow();
    }
    FormManager::ms_this->HistoryBack();
}

void MyAlbumNameForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_DONE) {
        Done();
    } else if (actionId == ACTION_CANCEL) {
        Cancel();
    }
}

void MyAlbumNameForm::OnRequestCompleted(RequestType type, RequestData*)
{
    MUSIC_LOG(LOGTYPE_INFO, m_logTag, "Request completed -> request type: %d", static_cast<int>(type));
}

void MyAlbumNameForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, m_logTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
