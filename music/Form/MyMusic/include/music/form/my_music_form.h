#pragma once

#include <cstdint>
#include <span>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/base_tab_form.h"
#include "music/form/form_listening.h"

// Which library a my-music row stands for.
enum MyMusicType : std::uint8_t {
    MY_MUSIC_TYPE_RECENT = 1,
    MY_MUSIC_TYPE_ALL_TRACKS = 2,
    MY_MUSIC_TYPE_MY_ALBUM = 3,
    MY_MUSIC_TYPE_DEVICE = 4,
    MY_MUSIC_TYPE_DOWNLOAD = 5,
};
// 1: the library has a track, and the play symbol is drawn over its icon.
using MyMusicPlayState = std::uint8_t;

// The icon at the left of a my-music row, with the play symbol over it when it can play.
class MyMusicPlayRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    void SetPlayState(MyMusicPlayState state) { m_playState = state; }
    MyMusicPlayState GetPlayState() const { return m_playState; }
    void SetMusicType(MyMusicType type) { m_musicType = type; }
    MyMusicType GetMusicType() const { return m_musicType; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;
    static const wchar_t* IconOf(MyMusicType type);

private:
    MyMusicPlayState m_playState = 0;
    MyMusicType m_musicType = MY_MUSIC_TYPE_RECENT;
};

// The my-music tab (form 3): recently played, all tracks, the my-albums newest first, the
// downloaded tracks and the device's music; a row opens its library, its icon plays it.
class MyMusicForm : public BaseTabForm,
                    public Kwd::Ui::Controls::IListViewItemProvider,
                    public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_BASKET = 110, ACTION_CREATE = 200, ACTION_DELETE = 210 };
    enum Element {
        ELEMENT_RECENT_ICON = 301,
        ELEMENT_MY_ALBUM_ICON = 302,
        ELEMENT_DEVICE_ICON = 303,
        ELEMENT_ALL_TRACKS_ICON = 304,
        ELEMENT_DOWNLOAD_ICON = 305,
        ELEMENT_TITLE = 310,
        ELEMENT_DESCRIPTION = 320,
    };
    static constexpr int kTabIndex = 2;
    static constexpr int kRowHeight = 100;
    static constexpr int kDescriptionLimit = 256;

    MyMusicForm() = default;
    ~MyMusicForm() override;

    bool Construct() override { return ConstructScreen(); }
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;

    // Every picture of the player screen asked for once, so that it opens at once.
    static bool LoadPlayerBitmap();
    static std::span<const wchar_t* const> PlayerPictures();

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    // The library of a row and, for a my-album row, its album number.
    static MyMusicType TypeOfRow(int row, int albums, int& album);

private:
    void CreateButtons();
    // False when the library is empty (nothing is played then).
    bool Play(MyMusicType type, int album);
    void Open(MyMusicType type, int album);
    Kwd::Base::String Description(MyMusicType type, int album, MyMusicPlayState& playState) const;

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    FormListening m_listening{nullptr, this};
};
