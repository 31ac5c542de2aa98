// The engine's cryptographic services. So far only what the port supplies: random bytes
// from the platform's secure generator.
#pragma once

class YxSecurityUtils {
public:
    // Fills the buffer; false only when the generator cannot deliver. The port's.
    static bool getRandomBytes(unsigned char* buffer, unsigned long length);
};
