#pragma once

#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "music/data/records.h"

// The elements the purchased screens draw themselves: an album's or a track's art with its
// download progress, and its download, stop, cancel or error icon. They read the data
// manager's records and the downloader's queue each time they draw, so a refreshed row shows
// the download as it is now.

// The download progress bar under a purchased row's texts, 284 pixels from x = 114.
namespace PurchasedProgressBar {
constexpr int kX = 114;
constexpr int kWidth = 284;
// The filled width at `percent`; 0 for none.
int FillWidth(int percent);
// False when one of its six pictures is missing (nothing is drawn then).
bool Draw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect, int percent);
}  // namespace PurchasedProgressBar

// The small art of a bought album from the network cache; the loading picture when the
// album's record or its art is missing.
Kwd::Graphics::Bitmap* PurchasedAlbumArt(const Kwd::Base::String& albumId);

class AlbumDetailsCustomElement : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    explicit AlbumDetailsCustomElement(const Kwd::Base::String& albumId) : m_strAlbumId(albumId) {}
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

private:
    Kwd::Base::String m_strAlbumId;
};

class DownloadIconCustomElement : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    explicit DownloadIconCustomElement(const Kwd::Base::String& albumId) : m_strAlbumId(albumId) {}
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;
    // The icon's picture id for the album now, or null when nothing is drawn.
    static const wchar_t* IconOf(const Kwd::Base::String& albumId, bool pressed);

private:
    Kwd::Base::String m_strAlbumId;
};

// The track record is the data manager's; the form drops its elements before the records go.
class TrackDetailsCustomElement : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    explicit TrackDetailsCustomElement(const PurchasedTrackInfo* track) : m_pTrack(track) {}
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;
    // The percentage of a transfer: 0 when the total is not above 0.
    static int Percent(long long received, long long total);

private:
    const PurchasedTrackInfo* m_pTrack;
};

class DownloadTrackIconCustomElement : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    explicit DownloadTrackIconCustomElement(const PurchasedTrackInfo* track) : m_pTrack(track) {}
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;
    // The icon and the overlay for the track now; null for none.
    struct Pictures {
        const wchar_t* icon;
        const wchar_t* overlay;
    };
    static Pictures PicturesOf(const PurchasedTrackInfo& track, bool pressed);

private:
    const PurchasedTrackInfo* m_pTrack;
};
