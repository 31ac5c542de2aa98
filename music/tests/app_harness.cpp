#include "app_harness.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "kwd/host/log_sink.h"
#include "kwdhost/app_work.h"
#include "kwd/graphics/canvas.h"
#include "kwd/media/image.h"
#include "music/app/orvane.h"
#include "music/form/form_manager.h"

using Kwd::Base::String;
namespace fs = std::filesystem;

namespace {

std::mutex formEventsLock;
std::vector<std::string> formEvents;

void Note(const std::string& line)
{
    std::lock_guard<std::mutex> hold(formEventsLock);
    formEvents.push_back(line);
}

// Orvane with a door for the test's work on its UI thread.
class TestOrvane : public Orvane {
public:
    static Kwd::App::Application* Make() { return new TestOrvane(); }
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override
    {
        if (!kwdhost::RunAppWork(id, args)) {
            Orvane::OnUserEventReceivedN(id, args);
        }
    }
};

HistoryFormData* RecordOf(FormType type)
{
    auto* record = new HistoryFormData();
    record->albumId = String(std::to_string(type).c_str());
    return record;
}

void NoteBack(FormType type, const HistoryFormData* data)
{
    Note("back " + std::to_string(type) + " from " + (data != nullptr ? data->albumId.ToUtf8() : "none"));
}

template <FormType Type>
BaseForm* MakeProbe()
{
    if constexpr (Type >= FORM_TYPE_FEATURED && Type <= FORM_TYPE_MY_PAGE) {
        return new ProbeTabForm(Type);
    } else {
        return new ProbeForm(Type);
    }
}

template <FormType... Types>
void RegisterProbes(std::integer_sequence<FormType, Types...>)
{
    (FormManager::RegisterForm(static_cast<FormType>(Types + 1), &MakeProbe<static_cast<FormType>(Types + 1)>), ...);
}

const char* kTabPictures[] = {
    "RES_COMMON_IMAGE_TAB_FEATURED_NORMAL",   "RES_COMMON_IMAGE_TAB_FEATURED_PRESS",
    "RES_COMMON_IMAGE_TAB_CATEGORIES_NORMAL", "RES_COMMON_IMAGE_TAB_CATEGORIES_PRESS",
    "RES_COMMON_IMAGE_TAB_MY_MUSIC_NORMAL",   "RES_COMMON_IMAGE_TAB_MY_MUSIC_PRESS",
    "RES_COMMON_IMAGE_TAB_MY_PAGE_NORMAL",    "RES_COMMON_IMAGE_TAB_MY_PAGE_PRESS",
};

const char* kNoticePieces[] = {
    "RES_NOTI_PANEL_LEFT_TOP",    "RES_NOTI_PANEL_TOP",    "RES_NOTI_PANEL_RIGHT_TOP",
    "RES_NOTI_PANEL_LEFT",        "RES_NOTI_PANEL_CENTER", "RES_NOTI_PANEL_RIGHT",
    "RES_NOTI_PANEL_LEFT_BOTTOM", "RES_NOTI_PANEL_BOTTOM", "RES_NOTI_PANEL_RIGHT_BOTTOM",
};

constexpr const char* kAppStrings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>"
    "<string name=\"STR_NO_SIM_CARD_MSG\">Insert a SIM card</string>"
    "<string name=\"STR_MASS_STORAGE_MODE_MSG\">The phone is in mass storage mode</string>"
    "<string name=\"STR_ORVANE_NOT_SUPPORTED\">Orvane is not offered here</string>"
    "<string name=\"STR_FEATURED_ABB\">Featured</string><string name=\"STR_GENRES_ABB\">Genres</string>"
    "<string name=\"STR_PLAYLISTS_ABB\">Playlists</string><string name=\"STR_MY_PAGE_ABB\">My page</string>"
    "<string name=\"STR_DISCLAIMER\">Disclaimer</string><string name=\"STR_AGREE\">Agree</string>"
    "<string name=\"STR_OK\">OK</string><string name=\"STR_CANCEL\">Cancel</string>"
    "<string name=\"STR_YES\">Yes</string><string name=\"STR_NO\">No</string>"
    "<string name=\"STR_CLOSE\">Close</string><string name=\"STR_CONTINUE\">Continue</string>"
    "<string name=\"STR_LOGIN\">Login</string>"
    "<string name=\"STR_LOADING\">Loading</string>"
    "<string name=\"STR_TOP_ALBUMS\">Top albums</string><string name=\"STR_TOP_TRACKS\">Top tracks</string>"
    "<string name=\"STR_FEATURED_ALBUM\">Featured albums</string>"
    "<string name=\"STR_SEARCHIN_MELVORA\">Search the store</string><string name=\"STR_SEARCH\">Search</string>"
    "<string name=\"STR_ADD_TO_PLAYLIST_ABB\">To playlist</string>"
    "<string name=\"STR_ADD_TO_BASKET_ABB\">To basket</string><string name=\"STR_ENTER_KEYWORD\">Enter a "
    "keyword</string>"
    "<string name=\"STR_ARTISTS\">Artists</string><string name=\"STR_ALBUMS\">Albums</string>"
    "<string name=\"STR_TRACKS\">Tracks</string><string name=\"STR_TOP_RESULTS\">Top results</string>"
    "<string name=\"STR_SIMILAR_RESULTS\">Similar results</string><string name=\"STR_NO_RESULT\">No result</string>"
    "<string name=\"STR_NO_MATCHES_FOR_SEARCH\">No matches for</string>"
    "<string name=\"STR_SUGGESTIONS\">Suggestions</string>"
    "<string name=\"STR_SUGGESTIONS_MSG_1\">Check the spelling</string>"
    "<string name=\"STR_SUGGESTIONS_MSG_2\">Try other words</string>"
    "<string name=\"STR_SUGGESTIONS_MSG_3\">Try fewer words</string>"
    "<string name=\"STR_SIGN_IN_MSG_ENTER_EMAIL\">Sign in msg enter email</string>"
    "<string name=\"STR_ENTER_PASSWD\">Enter passwd</string>"
    "<string name=\"STR_INCORRECT_EMAIL_PASSWD\">Incorrect email passwd</string>"
    "<string name=\"STR_TIME_SET_MSG\">Time set msg</string>"
    "<string name=\"STR_NETWORK_CONNECTION_ERROR_MSG\">Network connection error msg</string>"
    "<string name=\"STR_SIGN_IN_MSG_ERROR\">Sign in msg error</string>"
    "<string name=\"STR_MY_PAGE_BTN_SIGNIN\">Sign in</string>"
    "<string name=\"STR_SIGN_IN_EDIT_EMAIL\">Address</string>"
    "<string name=\"STR_SIGN_IN_EDIT_PASSWD\">Password</string>"
    "<string name=\"STR_REMEMBER_EMAIl_ADDRESS\">Remember me</string>"
    "<string name=\"STR_INVALID_INFO_OR_BASKETID_MSG\">Invalid info or basketid msg</string>"
    "<string name=\"STR_DOWNLOAD_MSG_DISK_FULL\">Download msg disk full</string>"
    "<string name=\"STR_APPLICATION_WILL_BE_CLOSED\">Application will be closed</string>"
    "<string name=\"STR_NETWORK_ERROR\">Network error</string>"
    "<string name=\"STR_MY_PAGE_BTN_SIGNUP\">My page btn signup</string>"
    "<string name=\"STR_MUSIC_CREATE_ALBUM\">Music create album</string>"
    "<string name=\"STR_TRACKS_NOT_ADDED_TO_BASKET\">%d could not be added</string>"
    "<string name=\"STR_DOWNLOAD_ERROR\">Download error</string><string name=\"STR_TRY_AGAIN\">Try again</string>"
    "<string name=\"STR_RECENT_PLAYED_TRACKS\">Recently played</string>"
    "<string name=\"STR_RECENT_PLAYED_TRACKS_DESCRIPTION\">%d tracks</string>"
    "<string name=\"STR_ALL_TRACKS\">All tracks</string><string name=\"STR_DOWNLOADED\">Downloaded</string>"
    "<string name=\"STR_MY_DEVICE\">My device</string><string name=\"STR_CREATE_PLAYLIST\">Create playlist</string>"
    "<string name=\"STR_SELECTION_DELETE_TITLE\">Delete</string>"
    "<string name=\"STR_MY_PAGE_MENU_PURCHASELIST\">Purchased</string><string name=\"STR_LIST_BY\">List by</string>"
    "<string name=\"STR_SIGN_UP_EDIT_CONFIRMPASSWD\">Sign up edit confirmpasswd</string>"
    "<string name=\"STR_SIGN_UP_CHK_AGREE\">Sign up chk agree</string>"
    "<string name=\"STR_SIGN_UP_CHK_TERMS\">Sign up chk terms</string>"
    "<string name=\"STR_SIGN_UP_MSG_ENTER_EMAIL\">Sign up msg enter email</string>"
    "<string name=\"STR_SIGN_UP_MSG_EMAIL_NOT_VALID\">Sign up msg email not valid</string>"
    "<string name=\"STR_SIGN_UP_MSG_PASSWD_NOT_MATCH\">Sign up msg passwd not match</string>"
    "<string name=\"STR_ENTER_AND_CONFIRM_PASSWORD\">Enter and confirm password</string>"
    "<string name=\"STR_SIGN_UP_MSG_AGREE_TERMS\">Sign up msg agree terms</string>"
    "<string name=\"STR_SIGN_UP_MSG_SUCCESS\">Sign up msg success</string>"
    "<string name=\"STR_EMAIL_ADDRESS_ALREADY_REGISTERED\">Email address already registered</string>"
    "<string name=\"STR_SIGN_UP_DESC\">One account buys, keeps and downloads your music. Type the address you read "
    "mail at and a password of your choice, twice, then accept the terms. We send nothing else to the address without "
    "asking you first.</string>"
    "<string name=\"STR_BASKET_HEADER\">Basket</string>"
    "<string name=\"STR_MY_PAGE_MENU_PURCHASELIST\">Purchased</string>"
    "<string name=\"STR_MY_PAGE_MENU_PAYMENT\">Payment cards</string>"
    "<string name=\"STR_MY_PAGE_MENU_HELP\">Help</string>"
    "<string name=\"STR_MY_PAGE_BTN_SIGNOUT\">Sign out</string>"
    "<string name=\"STR_N_ALBUMS\">%d albums</string><string name=\"STR_N_TRACKS\">%d tracks</string>"
    "<string name=\"STR_ALBUMS\">Albums</string><string name=\"STR_TRACKS\">Tracks</string>"
    "<string name=\"STR_BUY_ALL\">Buy all</string><string name=\"STR_REMOVE_ALL\">Remove all</string>"
    "<string name=\"STR_BUY_NOW\">Buy now</string><string name=\"STR_PAYMENT_BTN_REMOVEMODE\">Remove</string>"
    "<string name=\"STR_MUSIC_ALBUM_PRICE_TOTAL\">Total</string>"
    "<string name=\"STR_MUSIC_NO_TRACKS\">No tracks</string>"
    "<string name=\"STR_REMOVE_ALL_Q\">Remove all?</string>"
    "<string name=\"STR_PRE_ORDER_ONLY_MSG\">Pre-order only</string>"
    "<string name=\"STR_PRE_ORDER_MSG_ONE_ITEM_OR_BUY_NOW\">Pre-order one item</string>"
    "<string name=\"STR_BUY_1_ITEM_NOW\">Buy 1 item now</string><string name=\"STR_BUY_ITEMS_NOW\">Buy %d items "
    "now</string>"
    "<string name=\"STR_1_ALBUM\">1 album</string><string name=\"STR_1_TRACK\">1 track</string>"
    "<string name=\"STR_BASKET_MSG_PAY_CARD_CONFIRM\">Pay with %ls?</string>"
    "<string name=\"STR_REGISTER_CARD_FIRST\">Register a card first</string>"
    "<string name=\"STR_BASKET_MSG_PURCHASE_COMPLETE\">Purchase complete</string>"
    "<string name=\"STR_BASKET_MSG_PURCHASE_ERROR\">Purchase error</string>"
    "<string name=\"STR_FILE_NOT_FOUND\">File not found</string>"
    "<string name=\"STR_NETWORK_CONNECTION_ERROR\">Network connection error</string>"
    "<string name=\"STR_MAXIMUM_NUMBER_OF_TRACKS\">Maximum %d tracks</string>"
    "<string name=\"STR_ADDED_TO_BASKET\">Added to basket</string>"
    "<string name=\"STR_BASKET_MSG_BUY_NOW\">Buy this album now?</string>"
    "<string name=\"STR_LABEL\">Label</string><string name=\"STR_RELEASED_DATE\">Released</string>"
    "<string name=\"STR_ADDCARD_HEADER\">Add card</string>"
    "<string name=\"STR_NO_CARDS\">No cards</string>"
    "<string name=\"STR_ADD\">Add</string>"
    "<string name=\"STR_ADDCARD_CHK_DEFAULTCARD\">Make it my default card</string>"
    "<string name=\"STR_ADDCARD_CARD_NAME\">Card holder</string>"
    "<string name=\"STR_ADDCARD_CARD_TYPE\">Card type</string>"
    "<string name=\"STR_ADDCARD_CARD_NUMBER\">Card number</string>"
    "<string name=\"STR_ADDCARD_POSTCODE\">Post code</string>"
    "<string name=\"STR_ADDCARD_DATE_START\">Start date</string>"
    "<string name=\"STR_ADDCARD_DATE_EXPIRY\">Expiry date</string>"
    "<string name=\"STR_ADDCARD_NUM_VALIDATION\">Security code, the last three digits on the back of the card</string>"
    "<string name=\"STR_ADDCARD_NUM_ISSUE\">Issue number</string>"
    "<string name=\"STR_ADDCARD_SPECIFY_INCASE\">If your card has one</string>"
    "<string name=\"STR_ADDCARD_GUIDETEXT_CARDHOLDER\">Enter the card holder</string>"
    "<string name=\"STR_ADDCARD_MSG_ENTER_CARDTYPE\">Choose the card type</string>"
    "<string name=\"STR_ADDCARD_MSG_ENTER_CARDNUMBER\">Enter the card number</string>"
    "<string name=\"STR_ADDCARD_MSG_ENTER_POSTCODE\">Enter the post code</string>"
    "<string name=\"STR_ADDCARD_MSG_ENTER_EXPIRY_DATE\">Enter the expiry date</string>"
    "<string name=\"STR_ADDCARD_MSG_ENTER_VAL_NUM\">Enter the security code</string>"
    "<string name=\"STR_ADDED\">Added</string>"
    "<string name=\"STR_REQUEST_FAILED\">Request failed</string>"
    "<string name=\"STR_SELECT_ALL\">Select all</string>"
    "<string name=\"STR_NO_ITEMS_SELECTED\">No items selected</string>"
    "<string name=\"STR_1_ITEM_SELECTED\">1 item selected</string>"
    "<string name=\"STR_ITEM_SELECTED\">%d items selected</string>"
    "<string name=\"STR_REMOVED\">Removed</string>"
    "<string name=\"STR_CARDS_NOT_REMOVED\">%d could not be removed</string>"
    "<string name=\"STR_ALREADY\">is already there</string><string name=\"STR_SAME\">That name is taken</string>"
    "<string name=\"STR_TOOLTIP_ADD\">Added to %ls</string>"
    "<string name=\"STR_THIS_TRACK_HAS_BEEN_ALREADY_ADDED\">This track is already there</string>"
    "<string name=\"STR_1_TRACK_SELECTED\">1 track selected</string>"
    "<string name=\"STR_SELECTION_COUNT_TRACK\">%d tracks selected</string>"
    "<string name=\"STR_MUSIC_ALBUM_ADD_TRACKS\">Add tracks</string>"
    "<string name=\"STR_DONE\">Done</string><string name=\"STR_PLAYLISTS_ABB\">Albums</string>"
    "<string name=\"STR_ADD_TO_BASKET\">Add to basket</string>"
    "<string name=\"STR_ADD_TO_PLAYLIST\">Add to playlist</string>"
    "<string name=\"STR_NO_ALBUMS_SELECTED\">No albums selected</string>"
    "<string name=\"STR_1_ALBUM_SELECTED\">1 album selected</string>"
    "<string name=\"STR_ALBUMS_SELECTED\">%d albums selected</string>"
    "<string name=\"STR_ALBUMS_NOT_ADDED_TO_BASKET\">%d albums not added</string>"
    "<string name=\"STR_NO_ITEMS_SELECTED\">No items selected</string>"
    "<string name=\"STR_1_ITEM_SELECTED\">1 item selected</string>"
    "<string name=\"STR_ITEM_SELECTED\">%d items selected</string>"
    "<string name=\"STR_ITEMS_NOT_ADDED_TO_BASKET\">%d items not added</string>"
    "</resources>";

}  // namespace

std::vector<std::string> FormEvents()
{
    std::lock_guard<std::mutex> hold(formEventsLock);
    return formEvents;
}

bool ProbeForm::Construct()
{
    // Type 5 refuses, as a form whose construction fails.
    return type_ != 5 && !IsFailed(Form::Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR));
}
HistoryFormData* ProbeForm::CreateFormData() const { return type_ == 6 ? nullptr : RecordOf(type_); }
void ProbeForm::OnHistoryBack(const HistoryFormData* data) { NoteBack(type_, data); }
void ProbeForm::FinalInitializing() { Note("shown " + std::to_string(type_)); }

bool ProbeTabForm::Construct()
{
    return !IsFailed(Form::Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_FOOTER));
}
HistoryFormData* ProbeTabForm::CreateFormData() const { return RecordOf(type_); }
void ProbeTabForm::OnHistoryBack(const HistoryFormData* data) { NoteBack(type_, data); }
void ProbeTabForm::FinalInitializing()
{
    SetTabSelected(type_ - FORM_TYPE_FEATURED);
    Note("shown " + std::to_string(type_));
}

AppHarness::AppHarness(const AppSetup& setup) : host(setup.profile, "orvane")
{
    {
        std::lock_guard<std::mutex> hold(formEventsLock);
        formEvents.clear();
    }
    RegisterProbes(std::make_integer_sequence<FormType, 66>());
    Kwd::Host::SetLogSink([log = log_, lock = logLock_](const Kwd::Host::LogLine& line) {
        std::lock_guard<std::mutex> hold(*lock);
        log->push_back(line.text);
    });
    fs::create_directories(host.HostPath("/Res/String/values"));
    fs::create_directories(host.HostPath("/Res/Common"));
    std::ofstream(host.HostPath("/Res/String/values/strings.xml")) << kAppStrings;
    if (!setup.disclaimer.empty()) {
        std::ofstream(host.HostPath("/Res/String/disclaimer.xml")) << setup.disclaimer;
    }
    std::ofstream(host.HostPath("/Home/service.xml"))
        << "<?xml version=\"1.0\"?><Service><Country name=\"UK\" mcc=\"234\"><Code>GB</Code>"
           "<Help>http://help/gb</Help><Shop>7</Shop></Country></Service>";
    host.Call([] {
        Kwd::Media::Image codec;
        codec.Construct();
        // Plain squares: grey tabs, a dark notice frame, and ten processing frames whose shade
        // tells them apart.
        auto square = [&codec](int side, Kwd::Graphics::Color color, const char* path) {
            Kwd::Graphics::Bitmap picture;
            Kwd::Graphics::Canvas canvas;
            canvas.Construct(Kwd::Graphics::Rectangle(0, 0, side, side));
            canvas.FillRectangle(color, Kwd::Graphics::Rectangle(0, 0, side, side));
            picture.Construct(canvas, Kwd::Graphics::Rectangle(0, 0, side, side));
            codec.EncodeToFile(picture, Kwd::Media::IMG_FORMAT_PNG, String(path), true);
        };
        square(40, Kwd::Graphics::Color(128, 128, 128), "/Home/tab.png");
        square(12, Kwd::Graphics::Color(40, 40, 90), "/Home/notice.png");
        for (int i = 0; i < 10; ++i) {
            const std::string path = "/Home/ani" + std::to_string(i) + ".png";
            square(52, Kwd::Graphics::Color(25 * i, 200, 60), path.c_str());
        }
    });
    fs::copy_file(host.HostPath("/Home/tab.png"), host.HostPath("/Res/Common/tab.png"));
    fs::copy_file(host.HostPath("/Home/notice.png"), host.HostPath("/Res/Common/notice.png"));
    for (int i = 0; i < 10; ++i) {
        fs::copy_file(host.HostPath("/Home/ani" + std::to_string(i) + ".png"),
                      host.HostPath("/Res/Common/00_processing_ani_52x52_0" + std::to_string(i) + ".png"));
    }
    std::ofstream resources(host.HostPath("/Res/resource.xml"));
    resources << "<Resource><Common><Image>";
    for (const char* id : kTabPictures) {
        resources << "<" << id << ">/Res/Common/tab.png</" << id << ">";
    }
    for (const char* id : kNoticePieces) {
        resources << "<" << id << ">/Res/Common/notice.png</" << id << ">";
    }
    for (const std::string& id : setup.commonPictures) {
        resources << "<" << id << ">/Res/Common/tab.png</" << id << ">";
    }
    for (int i = 0; i < 10; ++i) {
        resources << "<RES_COMMON_IMAGE_PROCESSING_52_" << i << ">/Res/Common/00_processing_ani_52x52_0" << i
                  << ".png</RES_COMMON_IMAGE_PROCESSING_52_" << i << ">";
    }
    resources << "</Image></Common></Resource>";
    resources.close();
    if (setup.disclaimerAccepted) {
        const std::string registry = host.DeviceFolder() + "/apps/orvane/AppRegistry.ini";
        fs::create_directories(fs::path(registry).parent_path());
        std::ofstream(registry) << "[AppRegistry]\nREG_ORVANE_DISCLAIMER=i:1\n";
    }
    std::vector<std::string> arguments = {"orvane", "launch"};
    arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());
    app_ = std::thread([arguments] {
        Kwd::Base::Collection::ArrayList args;
        for (const std::string& argument : arguments) {
            args.Add(*new String(argument.c_str()));
        }
        Kwd::App::Application::Execute(TestOrvane::Make, &args, 1);
        args.RemoveAll(true);
    });
    host.WaitFor([] { return Kwd::Host::IsAppRunning(); });
}

AppHarness::~AppHarness()
{
    if (app_.joinable()) {
        Kwd::Host::RequestTerminate(false);
        app_.join();
    }
    Kwd::Host::SetLogSink(nullptr);
}

std::shared_ptr<std::atomic<bool>> AppHarness::Post(const std::function<void()>& work)
{
    return kwdhost::PostToApp(work);
}

void AppHarness::OnApp(kwdhost::CallableRef<void()> work, std::chrono::milliseconds cap)
{
    kwdhost::RunOnApp(host, work, cap);
}

bool AppHarness::Running() const { return Kwd::Host::IsAppRunning(); }

bool AppHarness::WaitForEnd()
{
    const bool ended = host.WaitFor([] { return !Kwd::Host::IsAppRunning(); });
    if (ended && app_.joinable()) {
        app_.join();
    }
    return ended;
}

FormType AppHarness::CurrentType()
{
    FormType type = 0;
    OnApp([&] { type = FormManager::ms_this->m_currentFormType; });
    return type;
}

std::vector<int> AppHarness::History()
{
    std::vector<int> types;
    OnApp([&] {
        for (int i = 0; i < FormManager::ms_this->GetHistoryCount(); ++i) {
            types.push_back(FormManager::ms_this->GetHistoryAt(i)->formType);
        }
    });
    return types;
}

void AppHarness::Open(FormType type, bool pushHistory)
{
    OnApp([&] { FormManager::ms_this->SetCurrentForm(type, pushHistory, false); });
    host.RunUntilIdle();
    OnApp([] {});
}

void AppHarness::Back()
{
    OnApp([] { FormManager::ms_this->HistoryBack(); });
    host.RunUntilIdle();
    OnApp([] {});
}

std::vector<std::string> AppHarness::LogLines()
{
    std::lock_guard<std::mutex> hold(*logLock_);
    return *log_;
}
