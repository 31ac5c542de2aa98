// The compound-file reader: the bytes as a memory image, every root-level stream read whole
// and through typed reads, every storage opened and its streams read. A read that leaves a
// block of the engine's pool behind aborts.
#include <climits>
#include <vector>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "harness.h"
#include "support/engine_pictures.h"

namespace {

void ReadWhole(SvOleStream& stream)
{
    std::vector<char> bytes(stream.Size() < (1u << 24) ? stream.Size() : (1u << 24));
    stream.Seek(0);
    stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(stream.Size() / 2);
    uint32_t word = 0;
    BString text;
    stream >> word;
    stream.Read16BitString(text);
    stream.Read8BitString(text);
}

}  // namespace

int FuzzCompoundFile(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        LoadOleFile reader;
        reader.SetImageLength(static_cast<uint32_t>(size));
        reader.Open(static_cast<const void*>(data));
        if (reader.GetError() != 0) {
            return;
        }
        for (SvOleStream* stream : reader.rootStreams()) {
            ReadWhole(*stream);
        }
        for (const CStreamDirectoryEntry* entry : reader.entries()) {
            char name[32];
            entry->NarrowName(name);
            if (entry->type == 1 && reader.openStorage(name) != 0) {
                for (const CStreamDirectoryEntry* child : reader.entries()) {
                    char childName[32];
                    child->NarrowName(childName);
                    if (SvOleStream* stream = reader.openSecondStream(childName)) {
                        ReadWhole(*stream);
                    }
                }
                reader.releaseSecondStream();
            }
        }
    });
    return 0;
}
