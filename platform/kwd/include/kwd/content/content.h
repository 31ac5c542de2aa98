#pragma once

#include <string>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"

namespace Kwd::Content {

enum ContentType {
    CONTENT_TYPE_UNKNOWN = 0,
    CONTENT_TYPE_IMAGE = 1,
    CONTENT_TYPE_AUDIO = 2,
    CONTENT_TYPE_VIDEO = 3,
};

enum SortOrder {
    SORT_ORDER_NONE = 0,  // as ascending
    SORT_ORDER_ASCENDING = 1,
    SORT_ORDER_DESCENDING = 2,
};

// A file of the device's content.
class ContentInfo : public Base::Object {
public:
    ContentInfo(ContentType type, const Base::String& path) : type_(type), path_(path) {}
    ContentType GetContentType() const { return type_; }
    Base::String GetContentPath() const { return path_; }

private:
    ContentType type_;
    Base::String path_;
};

// What an audio file's tags and frames say. Strings are empty and numbers 0 where the file
// says nothing.
class AudioMetadata : public Base::Object {
public:
    Base::String GetTitle() const { return title_; }
    Base::String GetArtist() const { return artist_; }
    Base::String GetAlbumName() const { return album_; }
    Base::String GetGenre() const { return genre_; }
    Base::String GetComment() const { return comment_; }
    int GetYearInfo() const { return year_; }
    int GetTrackInfo() const { return track_; }
    // In milliseconds.
    long GetDuration() const { return duration_; }
    // In bits per second.
    int GetBitrate() const { return bitrate_; }
    int GetFrequency() const { return frequency_; }
    int GetChannelCount() const { return channels_; }
    // The album art decoded, null (last result E_OBJ_NOT_FOUND) when the file has none.
    Graphics::Bitmap* GetThumbnailN() const;

private:
    friend class ContentManagerUtil;
    Base::String title_, artist_, album_, genre_, comment_;
    int year_ = 0, track_ = 0, bitrate_ = 0, frequency_ = 0, channels_ = 0;
    long duration_ = 0;
    std::string albumArt_;
};

class ContentManagerUtil {
public:
    // A new record the caller deletes; null with the last result E_FILE_NOT_FOUND for a
    // missing file, E_UNSUPPORTED_FORMAT for one that is no MP3, E_ILLEGAL_ACCESS for a path
    // out of its root.
    static AudioMetadata* GetAudioMetaN(const Base::String& contentPath);
};

class ContentSearchResult : public Base::Object {
public:
    explicit ContentSearchResult(ContentInfo* info) : info_(info) {}
    ~ContentSearchResult() override { delete info_; }
    ContentSearchResult(const ContentSearchResult&) = delete;
    ContentSearchResult& operator=(const ContentSearchResult&) = delete;
    ContentType GetContentType() const { return info_->GetContentType(); }
    // Owned by the result.
    ContentInfo* GetContentInfo() const { return info_; }

private:
    ContentInfo* info_;
};

// Finds the device's audio content: every MP3 under /Media and /Storagecard (links are not
// followed), read anew at each search.
class ContentSearch : public Base::Object {
public:
    // E_UNSUPPORTED_OPERATION for any type but audio; E_INVALID_STATE when constructed before.
    result Construct(ContentType type);
    // Page `page` (from 1) of `countPerPage` results sorted by "Title", "Artist", "Album",
    // "ContentFileName" or "Duration" (ties by path), as a list of ContentSearchResult the
    // caller deletes with its items; a page past the end is empty. Null with the last result
    // E_INVALID_ARG for a page or count below 1 or another sort column, E_UNSUPPORTED_OPERATION
    // for a condition (only the empty one is taken), E_INVALID_STATE before Construct.
    Base::Collection::IList* SearchN(int page, int countPerPage, int& totalPage, int& totalCount,
                                     const Base::String& whereExpr, const Base::String& sortColumn,
                                     SortOrder sortOrder) const;

private:
    bool constructed_ = false;
};

}  // namespace Kwd::Content
