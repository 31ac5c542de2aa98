#include "kwd/content/content.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <vector>

#include "kwd/base/collection/array_list.h"
#include "kwd/host/device.h"
#include "kwd/media/image.h"
#include "media/audio_file.h"

namespace Kwd::Content {

namespace {

// The roots the device's media scanner walks.
constexpr const char* kMediaRoots[] = {"/Media", "/Storagecard"};

struct Found {
    std::string path;
    Internal::AudioFacts facts;
};

bool HasAudioName(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    return extension == ".mp3";
}

std::vector<Found> Scan()
{
    std::vector<Found> found;
    for (const char* root : kMediaRoots) {
        Host::ResolvedPath resolved;
        if (IsFailed(Host::Device::Resolve(Base::String(root), false, resolved))) {
            continue;
        }
        std::error_code error;
        std::filesystem::recursive_directory_iterator walk(resolved.host, error);
        for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
            if (!walk->is_regular_file(error) || walk->is_symlink(error) || !HasAudioName(walk->path())) {
                continue;
            }
            std::string platformPath =
                std::string(root) + "/" + std::filesystem::relative(walk->path(), resolved.host, error).string();
            Found item{platformPath, {}};
            if (!IsFailed(Internal::ReadAudioFile(Base::String(platformPath.c_str()), item.facts))) {
                found.push_back(std::move(item));
            }
        }
    }
    return found;
}

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The sort key of a column; false for a column that is none.
bool SortKey(const std::string& column, const Found& f, std::tuple<std::string, long>& key)
{
    if (column == "Title") {
        key = {f.facts.title, 0};
    } else if (column == "Artist") {
        key = {f.facts.artist, 0};
    } else if (column == "Album") {
        key = {f.facts.album, 0};
    } else if (column == "ContentFileName") {
        key = {FileName(f.path), 0};
    } else if (column == "Duration") {
        key = {std::string(), f.facts.durationMs};
    } else {
        return false;
    }
    return true;
}

Base::Collection::IList* Fail(result r)
{
    SetLastResult(r);
    return nullptr;
}

}  // namespace

Graphics::Bitmap* AudioMetadata::GetThumbnailN() const
{
    if (albumArt_.empty()) {
        SetLastResult(Kwd::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    Base::ByteBuffer bytes;
    bytes.Construct(static_cast<int>(albumArt_.size()));
    bytes.SetArray(reinterpret_cast<const byte*>(albumArt_.data()), 0, static_cast<int>(albumArt_.size()));
    bytes.Flip();
    Media::Image image;
    image.Construct();
    return image.DecodeN(bytes, Media::IMG_FORMAT_NONE, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
}

AudioMetadata* ContentManagerUtil::GetAudioMetaN(const Base::String& contentPath)
{
    Internal::AudioFacts facts;
    if (result r = Internal::ReadAudioFile(contentPath, facts); IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    auto* meta = new AudioMetadata();
    meta->title_ = Base::String(facts.title.c_str());
    meta->artist_ = Base::String(facts.artist.c_str());
    meta->album_ = Base::String(facts.album.c_str());
    meta->genre_ = Base::String(facts.genre.c_str());
    meta->comment_ = Base::String(facts.comment.c_str());
    meta->year_ = facts.year;
    meta->track_ = facts.trackNumber;
    meta->duration_ = facts.durationMs;
    meta->bitrate_ = facts.bitrateKbps * 1000;
    meta->frequency_ = facts.sampleRate;
    meta->channels_ = facts.channels;
    meta->albumArt_ = std::move(facts.albumArt);
    SetLastResult(E_SUCCESS);
    return meta;
}

result ContentSearch::Construct(ContentType type)
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if (type != CONTENT_TYPE_AUDIO) {
        return Kwd::E_UNSUPPORTED_OPERATION;
    }
    constructed_ = true;
    return E_SUCCESS;
}

Base::Collection::IList* ContentSearch::SearchN(int page, int countPerPage, int& totalPage, int& totalCount,
                                                const Base::String& whereExpr, const Base::String& sortColumn,
                                                SortOrder sortOrder) const
{
    if (!constructed_) {
        return Fail(Kwd::E_INVALID_STATE);
    }
    std::string column = sortColumn.IsEmpty() ? std::string("Title") : sortColumn.ToUtf8();
    std::tuple<std::string, long> probe;
    if (page < 1 || countPerPage < 1 || !SortKey(column, Found{}, probe) ||
        (sortOrder != SORT_ORDER_NONE && sortOrder != SORT_ORDER_ASCENDING && sortOrder != SORT_ORDER_DESCENDING)) {
        return Fail(Kwd::E_INVALID_ARG);
    }
    if (!whereExpr.IsEmpty()) {
        return Fail(Kwd::E_UNSUPPORTED_OPERATION);
    }
    std::vector<Found> found = Scan();
    auto keyOf = [&](const Found& f) {
        std::tuple<std::string, long> key;
        SortKey(column, f, key);
        return key;
    };
    // Ties keep the order of their paths, whichever way the column sorts.
    std::sort(found.begin(), found.end(), [&](const Found& a, const Found& b) {
        auto ka = keyOf(a);
        auto kb = keyOf(b);
        if (ka != kb) {
            return sortOrder == SORT_ORDER_DESCENDING ? kb < ka : ka < kb;
        }
        return a.path < b.path;
    });
    totalCount = static_cast<int>(found.size());
    totalPage = (totalCount + countPerPage - 1) / countPerPage;
    auto* results = new Base::Collection::ArrayList();
    long long first = static_cast<long long>(page - 1) * countPerPage;
    for (long long i = first; i < totalCount && i < first + countPerPage; ++i) {
        const std::string& path = found[static_cast<std::size_t>(i)].path;
        results->Add(new ContentSearchResult(new ContentInfo(CONTENT_TYPE_AUDIO, Base::String(path.c_str()))));
    }
    SetLastResult(E_SUCCESS);
    return results;
}

}  // namespace Kwd::Content
