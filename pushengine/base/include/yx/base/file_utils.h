// Static operations on engine files: object files (one typed value behind a header with a
// magic, a version, a hash and a length), file ordering, removal, and MIME types by extension.
#pragma once

#include "yx/base/object.h"
#include "yx/base/string.h"

class YxAbstractFile;
class YxDynamicBufferOutputStream;

class YxFileUtils {
public:
    // The object file's header: five 32-bit fields, little-endian unlike the payload.
    static constexpr uint32_t kHeaderSize = 20;
    static constexpr uint32_t kVersion = 1;

    // Replaces the file's content with the value; the bytes are on the disk when it succeeds.
    static YxResult writeToBinaryFile(YxAbstractFile* file, const YxObject& object);
    // The file's bytes, header and payload, appended to the buffer.
    static YxResult writeBinaryImage(const YxObject& object, YxDynamicBufferOutputStream* out);
    static YxResult readFromBinaryFile(YxAbstractFile* file, YxObject& object);
    static YxResult verifyBinaryFile(YxAbstractFile* file);

    // Deletes the name, a link as a link: kOk when it was removed, "Not found" when nothing
    // was there, else the failure. Whether the file exists is not asked first, as that follows
    // a link, and a dangling one left in place would later be written through.
    static YxResult removeName(YxAbstractFile& file);
    // removeName, with nothing there counted as removed.
    static YxResult removeIfThere(YxAbstractFile& file);

    // Comparators over YxAbstractFile pointers, for the containers' sorts.
    static int fileModificationTimeComparator(const void* a, const void* b);
    static int fileSizeComparator(const void* a, const void* b);

    // A null string when nothing matches.
    static YxString fileTypeFromExtension(const YxString& extension);
    static YxString fileExtensionFromType(const YxString& type);

private:
    static YxResult readBinaryFile(YxAbstractFile* file, YxObject* object);
};
