// The extended style atom of PowerPoint 97 text (4012): one entry per bulleted paragraph,
// with its automatic numbering, and the extension values of character and special-info
// runs. A shape's character runs name their entry by index.
#pragma once

#include <cstdint>
#include <vector>

class CBulletItem;
class CLine;

struct CPPTExtParaFormat {
    enum Mask : uint32_t {
        kBulletPicture = 1u << 23,
        kNumberingScheme = 1u << 24,
        kHasAutoNumber = 1u << 25,
        kFourthValue = 1u << 26,
    };
    uint32_t m_nMask = 0;
    uint16_t m_nBulletPicture = 0;
    uint16_t m_nHasAutoNumber = 0;
    uint32_t m_nNumberingScheme = 0;
    uint32_t m_nFourthValue = 0;
};

struct CPPTExtCharFormat {
    static constexpr uint32_t kExtension = 1u << 20;
    uint32_t m_nMask = 0;
    uint32_t m_nExtension = 0;
};

struct CPPTExtSIRun {
    static constexpr uint32_t kExtension = 1u << 5;
    static constexpr uint32_t kWord = 1u << 6;
    uint32_t m_nMask = 0;
    uint32_t m_nExtension = 0;
    uint16_t m_nWord = 0;
};

class CPPTStyleTextProp9Atom {
public:
    // One entry from the first `length` bytes of `data`: the bytes it took, or 0 when it
    // does not fit (the entry is then unchanged).
    uint32_t setData(const uint8_t* data, uint32_t length);
    // The bytes `writeData` produces (the special-info word is read, never written).
    uint32_t getLength() const;
    uint32_t writeData(uint8_t* out) const;
    // A numbered bullet's automatic numbering: its scheme from the item's number type and
    // the line's start number. 0 for a null item, else 1.
    int setAttribute(const CLine* line, const CBulletItem* bullet);

    // The numbering scheme of an item's number type 0 to 7 (0 above).
    static uint32_t SchemeOfNumberType(uint16_t numberType);

    CPPTExtParaFormat m_para;
    CPPTExtCharFormat m_char;
    CPPTExtSIRun m_si;
};

class CPPTStyleTextProp9AtomArray : public std::vector<CPPTStyleTextProp9Atom> {
public:
    static constexpr uint16_t kRecordType = 4012;

    CPPTStyleTextProp9AtomArray() = default;
    virtual ~CPPTStyleTextProp9AtomArray() = default;

    // Entries of an atom body until its `length` bytes are used up: true when they end
    // exactly there; the entries read stay either way.
    bool setData(const uint8_t* data, uint32_t length);
    // The atom body in a new TqMalloc block the caller frees, its length; null (length 0)
    // when there are no entries or memory is short.
    uint8_t* create(uint32_t& length) const;
};
