// MD4 (RFC 1320) with the RFC 1186 calling interface, and the picture identifier the
// drawing records carry: the digest of a picture's bytes.
#pragma once

#include <cstdint>

struct MDstruct {
    uint32_t buffer[4] = {0, 0, 0, 0};  // A, B, C, D
    uint8_t count[8] = {};              // bits digested, low byte first
    uint32_t done = 0;
};

void MDbegin(MDstruct* md);
// A full 64-byte block (512 bits), or fewer bits for the last part, which finishes the
// digest. A call after that, or a count above 512, prints an error and changes nothing.
void MDupdate(MDstruct* md, const uint8_t* block, unsigned int bits);
// The 16 digest bytes in lower-case hex on standard output.
void MDprint(const MDstruct* md);
// The digest of `length` bytes at data + offset into `md`.
void MakeDggCheckSum(MDstruct& md, const uint8_t* data, unsigned long length, int offset);
// The 16 digest bytes: A, B, C, D, each little-endian.
void MDdigest(const MDstruct& md, uint8_t digest[16]);
