#include "cfb/encrypted_package.h"

#include <cstring>

#include "cfb/load_ole_file.h"
#include "ebase/tq_file.h"

bool IsEncryptedPackage(const BString& name)
{
    static constexpr unsigned char kCompoundSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    TqFILE* file = TqFileOpen(name.latin1(), "rb", 0);
    if (file == nullptr) {
        return false;
    }
    unsigned char head[256];
    const int count = TqFileRead(file, head, static_cast<int>(sizeof(head)));
    TqFileClose(file);
    if (count <= 8 || std::memcmp(head, kCompoundSignature, sizeof(kCompoundSignature)) != 0) {
        return false;
    }
    LoadOleFile compound;
    compound.Open(name);
    const bool encrypted =
        compound.GetError() == LoadOleFile::kOleNoError && compound.openStream("EncryptedPackage") != nullptr;
    compound.close();
    return encrypted;
}
