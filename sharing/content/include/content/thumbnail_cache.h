#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/http_post.h"
#include "content/user_events.h"
#include "kwd/graphics/bitmap.h"

namespace Vexel {

// The contents' thumbnails: decoded ones kept in memory, downloads of missing ones (one per
// content at a time) and the contents whose download failed, which are not asked again. A
// downloaded picture is fitted to 456 x 300 and written whole as "<folder><id>.thumb" and
// "<folder><id>.jpg", or not at all.
class ThumbnailCache {
public:
    static constexpr int kFitWidth = 456;
    static constexpr int kFitHeight = 300;
    // Above this many decoded thumbnails, ones not in use go until kKeptDecoded remain.
    static constexpr int kMaxDecoded = 40;
    static constexpr int kKeptDecoded = 32;
    // The kind that asks for the picture file rather than the thumbnail.
    static constexpr int kPictureKind = 8;

    ThumbnailCache() = default;
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    void SetUserEventSink(UserEventSink sink) { sink_ = std::move(sink); }

    // True when the picture is there already; otherwise starts its download (7404 or 7999
    // with `tag` follow) and answers false.
    bool Load(const Kwd::Base::String& contentId, const Kwd::Base::String& folder, const Kwd::Base::String& url,
              int kind, int tag, bool force);
    bool Lookup(const Kwd::Base::String& contentId, Kwd::Graphics::Bitmap*& bitmap, bool& failed) const;
    void CancelAll();
    void CancelLoad(const Kwd::Base::String& contentId);

    int DecodedCount() const { return static_cast<int>(decoded_.size()); }
    bool IsLoading(const Kwd::Base::String& contentId) const { return loads_.count(contentId.ToUtf8()) != 0; }

    // The largest size of a width x height picture that fits 456 x 300, never enlarged.
    static Kwd::Graphics::Dimension FittedSize(int width, int height);

private:
    struct Decoded {
        std::unique_ptr<Kwd::Graphics::Bitmap> bitmap;
        bool inUse = false;
        std::uint64_t lastUse = 0;
    };
    struct Download {
        std::unique_ptr<HttpPost> get;
        Kwd::Base::String folder;
        int tag = 0;
    };

    bool FromLocalFile(const std::string& id, const Kwd::Base::String& folder);
    void Keep(const std::string& id, std::unique_ptr<Kwd::Graphics::Bitmap> bitmap);
    void Trim();
    void Finished(const std::string& id, const HttpReply& reply);
    void Post(RequestId id, int tag) const;

    UserEventSink sink_;
    std::map<std::string, Decoded> decoded_;
    std::map<std::string, Download> loads_;
    // Downloads whose answer came, freed on the next call (never inside their own callback).
    std::vector<std::unique_ptr<HttpPost>> finished_;
    std::set<std::string> failed_;
    std::uint64_t uses_ = 0;
};

// The bytes of a picture (JPEG, PNG or GIF) fitted to 456 x 300; null for anything else.
std::unique_ptr<Kwd::Graphics::Bitmap> DecodeFittedThumbnail(const std::string& bytes);

// Writes `bitmap` as a JPEG at `path` whole: under a temporary name first, then moved.
Kwd::result WriteJpegWhole(const Kwd::Graphics::Bitmap& bitmap, const Kwd::Base::String& path);

}  // namespace Vexel
