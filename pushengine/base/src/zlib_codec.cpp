// Codec 32: zlib's format through zlib itself, staged through 255-byte buffers.
#include <cstring>

#include "yx/base/codecs.h"
#include "yx/base/logger.h"

namespace {

YxLogger* codecLog() { return YxLogger::getLogger("codecs"); }

int percentOf(long part, long whole) { return whole > 0 ? static_cast<int>(part * 100 / whole) : 0; }

}  // namespace

YxZLIBCompressionStream::YxZLIBCompressionStream(YxOutputStream* downstream, long level) : downstream_(downstream)
{
    initResult_ = deflateInit(&zlib_, static_cast<int>(level));
    if (initResult_ != Z_OK) {
        if (YxLogger* log = codecLog())
            log->error("YxZLIBCompressionStream deflateInit problem, zlib error %d", initResult_);
        return;
    }
    zlib_.next_out = buffer_;
    zlib_.avail_out = sizeof buffer_;
}

YxZLIBCompressionStream::~YxZLIBCompressionStream()
{
    if (initResult_ == Z_OK)
        deflateEnd(&zlib_);  // only when finish() did not end it; a second end is harmless
}

YxResult YxZLIBCompressionStream::writeBuffer()
{
    const uint32_t used = static_cast<uint32_t>(sizeof buffer_ - zlib_.avail_out);
    zlib_.next_out = buffer_;
    zlib_.avail_out = sizeof buffer_;
    return used > 0 ? downstream_->write(buffer_, used) : yx::kOk;
}

YxResult YxZLIBCompressionStream::write(const unsigned char* bytes, uint32_t count)
{
    if (initResult_ != Z_OK) {
        if (YxLogger* log = codecLog())
            log->error("compression initialization failed, zlib error %d", initResult_);
        return yx::kCompressionFailed;
    }
    zlib_.next_in = const_cast<unsigned char*>(bytes);
    zlib_.avail_in = count;
    while (zlib_.avail_in > 0) {
        const int z = deflate(&zlib_, Z_NO_FLUSH);
        if (z != Z_OK && z != Z_STREAM_END) {
            if (YxLogger* log = codecLog())
                log->error("compression failed, zlib error %d", z);
            return yx::kCompressionFailed;
        }
        if (zlib_.avail_out == 0) {
            const YxResult r = writeBuffer();
            if (yx::failed(r))
                return r;
        }
    }
    return yx::kOk;
}

YxResult YxZLIBCompressionStream::finish()
{
    if (initResult_ != Z_OK) {
        if (YxLogger* log = codecLog())
            log->error("compression initialization failed, zlib error %d", initResult_);
        return yx::kCompressionFailed;
    }
    zlib_.avail_in = 0;
    for (int z = Z_OK; z != Z_STREAM_END;) {
        z = deflate(&zlib_, Z_FINISH);
        if (z != Z_OK && z != Z_STREAM_END && z != Z_BUF_ERROR) {
            if (YxLogger* log = codecLog())
                log->error("compression flush failed, zlib error %d", z);
            return yx::kCompressionFailed;
        }
        if (zlib_.avail_out == 0 || z == Z_STREAM_END) {
            const YxResult r = writeBuffer();
            if (yx::failed(r))
                return r;
        }
    }
    if (YxLogger* log = codecLog())
        if (log->isDebugEnabled())
            log->debug("compressed payload (was %d, now %d bytes, a savings of %d%%)", static_cast<int>(zlib_.total_in),
                       static_cast<int>(zlib_.total_out),
                       percentOf(static_cast<long>(zlib_.total_in) - static_cast<long>(zlib_.total_out),
                                 static_cast<long>(zlib_.total_in)));
    const int end = deflateEnd(&zlib_);
    initResult_ = Z_STREAM_ERROR;  // ended: the destructor must not end it again
    if (end != Z_OK) {
        if (YxLogger* log = codecLog())
            log->error("compression end failed, zlib error %d", end);
        return yx::kCompressionFailed;
    }
    const YxResult flushed = downstream_->flush();
    return yx::failed(flushed) ? flushed : downstream_->finish();
}

YxZLIBDecompressionStream::YxZLIBDecompressionStream(YxInputStream* upstream) : upstream_(upstream)
{
    initResult_ = inflateInit(&zlib_);
    if (initResult_ != Z_OK)
        if (YxLogger* log = codecLog())
            log->error("YxZLIBDecompressionStream inflateInit problem, zlib error %d", initResult_);
}

YxZLIBDecompressionStream::~YxZLIBDecompressionStream()
{
    YxLogger* log = codecLog();
    if (initResult_ != Z_OK) {
        if (log)
            log->warning("Problem %d encountered initializing zlib decompression codec.  Skipping cleanup.",
                         initResult_);
        return;
    }
    if (log && log->isDebugEnabled())
        log->debug("decompressed payload (was %d, now %d bytes, an inflation of %d%%)",
                   static_cast<int>(zlib_.total_in), static_cast<int>(zlib_.total_out),
                   percentOf(static_cast<long>(zlib_.total_out) - static_cast<long>(zlib_.total_in),
                             static_cast<long>(zlib_.total_in)));
    inflateEnd(&zlib_);
}

YxResult YxZLIBDecompressionStream::fail(const char* format, int code)
{
    if (YxLogger* log = codecLog())
        log->error(format, code);
    failure_ = yx::kCompressionFailed;
    return failure_;
}

// Bytes after the end of the compressed data mean a damaged or forged packet. The stream
// below is read, not asked for its available bytes: a decoder there may still hold only
// its padding, and reading it to its end checks that padding too.
YxResult YxZLIBDecompressionStream::checkNothingFollows()
{
    unsigned char extra;
    uint32_t got = 0;
    const YxResult r = zlib_.avail_in > 0 ? yx::kOk : upstream_->read(&extra, 1, &got);
    if (yx::failed(r)) {
        failure_ = r;
        return r;
    }
    if (zlib_.avail_in > 0 || got > 0)
        return fail("decompression failed: %d bytes after the end of the compressed data",
                    static_cast<int>(zlib_.avail_in + got));
    return yx::kOk;
}

YxResult YxZLIBDecompressionStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    *got = 0;
    if (initResult_ != Z_OK)
        return fail("compression initialization failed, zlib error %d", initResult_);
    if (yx::failed(failure_))
        return failure_;
    if (count == 0)
        return yx::kOk;
    if (ended_)
        return yx::kEndOfStream;
    unsigned char scratch[256];
    zlib_.next_out = buffer ? buffer : scratch;
    zlib_.avail_out = buffer ? count : (count < sizeof scratch ? count : sizeof scratch);
    const uLong startOut = zlib_.total_out;
    while (zlib_.avail_out > 0) {
        if (zlib_.avail_in == 0) {
            uint32_t filled = 0;
            const YxResult r = upstream_->read(buffer_, sizeof buffer_, &filled);
            if (yx::failed(r)) {
                *got = static_cast<uint32_t>(zlib_.total_out - startOut);
                return r;
            }
            if (filled == 0 || r == yx::kEndOfStream)
                return fail("decompression failed: the compressed data ends early (%d)", Z_BUF_ERROR);
            zlib_.next_in = buffer_;
            zlib_.avail_in = filled;
        }
        const int z = inflate(&zlib_, Z_SYNC_FLUSH);
        if (z != Z_OK && z != Z_STREAM_END)
            return fail("decompression failed, zlib error %d", z);
        if (zlib_.total_out > limit_)
            return fail("decompression failed: the payload inflates past %d bytes", static_cast<int>(limit_));
        if (z == Z_STREAM_END) {
            ended_ = true;
            const YxResult r = checkNothingFollows();
            if (yx::failed(r))
                return r;
            break;
        }
    }
    *got = static_cast<uint32_t>(zlib_.total_out - startOut);
    return *got == 0 && ended_ ? yx::kEndOfStream : yx::kOk;
}

YxResult YxZLIBDecompressionStream::skip(uint32_t count, uint32_t* skipped)
{
    return yx::skipByReading(this, count, skipped);
}

uint32_t YxZLIBDecompressionStream::getAvailableBytes()
{
    if (ended_ || yx::failed(failure_))
        return 0;
    return zlib_.avail_in > 0 || upstream_->getAvailableBytes() > 0 ? 1 : 0;
}
