// The extended style atom: one entry per bulleted paragraph, its automatic numbering and
// the extension values of its runs.

#include "ppt/ppt97_text_ext.h"
#include "ppt97_text_fields.h"
#include "wordproc/bullet.h"
#include "wordproc/line.h"

namespace {

// With `read` the special-info word is taken too: the writer never writes it.
template <class Io, class Entry>
void ExtEntryFields(Io& io, Entry& entry, bool read)
{
    auto& para = entry.m_para;
    io.field(para.m_nMask);
    if (ppt97_text::AnyOf(para.m_nMask, CPPTExtParaFormat::kBulletPicture)) {
        io.field(para.m_nBulletPicture);
    }
    if (ppt97_text::AnyOf(para.m_nMask, CPPTExtParaFormat::kHasAutoNumber)) {
        io.field(para.m_nHasAutoNumber);
    }
    if (ppt97_text::AnyOf(para.m_nMask, CPPTExtParaFormat::kNumberingScheme)) {
        io.field(para.m_nNumberingScheme);
    }
    if (ppt97_text::AnyOf(para.m_nMask, CPPTExtParaFormat::kFourthValue)) {
        io.field(para.m_nFourthValue);
    }
    io.field(entry.m_char.m_nMask);
    if (ppt97_text::AnyOf(entry.m_char.m_nMask, CPPTExtCharFormat::kExtension)) {
        io.field(entry.m_char.m_nExtension);
    }
    io.field(entry.m_si.m_nMask);
    if (ppt97_text::AnyOf(entry.m_si.m_nMask, CPPTExtSIRun::kExtension)) {
        io.field(entry.m_si.m_nExtension);
    }
    if (read && ppt97_text::AnyOf(entry.m_si.m_nMask, CPPTExtSIRun::kWord)) {
        io.field(entry.m_si.m_nWord);
    }
}

// The schemes of the item's number types 0 to 7.
constexpr uint32_t kExtNumberingSchemes[] = {3, 7, 5, 1, 0, 0, 27, 18};

}  // namespace

uint32_t CPPTStyleTextProp9Atom::setData(const uint8_t* data, uint32_t length)
{
    return ppt97_text::ReadInto(*this, data, length, [](auto& io, auto& entry) { ExtEntryFields(io, entry, true); });
}

uint32_t CPPTStyleTextProp9Atom::getLength() const
{
    return ppt97_text::Measure(*this, [](auto& io, auto& entry) { ExtEntryFields(io, entry, false); });
}

uint32_t CPPTStyleTextProp9Atom::writeData(uint8_t* out) const
{
    return ppt97_text::Write(*this, out, [](auto& io, auto& entry) { ExtEntryFields(io, entry, false); });
}

uint32_t CPPTStyleTextProp9Atom::SchemeOfNumberType(uint16_t numberType)
{
    return numberType < std::size(kExtNumberingSchemes) ? kExtNumberingSchemes[numberType] : 0;
}

int CPPTStyleTextProp9Atom::setAttribute(const CLine* line, const CBulletItem* bullet)
{
    if (bullet == nullptr) {
        return 0;
    }
    m_para.m_nMask |= CPPTExtParaFormat::kHasAutoNumber | CPPTExtParaFormat::kNumberingScheme;
    m_para.m_nHasAutoNumber = 1;
    const uint32_t start = line != nullptr ? static_cast<uint32_t>(line->m_nBulletNum) : 0;
    m_para.m_nNumberingScheme = (start << 16) | SchemeOfNumberType(bullet->numberType);
    return 1;
}

bool CPPTStyleTextProp9AtomArray::setData(const uint8_t* data, uint32_t length)
{
    uint32_t at = 0;
    while (at < length) {
        CPPTStyleTextProp9Atom entry;
        const uint32_t taken = entry.setData(data + at, length - at);
        if (taken == 0) {
            return false;
        }
        push_back(entry);
        at += taken;
    }
    return true;
}

uint8_t* CPPTStyleTextProp9AtomArray::create(uint32_t& length) const
{
    return ppt97_text::CreateBody(length, [this](auto& io) {
        for (const CPPTStyleTextProp9Atom& entry : *this) {
            io.record(entry);
        }
    });
}
