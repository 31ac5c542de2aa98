#pragma once

#include <cstdint>

#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"
#include "music/form/no_search_string_panel.h"
#include "music/form/search_results.h"

// The store's search screen (form 17): a keyword searched in one of three scopes, the matches in
// two groups (the exact ones on top), a result opening its album or artist, the footer leading to
// the pick forms of albums and tracks. Results stay in the data manager per keyword and scope.
class SearchForm : public BaseForm,
                   public Kwd::Ui::IActionEventListener,
                   public Kwd::Ui::ITextEventListener,
                   public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                   public Kwd::Ui::Controls::IGroupedListViewItemProvider,
                   public Kwd::Ui::Controls::ISearchBarEventListener,
                   public Kwd::Ui::IKeypadEventListener {
public:
    enum Action {
        ACTION_ADD_TO_PLAYLIST = 100,
        ACTION_ADD_TO_BASKET = 110,
        ACTION_CANCEL = 150,
        ACTION_ALBUMS = 200,
        ACTION_ARTISTS = 201,
        ACTION_TRACKS = 202
    };
    enum Element { ELEMENT_TEXT = 300, ELEMENT_ARTIST = 310, ELEMENT_PICTURE = 320, ELEMENT_SCOPE_ICON = 340 };
    static constexpr int kLoadingPopup = 1000;
    static constexpr int kKeywordLimit = 30;
    static constexpr int kBarHeight = 72;
    static constexpr int kListTop = 144;

    bool Construct() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}

    // The search step: true when it sent a request.
    bool RequestSearchData();
    void GenerateList();
    void ShowNoSearchResult();
    void SetCurrentTab();
    void SetCurrentFooter();
    void RequestImage();
    // True when the basket is ready; otherwise starts getting it.
    bool CheckBasketLoading();

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Kwd::Ui::Control&) override {}
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void OnKeypadWillOpen(Kwd::Ui::Control& source) override;
    void OnKeypadOpened(Kwd::Ui::Control&) override {}
    void OnKeypadClosed(Kwd::Ui::Control& source) override;
    void OnKeypadActionPerformed(Kwd::Ui::Control& source, Kwd::Ui::KeypadAction keypadAction) override;
    void OnSearchBarModeChanged(Kwd::Ui::Controls::SearchBar& source, Kwd::Ui::Controls::SearchBarMode mode) override;
    void OnTouchPressed(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& point,
                        const Kwd::Ui::TouchEventInfo& info) override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus status) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    int GetGroupCount() override { return m_groups.Empty() ? 0 : 2; }
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int) override;

    std::uint8_t GetScope() const { return m_scope; }
    const SearchResults::Groups& GetGroups() const { return m_groups; }
    Kwd::Ui::Controls::SearchBar* GetSearchBar() const { return m_pSearchBar; }
    Kwd::Ui::Controls::GroupedListView* GetResultList() const { return m_pResultList; }
    NoSearchStringPanel* GetNoResultPanel() const { return m_pNoResultPanel; }
    Kwd::Ui::Controls::Button* GetScopeButton(std::uint8_t scope) const;

private:
    bool AddSearchBar(int width);
    bool AddScopeButtons(int width);
    bool AddResultArea(int width, int height);
    bool InitializeFooter();
    void ChooseEntryMode();
    void LayOutBar(int width);
    // The list area's height below the buttons, with or without the footer.
    int AreaHeight() const;
    void FitNoResultPanel(int width, int height);
    void ToNormalMode();
    // The search of the launch arguments or of a history record: the scope and keyword given.
    void SearchFor(std::uint8_t scope, const Kwd::Base::String& keyword);
    void SetKeyword(const Kwd::Base::String& keyword);
    void ShowProgress();
    bool InInputMode() const;

    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    std::uint8_t m_scope = SEARCH_SCOPE_ALBUMS;
    // The two groups as positions in the data manager's results of the scope.
    SearchResults::Groups m_groups;
    Kwd::Ui::Controls::SearchBar* m_pSearchBar = nullptr;
    Kwd::Ui::Controls::GroupedListView* m_pResultList = nullptr;
    Kwd::Ui::Controls::Button* m_pArtistsButton = nullptr;
    Kwd::Ui::Controls::Button* m_pAlbumsButton = nullptr;
    Kwd::Ui::Controls::Button* m_pTracksButton = nullptr;
    Kwd::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    NoSearchStringPanel* m_pNoResultPanel = nullptr;
    Kwd::Base::String m_lastSearchText;
    FormListening m_listening{this, nullptr};
};
