#include "music/form/form_manager.h"

#include <algorithm>
#include <map>

#include "music/form/add_card_form.h"
#include "music/form/album_chart_list_form.h"
#include "music/form/album_chart_pick_forms.h"
#include "music/form/album_detail_form.h"
#include "music/form/album_detail_pick_forms.h"
#include "music/form/artist_detail_form.h"
#include "music/form/genre_album_pick_forms.h"
#include "music/form/genres_form.h"
#include "music/form/info_forms.h"
#include "music/form/track_chart_list_form.h"
#include "music/form/track_chart_pick_forms.h"
#include "music/form/add_track_genre_albums_form.h"
#include "music/form/add_track_genres_form.h"
#include "music/form/add_track_to_my_album.h"
#include "music/form/all_tracks_form.h"
#include "music/form/all_tracks_to_basket_form.h"
#include "music/form/base_form.h"
#include "music/form/basket_album_detail_form.h"
#include "music/form/basket_list_form.h"
#include "music/form/card_type_form.h"
#include "music/form/disclaimer_form.h"
#include "music/form/dummy_form.h"
#include "music/form/featured_form.h"
#include "music/form/my_music_form.h"
#include "music/form/my_page_form.h"
#include "music/form/paged_tracks_form.h"
#include "music/form/payment_info_form.h"
#include "music/form/purchased_album_details.h"
#include "music/form/purchased_list_form.h"
#include "music/form/player_form.h"
#include "music/form/search_form.h"
#include "music/form/search_pick_forms.h"
#include "music/form/create_my_album_form.h"
#include "music/form/delete_my_album_form.h"
#include "music/form/edit_my_album_form.h"
#include "music/form/select_my_album_form.h"
#include "music/form/delete_my_album_tracks_form.h"
#include "music/form/my_album_form.h"
#include "music/form/my_album_tracks_to_basket_form.h"
#include "music/form/recently_played_tracks_form.h"
#include "music/form/remove_card_form.h"
#include "music/form/sign_in_form.h"
#include "music/form/sign_up_form.h"
#include "music/control/box_wait.h"
#include "music/control/simple_popup.h"
#include "music/request/request_manager.h"
#include "music/util/log.h"

namespace {

constexpr const char* kFormManagerTag = "FormManager";
constexpr FormType kLastFormType = 68;

std::map<FormType, FormManager::FormFactory>& Factories()
{
    static std::map<FormType, FormManager::FormFactory> factories;
    return factories;
}

// The types the factory knows: 1 to 68 without the five that have no form.
bool IsFactoryType(FormType type)
{
    return type >= FORM_TYPE_FEATURED && type <= kLastFormType && type != 39 && type != 45 && type != 48 &&
           type != 50 && type != 58;
}

bool IsTabForm(FormType type) { return type >= FORM_TYPE_FEATURED && type <= FORM_TYPE_MY_PAGE; }

bool IsTrackList(FormType type)
{
    return type == FORM_TYPE_RECENTLY_PLAYED_TRACKS || type == FORM_TYPE_ALL_TRACKS || type == FORM_TYPE_MY_ALBUM ||
           type == FORM_TYPE_MY_DEVICE;
}

}  // namespace

FormManager* FormManager::ms_this = nullptr;

int IndexList::GetAt(int i) const
{
    int value = -1;
    if (i < 0 || i >= m_list.GetCount() || IsFailed(m_list.GetAt(i, value))) {
        return -1;
    }
    return value;
}

bool FormManager::Create(Kwd::Ui::Controls::Frame* frame)
{
    if (ms_this != nullptr) {
        return false;
    }
    ms_this = new FormManager();
    return ms_this->Construct(frame);
}

void FormManager::RegisterForm(FormType type, FormFactory factory)
{
    if (factory == nullptr) {
        Factories().erase(type);
    } else {
        Factories()[type] = factory;
    }
}

FormManager::~FormManager()
{
    m_pFrame = nullptr;
    m_pHistoryBackData.reset();
    m_historyStack.clear();
    // The frame still holds the forms set aside and deletes them with the rest.
    m_formsSetAside.clear();
    BoxWait::SetLastWaitEndedHandler(nullptr);
    if (ms_this == this) {
        ms_this = nullptr;
    }
}

bool FormManager::Construct(Kwd::Ui::Controls::Frame* frame)
{
    if (frame == nullptr || IsFailed(Form::Construct(Kwd::Ui::Controls::FORM_STYLE_NORMAL))) {
        return false;
    }
    m_pFrame = frame;
    // Posted: the call whose box returned is still running, and may be a form's set aside.
    BoxWait::SetLastWaitEndedHandler([this] {
        if (!m_formsSetAside.empty()) {
            SendUserEvent(*this, *this, kFormsSetAsideEvent);
        }
    });
    return !IsFailed(frame->AddControl(*this));
}

bool FormManager::SetCurrentForm(FormType type, bool pushHistory, bool removeOldResource)
{
    MUSIC_LOG(LOGTYPE_INFO, kFormManagerTag, "SetCurrentForm : type - %d, remove old resource - %d", type,
              removeOldResource);
    if (m_pFrame == nullptr) {
        return false;
    }
    m_bRemoveOldResource = removeOldResource;
    m_previousFormType = m_currentFormType;
    m_currentFormType = type;
    m_bPushHistory = pushHistory;
    m_bHistoryBack = false;
    m_pHistoryBackData.reset();
    SendUserEvent(*this, *this, kSwitchEvent);
    return true;
}

void FormManager::HistoryBack() { SendUserEvent(*this, *this, kHistoryBackEvent); }

void FormManager::HistoryBackFrom(const Kwd::Ui::Controls::Form& asking)
{
    if (std::find(m_formsSetAside.begin(), m_formsSetAside.end(), &asking) == m_formsSetAside.end()) {
        HistoryBack();
    }
}

bool FormManager::PushHistoryStack(HistoryFormData* data)
{
    if (data == nullptr) {
        return false;
    }
    m_historyStack.emplace_back(data);
    ApplyPushRule();
    return true;
}

// Back and forth between a track list and the player leaves one entry for the list.
void FormManager::ApplyPushRule()
{
    const std::size_t count = m_historyStack.size();
    if (m_currentFormType != FORM_TYPE_PLAYER || count < 4) {
        return;
    }
    const FormType p = m_historyStack[count - 1]->formType;
    const FormType q = m_historyStack[count - 2]->formType;
    const FormType r = m_historyStack[count - 3]->formType;
    if (IsTrackList(p) && q == FORM_TYPE_PLAYER && r == p) {
        m_historyStack.erase(m_historyStack.end() - 3, m_historyStack.end() - 1);
    }
}

HistoryFormData* FormManager::PopHistoryStack()
{
    if (m_historyStack.empty()) {
        return nullptr;
    }
    HistoryFormData* newest = m_historyStack.back().release();
    m_historyStack.pop_back();
    return newest;
}

void FormManager::PopHistoryStack(FormType type)
{
    while (!m_historyStack.empty() && m_historyStack.back()->formType != type) {
        m_historyStack.pop_back();
    }
}

void FormManager::RemoveHistoryStack(FormType type)
{
    m_historyStack.erase(std::remove_if(m_historyStack.begin(), m_historyStack.end(),
                                        [type](const auto& record) { return record->formType == type; }),
                         m_historyStack.end());
}

const HistoryFormData* FormManager::GetHistoryAt(int index) const
{
    return index >= 0 && index < GetHistoryCount() ? m_historyStack[static_cast<std::size_t>(index)].get() : nullptr;
}

BaseForm* FormManager::Create(FormType type) const
{
    if (!IsFactoryType(type)) {
        return nullptr;
    }
    if (type == FORM_TYPE_DUMMY) {
        return new DummyForm();
    }
    if (type == FORM_TYPE_DISCLAIMER) {
        return new DisclaimerForm();
    }
    const auto found = Factories().find(type);
    if (found != Factories().end()) {
        return found->second();
    }
    switch (type) {
        case FORM_TYPE_FEATURED: return new FeaturedForm();
        case 5: return new TopAlbumsForm();
        case 6: return new TopAlbumsToMyAlbumForm();
        case 7: return new TopAlbumsToBasketForm();
        case 8: return new TopTracksForm();
        case 9: return new TopTracksToMyAlbumForm();
        case 10: return new TopTracksToBasketForm();
        case 11: return new NewReleasesForm();
        case 12: return new NewReleasesToMyAlbumForm();
        case 13: return new NewReleasesToBasketForm();
        case 14: return new FeaturedAlbumsForm();
        case 15: return new FeaturedAlbumsToMyAlbumForm();
        case 16: return new FeaturedAlbumsToBasketForm();
        case FORM_TYPE_SEARCH: return new SearchForm();
        case 18: return new SearchTrackToMyAlbumForm();
        case 19: return new SearchTrackToBasketForm();
        case 20: return new SearchAlbumToMyAlbumForm();
        case 21: return new SearchAlbumToBasketForm();
        case 25: return new AlbumDetailForm();
        case 26: return new AlbumDetailToMyAlbumForm();
        case 27: return new AlbumDetailToBasketForm();
        case FORM_TYPE_GENRES: return new GenresForm();
        case 22: return new GenreAlbumsForm();
        case 23: return new GenreAlbumsToMyAlbumForm();
        case 24: return new GenreAlbumsToBasketForm();
        case FORM_TYPE_ARTIST_DETAIL: return new ArtistDetailForm();
        case 29: return new ArtistDetailToMyAlbumForm();
        case 30: return new ArtistDetailToBasketForm();
        case 34: return new TrackInfoForm();
        case FORM_TYPE_ALBUM_INFO: return new AlbumInfoForm();
        case 31: return new ArtistTopTracksForm();
        case 32: return new ArtistTopTracksToMyAlbumForm();
        case 33: return new ArtistTopTracksToBasketForm();
        case FORM_TYPE_PLAYER: return new PlayerForm();
        case FORM_TYPE_MY_MUSIC: return new MyMusicForm();
        case FORM_TYPE_ALL_TRACKS: return new AllTracksForm();
        case FORM_TYPE_ALL_TRACKS_TO_BASKET: return new AllTracksToBasketForm();
        case FORM_TYPE_MY_DEVICE: return new MyDeviceForm();
        case FORM_TYPE_RECENTLY_PLAYED_TRACKS: return new RecentlyPlayedTracksForm();
        case FORM_TYPE_MY_ALBUM: return new MyAlbumForm();
        case FORM_TYPE_MY_ALBUM_TO_BASKET: return new MyAlbumTracksToBasketForm();
        case FORM_TYPE_DELETE_MY_ALBUM_TRACKS: return new DeleteMyAlbumTracksForm();
        case FORM_TYPE_DELETE_MY_ALBUM: return new DeleteMyAlbumForm();
        case FORM_TYPE_CREATE_MY_ALBUM: return new CreateMyAlbumForm();
        case FORM_TYPE_EDIT_MY_ALBUM: return new EditMyAlbumForm();
        case FORM_TYPE_SELECT_MY_ALBUM: return new SelectMyAlbumForm();
        case FORM_TYPE_ADD_TRACK_GENRES: return new AddTrackGenresForm();
        case FORM_TYPE_ADD_TRACK_GENRE_ALBUMS: return new AddTrackGenreAlbumsForm();
        case FORM_TYPE_ADD_TRACK_TO_MY_ALBUM: return new AddTrackToMyAlbum();
        case FORM_TYPE_DOWNLOADED: return new DownloadedForm();
        case FORM_TYPE_MY_PAGE: return new MyPageForm();
        case FORM_TYPE_SIGN_IN: return new SignInForm();
        case FORM_TYPE_SIGN_UP: return new SignUpForm();
        case FORM_TYPE_BASKET_LIST: return new BasketListForm();
        case FORM_TYPE_BASKET_ALBUM_DETAIL: return new BasketAlbumDetailForm();
        case FORM_TYPE_PURCHASED_LIST: return new PurchasedListForm();
        case FORM_TYPE_PURCHASED_ALBUM_DETAILS: return new PurchasedAlbumDetails();
        case FORM_TYPE_PAYMENT_INFO: return new PaymentInfoForm();
        case FORM_TYPE_ADD_CARD: return new AddCardForm();
        case FORM_TYPE_CARD_TYPE: return new CardTypeForm();
        case FORM_TYPE_REMOVE_CARD: return new RemoveCardForm();
        default: return nullptr;
    }
}

std::uint32_t FormManager::GetResGroupToLoad(FormType type)
{
    switch (type) {
        case 0:
        case 39:
        case 45:
        case 48:
        case 50:
        case 55:
        case 57:
        case 62: return 0;
        case FORM_TYPE_PLAYER: return RES_GROUP_PLAYER;
        default: return type <= kLastFormType ? std::uint32_t{RES_GROUP_COMMON} : 0;
    }
}

void FormManager::SetTooltip(const Kwd::Base::String& text)
{
    m_tooltip = text;
    m_bTooltip = !text.IsEmpty();
}

void FormManager::OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args)
{
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
    MUSIC_LOG(LOGTYPE_INFO, kFormManagerTag, "requestId - %d, type - %d, remove old resource - %d",
              static_cast<int>(requestId), m_currentFormType, m_bRemoveOldResource);
    DeleteFormsSetAside();
    if (requestId == kSwitchEvent) {
        SwitchForm();
    } else if (requestId == kHistoryBackEvent) {
        BackInHistory();
    }
}

void FormManager::UpdateResources()
{
    ResManager* resources = ResManager::ms_this;
    if (resources == nullptr) {
        return;
    }
    if (m_bRemoveOldResource) {
        resources->SetReadyToRemove(GetResGroupToLoad(m_previousFormType));
    }
    resources->SetReadyToLoad(GetResGroupToLoad(m_currentFormType));
    if (m_bRemoveOldResource) {
        resources->Remove();
        m_bRemoveOldResource = false;
    }
    resources->UpdateNetBitmapRefStatus();
    if (resources->CheckMaxNetImageMemory()) {
        resources->RemoveNetBitmap(true);
    }
    resources->Load();
}

void FormManager::SwitchForm()
{
    m_bFormShown = true;
    if (m_pFrame == nullptr) {
        return;
    }
    const unsigned switchNumber = ++m_switchCount;
    UpdateResources();
    Kwd::Ui::Controls::Form* outgoing = m_pFrame->GetCurrentForm();
    std::unique_ptr<BaseForm> form(Create(m_currentFormType));
    if (!form || !form->Construct()) {
        MUSIC_LOG(LOGTYPE_ERROR, kFormManagerTag, "Form %d was not created.", m_currentFormType);
        return;
    }
    if (m_bPushHistory && outgoing != nullptr) {
        if (const auto* base = dynamic_cast<const BaseForm*>(outgoing)) {
            if (HistoryFormData* record = base->CreateFormData()) {
                record->formType = m_previousFormType;
                PushHistoryStack(record);
            }
        }
    }
    m_bPushHistory = false;
    // Inside a box's wait the outgoing form may own the call that waits: it leaves the screen
    // now, but is deleted only after the wait.
    const bool leaving = outgoing != nullptr && outgoing != this;
    const bool setAside = leaving && BoxWait::IsWaiting();
    if (leaving && !setAside) {
        m_pFrame->RemoveControl(*outgoing);
    }
    BaseForm* shown = form.get();
    if (IsFailed(m_pFrame->AddControl(*form.release()))) {
        MUSIC_LOG(LOGTYPE_ERROR, kFormManagerTag, "Form %d did not initialise.", m_currentFormType);
        delete shown;
        return;
    }
    if (m_switchCount != switchNumber) {
        // A newer switch ran while the form's start waited on a box: that one is on screen,
        // and this form's start has returned.
        m_pFrame->RemoveControl(*shown);
        return;
    }
    m_pFrame->SetCurrentForm(*shown);
    if (setAside) {
        SetAside(*outgoing);
    }
    shown->FinalInitializing();
    if (m_switchCount != switchNumber) {
        return;  // the form, left inside its own FinalInitializing, is set aside
    }
    shown->Draw();
    shown->Show();
    if (m_bHistoryBack) {
        shown->OnHistoryBack(m_pHistoryBackData.get());
        m_bHistoryBack = false;
        m_pHistoryBackData.reset();
        if (IsTabForm(m_currentFormType)) {
            m_historyStack.clear();
        }
    }
}

void FormManager::BackInHistory()
{
    m_bPurchasedListAfterSignIn = false;
    m_bRemoveOldResource = false;
    m_bPushHistory = false;
    m_previousFormType = m_currentFormType;
    std::unique_ptr<HistoryFormData> record(PopHistoryStack());
    if (record) {
        m_currentFormType = record->formType;
        m_bHistoryBack = true;
        if (record->formType == FORM_TYPE_MY_MUSIC) {
            m_selectedMyAlbumIndex = -1;
        }
        m_pHistoryBackData = std::move(record);
    } else {
        m_bHistoryBack = false;
        m_currentFormType = FORM_TYPE_FEATURED;
    }
    SendUserEvent(*this, *this, kSwitchEvent);
}

void FormManager::SetAside(Kwd::Ui::Controls::Form& form)
{
    form.SetShowState(false);
    SimplePopup::ClosePopupOver(form);
    if (auto* base = dynamic_cast<BaseForm*>(&form)) {
        if (RequestManager::ms_this != nullptr) {
            RequestManager::ms_this->RemoveRequestEventListener(*base);
        }
        if (MusicPlayer::ms_this != nullptr) {
            MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*base);
        }
    }
    m_formsSetAside.push_back(&form);
}

// Only from the outermost event loop: with no box waiting, no call of a form is running.
void FormManager::DeleteFormsSetAside()
{
    if (BoxWait::IsWaiting() || m_pFrame == nullptr) {
        return;
    }
    std::vector<Kwd::Ui::Controls::Form*> forms;
    forms.swap(m_formsSetAside);
    for (Kwd::Ui::Controls::Form* form : forms) {
        m_pFrame->RemoveControl(*form);
    }
}
