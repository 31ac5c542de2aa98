#pragma once

#include <cstdint>

#include "kwd/base/object.h"
#include "kwd/ui/controls/list_item.h"

// The elements the basket album screen draws itself: the header row's texts and play symbol,
// and each track row's progress bar, play symbol and add-to-basket button.

using BasketAlbumPlayState = std::uint8_t;             // 0 not previewed, 1 playing, 2 paused
using BasketAlbumDetailTrackPlayState = std::uint8_t;  // the same for one track

class BasketAlbumDetailRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    void SetArtist(const Kwd::Base::String& artist) { m_strArtist = artist; }
    void SetPrice(const Kwd::Base::String& price) { m_strPrice = price; }
    void SetDate(const Kwd::Base::String& date) { m_strDate = date; }
    void SetLabel(const Kwd::Base::String& label) { m_strLabel = label; }
    // Not drawn: the basket button beside the texts shows it.
    void SetBasketEnable(bool enable) { m_bBasketEnable = enable; }
    bool GetBasketEnable() const { return m_bBasketEnable; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

private:
    Kwd::Base::String m_strArtist, m_strPrice, m_strDate, m_strLabel;
    bool m_bBasketEnable = false;
};

class BasketAlbumPlayRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    void SetState(BasketAlbumPlayState state) { m_state = state; }
    BasketAlbumPlayState GetState() const { return m_state; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

private:
    BasketAlbumPlayState m_state = 0;
};

class BasketAlbumDetailTrackRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    static constexpr int kBarX = 51;
    static constexpr int kBarWidth = 347;
    void SetPosition(int position) { m_iPosition = position; }
    void SetDuration(int duration) { m_iDuration = duration; }
    void SetBuffering(int buffering) { m_iBuffering = buffering; }
    void SetPlay(bool play) { m_bPlay = play; }
    bool GetPlay() const { return m_bPlay; }
    int GetPosition() const { return m_iPosition; }
    int GetDuration() const { return m_iDuration; }
    int GetBuffering() const { return m_iBuffering; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

private:
    int m_iPosition = 0;
    int m_iDuration = 0;
    int m_iBuffering = 0;
    bool m_bPlay = false;
};

class BasketAlbumDetailTrackPlayRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    void SetState(BasketAlbumDetailTrackPlayState state) { m_state = state; }
    BasketAlbumDetailTrackPlayState GetState() const { return m_state; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

private:
    BasketAlbumDetailTrackPlayState m_state = 0;
};

class BasketAlbumDetailTrackBasketRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    void SetEnable(bool enable) { m_bEnable = enable; }
    bool GetEnable() const { return m_bEnable; }
    void SetPrice(const Kwd::Base::String& price) { m_strPrice = price; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

private:
    bool m_bEnable = false;
    Kwd::Base::String m_strPrice;
};
