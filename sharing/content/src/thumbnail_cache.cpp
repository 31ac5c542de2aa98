#include "content/thumbnail_cache.h"

#include <algorithm>

#include "content/content_id.h"
#include "content/whole_file.h"
#include "kwd/base/byte_buffer.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "kwd/media/image.h"

namespace Vexel {

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Media::Image;
using Kwd::Media::ImageFormat;

namespace {

String FileOf(const String& folder, const std::string& id, const char* extension)
{
    return String((folder.ToUtf8() + id + extension).c_str());
}

ImageFormat FormatOf(const std::string& bytes)
{
    if (bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) {
        return Kwd::Media::IMG_FORMAT_JPG;
    }
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0) {
        return Kwd::Media::IMG_FORMAT_PNG;
    }
    if (bytes.compare(0, 4, "GIF8") == 0) {
        return Kwd::Media::IMG_FORMAT_GIF;
    }
    return Kwd::Media::IMG_FORMAT_NONE;
}

}  // namespace

Kwd::Graphics::Dimension ThumbnailCache::FittedSize(int width, int height)
{
    if (width <= kFitWidth && height <= kFitHeight) {
        return {width, height};
    }
    // Whichever side is tighter sets the scale; the other is rounded, never to zero.
    if (static_cast<long long>(width) * kFitHeight >= static_cast<long long>(height) * kFitWidth) {
        return {kFitWidth,
                std::max(1, static_cast<int>((static_cast<long long>(height) * kFitWidth + width / 2) / width))};
    }
    return {std::max(1, static_cast<int>((static_cast<long long>(width) * kFitHeight + height / 2) / height)),
            kFitHeight};
}

std::unique_ptr<Bitmap> DecodeFittedThumbnail(const std::string& bytes)
{
    const ImageFormat format = FormatOf(bytes);
    if (format == Kwd::Media::IMG_FORMAT_NONE) {
        return nullptr;
    }
    Kwd::Base::ByteBuffer buffer;
    const int size = static_cast<int>(bytes.size());
    if (IsFailed(buffer.Construct(reinterpret_cast<const Kwd::byte*>(bytes.data()), 0, size, size))) {
        return nullptr;
    }
    Image image;
    image.Construct();
    std::unique_ptr<Bitmap> whole(image.DecodeN(buffer, format, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!whole) {
        return nullptr;
    }
    const auto fitted = ThumbnailCache::FittedSize(whole->GetWidth(), whole->GetHeight());
    if (fitted.width == whole->GetWidth() && fitted.height == whole->GetHeight()) {
        return whole;
    }
    return std::unique_ptr<Bitmap>(
        image.DecodeN(buffer, format, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, fitted.width, fitted.height));
}

Kwd::result WriteJpegWhole(const Bitmap& bitmap, const String& path)
{
    const String part = String((path.ToUtf8() + ".part").c_str());
    Image image;
    image.Construct();
    const Kwd::result r = image.EncodeToFile(bitmap, Kwd::Media::IMG_FORMAT_JPG, part, true);
    if (IsFailed(r)) {
        Kwd::Io::File::Remove(part);
        return r;
    }
    return MovePartOnto(part, path);
}

bool ThumbnailCache::Load(const String& contentId, const String& folder, const String& url, int kind, int tag,
                          bool force)
{
    finished_.clear();
    const std::string id = contentId.ToUtf8();
    if (!IsSafeContentId(contentId)) {
        return false;
    }
    if (kind == kPictureKind && WholeFileExists(FileOf(folder, id, ".jpg"))) {
        return true;
    }
    if (kind != kPictureKind) {
        auto cached = decoded_.find(id);
        if (cached != decoded_.end() && force) {
            decoded_.erase(cached);
            cached = decoded_.end();
        }
        if (cached != decoded_.end()) {
            cached->second.inUse = true;
            cached->second.lastUse = ++uses_;
            return true;
        }
        if ((force || !failed_.count(id)) && FromLocalFile(id, folder)) {
            return true;
        }
    }
    if (failed_.count(id) || loads_.count(id)) {
        return false;
    }
    Download download{std::make_unique<HttpPost>(), folder, tag};
    HttpPost* get = download.get.get();
    loads_.emplace(id, std::move(download));
    if (IsFailed(get->Get(url, [this, id](const HttpReply& reply) { Finished(id, reply); }))) {
        loads_.erase(id);
        failed_.insert(id);
        Post(USER_EVENT_THUMBNAIL_FAILED, tag);
    }
    return false;
}

bool ThumbnailCache::FromLocalFile(const std::string& id, const String& folder)
{
    const String thumb = FileOf(folder, id, ".thumb");
    if (!WholeFileExists(thumb)) {
        return false;
    }
    Image image;
    image.Construct();
    std::unique_ptr<Bitmap> bitmap(image.DecodeN(thumb, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!bitmap) {
        return false;
    }
    Keep(id, std::move(bitmap));
    return true;
}

void ThumbnailCache::Keep(const std::string& id, std::unique_ptr<Bitmap> bitmap)
{
    Decoded& entry = decoded_[id];
    entry.bitmap = std::move(bitmap);
    entry.inUse = true;
    entry.lastUse = ++uses_;
    Trim();
}

void ThumbnailCache::Trim()
{
    if (DecodedCount() <= kMaxDecoded) {
        return;
    }
    std::vector<std::pair<std::uint64_t, std::string>> idle;
    for (const auto& [id, entry] : decoded_) {
        if (!entry.inUse) {
            idle.emplace_back(entry.lastUse, id);
        }
    }
    std::sort(idle.begin(), idle.end());
    for (const auto& [lastUse, id] : idle) {
        if (DecodedCount() <= kKeptDecoded) {
            break;
        }
        decoded_.erase(id);
    }
}

void ThumbnailCache::Finished(const std::string& id, const HttpReply& reply)
{
    auto load = loads_.find(id);
    if (load == loads_.end()) {
        return;
    }
    const String folder = load->second.folder;
    const int tag = load->second.tag;
    finished_.push_back(std::move(load->second.get));
    loads_.erase(load);

    std::unique_ptr<Bitmap> bitmap;
    if (reply.responded && reply.statusCode >= 200 && reply.statusCode < 300) {
        bitmap = DecodeFittedThumbnail(reply.body);
    }
    // The contents' folder is made with the first picture it gets.
    if (bitmap) {
        Kwd::Io::Directory::Create(folder, true);
    }
    const bool written = bitmap && !IsFailed(WriteJpegWhole(*bitmap, FileOf(folder, id, ".thumb"))) &&
                         !IsFailed(WriteJpegWhole(*bitmap, FileOf(folder, id, ".jpg")));
    if (!written) {
        // Half a pair would pass for a thumbnail next time: neither stays.
        RemoveWholeFile(FileOf(folder, id, ".thumb"));
        RemoveWholeFile(FileOf(folder, id, ".jpg"));
        failed_.insert(id);
        Post(USER_EVENT_THUMBNAIL_FAILED, tag);
        return;
    }
    Keep(id, std::move(bitmap));
    Post(USER_EVENT_THUMBNAIL_LOADED, tag);
}

bool ThumbnailCache::Lookup(const String& contentId, Bitmap*& bitmap, bool& failed) const
{
    const std::string id = contentId.ToUtf8();
    failed = failed_.count(id) != 0;
    const auto cached = decoded_.find(id);
    bitmap = cached == decoded_.end() ? nullptr : cached->second.bitmap.get();
    return bitmap != nullptr;
}

void ThumbnailCache::CancelLoad(const String& contentId)
{
    finished_.clear();
    const std::string id = contentId.ToUtf8();
    loads_.erase(id);
    if (auto cached = decoded_.find(id); cached != decoded_.end()) {
        cached->second.inUse = false;
    }
}

void ThumbnailCache::CancelAll()
{
    finished_.clear();
    loads_.clear();
    for (auto& [id, entry] : decoded_) {
        entry.inUse = false;
    }
}

void ThumbnailCache::Post(RequestId id, int tag) const
{
    if (!sink_) {
        return;
    }
    auto* args = new Kwd::Base::Collection::ArrayList();
    args->Construct();
    args->Add(new Kwd::Base::Integer(tag));
    sink_(id, args);
}

}  // namespace Vexel
