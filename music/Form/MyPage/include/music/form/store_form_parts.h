#pragma once

#include <memory>
#include <span>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_item.h"
#include "music/control/simple_popup.h"
#include "music/data/records.h"
#include "music/player/music_player.h"
#include "music/request/request_data.h"

class BaseForm;

// What the basket and album screens share: their popups and boxes, the preview
// record of a catalogue track, the messages of the purchase road, and the one-shot play timer.
namespace StoreFormParts {

constexpr int kProgressPopup = 1000;

// Footer items in order, each an action and the text of its id.
struct FooterEntry {
    int action;
    const wchar_t* textId;
};
void AddFooterItems(Kwd::Ui::Controls::Footer& footer, std::span<const FooterEntry> items);
// An app popup without a title.
void ShowPopup(Kwd::Ui::Controls::Form* form, IPopupEventListener* listener, int id, const Kwd::Base::String& text,
               PopupType type);
// "STR_LOADING" in the progress popup.
void ShowProgress(Kwd::Ui::Controls::Form* form, IPopupEventListener* listener, int id = kProgressPopup);
// Only the progress popup: a reply that fails meanwhile must not take away a question.
void CloseProgress(int id = kProgressPopup);
// A modal box without a title; `timeoutMs` 0 gives it an OK button and no time-out.
void ShowBox(const Kwd::Base::String& text, int timeoutMs);
Kwd::Graphics::Bitmap* Picture(const wchar_t* id);
// The partner's bar below a store list, at (0, 582, 480, 32) of the client area, when its picture
// is there; E_SUCCESS for the form's OnDraw.
Kwd::result DrawPartnerBar(Kwd::Ui::Controls::Form& form);

// Year, month and day of a release date from its characters 0-3, 5-6 and 8-9; a part that is
// missing or not a number is 0.
void ReleaseDay(const Kwd::Base::String& date, int& year, int& month, int& day);
StreamingMp3AddInfo PreviewInfoOf(const Track& track);
// The text id told when a clip cannot be played.
const wchar_t* PreviewErrorTextId(Kwd::result r);
// The purchase error, with the network line first when the connection went.
Kwd::Base::String PurchaseErrorText(RequestError error);
// A card as the store shows it: its type name, then its last four digits in brackets.
Kwd::Base::String CardName(const Card& card);
// The card confirmation: its type and last four digits.
Kwd::Base::String CardConfirmText(const Card& card, int limit);
// A card's row of 100: the card icon at the left (`iconElement`, when it loads) and its name.
Kwd::Ui::Controls::CustomItem* CardRow(const Card& card, int width, Kwd::Ui::Controls::ListAnnexStyle annex,
                                       int iconElement, int textElement);

// The header's player button following the basic player: gone when it stops, back when it
// plays.
void FollowPlayerButton(Kwd::Ui::Controls::Header* header, MusicPlayerType type, MusicPlayerState state, int actionId);
// Whether the header shows the player button: the basic player is not stopped.
bool PlayerButtonWanted();
// The player button at the header's left, with `actionId`; false when its icon cannot be had.
bool SetPlayerButton(Kwd::Ui::Controls::Header& header, int actionId);
// The form manager's tooltip shown once on the form's notice, then forgotten.
void ShowTooltip(BaseForm& form);

// The 500 ms one-shot timer of a previewed clip's progress; at most one runs.
class PlayTimer {
public:
    void Start(Kwd::Base::Runtime::ITimerEventListener& listener, int milliseconds);
    void Stop();
    bool Running() const { return timer_ != nullptr; }
    bool Is(const Kwd::Base::Runtime::Timer& timer) const { return timer_.get() == &timer; }

private:
    std::unique_ptr<Kwd::Base::Runtime::Timer> timer_;
};

}  // namespace StoreFormParts
