#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "viewer_session.h"

namespace vantor_render {

namespace {

// A 16-bit pixel as 8-bit channels, each widened with its high bits repeated, so white stays
// white. No two pixels widen alike, so a palette of the widened colours loses nothing.
png_color Widened(uint16_t p)
{
    const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
    return {static_cast<png_byte>(r << 3 | r >> 2), static_cast<png_byte>(g << 2 | g >> 4),
            static_cast<png_byte>(b << 3 | b >> 2)};
}

}  // namespace

FramePalette::FramePalette() : index(std::make_unique<std::array<uint8_t, kPixelValues>>()) {}

// A page of text has a few dozen colours (the ink's blends over white); a picture has more,
// and is written as RGB as soon as the 257th is met.
bool FramePalette::Take(const uint16_t* pixels, size_t count)
{
    std::array<bool, kPixelValues> seen{};
    colours.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint16_t p = pixels[i];
        // Most pixels are the one before them (white between lines and letters).
        if ((i > 0 && p == pixels[i - 1]) || seen[p]) {
            continue;
        }
        if (colours.size() == kLargest) {
            colours.clear();
            return false;
        }
        seen[p] = true;
        (*index)[p] = static_cast<uint8_t>(colours.size());
        colours.push_back(p);
    }
    return true;
}

// libpng reports a failure by a long jump back into the call that met it: each call that
// hands it work sets its own landing place.
PngFile::~PngFile()
{
    Close();
    Discard();
}

bool PngFile::Close()
{
    if (png_ != nullptr) {
        png_destroy_write_struct(&png_, &info_);
    }
    const bool closed = file_ != nullptr && std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
}

void PngFile::Discard()
{
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool PngFile::OpenTarget()
{
    // A device or a pipe (/dev/stdout, /dev/null) is written in place: a rename would put a
    // plain file where it was.
    struct stat named {};
    if (stat(path_.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        file_ = std::fopen(path_.c_str(), "wb");
        return file_ != nullptr;
    }
    // A link stays a link: the file it names is the one replaced.
    char* real = realpath(path_.c_str(), nullptr);
    target_ = real != nullptr ? real : path_;
    std::free(real);
    // Beside the target, so that the rename that replaces it stays on its file system.
    std::string name = target_ + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    temporary_ = name;
    // mkstemp's file is the owner's alone; a picture gets what a new file would.
    const mode_t mask = umask(0);
    umask(mask);
    file_ = fchmod(fd, 0666 & ~mask) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file_ == nullptr) {
        close(fd);
        return false;
    }
    return true;
}

bool PngFile::Begin(int32_t width, int32_t height)
{
    if (!OpenTarget()) {
        return false;
    }
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info_ = png_ != nullptr ? png_create_info_struct(png_) : nullptr;
    if (info_ == nullptr) {
        failed_ = true;
        return false;
    }
    if (setjmp(png_jmpbuf(png_)) != 0) {
        failed_ = true;
        return false;
    }
    width_ = width;
    height_ = height;
    row_.resize(static_cast<size_t>(width) * (palette_ != nullptr ? 1 : 3));
    png_init_io(png_, file_);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 palette_ != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette_ != nullptr) {
        // A plain array: libpng's long jump would skip a destructor.
        png_color colours[FramePalette::kLargest];
        const size_t count = std::min(palette_->colours.size(), FramePalette::kLargest);
        for (size_t i = 0; i < count; ++i) {
            colours[i] = Widened(palette_->colours[i]);
        }
        png_set_PLTE(png_, info_, colours, static_cast<int>(count));
    }
    // A rendered page is mostly flat: choosing a row filter for each row made the encoding
    // four times as slow (most of the time from opening a document to its first page
    // written) for a smaller file; unfiltered rows at a light level cost a quarter.
    png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png_, 3);
    png_write_info(png_, info_);
    return true;
}

bool PngFile::Rows(const uint16_t* pixels, int32_t count)
{
    if (png_ == nullptr || failed_ || count < 0 || count > height_ - written_) {
        failed_ = true;
        return false;
    }
    if (setjmp(png_jmpbuf(png_)) != 0) {
        failed_ = true;
        return false;
    }
    for (int32_t y = 0; y < count; ++y, ++written_) {
        const uint16_t* line = pixels + static_cast<size_t>(y) * width_;
        if (palette_ != nullptr) {
            const std::array<uint8_t, FramePalette::kPixelValues>& index = *palette_->index;
            for (int32_t x = 0; x < width_; ++x) {
                row_[x] = index[line[x]];
            }
        } else {
            for (int32_t x = 0; x < width_; ++x) {
                const png_color c = Widened(line[x]);
                row_[3 * x] = c.red;
                row_[3 * x + 1] = c.green;
                row_[3 * x + 2] = c.blue;
            }
        }
        png_write_row(png_, row_.data());
    }
    return true;
}

bool PngFile::WriteEnd()
{
    if (png_ == nullptr || failed_ || written_ != height_) {
        return false;
    }
    if (setjmp(png_jmpbuf(png_)) != 0) {
        return false;
    }
    png_write_end(png_, nullptr);
    return true;
}

bool PngFile::Finish()
{
    // A picture cut short never takes the target's place: the previous file stays whole.
    const bool written = WriteEnd() && std::fflush(file_) == 0;
    const bool closed = Close();
    if (written && closed && temporary_.empty()) {
        return true;  // written in place
    }
    if (!written || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
}

// The frame with a palette when it has at most 256 colours, else as 8-bit RGB, written
// with libpng: false when the file cannot be written. A palette's pixels are a third of
// RGB's to compress: half the time of writing a page of text.
bool WritePng(const std::string& path, const vantor_render::Frame& frame)
{
    PngFile file(path);
    FramePalette palette;
    if (!frame.Empty() && palette.Take(frame.Pixels(), frame.PixelCount())) {
        file.UsePalette(&palette);
    }
    const bool rows = file.Begin(frame.width, frame.height) && file.Rows(frame.Pixels(), frame.height);
    return file.Finish() && rows;
}

}  // namespace vantor_render
