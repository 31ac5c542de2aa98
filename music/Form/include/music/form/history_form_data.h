#pragma once

#include <array>
#include <cstdint>

#include "kwd/base/collection/templates.h"
#include "kwd/base/string.h"

// The form kinds 1 to 68 (1 to 4 the tab forms).
using FormType = std::uint8_t;
enum : FormType {
    FORM_TYPE_NONE = 0,
    FORM_TYPE_FEATURED = 1,
    FORM_TYPE_GENRES = 2,
    FORM_TYPE_MY_MUSIC = 3,
    FORM_TYPE_MY_PAGE = 4,
    FORM_TYPE_SEARCH = 17,
    FORM_TYPE_ARTIST_DETAIL = 28,
    FORM_TYPE_ALBUM_INFO = 35,
    FORM_TYPE_PLAYER = 36,
    FORM_TYPE_ALL_TRACKS = 37,
    FORM_TYPE_ALL_TRACKS_TO_BASKET = 38,
    FORM_TYPE_RECENTLY_PLAYED_TRACKS = 40,
    FORM_TYPE_SELECT_MY_ALBUM = 41,
    FORM_TYPE_CREATE_MY_ALBUM = 42,
    FORM_TYPE_EDIT_MY_ALBUM = 43,
    FORM_TYPE_DELETE_MY_ALBUM = 44,
    FORM_TYPE_MY_ALBUM = 46,
    FORM_TYPE_MY_ALBUM_TO_BASKET = 47,
    FORM_TYPE_DELETE_MY_ALBUM_TRACKS = 49,
    FORM_TYPE_ADD_TRACK_GENRES = 51,
    FORM_TYPE_ADD_TRACK_GENRE_ALBUMS = 52,
    FORM_TYPE_ADD_TRACK_TO_MY_ALBUM = 53,
    FORM_TYPE_MY_DEVICE = 54,
    FORM_TYPE_DOWNLOADED = 55,
    FORM_TYPE_SIGN_IN = 56,
    FORM_TYPE_SIGN_UP = 57,
    FORM_TYPE_BASKET_LIST = 59,
    FORM_TYPE_BASKET_ALBUM_DETAIL = 60,
    FORM_TYPE_PURCHASED_LIST = 61,
    FORM_TYPE_PURCHASED_ALBUM_DETAILS = 62,
    FORM_TYPE_PAYMENT_INFO = 63,
    FORM_TYPE_ADD_CARD = 64,
    FORM_TYPE_CARD_TYPE = 65,
    FORM_TYPE_REMOVE_CARD = 66,
    FORM_TYPE_DISCLAIMER = 67,
    FORM_TYPE_DUMMY = 68,
};

// The rows a pick form leaves ticked in its history record.
class IndexList {
public:
    IndexList() { m_list.Construct(10); }
    virtual ~IndexList() { m_list.RemoveAll(); }
    // -1 outside the list.
    int GetAt(int i) const;

    Kwd::Base::Collection::ArrayListT<int> m_list;
};

// What a form leaves on the history stack to be restored when it is returned to.
struct HistoryFormData : Kwd::Base::Object {
    FormType formType = 0;
    Kwd::Base::String albumId;
    Kwd::Base::String trackId;
    Kwd::Base::String artistId;
    Kwd::Base::String artistName;
    std::uint8_t genre = 0;
    Kwd::Base::String searchText;
    std::uint8_t searchKind = 0;
    bool reserved = false;
    IndexList checkedIndexes1;
    IndexList checkedIndexes2;
    int cardOption = 1;
    std::array<Kwd::Base::String, 9> cardTexts;
};
