#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "viewer_session.h"

namespace vantor_render {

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
    row_.resize(static_cast<size_t>(width) * 3);
    png_init_io(png_, file_);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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
        for (int32_t x = 0; x < width_; ++x) {
            const uint16_t p = line[x];
            // Each channel widened with its high bits repeated, so white stays white.
            const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
            row_[3 * x] = static_cast<png_byte>(r << 3 | r >> 2);
            row_[3 * x + 1] = static_cast<png_byte>(g << 2 | g >> 4);
            row_[3 * x + 2] = static_cast<png_byte>(b << 3 | b >> 2);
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

// The frame as 8-bit RGB, written with libpng: false when the file cannot be written.
bool WritePng(const std::string& path, const vantor_render::Frame& frame)
{
    PngFile file(path);
    const bool rows = file.Begin(frame.width, frame.height) && file.Rows(frame.Pixels(), frame.height);
    return file.Finish() && rows;
}

}  // namespace vantor_render
