// X25519 (RFC 7748) on 32-byte strings: scalars, and u-coordinates little-endian.
#pragma once

// out = scalar × point; with no point, the base point u = 9. Bit 255 of the point is
// ignored, as RFC 7748 asks; the scalar is used as given.
void curve25519(unsigned char* out, const unsigned char* scalar, const unsigned char* point);
// Clamps the private key in place and computes its public key.
void keygen25519(unsigned char* privateKey, unsigned char* publicKey);
// out = private key × peer public key, with no further clamping.
void secret25519(const unsigned char* privateKey, const unsigned char* peerPublicKey, unsigned char* out);
