#include "store_screen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "kwd/security/protected_storage.h"
#include "kwdhost/golden.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/header_footer.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/catalogue_pick_form.h"
#include "music/form/select_my_album_form.h"
#include "kwd/host/screen.h"
#include "music/request/service_settings.h"
#include "kwd/host/write_faults.h"
#include "music/player/music_player.h"
#include "music/string/string_table.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;
namespace fs = std::filesystem;

StoreScreen::StoreScreen(const AppSetup& setup, const std::string& extraConfig) : app(setup)
{
    std::ofstream(app.host.HostPath("/Home/OrvaneConfig.ini"))
        << "[Orvane]\nApiHost=127.0.0.1:" << fixture.Port() << "\nConsumerKey=" << MusicHarness::kConsumerKey << "\n"
        << extraConfig;
    fs::copy_file(fixture.CertificatePath(), app.host.DeviceFolder() + "/trusted-certs.pem",
                  fs::copy_options::overwrite_existing);
    app.OnApp([] {
        Kwd::Security::ProtectedStorage storage;
        storage.Construct();
        storage.SetValue(String(ServiceSettings::kSecretName), String(MusicHarness::kConsumerSecret));
        ServiceSettings::Current().Load();
    });
}

bool StoreScreen::TapControl(const Kwd::Ui::Control* control)
{
    Kwd::Graphics::Rectangle r;
    app.OnApp([&] { r = control->ScreenBounds(); });
    return app.host.Tap(r.x + r.width / 2, r.y + r.height / 2);
}

int StoreScreen::PopupId()
{
    int id = 0;
    app.OnApp([&] {
        SimplePopup* popup = SimplePopup::ms_pGlobalSimplePopup;
        id = popup != nullptr && popup->GetShowState() ? popup->GetPopupId() : 0;
    });
    return id;
}

std::string StoreScreen::PopupText()
{
    std::string text;
    app.OnApp([&] {
        if (SimplePopup::ms_pGlobalSimplePopup != nullptr) {
            text = SimplePopup::ms_pGlobalSimplePopup->GetText().ToUtf8();
        }
    });
    return text;
}

bool StoreScreen::TapPopupButton(int index)
{
    Kwd::Graphics::Rectangle r(-1, -1, 0, 0);
    app.OnApp([&] {
        SimplePopup* popup = SimplePopup::ms_pGlobalSimplePopup;
        int seen = 0;
        for (int i = 0; popup != nullptr && i < popup->GetControlCount(); ++i) {
            if (auto* button = dynamic_cast<Kwd::Ui::Controls::Button*>(popup->GetControl(i))) {
                if (seen++ == index) {
                    r = button->ScreenBounds();
                    break;
                }
            }
        }
    });
    return r.x >= 0 && app.host.Tap(r.x + r.width / 2, r.y + r.height / 2);
}

std::string StoreScreen::Text(const wchar_t* id)
{
    return StringTable::ms_this != nullptr ? StringTable::ms_this->GetString(String(id)).ToUtf8() : "";
}

std::string StoreScreen::TextOf(const std::string& id)
{
    std::string text;
    app.OnApp([&] { text = Text(String(id.c_str()).GetPointer()); });
    return text;
}

bool StoreScreen::BoxShown(const std::string& text)
{
    const std::vector<std::string> lines = app.LogLines();
    for (std::size_t i = boxesSeen_; i < lines.size(); ++i) {
        if (lines[i].find("Message box: " + text) != std::string::npos) {
            boxesSeen_ = i + 1;
            return true;
        }
    }
    return false;
}

bool StoreScreen::TapBoxOk()
{
    // A round trip through the UI thread: it runs once the box waits.
    app.OnApp([] {});
    return app.host.Tap(240, 520);
}

bool StoreScreen::AnyFileHolds(const std::string& text)
{
    for (const auto& entry : fs::recursive_directory_iterator(app.host.DeviceFolder())) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool StoreScreen::LogHolds(const std::string& text)
{
    for (const std::string& line : app.LogLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool StoreScreen::TapFooter(int item)
{
    Kwd::Graphics::Rectangle r;
    int count = 1;
    bool back = false;
    app.OnApp([&] {
        const Kwd::Ui::Controls::Footer* footer = FormManager::ms_this->m_pFrame->GetCurrentForm()->GetFooter();
        r = footer->ScreenBounds();
        count = std::max(1, footer->GetItemCount());
        back = footer->IsBackButtonSet();
    });
    // The items share the footer's width, less the back button's 96 at the right end.
    const int itemsWidth = r.width - (back ? 96 : 0);
    return app.host.Tap(r.x + itemsWidth * (2 * item + 1) / (2 * count), r.y + r.height / 2);
}

std::string StoreScreen::Param(const nlohmann::json& request, const std::string& name)
{
    for (const auto& pair : request["params"]) {
        if (pair.is_array() && pair.size() == 2 && pair[0] == name) {
            return pair[1].get<std::string>();
        }
    }
    return "(none)";
}

std::size_t StoreScreen::CallsWith(const std::string& path, const std::string& name, const std::string& value)
{
    std::size_t count = 0;
    for (const auto& request : fixture.RequestsTo(path)) {
        count += Param(request, name) == value ? 1 : 0;
    }
    return count;
}

std::vector<std::string> StoreScreen::PagesAsked(const std::string& path, const std::string& name,
                                                 const std::string& value)
{
    std::vector<std::string> pages;
    for (const auto& sent : fixture.RequestsTo(path)) {
        pages.push_back(Param(sent, "page"));
        EXPECT_EQ(Param(sent, name), value);
    }
    return pages;
}

void StoreScreen::ExpectNetworkBoxThenBack(FormType back)
{
    ASSERT_TRUE(app.host.WaitFor([&] { return BoxShown(TextOf("STR_NETWORK_CONNECTION_ERROR_MSG")); }));
    app.host.Advance(5000);
    ASSERT_TRUE(app.host.WaitFor([&] { return app.CurrentType() == back; }));
    EXPECT_EQ(PopupId(), 0);
}

namespace {

// A screen whose start fails: the frame then puts back the form added before the one it left.
class RefusingForm : public ProbeForm {
public:
    RefusingForm() : ProbeForm(FORM_TYPE_CARD_TYPE) {}
    Kwd::result OnInitializing() override { return Kwd::E_FAILURE; }
};

BaseForm* MakeRefusingForm() { return new RefusingForm(); }

}  // namespace

void StoreScreen::ExpectBasketFailureToldAfterStart(FormType type, FormType away, bool leave)
{
    std::ofstream(app.host.HostPath("/Home/OrvaneConfig.ini"))
        << "[Orvane]\nApiHost=\nConsumerKey=" << MusicHarness::kConsumerKey << "\n";
    app.OnApp([] {
        ServiceSettings::Current().Load();
        DataManager::ms_this->SetBasketID(String());
        DataManager::ms_this->SetBasketLoaded(false);
    });
    app.Open(type);
    const std::string told = TextOf("STR_NETWORK_ERROR") + "\n" + TextOf("STR_APPLICATION_WILL_BE_CLOSED");
    ASSERT_TRUE(app.host.WaitFor([&] { return BoxShown(told); }));
    EXPECT_EQ(PopupId(), 0);
    EXPECT_TRUE(fixture.Requests().empty());
    if (!leave) {
        ASSERT_TRUE(TapBoxOk());
        EXPECT_TRUE(app.WaitForEnd());
        return;
    }
    // While the box waits: away, a screen that fails to start, away again. A started form is
    // the one the first switch leaves, and it is deleted.
    FormManager::RegisterForm(FORM_TYPE_CARD_TYPE, &MakeRefusingForm);
    for (const FormType next : {away, static_cast<FormType>(FORM_TYPE_CARD_TYPE), away}) {
        app.Open(next, false);
    }
    ASSERT_TRUE(app.host.Key(Kwd::Ui::KEY_BACK));
    app.host.Advance(100);
    EXPECT_TRUE(app.Running());
    EXPECT_EQ(app.CurrentType(), away);
    // The frame holds the manager and the screen it shows, nothing of the deleted form.
    int strays = -1;
    app.OnApp([&] {
        Kwd::Ui::Controls::Frame& frame = *FormManager::ms_this->m_pFrame;
        strays = 0;
        for (int i = 0; i < frame.GetControlCount(); ++i) {
            const Kwd::Ui::Control* form = frame.GetControl(i);
            strays += form != FormManager::ms_this && form != frame.GetCurrentForm() ? 1 : 0;
        }
    });
    EXPECT_EQ(strays, 0);
}

std::string StoreScreen::RefusedSignatures()
{
    std::string refused;
    for (const auto& request : fixture.Requests()) {
        if (request.contains("oauth") && request["oauth"].is_object() && !request["oauth"].value("ok", false)) {
            refused += request.value("path", "") + ": " + request["oauth"].dump() + "\n";
        }
    }
    return refused;
}

std::string StoreScreen::PlaylistFileHolds(const std::string& perAlbum)
{
    const auto parsed = vorn::tools::run_command(
        "/usr/bin/python3 -c \"import os,sys,xml.etree.ElementTree as E\n"
        "p=sys.argv[1] if os.path.exists(sys.argv[1]) else sys.argv[1]+'.new'\n"
        "for a in E.parse(p).getroot().findall('Playlist'):\n"
        "  " +
        perAlbum + "\" " + app.host.HostPath("/Home/playlist.xml"));
    return parsed.out + parsed.err;
}

bool StoreScreen::PlaylistUnsaved()
{
    bool unsaved = false;
    app.OnApp([&] { unsaved = MusicPlayer::ms_this->IsPlaylistUnsaved(); });
    return unsaved;
}

long StoreScreen::PlaylistSaveSteps()
{
    long steps = 0;
    app.OnApp([&steps] {
        Kwd::Host::WriteFaults::Reset();
        MusicPlayer::ms_this->SavePlaylist();
        steps = Kwd::Host::WriteFaults::Steps();
        Kwd::Host::WriteFaults::Reset();
    });
    return steps;
}

bool StoreScreen::SaveFailureTold(long step, const std::function<bool()>& act)
{
    app.OnApp([step] {
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
    });
    const bool acted = act() && app.host.WaitFor([&] { return LogHolds("Message box"); });
    app.OnApp([] { Kwd::Host::WriteFaults::Reset(); });
    if (!acted || !BoxShown(Text(L"STR_DOWNLOAD_MSG_DISK_FULL"))) {
        return false;
    }
    app.host.RunUntilIdle();
    return TapBoxOk();
}

std::string StoreScreen::UserAlbumTracks(int index)
{
    std::string ids;
    app.OnApp([&] {
        const Playlist* album = MusicPlayer::ms_this->GetMyAlbum(index);
        for (int i = 0; album != nullptr && i < album->GetCount(); ++i) {
            ids += album->GetAt(i)->trackId.ToUtf8() + " ";
        }
    });
    return ids;
}

std::string StoreScreen::UserAlbumOnDisk(const std::string& name)
{
    return PlaylistFileHolds(
        "print(''.join(t.findtext('TrackID')+' ' for t in a.findall('Mp3Info')) if "
        "a.findtext('Name')=='" +
        name + "' else '', end='')");
}

void StoreScreen::FillBasket(int items)
{
    DataManager& data = *DataManager::ms_this;
    data.SetBasketID(Kwd::Base::String(L"B1"));
    for (int i = 0; i < items; ++i) {
        auto* item = new BasketItem();
        item->strId = Kwd::Base::String(("i" + std::to_string(i)).c_str());
        item->strType = Kwd::Base::String(L"track");
        item->strTrackId = Kwd::Base::String(("held" + std::to_string(i)).c_str());
        data.AddBasketItem(item);
    }
}

AppSetup StoreScreen::PickSetup(const std::string& profile)
{
    AppSetup setup;
    setup.profile += profile;
    setup.commonPictures = {"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", "RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL",
                            "RES_COMMON_IMAGE_SELECT_ALL_BG",        "RES_COMMON_IMAGE_LOADING_SMALL",
                            "RES_COMMON_IMAGE_SELECT_POPUP_BG",      "RES_COMMON_IMAGE_MELVORA_BAR_BG"};
    return setup;
}

void StoreScreen::FillUserAlbums(const char* mineTrack, int otherTracks)
{
    MusicPlayer& player = *MusicPlayer::ms_this;
    player.RemoveAllMyAlbum();
    player.CreateMyAlbum(Kwd::Base::String(L"Mine"));
    player.CreateMyAlbum(Kwd::Base::String(L"Other"));
    StreamingMp3AddInfo held;
    held.trackId = Kwd::Base::String(mineTrack);
    player.AddStreamingMp3InfoToMyAlbum(0, held, -1);
    for (int i = 0; i < otherTracks; ++i) {
        StreamingMp3AddInfo other;
        other.trackId = Kwd::Base::String(("o" + std::to_string(i)).c_str());
        player.AddStreamingMp3InfoToMyAlbum(1, other, -1);
    }
    player.SavePlaylist();
}

// The catalogue pick screens.

bool StoreScreen::ListShown()
{
    return app.host.WaitFor(
        [&] { return On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetListView() != nullptr; }); });
}

bool StoreScreen::TapRows(const std::vector<int>& rows)
{
    if (!ListShown()) {
        return false;
    }
    const Kwd::Graphics::Rectangle r =
        On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetListView()->ScreenBounds(); });
    for (int row : rows) {
        if (!app.host.Tap(r.x + 200, r.y + 100 * row + 50)) {
            return false;
        }
    }
    return true;
}

std::vector<int> StoreScreen::Ticked()
{
    return On<CataloguePickForm>([](CataloguePickForm& f) {
        std::vector<int> rows;
        for (int row = 0; row < f.GetListView()->GetItemCount(); ++row) {
            if (f.GetListView()->IsItemChecked(row)) {
                rows.push_back(row);
            }
        }
        return rows;
    });
}

bool StoreScreen::AddEnabled()
{
    return On<CataloguePickForm>([](CataloguePickForm& f) { return f.GetFooter()->IsItemEnabled(0); });
}

bool StoreScreen::BarReads(const std::string& text)
{
    app.host.RunUntilIdle();
    std::string last;
    app.OnApp([&] {
        for (const auto& drawn : Kwd::Host::Screen::TextTrace()) {
            if (drawn.size == 32 && drawn.height == 38) {
                last = drawn.text;
            }
        }
    });
    return last == text;
}

bool StoreScreen::ChooseAlbum(int album)
{
    if (!TapFooter(0) || !app.host.WaitFor([&] { return app.CurrentType() == FORM_TYPE_SELECT_MY_ALBUM; })) {
        return false;
    }
    if (album < 0) {
        return TapFooter(0);
    }
    const bool listed = app.host.WaitFor(
        [&] { return On<SelectMyAlbumForm>([](SelectMyAlbumForm& f) { return f.GetListView() != nullptr; }); });
    const Kwd::Graphics::Rectangle r =
        On<SelectMyAlbumForm>([](SelectMyAlbumForm& f) { return f.GetListView()->ScreenBounds(); });
    return listed && app.host.Tap(r.x + 200, r.y + 100 * (album + 1) + 50);
}

bool StoreScreen::LooksLike(const std::string& golden)
{
    const std::string shot = app.host.DeviceFolder() + "/" + golden;
    return app.host.Snapshot(shot) && kwdhost::MatchesGolden(shot, std::string(ORVANE_GOLDEN_DIR) + "/" + golden);
}
