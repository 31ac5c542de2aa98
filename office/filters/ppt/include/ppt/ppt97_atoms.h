// The small atoms of a PowerPoint 97 document stream that the slide editor's reader fills
// from an opened file and its writer builds again: document, slide, notes and slide-persist
// atoms, the "Current User" atom, the user edit, the embedded-object atom and the persist
// directory under construction. Each reads a record body with `setData` (the bytes it
// consumed, 0 when the body is too short for it) and lays its body out with `getData`, so
// one layout serves the reader, the record builder and the stream writer.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

class BDataStream;

// DocumentAtom. The sizes are master units when built for writing and twips after reading.
class CPPDocumentAtom {
public:
    static constexpr uint32_t kSize = 40;

    // The body at `data` of `length` bytes: 40, or 0 when shorter.
    int setData(const uint8_t* data, uint32_t length);
    // The 40 body bytes as written.
    void getData(uint8_t out[kSize]) const;

    int32_t m_nSlideWidth = 0;
    int32_t m_nSlideHeight = 0;
    int32_t m_nNotesWidth = 0;
    int32_t m_nNotesHeight = 0;
    int32_t m_nZoomNumerator = 0;
    int32_t m_nZoomDenominator = 0;
    uint32_t m_nNotesMasterPersist = 0;
    uint32_t m_nHandoutMasterPersist = 0;
    uint16_t m_nFirstSlideNumber = 0;
    uint8_t m_nSlideSizeType = 0;
    uint8_t m_bSaveWithFonts = 0;
    uint8_t m_bOmitTitlePlace = 0;
    uint8_t m_bRightToLeft = 0;
    uint8_t m_bShowComments = 0;
};

// SlideAtom.
class CPPSlideAtom {
public:
    static constexpr uint32_t kSize = 24;
    static constexpr uint32_t kPlaceholders = 8;

    int setData(const uint8_t* data, uint32_t length);
    void getData(uint8_t out[kSize]) const;

    int32_t m_nLayout = 0;
    uint8_t m_placeholderTypes[kPlaceholders] = {};
    uint32_t m_nMasterId = 0;
    uint32_t m_nNotesId = 0;
    // The 16-bit flags (follow master objects, scheme, background: bits 0 to 2) in the low
    // half, the unused 16 bits in the high half.
    uint32_t m_nFlags = 0;
};

// NotesAtom.
class CPPNotesAtom {
public:
    static constexpr uint32_t kSize = 8;

    int setData(const uint8_t* data, uint32_t length);
    void getData(uint8_t out[kSize]) const;

    uint32_t m_nSlideIdRef = 0;
    uint32_t m_nFlags = 0;  // flags in the low half, unused in the high half
};

// SlidePersistAtom, with where the reader found it in the opened file.
class CPPSlidePersistAtom {
public:
    static constexpr uint32_t kSize = 20;

    CPPSlidePersistAtom() = default;
    ~CPPSlidePersistAtom();
    CPPSlidePersistAtom(const CPPSlidePersistAtom&) = delete;
    CPPSlidePersistAtom& operator=(const CPPSlidePersistAtom&) = delete;

    int setData(const uint8_t* data, uint32_t length);
    void getData(uint8_t out[kSize]) const;
    // The stream position of a text header record that follows the atom in its slide list,
    // the list made on first use: 1, or 0 when memory is short.
    int addTextOffset(uint32_t offset);

    uint32_t m_nPersistIdRef = 0;
    uint32_t m_nFlags = 0;
    // Kept whole: a master's slide id (0x80000001 and up) does not fit 16 bits, and a kept
    // atom written back must name the master it was read with.
    int32_t m_nNumberTexts = 0;
    int32_t m_nSlideId = 0;
    uint32_t m_nReserved = 0;

    // In memory only: the stream position of the atom's record header in the opened file,
    // the length of the records that follow it there up to the next persist atom, and the
    // positions of those that are text headers (null until the first).
    uint32_t m_nOffset = 0;
    uint32_t m_nTextLength = 0;
    BArray<uint32_t>* m_pTextOffsets = nullptr;  // owned
};

// CurrentUserAtom, the body of the "Current User" stream's one record.
class CPPCurrentUserAtom {
public:
    static constexpr uint32_t kFixedSize = 20;  // the size field's value
    static constexpr uint32_t kHeaderToken = 0xE391C05F;
    static constexpr uint32_t kEncryptedToken = 0xF3D1C4DF;
    static constexpr uint16_t kMaxUserNameLength = 255;

    CPPCurrentUserAtom() = default;
    ~CPPCurrentUserAtom();
    CPPCurrentUserAtom(const CPPCurrentUserAtom&) = delete;
    CPPCurrentUserAtom& operator=(const CPPCurrentUserAtom&) = delete;

    // The fixed fields, the 8-bit user name of the given length (kept with a terminating 0),
    // the release version and the Unicode name of the same length when the body holds them:
    // 24 + the name length, or 0 when the body is shorter than the fixed fields and the 8-bit
    // name, the name is longer than 255 or memory is short.
    int setData(const uint8_t* data, uint32_t length);
    // The record (header and body) written to the stream: the bytes written, -1 when the
    // stream refuses or memory is short.
    int writeData(BDataStream* stream) const;
    // The user name set, 8-bit and Unicode alike (at most 255 characters): 0 when memory is
    // short or it is too long.
    int setUserName(const char* name);

    uint32_t m_nSize = kFixedSize;
    uint32_t m_nHeaderToken = kHeaderToken;
    uint32_t m_nOffsetToCurrentEdit = 0;
    uint16_t m_nLenUserName = 0;
    uint16_t m_nDocFileVersion = 0x03F4;
    uint8_t m_nMajorVersion = 3;
    uint8_t m_nMinorVersion = 0;
    uint16_t m_nUnused = 0;
    char* m_pUserName = nullptr;  // owned, m_nLenUserName bytes and a 0
    uint32_t m_nReleaseVersion = 8;
    uint16_t* m_pUnicodeUserName = nullptr;  // owned, m_nLenUserName units; null when absent
};

// UserEditAtom.
class CPPUserEditAtom {
public:
    static constexpr uint32_t kReadSize = 26;
    static constexpr uint32_t kSize = 28;  // written with the two unused bytes

    int setData(const uint8_t* data, uint32_t length);
    void getData(uint8_t out[kSize]) const;
    // The record (header and the 28-byte body): the bytes written, -1 when refused.
    int writeData(BDataStream* stream) const;

    uint32_t m_nLastSlideId = 0;
    uint32_t m_nVersion = 0;  // the version and the minor and major version bytes
    uint32_t m_nOffsetLastEdit = 0;
    uint32_t m_nOffsetPersistDirectory = 0;
    uint32_t m_nDocumentPersistId = 0;
    uint32_t m_nPersistIdSeed = 0;
    uint16_t m_nLastView = 0;
};

// ExOleObjAtom, with where its persist id reference lands in the new stream.
class CExOleObjAtom {
public:
    static constexpr uint32_t kSize = 24;

    int setData(const uint8_t* data, uint32_t length);
    void getData(uint8_t out[kSize]) const;

    uint32_t m_nDrawAspect = 0;
    uint32_t m_nType = 0;
    uint32_t m_nObjectId = 0;
    uint32_t m_nSubType = 0;
    uint32_t m_nPersistIdRef = 0;
    uint32_t m_nUnused = 0;
    uint32_t m_nNewPersistPos = 0;  // in memory only
};

// One top-level container written: its record type, its index in the directory and its
// offset in the new stream. Entry i belongs to persist id i + 1.
struct CPPTPersistDir {
    uint32_t m_nType = 0;
    uint32_t m_nIndex = 0;
    uint32_t m_nOffset = 0;
};

class CPPTPersistDirArray {
public:
    // Appends (type, index, offset): 1, or 0 when memory is short.
    int AddPersisDir(int type, int index, int offset);
    uint32_t count() const { return m_entries.count(); }
    const CPPTPersistDir& at(uint32_t i) const { return m_entries[i]; }
    // The offset written for a persist id (from 1); 0 for an id not written.
    uint32_t offsetOf(uint32_t persistId) const;

private:
    BArray<CPPTPersistDir> m_entries;
};
