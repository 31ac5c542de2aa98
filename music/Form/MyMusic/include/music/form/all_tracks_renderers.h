#pragma once

#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/ui/controls/list_item.h"

// The elements of the library track rows: a track's album art with its play progress, a row's
// basket button with the price, and the album art alone.

class AllTracksRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    static constexpr int kBarX = 114;
    static constexpr int kBarWidth = 254;

    void SetAlbumBitmap(const Kwd::Graphics::Bitmap* bitmap) { m_pAlbumBitmap = bitmap; }
    void SetPosition(int position) { m_iPosition = position; }
    void SetDuration(int duration) { m_iDuration = duration; }
    void SetBuffering(int buffering) { m_iBuffering = buffering; }
    void SetPlay(bool play) { m_bPlay = play; }
    bool GetPlay() const { return m_bPlay; }
    void SetGroupIndex(int index) { m_iGroupIndex = index; }
    int GetGroupIndex() const { return m_iGroupIndex; }
    void SetItemIndex(int index) { m_iItemIndex = index; }
    int GetItemIndex() const { return m_iItemIndex; }
    int GetPosition() const { return m_iPosition; }
    int GetDuration() const { return m_iDuration; }
    int GetBuffering() const { return m_iBuffering; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

protected:
    // The album rows have no room kept for a letter index: their bar runs wider.
    int m_iBarWidth = kBarWidth;

private:
    const Kwd::Graphics::Bitmap* m_pAlbumBitmap = nullptr;
    int m_iPosition = 0;
    int m_iDuration = 0;
    int m_iBuffering = 0;
    int m_iGroupIndex = 0;
    int m_iItemIndex = 0;
    bool m_bPlay = false;
};

class AllTracksBasketRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    void SetEnable(bool enable) { m_bEnable = enable; }
    bool GetEnable() const { return m_bEnable; }
    void SetPrice(const Kwd::Base::String& price) { m_strPrice = price; }
    const Kwd::Base::String& GetPrice() const { return m_strPrice; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

protected:
    // The list's text colour unless a row kind sets its own.
    bool m_bWhitePrice = false;

private:
    bool m_bEnable = true;
    Kwd::Base::String m_strPrice;
};

// The recently played rows draw their track as the all-tracks rows do, and the price in white.
using RecentlyPlayedTracksRenderer = AllTracksRenderer;
class RecentlyPlayedBasketRenderer : public AllTracksBasketRenderer {
public:
    RecentlyPlayedBasketRenderer() { m_bWhitePrice = true; }
};

// A user album's rows: the bar over the whole text column, the price in white.
class MyAlbumTracksRenderer : public AllTracksRenderer {
public:
    static constexpr int kMyAlbumBarWidth = 284;
    MyAlbumTracksRenderer() { m_iBarWidth = kMyAlbumBarWidth; }
};
using MyAlbumBasketRenderer = RecentlyPlayedBasketRenderer;

class AllTracksImageRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    void SetAlbumBitmap(const Kwd::Graphics::Bitmap* bitmap) { m_pAlbumBitmap = bitmap; }
    void SetGroupIndex(int index) { m_iGroupIndex = index; }
    int GetGroupIndex() const { return m_iGroupIndex; }
    void SetItemIndex(int index) { m_iItemIndex = index; }
    int GetItemIndex() const { return m_iItemIndex; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

private:
    const Kwd::Graphics::Bitmap* m_pAlbumBitmap = nullptr;
    int m_iGroupIndex = 0;
    int m_iItemIndex = 0;
};

using MyAlbumTracksImageRenderer = AllTracksImageRenderer;
