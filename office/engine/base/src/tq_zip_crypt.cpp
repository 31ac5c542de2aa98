#include "tq_zip_crypt.h"

#include <minizip/crypt.h>

namespace ebase {

namespace {
constexpr int kHeaderLength = 12;
constexpr int kDataDescriptorFlag = 8;
}  // namespace

ZipCryptReader::~ZipCryptReader()
{
    if (reader_ != nullptr) {
        Close();
    }
}

bool ZipCryptReader::Open(unzFile reader, const unz_file_info64& info, const char* password)
{
    int method = 0;
    int level = 0;
    if (password == nullptr || unzOpenCurrentFile3(reader, &method, &level, 1, nullptr) != UNZ_OK) {
        return false;
    }
    reader_ = reader;
    method_ = method;
    expectedCrc_ = info.crc;
    crc_ = crc32(0L, Z_NULL, 0);
    // crypt.h wants the CRC table in unsigned longs.
    const z_crc_t* crcTable = get_crc_table();
    for (int i = 0; i < 256; ++i) {
        table_[i] = crcTable[i];
    }
    init_keys(password, keys_, table_);
    uint8_t header[kHeaderLength];
    if (unzReadCurrentFile(reader, header, kHeaderLength) != kHeaderLength) {
        Close();
        return false;
    }
    for (uint8_t& byte : header) {
        byte = static_cast<uint8_t>(zdecode(keys_, table_, byte));
    }
    uLong check = (info.flag & kDataDescriptorFlag) != 0 ? (info.dosDate >> 8) & 0xFF : (info.crc >> 24) & 0xFF;
    if (header[kHeaderLength - 1] != check || (method_ != 0 && method_ != Z_DEFLATED)) {
        Close();
        return false;
    }
    if (method_ == Z_DEFLATED) {
        inflating_ = inflateInit2(&inflater_, -MAX_WBITS) == Z_OK;
        if (!inflating_) {
            Close();
            return false;
        }
    }
    return true;
}

bool ZipCryptReader::Fill()
{
    int n = unzReadCurrentFile(reader_, input_, sizeof(input_));
    if (n <= 0) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        input_[i] = static_cast<uint8_t>(zdecode(keys_, table_, input_[i]));
    }
    inflater_.next_in = input_;
    inflater_.avail_in = static_cast<uInt>(n);
    return true;
}

int ZipCryptReader::Read(uint8_t* out, int n)
{
    if (reader_ == nullptr || n <= 0 || ended_) {
        return reader_ == nullptr ? -1 : 0;
    }
    int produced = 0;
    if (method_ == 0) {
        produced = unzReadCurrentFile(reader_, out, static_cast<unsigned>(n));
        if (produced < 0) {
            return -1;
        }
        for (int i = 0; i < produced; ++i) {
            out[i] = static_cast<uint8_t>(zdecode(keys_, table_, out[i]));
        }
        ended_ = produced == 0;
    } else {
        inflater_.next_out = out;
        inflater_.avail_out = static_cast<uInt>(n);
        // Inflate before asking for input: the end of the stream may already sit in the
        // bits zlib holds, with no input left to read.
        while (inflater_.avail_out > 0) {
            int err = inflate(&inflater_, Z_NO_FLUSH);
            if (err == Z_STREAM_END) {
                ended_ = true;
                break;
            }
            if (err != Z_OK && err != Z_BUF_ERROR) {
                return -1;
            }
            // Room is left, so zlib has used all its input.
            if (inflater_.avail_out > 0 && !Fill()) {
                return -1;
            }
        }
        produced = n - static_cast<int>(inflater_.avail_out);
    }
    crc_ = crc32(crc_, out, static_cast<uInt>(produced));
    return produced;
}

bool ZipCryptReader::Close()
{
    if (reader_ == nullptr) {
        return false;
    }
    if (inflating_) {
        inflateEnd(&inflater_);
        inflating_ = false;
    }
    bool closed = unzCloseCurrentFile(reader_) == UNZ_OK;
    reader_ = nullptr;
    return closed && crc_ == expectedCrc_;
}

}  // namespace ebase
