// The atoms a shape's own data makes: its placeholder atom and place in the slide atom's
// list, its font entity and its extended runs as program tag data.
#include <cstring>

#include "fcommon/tqutil.h"
#include "ppt/ppt97_container.h"
#include "ppt/ppt97_shape.h"
#include "rt/mem_pool.h"
#include "wordproc/page.h"

namespace {

constexpr int kBuilderTwoColumnLayout = 8;

}  // namespace

int CPPTContainer::FillPlaceholderTypes(CPPSlideAtom& atom, int skippedType)
{
    uint32_t next = 0;
    for (uint32_t i = 0; m_pShapeList != nullptr && i < m_pShapeList->count(); ++i) {
        CPPShape* shape = m_pShapeList->at(i);
        if (shape == nullptr || shape->m_nPlaceholderType == skippedType) {
            continue;
        }
        if (next == CPPSlideAtom::kPlaceholders) {
            break;
        }
        atom.m_placeholderTypes[next] = static_cast<uint8_t>(shape->m_nPlaceholderType);
        shape->m_nPlaceholderPos = static_cast<int32_t>(next);
        ++next;
    }
    return static_cast<int>(next);
}

int CPPTContainer::AddFontEntityAtom(unsigned long type, unsigned index, CFontEntityAtom* font)
{
    if (font == nullptr) {
        return 0;
    }
    uint8_t body[CFontEntityAtom::kSize];
    font->getData(body);
    return AddFixedAtomAs(type, 0, static_cast<uint16_t>(index), body, sizeof body);
}

int CPPTContainer::createOEPlaceholderAtom(CPPShape* shape)
{
    if (shape == nullptr) {
        return 0;
    }
    const int type = shape->m_nPlaceholderType;
    uint8_t size = 0;
    if (type == 7) {
        size = 1;
    } else if (type == 8 || type == 9 || type == 10) {
        size = 2;
    } else if (type == 2) {
        size = shape->m_bHasClientData != 0 ? 2 : 0;
    } else if (type == 14) {
        size = m_pPage != nullptr && m_pPage->m_nLayout == kBuilderTwoColumnLayout ? 1 : 0;
    }
    uint8_t body[8];
    TqUtil::setInt(body, 0, shape->m_nPlaceholderPos);
    body[4] = static_cast<uint8_t>(type);
    body[5] = size;
    TqUtil::setShort(body, 6, static_cast<int16_t>(m_nUnused));
    return AddFixedAtom(kPPTPlaceholderAtom, body, sizeof body);
}

int CPPTContainer::AddShapeTagData(CPPShape* shape)
{
    unsigned length = 0;
    uint8_t* runs = shape->createStyleTextProp9Atom(length);
    if (runs == nullptr && hasShapeRecord(*shape, kPPTStyleTextProp9Atom)) {
        return Fail();
    }
    auto* body = static_cast<uint8_t*>(TqMalloc(static_cast<int>(CMSRecordHeader::kSize + length)));
    if (body == nullptr) {
        TqFree(runs);
        return Fail();
    }
    CMSRecordHeader::write(body, 0, 0, kPPTStyleTextProp9Atom, length);
    if (length > 0) {
        std::memcpy(body + CMSRecordHeader::kSize, runs, length);
    }
    TqFree(runs);
    if (createRecordHeader(kPPTBinaryTagDataBlob) == 0) {
        TqFree(body);
        return 0;
    }
    return AddAtomContents(reinterpret_cast<char*>(body), CMSRecordHeader::kSize + length);
}
