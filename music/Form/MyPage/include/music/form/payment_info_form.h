#pragma once

#include <vector>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/data/records.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"

// The user's payment cards (form 63): the active cards with the default one marked; a tap
// asks for another default; the footer adds a card or opens the removal. The cards are the
// data manager's and are fetched again on every visit.
class PaymentInfoForm : public BaseForm,
                        public Kwd::Ui::IActionEventListener,
                        public Kwd::Ui::Controls::IListViewItemProvider,
                        public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_ADD_CARD = 200, ACTION_REMOVE_MODE = 210 };
    enum Element { ELEMENT_ICON = 300, ELEMENT_TEXT = 310 };
    enum Popup { POPUP_LOADING = 1000 };

    PaymentInfoForm() = default;
    ~PaymentInfoForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    bool Construct() override { return ConstructScreen(); }
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    int GetItemCount() override { return static_cast<int>(m_cards.size()); }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    const std::vector<Card*>& GetCards() const { return m_cards; }

private:
    void OnCardsArrived();
    // The list remade with the marks of the cards' default flags.
    void ShowMarks();

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    // The data manager's records; none owned.
    std::vector<Card*> m_cards;
    FormListening m_listening{this, this};
};
