// Entries under the traditional zip encryption. The C library's minizip is built without
// decryption, so the entry's raw bytes are read through it, decrypted with minizip's own
// key schedule (crypt.h) and inflated with zlib here.
#pragma once

#include <minizip/unzip.h>
#include <zlib.h>

#include <cstdint>

namespace ebase {

class ZipCryptReader {
public:
    ZipCryptReader() = default;
    ~ZipCryptReader();
    ZipCryptReader(const ZipCryptReader&) = delete;
    ZipCryptReader& operator=(const ZipCryptReader&) = delete;

    // Opens the current entry; false for a password whose check byte does not match, an
    // unknown method or a library failure.
    bool Open(unzFile reader, const unz_file_info64& info, const char* password);
    // Up to n bytes of the entry's data; 0 at its end, -1 on bad data.
    int Read(uint8_t* out, int n);
    // Closes the entry; true when the data ended whole with the declared checksum.
    bool Close();

private:
    bool Fill();

    unzFile reader_ = nullptr;
    unsigned long keys_[3] = {};
    unsigned long table_[256] = {};
    int method_ = 0;
    z_stream inflater_{};
    bool inflating_ = false;
    bool ended_ = false;
    uLong crc_ = 0;
    uLong expectedCrc_ = 0;
    uint8_t input_[4096];
};

}  // namespace ebase
