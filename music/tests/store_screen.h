#pragma once

#include <functional>

#include <string>
#include <vector>

#include "app_harness.h"
#include "kwd/ui/controls/frame.h"
#include "music/form/form_manager.h"
#include "music_harness.h"

// A factory of a real screen for `FormManager::RegisterForm`.
template <typename Form>
BaseForm* MakeForm()
{
    return new Form();
}

// Orvane running against the service stand-in (which checks every signed call with
// oauthlib), with the reads and taps the store screens' tests share.
class StoreScreen {
public:
    explicit StoreScreen(const AppSetup& setup, const std::string& extraConfig = std::string());

    // A value read from the form on screen when it is a `Form`; the default value otherwise.
    template <typename Form, typename Read>
    auto On(Read read)
    {
        decltype(read(*static_cast<Form*>(nullptr))) value{};
        app.OnApp([&] {
            if (auto* form = dynamic_cast<Form*>(FormManager::ms_this->m_pFrame->GetCurrentForm())) {
                value = read(*form);
            }
        });
        return value;
    }
    bool TapControl(const Kwd::Ui::Control* control);
    // The id of the app's popup on screen; 0 when none is shown.
    int PopupId();
    std::string PopupText();
    // The popup's button at `index` (left to right), tapped.
    bool TapPopupButton(int index = 0);
    static std::string Text(const wchar_t* id);
    std::string TextOf(const std::string& id);
    // Whether a modal box with the text was shown after the one found last.
    bool BoxShown(const std::string& text);
    // The OK of the 440 x 340 box centred on the screen: its whole bottom row.
    bool TapBoxOk();
    // The footer's item at `item`, as the footer lays its items out.
    bool TapFooter(int item);
    // A parameter of a recorded request (its pairs of query and body); "(none)" when absent.
    static std::string Param(const nlohmann::json& request, const std::string& name);
    std::size_t Calls(const std::string& path) { return fixture.RequestsTo(path).size(); }
    std::size_t CallsWith(const std::string& path, const std::string& name, const std::string& value);
    // The "page" of each request to `path`, in order, each expected to carry `name` = `value`.
    std::vector<std::string> PagesAsked(const std::string& path, const std::string& name, const std::string& value);
    // A failed page: the network box shown, then after its five seconds the app on `back` with no
    // popup left.
    void ExpectNetworkBoxThenBack(FormType back);
    // The basket the screen `type` asks for as it starts fails at once, inside the start: the
    // service has no address, so no call can be made. The box comes over the started screen. With
    // `leave`, the app goes to `away` while the box waits (the screen is deleted) and the back key
    // closes the box: the app goes on there; otherwise the box's OK ends the app.
    void ExpectBasketFailureToldAfterStart(FormType type, FormType away, bool leave);
    // The signed calls the stand-in refused, with its reasons; empty when it verified all.
    std::string RefusedSignatures();
    bool AnyFileHolds(const std::string& text);
    bool LogHolds(const std::string& text);
    // What Python's xml.etree reads of each user album in the play-list file a next start reads
    // (the one beside it when a cut left only that one): `perAlbum` prints from the element `a`.
    std::string PlaylistFileHolds(const std::string& perAlbum);
    // The write steps of one save of the play lists, counted on a save that succeeds.
    long PlaylistSaveSteps();
    // `act` (a tap) with the `step`-th write step failing; true once the disk-full box it told is
    // answered.
    bool SaveFailureTold(long step, const std::function<bool()>& act);
    // Whether the player holds a change of its lists that no save has written yet.
    bool PlaylistUnsaved();
    // The track ids of user album `index`, each followed by a space.
    std::string UserAlbumTracks(int index);
    // The same of the user album named `name`, as the play-list file holds it.
    std::string UserAlbumOnDisk(const std::string& name);
    // On the app's thread: the basket B1 holding `items` tracks held0, held1...
    static void FillBasket(int items);
    // On the app's thread: the user albums "Mine" holding `mineTrack` and "Other" holding
    // `otherTracks` tracks o0, o1..., written.
    static void FillUserAlbums(const char* mineTrack, int otherTracks);
    // The screen as the golden shows it.
    bool LooksLike(const std::string& golden);
    // The phone of the pick screens: the header's buttons, the select-all row, the loading
    // picture, the count bar and the partner's bar, and `profile` added to device.ini.
    static AppSetup PickSetup(const std::string& profile = std::string());

    // The catalogue pick screen on top (`CataloguePickForm`): its list shown, its rows tapped (0
    // the select-all row), the rows ticked, its add item, the count bar's last text.
    bool ListShown();
    bool TapRows(const std::vector<int>& rows);
    std::vector<int> Ticked();
    bool AddEnabled();
    bool BarReads(const std::string& text);
    // Add tapped, then the user album at `album` (-1: cancel) on the choice screen.
    bool ChooseAlbum(int album);

    AppHarness app;
    MelvoraFixture fixture;

private:
    std::size_t boxesSeen_ = 0;
};
