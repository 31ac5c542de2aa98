// The record list of a container under construction, and the atoms whose bodies are fixed
// or come from the container's own state.
#include "ppt/ppt97_container.h"

#include <climits>
#include <cstring>

#include "fcommon/tqutil.h"
#include "fonts/bdatastream.h"
#include "ppt/ppt97_atoms.h"
#include "ppt97_container_tables.h"
#include "rt/mem_pool.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"

namespace {

// Bodies of the atoms whose content never changes.
constexpr uint8_t kBuilderCharFormatException[] = {0x80, 0x00, 0x40, 0x00, 0x80, 0x00, 0x01, 0x00};
constexpr uint8_t kBuilderSpecialInfoDefault[] = {0x07, 0x00, 0x00, 0x00, 0x02, 0x00, 0x12, 0x04, 0x09, 0x04};
constexpr uint8_t kBuilderSlideViewInfo[] = {0x00, 0x01, 0x00};

// Version and instance of a header, for the types that have their own.
void BuilderHeaderDefaults(unsigned long type, uint8_t& version, uint16_t& instance)
{
    version = 0;
    instance = 0;
    switch (type) {
        case kPPTVbaInfo:
        case kPPTNotesTextViewInfo9:
        case kPPTNormalViewSetInfo9: instance = 1; break;
        case kPPTKinsoku: instance = 2; break;
        case kMsofbtOPT:
        case kMsofbtTertiaryOPT: version = 3; break;
        default: break;
    }
}

// Little-endian 32-bit words into a body.
void BuilderPutWords(uint8_t* out, const int32_t* words, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        TqUtil::setInt(out, 4 * i, words[i]);
    }
}

}  // namespace

CPPTContainer::CPPTContainer(unsigned long type, int shapeCount) : m_nShapeCount(shapeCount), m_nType(type)
{
    if (type != 0) {
        AddContainer(type);
    }
}

CPPTContainer::~CPPTContainer()
{
    for (uint32_t i = 0; i < m_blocks.count(); ++i) {
        TqFree(m_blocks[i]);
    }
}

int CPPTContainer::Fail()
{
    if (m_pDoc != nullptr) {
        m_pDoc->resultCode = -1;
    }
    return 0;
}

int CPPTContainer::createRecordHeader(unsigned long type)
{
    uint8_t version = 0;
    uint16_t instance = 0;
    BuilderHeaderDefaults(type, version, instance);
    CMSRecordHeader header;
    header.m_nFirst = static_cast<uint32_t>(type & 0xFFFF) << 16 | static_cast<uint32_t>(instance) << 4 | version;
    if (m_headers.Add(header) == nullptr) {
        return Fail();
    }
    if (m_blocks.Add(nullptr) == nullptr) {
        m_headers.resize(m_headers.count() - 1);
        return Fail();
    }
    return 1;
}

int CPPTContainer::AddContainer(unsigned long type)
{
    if (createRecordHeader(type) == 0) {
        return 0;
    }
    const uint32_t index = m_headers.count() - 1;
    m_headers[index].m_nFirst |= 0xF;
    if (!CanGrow(CMSRecordHeader::kSize)) {
        return 0;
    }
    for (uint32_t i = 0; i < m_open.count(); ++i) {
        m_headers[m_open[i]].m_nLength += CMSRecordHeader::kSize;
    }
    if (m_open.Add(index) == nullptr) {
        // The header is taken back: a container that is not open holds nothing.
        for (uint32_t i = 0; i < m_open.count(); ++i) {
            m_headers[m_open[i]].m_nLength -= CMSRecordHeader::kSize;
        }
        m_headers.resize(index);
        m_blocks.resize(index);
        return Fail();
    }
    return 1;
}

int CPPTContainer::AddAtomContents(char* data, unsigned length)
{
    const int added = AddBody(reinterpret_cast<const uint8_t*>(data), length);
    TqFree(data);
    return added;
}

int CPPTContainer::AddBody(const uint8_t* data, uint32_t length)
{
    if (m_headers.count() == 0) {
        return 0;
    }
    const uint32_t last = m_headers.count() - 1;
    if (data == nullptr) {
        length = 0;
    }
    if (!CanGrow(uint64_t{length} + CMSRecordHeader::kSize)) {
        return 0;
    }
    if (length > 0) {
        auto* block = static_cast<uint8_t*>(TqMalloc(static_cast<int>(length)));
        if (block == nullptr) {
            return Fail();
        }
        std::memcpy(block, data, length);
        TqFree(m_blocks[last]);
        m_blocks[last] = block;
    }
    m_headers[last].m_nLength = length;
    for (uint32_t i = 0; i < m_open.count(); ++i) {
        m_headers[m_open[i]].m_nLength += length + CMSRecordHeader::kSize;
    }
    return 1;
}

bool CPPTContainer::CanGrow(uint64_t n) const
{
    // The outermost open container is the longest; the stream writer counts in int.
    return m_open.count() == 0 || m_headers[m_open[0]].m_nLength + n <= INT32_MAX;
}

int CPPTContainer::AddFixedAtom(unsigned long type, const uint8_t* data, uint32_t length)
{
    return createRecordHeader(type) != 0 ? AddBody(data, length) : 0;
}

int CPPTContainer::AddFixedAtomAs(unsigned long type, uint8_t version, uint16_t instance, const uint8_t* data,
                                  uint32_t length)
{
    if (createRecordHeader(type) == 0) {
        return 0;
    }
    CMSRecordHeader& header = m_headers[m_headers.count() - 1];
    header.m_nFirst = (header.m_nFirst & 0xFFFF0000u) | static_cast<uint32_t>(instance & 0xFFF) << 4 | (version & 0xFu);
    return AddBody(data, length);
}

void CPPTContainer::subtractContainer()
{
    if (m_open.count() > 0) {
        m_open.resize(m_open.count() - 1);
    }
}

void CPPTContainer::IncreaseContainerLength(unsigned long index, unsigned long n)
{
    if (index < m_headers.count()) {
        m_headers[static_cast<uint32_t>(index)].m_nLength += static_cast<uint32_t>(n);
    }
}

void CPPTContainer::setOrgHeader(const CMSRecordHeader& header)
{
    if (m_headers.count() > 0) {
        m_headers[m_headers.count() - 1].m_nFirst = header.m_nFirst;
    }
}

int CPPTContainer::writeData(BDataStream* stream)
{
    if (stream == nullptr) {
        return -1;
    }
    int written = 0;
    for (uint32_t i = 0; i < m_headers.count(); ++i) {
        const CMSRecordHeader& header = m_headers[i];
        uint8_t bytes[CMSRecordHeader::kSize];
        CMSRecordHeader::write(bytes, header.version(), header.instance(), header.type(), header.length());
        if (stream->writeRawBytes(bytes, sizeof bytes) != static_cast<int>(sizeof bytes)) {
            return -1;
        }
        written += static_cast<int>(sizeof bytes);
        if (header.version() == 0xF || m_blocks[i] == nullptr || header.length() == 0) {
            continue;
        }
        const int length = static_cast<int>(header.length());
        if (stream->writeRawBytes(m_blocks[i], length) != length) {
            return -1;
        }
        written += length;
    }
    return written;
}

bool CPPTContainer::inMaster() const { return m_nType == kPPTMainMaster || m_nType == kPPTNotes; }

bool CPPTContainer::isPptxOrigin() const { return m_pDoc != nullptr && m_pDoc->docType == 20; }

// The atom table: each type's body from the value, the shape or the container.
int CPPTContainer::AddAtom(CPPShape* shape, unsigned long type, unsigned long value)
{
    const auto signedValue = static_cast<long>(value);
    switch (type) {
        case kPPTGuideAtom: {
            const int32_t words[2] = {static_cast<int32_t>(value), value != 0 ? 2880 : 2160};
            uint8_t body[8];
            BuilderPutWords(body, words, 2);
            return AddFixedAtomAs(type, 0, 7u, body, sizeof body);
        }
        case kPPTViewInfoAtom: return AddViewInfoAtom(value);
        case kPPTSlideViewInfoAtom: return AddFixedAtom(type, kBuilderSlideViewInfo, sizeof kBuilderSlideViewInfo);
        case kPPTVbaInfoAtom: {
            const int32_t words[3] = {0, 0, 2};
            uint8_t body[12];
            BuilderPutWords(body, words, 3);
            return AddFixedAtomAs(type, 2, 0, body, sizeof body);
        }
        case kPPTGridSpacing10Atom: {
            const int32_t words[2] = {46448, 46448};
            uint8_t body[8];
            BuilderPutWords(body, words, 2);
            return AddFixedAtom(type, body, sizeof body);
        }
        case kPPTNormalViewSetInfo9Atom: {
            const int32_t words[4] = {static_cast<int32_t>(0xF6B093BAu), 1000000000, static_cast<int32_t>(0xC79407ADu),
                                      1000000000};
            uint8_t body[20] = {};
            BuilderPutWords(body, words, 4);
            body[16] = 1;
            body[17] = 1;
            return AddFixedAtom(type, body, sizeof body);
        }
        case kPPTColorSchemeAtom: return AddColorSchemeAtom(value);
        case kPPTPlaceholderAtom: return createOEPlaceholderAtom(shape);
        case kPPTTextHeaderAtom: {
            uint8_t body[4];
            TqUtil::setInt(body, 0, static_cast<int32_t>(value));
            return AddFixedAtomAs(type, 0, value == 5 ? 1 : 0, body, sizeof body);
        }
        case kPPTTextCharsAtom:
        case kPPTTextBytesAtom: return AddTextAtom(shape, type);
        case kPPTStyleTextPropAtom:
        case kPPTMasterTextPropAtom: return AddShapeRecord(shape, type);
        case kPPTTextMasterStyleAtom: return AddTextMasterStyleAtom(value);
        case kPPTTextCharFormatExceptionAtom:
            return AddFixedAtom(type, kBuilderCharFormatException, sizeof kBuilderCharFormatException);
        case kPPTTextParagraphFormatExceptionAtom: {
            const int32_t words[3] = {0x08000000, 46, 5};
            uint8_t body[12];
            BuilderPutWords(body, words, 3);
            return AddFixedAtom(type, body, sizeof body);
        }
        case kPPTTextRulerAtom: return AddShapeRecord(shape, type);
        case kPPTTextSpecialInfoDefaultAtom:
            return AddFixedAtom(type, kBuilderSpecialInfoDefault, sizeof kBuilderSpecialInfoDefault);
        case kPPTTextSpecialInfoAtom: return AddShapeRecord(shape, type);
        case kPPTStyleTextProp9Atom: return AddShapeRecord(shape, type);
        case kPPTCString: {
            // A tag's name inside a program tag, the master's name elsewhere.
            const bool inTag = m_open.count() > 0 && m_headers[m_open[m_open.count() - 1]].type() == kPPTProgBinaryTag;
            return createCString(shape, inTag ? 1 : 0);
        }
        case kPPTKinsokuAtom: {
            uint8_t body[4] = {};
            return AddFixedAtomAs(type, 0, 3u, body, sizeof body);
        }
        case kPPTSlideNumberMetaCharAtom:
        case kPPTGenericDateMetaCharAtom:
        case kPPTHeaderMetaCharAtom:
        case kPPTFooterMetaCharAtom: {
            uint8_t body[4] = {};
            return AddFixedAtom(type, body, sizeof body);
        }
        case kPPTHeadersFootersAtom: {
            uint8_t body[4];
            TqUtil::setShort(body, 0, 13);
            TqUtil::setShort(body, 2, 2);
            return AddFixedAtom(type, body, sizeof body);
        }
        case kPPTBinaryTagDataBlob: return createBinaryTagData(shape);
        case kPPTSlideTime10Atom: return AddFixedAtom(type, ppt97_records::SlideTime10Bytes(), 8);
        case kMsofbtDgg: return AddDrawingGroupAtom(signedValue);
        case kMsofbtDg: {
            const int32_t words[2] = {m_nShapeCount, m_nCurShapeId};
            uint8_t body[8];
            BuilderPutWords(body, words, 2);
            return AddFixedAtomAs(type, 0, static_cast<uint16_t>(value), body, sizeof body);
        }
        case kMsofbtSpgr: return AddGroupRectAtom(shape);
        case kMsofbtSp: return AddShapeFSP(shape);
        case kMsofbtOPT: return AddShapeProperties(shape);
        case kMsofbtChildAnchor:
        case kMsofbtClientAnchor: return AddAnchor(shape, type);
        case kPPTSplitMenuColorContainer: {
            const int32_t words[4] = {0x08000004, 0x08000001, 0x08000002, 0x100000F7};
            uint8_t body[16];
            BuilderPutWords(body, words, 4);
            return AddFixedAtomAs(type, 0, 4u, body, sizeof body);
        }
        default: return 0;
    }
}
