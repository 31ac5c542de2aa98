// The gzip stream layer, after the classic gzio, on the engine heap and a data_stream.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "ebase/tq_gzio.h"
#include "rt/mem_pool.h"
#include "tq_zlib_hooks.h"

namespace {

constexpr uint8_t kMagic[2] = {0x1F, 0x8B};
constexpr int kAsciiFlag = 0x01;
constexpr int kHeadCrc = 0x02;
constexpr int kExtraField = 0x04;
constexpr int kOrigName = 0x08;
constexpr int kComment = 0x10;
constexpr int kReserved = 0xE0;
constexpr int kOsCode = 3;
constexpr size_t kModeLength = 80;

// The stream buffers are large blocks: null when refused.
Bytef* NewBuffer() { return static_cast<Bytef*>(TqMalloc(kGzBufferSize)); }

int Destroy(gz_stream* s)
{
    if (s == nullptr) {
        return Z_STREAM_ERROR;
    }
    int err = Z_OK;
    if (s->stream.state != nullptr) {
        err = s->mode == 'w' ? deflateEnd(&s->stream) : inflateEnd(&s->stream);
    }
    if (s->source.close() != 0) {
        err = Z_ERRNO;
    }
    if (s->z_err < 0) {
        err = s->z_err;
    }
    TqFree(s->inbuf);
    TqFree(s->outbuf);
    TqFree(s);
    return err;
}

// Refills the input buffer from the source; sets z_eof when it gives nothing.
void FillInput(gz_stream* s)
{
    int n = s->source.read(s->inbuf, kGzBufferSize);
    s->stream.avail_in = static_cast<uInt>(n > 0 ? n : 0);
    s->stream.next_in = s->inbuf;
    if (n <= 0) {
        s->z_eof = 1;
    }
}

int GetByte(gz_stream* s)
{
    if (s->z_eof) {
        return EOF;
    }
    if (s->stream.avail_in == 0) {
        FillInput(s);
        if (s->stream.avail_in == 0) {
            return EOF;
        }
    }
    s->stream.avail_in--;
    return *s->stream.next_in++;
}

// A little-endian word; sets z_err when the input ends inside it.
uLong GetLong(gz_stream* s)
{
    uLong x = 0;
    for (int i = 0; i < 4; ++i) {
        int c = GetByte(s);
        if (c == EOF) {
            s->z_err = Z_DATA_ERROR;
            return x;
        }
        x |= static_cast<uLong>(c) << (8 * i);
    }
    return x;
}

bool PutLong(gz_stream* s, uLong x)
{
    for (int i = 0; i < 4; ++i) {
        if (s->source.putc(static_cast<int>(x & 0xFF)) < 0) {
            return false;
        }
        x >>= 8;
    }
    return true;
}

// Reads a member header; a stream that does not start with the magic is transparent.
void check_header(gz_stream* s)
{
    uInt len = s->stream.avail_in;
    if (len < 2) {
        if (len != 0) {
            s->inbuf[0] = s->stream.next_in[0];
        }
        int n = s->source.read(s->inbuf + len, static_cast<int>(kGzBufferSize >> len));
        s->stream.avail_in += static_cast<uInt>(n > 0 ? n : 0);
        s->stream.next_in = s->inbuf;
        if (s->stream.avail_in < 2) {
            s->transparent = s->stream.avail_in;
            if (s->stream.avail_in == 0) {
                s->z_eof = 1;
            }
            return;
        }
    }
    if (s->stream.next_in[0] != kMagic[0] || s->stream.next_in[1] != kMagic[1]) {
        s->transparent = 1;
        return;
    }
    s->stream.avail_in -= 2;
    s->stream.next_in += 2;
    int method = GetByte(s);
    int flags = GetByte(s);
    if (method != Z_DEFLATED || (flags & kReserved) != 0) {
        s->z_err = Z_DATA_ERROR;
        return;
    }
    for (int i = 0; i < 6; ++i) {
        GetByte(s);
    }
    if ((flags & kExtraField) != 0) {
        int low = GetByte(s);
        int high = GetByte(s);
        int n = (low == EOF || high == EOF) ? 0 : low | high << 8;
        while (n-- > 0 && GetByte(s) != EOF) {
        }
    }
    for (int field : {kOrigName, kComment}) {
        if ((flags & field) != 0) {
            int c;
            while ((c = GetByte(s)) != 0 && c != EOF) {
            }
        }
    }
    if ((flags & kHeadCrc) != 0) {
        GetByte(s);
        GetByte(s);
    }
    s->z_err = s->z_eof ? Z_DATA_ERROR : Z_OK;
}

struct ParsedMode {
    char mode = 0;
    int level = Z_DEFAULT_COMPRESSION;
    int strategy = Z_DEFAULT_STRATEGY;
    char fileMode[kModeLength + 1] = {};
};

ParsedMode ParseMode(const char* mode)
{
    ParsedMode parsed;
    size_t m = 0;
    for (const char* p = mode; *p != '\0' && m < kModeLength; ++p) {
        if (*p == 'r') {
            parsed.mode = 'r';
        }
        if (*p == 'w' || *p == 'a') {
            parsed.mode = 'w';
        }
        if (*p >= '0' && *p <= '9') {
            parsed.level = *p - '0';
        } else if (*p == 'f') {
            parsed.strategy = Z_FILTERED;
        } else if (*p == 'h') {
            parsed.strategy = Z_HUFFMAN_ONLY;
        } else if (*p == 'R') {
            parsed.strategy = Z_RLE;
        } else {
            parsed.fileMode[m++] = *p;
        }
    }
    return parsed;
}

// A new stream record over `source`, its coder started; null (nothing left allocated)
// when any part cannot be had. The path's copy shares the record's block.
gz_stream* NewStream(const ParsedMode& mode, const data_stream& source, const char* path)
{
    size_t pathBytes = path != nullptr ? std::strlen(path) + 1 : 0;
    if (pathBytes > 0x7fff0000) {
        return nullptr;
    }
    void* block = TqMalloc(static_cast<int>(sizeof(gz_stream) + pathBytes));
    if (block == nullptr) {
        return nullptr;
    }
    auto* s = new (block) gz_stream();
    s->stream.zalloc = ebase::TqZlibAlloc;
    s->stream.zfree = ebase::TqZlibFree;
    s->back = EOF;
    s->crc = crc32(0L, Z_NULL, 0);
    s->mode = mode.mode;
    s->source = source;
    if (path != nullptr) {
        s->path = reinterpret_cast<char*>(s + 1);
        std::memcpy(s->path, path, pathBytes);
    }
    int err;
    if (s->mode == 'w') {
        err = deflateInit2_(&s->stream, mode.level, Z_DEFLATED, -MAX_WBITS, 8, mode.strategy, ZLIB_VERSION,
                            sizeof(z_stream));
        s->outbuf = NewBuffer();
        s->stream.next_out = s->outbuf;
    } else {
        s->inbuf = NewBuffer();
        err = inflateInit2_(&s->stream, -MAX_WBITS, ZLIB_VERSION, sizeof(z_stream));
        s->stream.next_in = s->inbuf;
    }
    if (err != Z_OK || (s->mode == 'w' ? s->outbuf : s->inbuf) == nullptr) {
        s->source = data_stream{};
        Destroy(s);
        return nullptr;
    }
    s->stream.avail_out = kGzBufferSize;
    return s;
}

// Writes the header of a write stream, or reads the first member's of a read stream.
gz_stream* Start(gz_stream* s)
{
    if (s->mode == 'w') {
        const uint8_t header[10] = {kMagic[0], kMagic[1], Z_DEFLATED, 0, 0, 0, 0, 0, 0, kOsCode};
        if (s->source.write(header, sizeof(header)) != static_cast<int>(sizeof(header))) {
            s->z_err = Z_ERRNO;
        }
        s->start = 10;
    } else {
        check_header(s);
        s->start = s->source.tell() - static_cast<long>(s->stream.avail_in);
    }
    return s;
}

int DoFlush(gz_stream* s, int flush)
{
    if (s->z_err == Z_ERRNO) {
        return Z_ERRNO;
    }
    bool done = false;
    s->stream.avail_in = 0;
    for (;;) {
        uInt len = kGzBufferSize - s->stream.avail_out;
        if (len != 0) {
            if (static_cast<uInt>(s->source.write(s->outbuf, static_cast<int>(len))) != len) {
                s->z_err = Z_ERRNO;
                return Z_ERRNO;
            }
            s->stream.next_out = s->outbuf;
            s->stream.avail_out = kGzBufferSize;
        }
        if (done) {
            break;
        }
        s->out += s->stream.avail_out;
        s->z_err = deflate(&s->stream, flush);
        s->out -= s->stream.avail_out;
        if (len == 0 && s->z_err == Z_BUF_ERROR) {
            s->z_err = Z_OK;
        }
        done = s->stream.avail_out != 0 || s->z_err == Z_STREAM_END;
        if (s->z_err != Z_OK && s->z_err != Z_STREAM_END) {
            break;
        }
    }
    return s->z_err == Z_STREAM_END ? Z_OK : s->z_err;
}

// Destroys a stream being opened if the opening is unwound or refused.
class OpeningStream {
public:
    explicit OpeningStream(gz_stream* s) : s_(s) {}
    ~OpeningStream()
    {
        if (s_ != nullptr) {
            Destroy(s_);
        }
    }
    OpeningStream(const OpeningStream&) = delete;
    OpeningStream& operator=(const OpeningStream&) = delete;
    gz_stream* get() const { return s_; }
    gz_stream* release()
    {
        gz_stream* s = s_;
        s_ = nullptr;
        return s;
    }

private:
    gz_stream* s_;
};

bool Reading(gz_stream* s) { return s != nullptr && s->mode == 'r'; }
bool Writing(gz_stream* s) { return s != nullptr && s->mode == 'w'; }

// A stream over the file at path; its source owns the file.
gz_stream* gz_open(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr) {
        return nullptr;
    }
    ParsedMode parsed = ParseMode(mode);
    if (parsed.mode == 0) {
        return nullptr;
    }
    OpeningStream opening(NewStream(parsed, data_stream{}, path));
    if (opening.get() == nullptr) {
        return nullptr;
    }
    TqFILE* file = TqFileOpen(path, parsed.fileMode, 0);
    if (file == nullptr) {
        return nullptr;
    }
    opening.get()->source.file = file;
    opening.get()->source.ownsFile = 1;
    return Start(opening.release());
}

// A stream over a memory buffer or a file the caller keeps.
gz_stream* gz_openOver(const data_stream& source, const char* mode)
{
    if (mode == nullptr) {
        return nullptr;
    }
    ParsedMode parsed = ParseMode(mode);
    if (parsed.mode == 0) {
        return nullptr;
    }
    gz_stream* s = NewStream(parsed, source, nullptr);
    return s != nullptr ? Start(s) : nullptr;
}

}  // namespace

extern "C" {

gz_stream* fennik_gzopen(const char* path, const char* mode) { return gz_open(path, mode); }

gz_stream* fennik_gzopenMem(uint8_t* buffer, int size, const char* mode)
{
    if (buffer == nullptr || size <= 0) {
        return nullptr;
    }
    data_stream source;
    source.base = buffer;
    source.size = size;
    return gz_openOver(source, mode);
}

gz_stream* fennik_gzopenFile(TqFILE* file, const char* mode)
{
    if (file == nullptr) {
        return nullptr;
    }
    data_stream source;
    source.file = file;
    return gz_openOver(source, mode);
}

gz_stream* fennik_gzdopen(int fd, const char* mode)
{
    if (fd < 0) {
        return nullptr;
    }
    char name[46];
    std::snprintf(name, sizeof(name), "<fd:%d>", fd);
    return fennik_gzopen(name, mode);
}

int fennik_gzsetparams(gz_stream* s, int level, int strategy)
{
    if (!Writing(s)) {
        return Z_STREAM_ERROR;
    }
    if (s->stream.avail_out == 0) {
        s->stream.next_out = s->outbuf;
        if (s->source.write(s->outbuf, kGzBufferSize) != kGzBufferSize) {
            s->z_err = Z_ERRNO;
        }
        s->stream.avail_out = kGzBufferSize;
    }
    return deflateParams(&s->stream, level, strategy);
}

int fennik_gzread(gz_stream* s, void* buffer, unsigned n)
{
    if (!Reading(s) || (buffer == nullptr && n > 0)) {
        return Z_STREAM_ERROR;
    }
    if (s->z_err == Z_DATA_ERROR || s->z_err == Z_ERRNO) {
        return -1;
    }
    if (s->z_err == Z_STREAM_END) {
        return 0;
    }
    auto* next = static_cast<Bytef*>(buffer);
    Bytef* start = next;
    s->stream.next_out = next;
    s->stream.avail_out = n;
    if (s->stream.avail_out != 0 && s->back != EOF) {
        *next++ = static_cast<Bytef>(s->back);
        s->stream.next_out++;
        s->stream.avail_out--;
        s->back = EOF;
        s->out++;
        start++;
        if (s->last) {
            s->z_err = Z_STREAM_END;
            return 1;
        }
    }
    while (s->stream.avail_out != 0) {
        if (s->transparent) {
            uInt m = s->stream.avail_in < s->stream.avail_out ? s->stream.avail_in : s->stream.avail_out;
            if (m > 0) {
                std::memcpy(s->stream.next_out, s->stream.next_in, m);
                s->stream.next_out += m;
                s->stream.next_in += m;
                s->stream.avail_out -= m;
                s->stream.avail_in -= m;
            }
            if (s->stream.avail_out > 0) {
                int got = s->source.read(s->stream.next_out, static_cast<int>(s->stream.avail_out));
                got = got > 0 ? got : 0;
                s->stream.next_out += got;
                s->stream.avail_out -= static_cast<uInt>(got);
            }
            uInt delivered = n - s->stream.avail_out;
            s->in += delivered;
            s->out += delivered;
            if (delivered == 0) {
                s->z_eof = 1;
            }
            return static_cast<int>(delivered);
        }
        if (s->stream.avail_in == 0 && !s->z_eof) {
            FillInput(s);
        }
        s->in += s->stream.avail_in;
        s->out += s->stream.avail_out;
        s->z_err = inflate(&s->stream, Z_NO_FLUSH);
        s->in -= s->stream.avail_in;
        s->out -= s->stream.avail_out;
        if (s->z_err == Z_STREAM_END) {
            s->crc = crc32(s->crc, start, static_cast<uInt>(s->stream.next_out - start));
            start = s->stream.next_out;
            if (GetLong(s) != s->crc || s->z_err == Z_DATA_ERROR) {
                s->z_err = Z_DATA_ERROR;
            } else {
                GetLong(s);
                check_header(s);
                if (s->transparent) {
                    // Bytes after the last member that are not a member: the data ends here.
                    s->transparent = 0;
                    s->z_err = Z_STREAM_END;
                } else if (s->z_err == Z_OK) {
                    inflateReset(&s->stream);
                    s->crc = crc32(0L, Z_NULL, 0);
                }
            }
        } else if (s->z_err == Z_BUF_ERROR && s->z_eof) {
            // The input ended inside a member: the data is cut, not complete.
            s->z_err = Z_DATA_ERROR;
        }
        if (s->z_err != Z_OK || s->z_eof) {
            break;
        }
    }
    s->crc = crc32(s->crc, start, static_cast<uInt>(s->stream.next_out - start));
    uInt delivered = n - s->stream.avail_out;
    if (delivered == 0 && (s->z_err == Z_DATA_ERROR || s->z_err == Z_ERRNO)) {
        return -1;
    }
    return static_cast<int>(delivered);
}

int fennik_gzgetc(gz_stream* s)
{
    unsigned char c;
    return fennik_gzread(s, &c, 1) == 1 ? c : -1;
}

int fennik_gzungetc(int c, gz_stream* s)
{
    if (!Reading(s) || c == EOF || s->back != EOF) {
        return EOF;
    }
    s->back = c;
    s->out--;
    s->last = s->z_err == Z_STREAM_END;
    if (s->last) {
        s->z_err = Z_OK;
    }
    s->z_eof = 0;
    return c;
}

char* fennik_gzgets(gz_stream* s, char* buffer, int n)
{
    if (buffer == nullptr || n <= 0) {
        return nullptr;
    }
    char* b = buffer;
    while (--n > 0 && fennik_gzread(s, buffer, 1) == 1 && *buffer++ != '\n') {
    }
    *buffer = '\0';
    return b == buffer && n > 0 ? nullptr : b;
}

int fennik_gzwrite(gz_stream* s, const void* data, unsigned n)
{
    if (!Writing(s) || (data == nullptr && n > 0)) {
        return Z_STREAM_ERROR;
    }
    // Bytes already lost leave a broken stream: the error stays until the close reports it.
    if (s->z_err == Z_ERRNO) {
        return 0;
    }
    s->stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    s->stream.avail_in = n;
    while (s->stream.avail_in != 0) {
        if (s->stream.avail_out == 0) {
            s->stream.next_out = s->outbuf;
            if (s->source.write(s->outbuf, kGzBufferSize) != kGzBufferSize) {
                s->z_err = Z_ERRNO;
                break;
            }
            s->stream.avail_out = kGzBufferSize;
        }
        s->in += s->stream.avail_in;
        s->out += s->stream.avail_out;
        s->z_err = deflate(&s->stream, Z_NO_FLUSH);
        s->in -= s->stream.avail_in;
        s->out -= s->stream.avail_out;
        if (s->z_err != Z_OK) {
            break;
        }
    }
    s->crc = crc32(s->crc, static_cast<const Bytef*>(data), n - s->stream.avail_in);
    return static_cast<int>(n - s->stream.avail_in);
}

int fennik_gzputc(gz_stream* s, int c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return fennik_gzwrite(s, &byte, 1) == 1 ? byte : -1;
}

int fennik_gzputs(gz_stream* s, const char* text)
{
    return text != nullptr ? fennik_gzwrite(s, text, static_cast<unsigned>(std::strlen(text))) : Z_STREAM_ERROR;
}

int fennik_gzflush(gz_stream* s, int flush)
{
    if (!Writing(s)) {
        return Z_STREAM_ERROR;
    }
    return DoFlush(s, flush);
}

long fennik_gzseek(gz_stream* s, long offset, int origin)
{
    if (s == nullptr || origin == SEEK_END || s->z_err == Z_ERRNO || s->z_err == Z_DATA_ERROR) {
        return -1L;
    }
    if (s->mode == 'w') {
        if (origin == SEEK_SET) {
            offset -= s->in;
        }
        if (offset < 0) {
            return -1L;
        }
        if (s->inbuf == nullptr) {
            s->inbuf = NewBuffer();
            if (s->inbuf == nullptr) {
                return -1L;
            }
            std::memset(s->inbuf, 0, kGzBufferSize);
        }
        while (offset > 0) {
            unsigned size = offset < kGzBufferSize ? static_cast<unsigned>(offset) : kGzBufferSize;
            int written = fennik_gzwrite(s, s->inbuf, size);
            if (written <= 0) {
                return -1L;
            }
            offset -= written;
        }
        return s->in;
    }
    if (origin == SEEK_CUR) {
        offset += s->out;
    }
    if (offset < 0) {
        return -1L;
    }
    if (s->transparent) {
        s->back = EOF;
        s->stream.avail_in = 0;
        s->stream.next_in = s->inbuf;
        if (s->source.seek(static_cast<int>(offset), 0) < 0) {
            return -1L;
        }
        s->in = s->out = offset;
        return offset;
    }
    if (offset >= s->out) {
        offset -= s->out;
    } else if (fennik_gzrewind(s) < 0) {
        return -1L;
    }
    if (offset != 0 && s->outbuf == nullptr) {
        s->outbuf = NewBuffer();
        if (s->outbuf == nullptr) {
            return -1L;
        }
    }
    if (offset != 0 && s->back != EOF) {
        s->back = EOF;
        s->out++;
        offset--;
        if (s->last) {
            s->z_err = Z_STREAM_END;
        }
    }
    while (offset > 0) {
        unsigned size = offset < kGzBufferSize ? static_cast<unsigned>(offset) : kGzBufferSize;
        int got = fennik_gzread(s, s->outbuf, size);
        if (got <= 0) {
            return -1L;
        }
        offset -= got;
    }
    return s->out;
}

int fennik_gzrewind(gz_stream* s)
{
    if (!Reading(s)) {
        return -1;
    }
    s->z_err = Z_OK;
    s->z_eof = 0;
    s->back = EOF;
    s->stream.avail_in = 0;
    s->stream.next_in = s->inbuf;
    s->crc = crc32(0L, Z_NULL, 0);
    if (!s->transparent) {
        inflateReset(&s->stream);
    }
    s->in = 0;
    s->out = 0;
    return s->source.seek(static_cast<int>(s->start), 0);
}

long fennik_gztell(gz_stream* s) { return fennik_gzseek(s, 0L, SEEK_CUR); }

int fennik_gzeof(gz_stream* s)
{
    if (!Reading(s)) {
        return 0;
    }
    return s->z_err == Z_STREAM_END || (s->z_eof && s->stream.avail_in == 0 && s->back == EOF) ? 1 : 0;
}

void fennik_gzclearerr(gz_stream* s)
{
    if (s == nullptr) {
        return;
    }
    if (s->z_err != Z_STREAM_END) {
        s->z_err = Z_OK;
    }
    s->z_eof = 0;
}

int fennik_gzclose(gz_stream* s)
{
    if (s == nullptr) {
        return Z_STREAM_ERROR;
    }
    if (s->mode == 'w') {
        if (DoFlush(s, Z_FINISH) != Z_OK || !PutLong(s, s->crc) ||
            !PutLong(s, static_cast<uLong>(s->in & 0xffffffff))) {
            s->z_err = Z_ERRNO;
        }
    }
    return Destroy(s);
}

const char* fennik_gzerror(gz_stream* s, int* error)
{
    if (error != nullptr) {
        *error = s != nullptr ? s->z_err : Z_STREAM_ERROR;
    }
    return "";
}

}  // extern "C"

int gzdirect(gz_stream* s) { return Reading(s) ? s->transparent : 0; }
