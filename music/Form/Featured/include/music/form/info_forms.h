#pragma once

#include "kwd/graphics/bitmap.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/text_box.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"

// A featured album's editorial text (form 35) under "STR_ALBUM_DETAILS", with the album screen's
// navigation, or only the back button when the basket's album screen opened it.
class AlbumInfoForm : public BaseForm, public Kwd::Ui::IActionEventListener {
public:
    enum Action {
        ACTION_PLAYER = 100,
        ACTION_BASKET = 110,
        ACTION_ADD_TO_MY_ALBUM = 200,
        ACTION_ADD_TO_BASKET = 210,
        ACTION_SEARCH = 220
    };

    bool Construct() override { return ConstructScreen(); }
    Kwd::result OnInitializing() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    const Kwd::Ui::Controls::TextBox* GetTextBox() const { return m_pTextBox; }

private:
    bool InitializeHeader(bool fromBasket);
    void InitializeFooter(bool fromBasket);

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Base::String m_albumId;
    Kwd::Ui::Controls::TextBox* m_pTextBox = nullptr;
};

// What is known of the track the player plays (form 34): a title panel with its cover, title and
// artist, and eight rows read from the file's tags.
class TrackInfoForm : public BaseForm,
                      public Kwd::Ui::IActionEventListener,
                      public Kwd::Ui::Controls::IListViewItemProvider,
                      public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int kRowCount = 8;
    enum Element { ELEMENT_CAPTION = 201, ELEMENT_VALUE = 202 };

    ~TrackInfoForm() override;
    bool Construct() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Kwd::Ui::Control&, int) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    bool CreateHeaderAndFooter();
    bool CreateListView();
    int GetItemCount() override { return kRowCount; }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int, int, Kwd::Ui::Controls::ListItemStatus) override
    {}
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    // The caption and value of row `index` from the playing track and its file's tags; false
    // when nothing plays or the file cannot be read (a track without a file on the phone).
    bool GetRow(int index, Kwd::Base::String& caption, Kwd::Base::String& value) const;
    // Hours, minutes and seconds as "hh:mm:ss".
    static Kwd::Base::String GetStringBySeconds(int seconds);

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pList; }
    const Kwd::Graphics::Bitmap* GetCover() const { return m_pCover; }

private:
    Kwd::Graphics::Bitmap* LocalCover(const MP3Info& track) const;

    Kwd::Ui::Controls::ListView* m_pList = nullptr;
    Kwd::Graphics::Bitmap* m_pTitleBackground = nullptr;
    Kwd::Graphics::Bitmap* m_pCover = nullptr;
    FormListening m_listening{this, nullptr};
};
