#include "ppt/ppt97_atoms.h"

#include <cstring>
#include <new>

#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "ole/ms_draw_records.h"
#include "ppt/ppt97_text_runs.h"
#include "ppt/ppt97_units.h"
#include "rt/mem_pool.h"

namespace {

uint32_t AtomU32(const uint8_t* data, uint32_t pos) { return static_cast<uint32_t>(TqUtil::getInt(data, pos)); }
uint16_t AtomU16(const uint8_t* data, uint32_t pos) { return static_cast<uint16_t>(TqUtil::getShort(data, pos)); }
void AtomPutU32(uint8_t* out, uint32_t pos, uint32_t value) { TqUtil::setInt(out, pos, static_cast<int32_t>(value)); }
void AtomPutU16(uint8_t* out, uint32_t pos, uint16_t value) { TqUtil::setShort(out, pos, static_cast<int16_t>(value)); }

// A record of the stream: its header, then `length` body bytes.
int WriteAtomRecord(BDataStream* stream, uint8_t version, uint16_t type, const uint8_t* body, uint32_t length)
{
    uint8_t header[CMSRecordHeader::kSize];
    CMSRecordHeader::write(header, version, 0, type, length);
    if (stream == nullptr || stream->writeRawBytes(header, sizeof header) != static_cast<int>(sizeof header) ||
        stream->writeRawBytes(body, static_cast<int>(length)) != static_cast<int>(length)) {
        return -1;
    }
    return static_cast<int>(sizeof header + length);
}

constexpr uint16_t kAtomUserEditType = 4085;
constexpr uint16_t kAtomCurrentUserType = 4086;

}  // namespace

int CPPDocumentAtom::setData(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length < kSize) {
        return 0;
    }
    m_nSlideWidth = PptMasterToTwips(TqUtil::getInt(data, 0));
    m_nSlideHeight = PptMasterToTwips(TqUtil::getInt(data, 4));
    m_nNotesWidth = PptMasterToTwips(TqUtil::getInt(data, 8));
    m_nNotesHeight = PptMasterToTwips(TqUtil::getInt(data, 12));
    m_nZoomNumerator = TqUtil::getInt(data, 16);
    m_nZoomDenominator = TqUtil::getInt(data, 20);
    m_nNotesMasterPersist = AtomU32(data, 24);
    m_nHandoutMasterPersist = AtomU32(data, 28);
    m_nFirstSlideNumber = AtomU16(data, 32);
    m_nSlideSizeType = data[34];
    m_bSaveWithFonts = data[36];
    m_bOmitTitlePlace = data[37];
    m_bRightToLeft = data[38];
    m_bShowComments = data[39];
    return static_cast<int>(kSize);
}

void CPPDocumentAtom::getData(uint8_t out[kSize]) const
{
    TqUtil::setInt(out, 0, m_nSlideWidth);
    TqUtil::setInt(out, 4, m_nSlideHeight);
    TqUtil::setInt(out, 8, m_nNotesWidth);
    TqUtil::setInt(out, 12, m_nNotesHeight);
    TqUtil::setInt(out, 16, m_nZoomNumerator);
    TqUtil::setInt(out, 20, m_nZoomDenominator);
    AtomPutU32(out, 24, m_nNotesMasterPersist);
    AtomPutU32(out, 28, m_nHandoutMasterPersist);
    AtomPutU16(out, 32, m_nFirstSlideNumber);
    out[34] = m_nSlideSizeType;
    out[35] = 0;
    out[36] = m_bSaveWithFonts;
    out[37] = m_bOmitTitlePlace;
    out[38] = m_bRightToLeft;
    out[39] = m_bShowComments;
}

int CPPSlideAtom::setData(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length < kSize) {
        return 0;
    }
    m_nLayout = TqUtil::getInt(data, 0);
    std::memcpy(m_placeholderTypes, data + 4, kPlaceholders);
    m_nMasterId = AtomU32(data, 12);
    m_nNotesId = AtomU32(data, 16);
    m_nFlags = AtomU32(data, 20);
    return static_cast<int>(kSize);
}

void CPPSlideAtom::getData(uint8_t out[kSize]) const
{
    TqUtil::setInt(out, 0, m_nLayout);
    std::memcpy(out + 4, m_placeholderTypes, kPlaceholders);
    AtomPutU32(out, 12, m_nMasterId);
    AtomPutU32(out, 16, m_nNotesId);
    AtomPutU32(out, 20, m_nFlags);
}

int CPPNotesAtom::setData(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length < kSize) {
        return 0;
    }
    m_nSlideIdRef = AtomU32(data, 0);
    m_nFlags = AtomU32(data, 4);
    return static_cast<int>(kSize);
}

void CPPNotesAtom::getData(uint8_t out[kSize]) const
{
    AtomPutU32(out, 0, m_nSlideIdRef);
    AtomPutU32(out, 4, m_nFlags);
}

CPPSlidePersistAtom::~CPPSlidePersistAtom() { delete m_pTextOffsets; }

int CPPSlidePersistAtom::setData(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length < kSize) {
        return 0;
    }
    m_nPersistIdRef = AtomU32(data, 0);
    m_nFlags = AtomU32(data, 4);
    m_nNumberTexts = TqUtil::getInt(data, 8);
    m_nSlideId = TqUtil::getInt(data, 12);
    m_nReserved = AtomU32(data, 16);
    return static_cast<int>(kSize);
}

void CPPSlidePersistAtom::getData(uint8_t out[kSize]) const
{
    AtomPutU32(out, 0, m_nPersistIdRef);
    AtomPutU32(out, 4, m_nFlags);
    TqUtil::setInt(out, 8, m_nNumberTexts);
    TqUtil::setInt(out, 12, m_nSlideId);
    AtomPutU32(out, 16, m_nReserved);
}

int CPPSlidePersistAtom::addTextOffset(uint32_t offset)
{
    if (m_pTextOffsets == nullptr) {
        m_pTextOffsets = new (std::nothrow) BArray<uint32_t>;
        if (m_pTextOffsets == nullptr) {
            return 0;
        }
    }
    return m_pTextOffsets->Add(offset) != nullptr ? 1 : 0;
}

CPPCurrentUserAtom::~CPPCurrentUserAtom()
{
    TqFree(m_pUserName);
    TqFree(m_pUnicodeUserName);
}

int CPPCurrentUserAtom::setData(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length < kFixedSize) {
        return 0;
    }
    const uint16_t nameLength = AtomU16(data, 12);
    if (nameLength > kMaxUserNameLength || length - kFixedSize < nameLength) {
        return 0;
    }
    auto* name = static_cast<char*>(TqMalloc(nameLength + 1));
    if (name == nullptr) {
        return 0;
    }
    std::memcpy(name, data + kFixedSize, nameLength);
    name[nameLength] = 0;
    uint16_t* unicode = nullptr;
    uint32_t release = m_nReleaseVersion;
    const uint32_t releaseAt = kFixedSize + nameLength;
    if (length - releaseAt >= 4) {
        release = AtomU32(data, releaseAt);
        const uint32_t unicodeAt = releaseAt + 4;
        if (nameLength > 0 && (length - unicodeAt) / 2 >= nameLength) {
            unicode = static_cast<uint16_t*>(TqMalloc(nameLength * 2));
            if (unicode == nullptr) {
                TqFree(name);
                return 0;
            }
            for (uint32_t i = 0; i < nameLength; ++i) {
                unicode[i] = AtomU16(data, unicodeAt + 2 * i);
            }
        }
    }
    m_nSize = AtomU32(data, 0);
    m_nHeaderToken = AtomU32(data, 4);
    m_nOffsetToCurrentEdit = AtomU32(data, 8);
    m_nLenUserName = nameLength;
    m_nDocFileVersion = AtomU16(data, 14);
    m_nMajorVersion = data[16];
    m_nMinorVersion = data[17];
    m_nUnused = AtomU16(data, 18);
    TqFree(m_pUserName);
    TqFree(m_pUnicodeUserName);
    m_pUserName = name;
    m_pUnicodeUserName = unicode;
    m_nReleaseVersion = release;
    return static_cast<int>(24 + nameLength);
}

int CPPCurrentUserAtom::setUserName(const char* name)
{
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length > kMaxUserNameLength) {
        return 0;
    }
    auto* bytes = static_cast<char*>(TqMalloc(static_cast<int>(length + 1)));
    auto* units = static_cast<uint16_t*>(TqMalloc(static_cast<int>(length * 2 + 2)));
    if (bytes == nullptr || units == nullptr) {
        TqFree(bytes);
        TqFree(units);
        return 0;
    }
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = name[i];
        units[i] = static_cast<uint8_t>(name[i]);
    }
    bytes[length] = 0;
    TqFree(m_pUserName);
    TqFree(m_pUnicodeUserName);
    m_pUserName = bytes;
    m_pUnicodeUserName = units;
    m_nLenUserName = static_cast<uint16_t>(length);
    return 1;
}

int CPPCurrentUserAtom::writeData(BDataStream* stream) const
{
    const uint32_t nameLength = m_pUserName != nullptr ? m_nLenUserName : 0;
    const uint32_t unicodeLength = m_pUnicodeUserName != nullptr ? nameLength * 2 : 0;
    const uint32_t length = kFixedSize + nameLength + 4 + unicodeLength;
    auto* body = static_cast<uint8_t*>(TqMalloc(static_cast<int>(length)));
    if (body == nullptr) {
        return -1;
    }
    AtomPutU32(body, 0, m_nSize);
    AtomPutU32(body, 4, m_nHeaderToken);
    AtomPutU32(body, 8, m_nOffsetToCurrentEdit);
    AtomPutU16(body, 12, static_cast<uint16_t>(nameLength));
    AtomPutU16(body, 14, m_nDocFileVersion);
    body[16] = m_nMajorVersion;
    body[17] = m_nMinorVersion;
    AtomPutU16(body, 18, m_nUnused);
    if (nameLength > 0) {
        std::memcpy(body + kFixedSize, m_pUserName, nameLength);
    }
    AtomPutU32(body, kFixedSize + nameLength, m_nReleaseVersion);
    for (uint32_t i = 0; i < unicodeLength / 2; ++i) {
        AtomPutU16(body, kFixedSize + nameLength + 4 + 2 * i, m_pUnicodeUserName[i]);
    }
    const int written = WriteAtomRecord(stream, 0, kAtomCurrentUserType, body, length);
    TqFree(body);
    return written;
}

int CPPUserEditAtom::setData(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length < kReadSize) {
        return 0;
    }
    m_nLastSlideId = AtomU32(data, 0);
    m_nVersion = AtomU32(data, 4);
    m_nOffsetLastEdit = AtomU32(data, 8);
    m_nOffsetPersistDirectory = AtomU32(data, 12);
    m_nDocumentPersistId = AtomU32(data, 16);
    m_nPersistIdSeed = AtomU32(data, 20);
    m_nLastView = AtomU16(data, 24);
    return static_cast<int>(kReadSize);
}

void CPPUserEditAtom::getData(uint8_t out[kSize]) const
{
    AtomPutU32(out, 0, m_nLastSlideId);
    AtomPutU32(out, 4, m_nVersion);
    AtomPutU32(out, 8, m_nOffsetLastEdit);
    AtomPutU32(out, 12, m_nOffsetPersistDirectory);
    AtomPutU32(out, 16, m_nDocumentPersistId);
    AtomPutU32(out, 20, m_nPersistIdSeed);
    AtomPutU16(out, 24, m_nLastView);
    AtomPutU16(out, 26, 0);
}

int CPPUserEditAtom::writeData(BDataStream* stream) const
{
    uint8_t body[kSize];
    getData(body);
    return WriteAtomRecord(stream, 0, kAtomUserEditType, body, kSize);
}

int CExOleObjAtom::setData(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length < kSize) {
        return 0;
    }
    m_nDrawAspect = AtomU32(data, 0);
    m_nType = AtomU32(data, 4);
    m_nObjectId = AtomU32(data, 8);
    m_nSubType = AtomU32(data, 12);
    m_nPersistIdRef = AtomU32(data, 16);
    m_nUnused = AtomU32(data, 20);
    return static_cast<int>(kSize);
}

void CExOleObjAtom::getData(uint8_t out[kSize]) const
{
    AtomPutU32(out, 0, m_nDrawAspect);
    AtomPutU32(out, 4, m_nType);
    AtomPutU32(out, 8, m_nObjectId);
    AtomPutU32(out, 12, m_nSubType);
    AtomPutU32(out, 16, m_nPersistIdRef);
    AtomPutU32(out, 20, m_nUnused);
}

int CPPTPersistDirArray::AddPersisDir(int type, int index, int offset)
{
    CPPTPersistDir entry;
    entry.m_nType = static_cast<uint32_t>(type);
    entry.m_nIndex = static_cast<uint32_t>(index);
    entry.m_nOffset = static_cast<uint32_t>(offset);
    return m_entries.Add(entry) != nullptr ? 1 : 0;
}

uint32_t CPPTPersistDirArray::offsetOf(uint32_t persistId) const
{
    return persistId >= 1 && persistId <= m_entries.count() ? m_entries[persistId - 1].m_nOffset : 0;
}
