// The drawing of a page as Office drawing records: the patriarch, the shapes with their
// anchors, property tables, client data and text boxes, groups and tables, and the
// background shape.
#include <climits>
#include <cstring>

#include "fcommon/tqutil.h"
#include "ole/ms_shape_property.h"
#include "ppt/ppt97_container.h"
#include "ppt/ppt97_shape.h"
#include "rt/mem_pool.h"
#include "wordproc/page.h"

namespace {

constexpr int kBuilderCellLineShape = 20;
constexpr int kBuilderNotesBodyType = 12;
constexpr int kBuilderCellTextType = 7;
constexpr uint32_t kBuilderGroupFlags = kShapeGroup | kShapeHaveAnchor;

}  // namespace

int CPPTContainer::AddShapeProperties(CPPShape* shape)
{
    if (shape != nullptr && shape->m_pOPT != nullptr) {
        return AddPropertyTable(kMsofbtOPT, *shape->m_pOPT);
    }
    if (inMaster()) {
        return AddDefaultProperties(kMasterShapeDefaults, kMsofbtOPT);
    }
    CMSShapeProperty none;
    return AddPropertyTable(kMsofbtOPT, none);
}

int CPPTContainer::AddGroupRectAtom(CPPShape* shape)
{
    uint8_t body[16] = {};
    if (shape != nullptr) {
        const int32_t rect[4] = {shape->m_rect.left, shape->m_rect.top, shape->m_rect.right, shape->m_rect.bottom};
        for (uint32_t i = 0; i < 4; ++i) {
            TqUtil::setInt(body, 4 * i, rect[i]);
        }
    }
    return AddFixedAtomAs(kMsofbtSpgr, 1, 0, body, sizeof body);
}

int CPPTContainer::AddAnchor(CPPShape* shape, unsigned long type)
{
    if (shape == nullptr) {
        return 0;
    }
    const BRect& r = shape->m_rect;
    // The child anchor is left, top, right, bottom; the client anchor top, left, right,
    // bottom, in 16 bits unless a value needs the 32-bit form the format also takes.
    const bool child = type == kMsofbtChildAnchor;
    const int32_t rect[4] = {child ? r.left : r.top, child ? r.top : r.left, r.right, r.bottom};
    bool wide = child;
    for (int32_t value : rect) {
        wide = wide || value < INT16_MIN || value > INT16_MAX;
    }
    uint8_t body[16];
    for (uint32_t i = 0; i < 4; ++i) {
        if (wide) {
            TqUtil::setInt(body, 4 * i, rect[i]);
        } else {
            TqUtil::setShort(body, 2 * i, static_cast<int16_t>(rect[i]));
        }
    }
    return AddFixedAtom(type, body, wide ? 16 : 8);
}

int CPPTContainer::AddShapeRecord(CPPShape* shape, unsigned long type)
{
    if (shape == nullptr) {
        return 0;
    }
    unsigned length = 0;
    uint8_t* body = nullptr;
    switch (type) {
        case kPPTStyleTextPropAtom:
        case kPPTMasterTextPropAtom: body = shape->createStyleTextPropAtom(length); break;
        case kPPTTextRulerAtom: body = shape->createTextRulerAtom(length); break;
        case kPPTTextSpecialInfoAtom: body = shape->createTextSpecInfoAtom(length); break;
        case kPPTStyleTextProp9Atom: body = shape->createStyleTextProp9Atom(length); break;
        default: return 0;
    }
    if (body == nullptr && hasShapeRecord(*shape, type)) {
        return Fail();
    }
    if (createRecordHeader(type) == 0) {
        TqFree(body);
        return 0;
    }
    return AddAtomContents(reinterpret_cast<char*>(body), body != nullptr ? length : 0);
}

bool CPPTContainer::hasShapeRecord(const CPPShape& shape, unsigned long type)
{
    const CPPTStyleTextPropAtom* runs = shape.m_pStyleTextProp.get();
    switch (type) {
        case kPPTStyleTextPropAtom:
        case kPPTMasterTextPropAtom: return runs != nullptr && (!runs->paraRuns().empty() || !runs->charRuns().empty());
        case kPPTTextSpecialInfoAtom: return runs != nullptr && !runs->siRuns().empty();
        case kPPTStyleTextProp9Atom: return shape.m_pStyleTextProp9 != nullptr && !shape.m_pStyleTextProp9->empty();
        case kPPTTextRulerAtom: return shape.m_pRulerToWrite != nullptr;
        default: return false;
    }
}

int CPPTContainer::AddShapeFSP(CPPShape* shape)
{
    return shape != nullptr ? AddShapeAtom(static_cast<uint16_t>(shape->m_nType), static_cast<uint32_t>(shape->m_nID),
                                           shape->m_nFlags)
                            : 0;
}

int CPPTContainer::AddTextAtom(CPPShape* shape, unsigned long type)
{
    if (shape == nullptr) {
        return 0;
    }
    unsigned length = 0;
    // The atom takes the shape's buffer; the shape no longer refers to it.
    uint8_t* text = shape->releaseTextData(length);
    if (createRecordHeader(type) == 0) {
        TqFree(text);
        return 0;
    }
    return AddAtomContents(reinterpret_cast<char*>(text), text != nullptr ? length : 0);
}

int CPPTContainer::createTablemsofbtTertiaryOPT(CPPTableShape* table)
{
    if (table == nullptr) {
        return 0;
    }
    unsigned length = 0;
    unsigned instance = 0;
    uint8_t* body = table->createTableProperty(length, instance);
    if (body == nullptr) {
        return Fail();
    }
    if (createRecordHeader(kMsofbtTertiaryOPT) == 0) {
        TqFree(body);
        return 0;
    }
    CMSRecordHeader& header = m_headers[m_headers.count() - 1];
    header.m_nFirst = (header.m_nFirst & 0xFFFF000Fu) | (instance & 0xFFFu) << 4;
    return AddAtomContents(reinterpret_cast<char*>(body), length);
}

int CPPTContainer::createGroupFirstSpAtom(CPPShape* shape)
{
    if (shape == nullptr || shape->m_pChildList == nullptr || shape->m_pChildList->count() == 0) {
        return 0;
    }
    const CPPShape* last = shape->m_pChildList->GetLast();
    const uint32_t id = last != nullptr ? static_cast<uint32_t>(last->m_nID) + 2 : 0;
    return AddShapeAtom(static_cast<uint16_t>(shape->m_nType), id, kBuilderGroupFlags);
}

int CPPTContainer::createLastmsofbtOPTAtom(CPPShape* background)
{
    if (background != nullptr && background->m_pOPT != nullptr) {
        return AddPropertyTable(kMsofbtOPT, *background->m_pOPT);
    }
    return AddDefaultProperties(kBackgroundDefaults, kMsofbtOPT);
}

int CPPTContainer::createPPDrawing(CPPShape* background, unsigned drawingId)
{
    return InContainer(kPPTDrawing, 0, [&] { return createmsofbtDgContainer(background, drawingId); });
}

int CPPTContainer::createDrawObject(CPPShape* background, unsigned drawingId)
{
    if (m_pShapeList == nullptr) {
        m_nShapeCount = 1;
    }
    return createPPDrawing(background, drawingId);
}

int CPPTContainer::createmsofbtDgContainer(CPPShape* background, unsigned drawingId)
{
    return InContainer(kMsofbtDgContainer, 0, [&] {
        return AddAtom(nullptr, kMsofbtDg, drawingId) != 0 && createmsofbtSpgrContainer() != 0 &&
                       createLastSpContainer(background) != 0
                   ? 1
                   : 0;
    });
}

int CPPTContainer::createmsofbtSpgrContainer()
{
    return InContainer(kMsofbtSpgrContainer, 0, [&] {
        if (createFirstSpContaienr() == 0) {
            return 0;
        }
        if (m_pShapeList == nullptr) {
            return 1;
        }
        m_nWrittenShapes = 0;
        return createObjectArray(m_pShapeList, 0);
    });
}

int CPPTContainer::createFirstSpContaienr()
{
    return InContainer(kMsofbtSpContainer, 0,
                       [&] { return AddGroupRectAtom(nullptr) != 0 && createFirstSpAtom() != 0 ? 1 : 0; });
}

int CPPTContainer::createLastSpContainer(CPPShape* background)
{
    return InContainer(kMsofbtSpContainer, 0,
                       [&] { return createLastSpAtom() != 0 && createLastmsofbtOPTAtom(background) != 0 ? 1 : 0; });
}

int CPPTContainer::createObjectArray(BVector<CPPShape>* shapes, char cellLines)
{
    for (uint32_t i = 0; shapes != nullptr && i < shapes->count(); ++i) {
        CPPShape* shape = shapes->at(i);
        if (shape == nullptr) {
            continue;
        }
        int written = 0;
        if (shape->m_pChildList != nullptr && shape->m_pChildList->count() > 0) {
            const uint8_t wasInGroup = m_bInGroup;
            m_bInGroup = 1;
            written = createGroupObject(shape, 1);
            m_bInGroup = wasInGroup;
        } else if (cellLines != 0) {
            written = createCellLinemsofbtSpContainer(shape);
        } else {
            written = createmsofbtSpContainer(shape);
        }
        if (written == 0) {
            return 0;
        }
        ++m_nWrittenShapes;
    }
    return 1;
}

int CPPTContainer::createGroupObject(CPPShape* shape, int level)
{
    if (shape == nullptr || shape->m_pChildList == nullptr) {
        return 0;
    }
    return InContainer(kMsofbtSpgrContainer, 0, [&] {
        if (createGroupFirstSpContainer(shape, level) == 0) {
            return 0;
        }
        for (uint32_t i = 0; i < shape->m_pChildList->count(); ++i) {
            CPPShape* child = shape->m_pChildList->at(i);
            if (child == nullptr) {
                continue;
            }
            int written = 0;
            if (shape->m_bTable != 0) {
                written = child->m_nType == kBuilderCellLineShape ? createCellLinemsofbtSpContainer(child)
                                                                  : createCellmsofbtSpContainer(child);
            } else if (child->m_pChildList != nullptr && child->m_pChildList->count() > 0) {
                written = createGroupObject(child, level + 1);
            } else {
                written = createmsofbtSpContainer(child);
            }
            if (written == 0) {
                return 0;
            }
        }
        return 1;
    });
}

int CPPTContainer::createGroupFirstSpContainer(CPPShape* shape, int level)
{
    return InContainer(kMsofbtSpContainer, 0, [&] {
        if (AddGroupRectAtom(shape) == 0 || createGroupFirstSpAtom(shape) == 0) {
            return 0;
        }
        if (shape->m_bTable != 0 && (createGroupmsofbtOPTAtom() == 0 ||
                                     createTablemsofbtTertiaryOPT(static_cast<CPPTableShape*>(shape)) == 0)) {
            return 0;
        }
        // A nested group stands in its parent's coordinates, as its other members do.
        return AddAnchor(shape, level == 1 ? kMsofbtClientAnchor : kMsofbtChildAnchor);
    });
}

int CPPTContainer::createmsofbtSpContainer(CPPShape* shape)
{
    return InContainer(kMsofbtSpContainer, 0, [&] {
        if (AddAtom(shape, kMsofbtSp, 0) == 0 || AddShapeProperties(shape) == 0 ||
            AddAnchor(shape, m_bInGroup != 0 ? kMsofbtChildAnchor : kMsofbtClientAnchor) == 0) {
            return 0;
        }
        if (shape->m_bHasText == 0 && shape->m_nPlaceholderType == 0) {
            return shape->m_bHasClientData != 0 ? createmsofbtClientData(shape, 0) : 1;
        }
        return createmsofbtClientData(shape, 0) != 0 && createmsofbtClientTextbox(shape) != 0 ? 1 : 0;
    });
}

int CPPTContainer::createmsofbtClientData(CPPShape* shape, char noPlaceholder)
{
    return InContainer(kMsofbtClientData, 0, [&] {
        if (shape->m_bNumberingExt != 0) {
            return createProgTags(shape);
        }
        return noPlaceholder != 0 ? 1 : createOEPlaceholderAtom(shape);
    });
}

int CPPTContainer::AddTextRuns(CPPShape* shape)
{
    const int type = shape->m_nPlaceholderType;
    if (type == kBuilderNotesBodyType) {
        return AddAtom(shape, kPPTTextSpecialInfoAtom, 0);
    }
    if (shape->m_nSpecialAtomType != CPPShape::kNoSpecialAtom) {
        const unsigned long special = PPTSpecialAtomOf(shape->m_nSpecialAtomType);
        const unsigned long runs = special == kPPTTextSpecialInfoAtom ? kPPTMasterTextPropAtom : kPPTStyleTextPropAtom;
        return AddAtom(shape, runs, 0) != 0 && AddAtom(shape, special, 0) != 0 ? 1 : 0;
    }
    if (type <= 0) {
        if (AddAtom(shape, kPPTStyleTextPropAtom, 0) == 0) {
            return 0;
        }
        if (shape->m_pRulerToWrite != nullptr) {
            return AddAtom(shape, kPPTTextRulerAtom, 0);
        }
        return shape->m_bNumberingExt != 0 ? 1 : AddAtom(shape, kPPTTextSpecialInfoAtom, 0);
    }
    const unsigned long runs = type == 1 || type == 2 ? kPPTMasterTextPropAtom : kPPTStyleTextPropAtom;
    unsigned long after = kPPTTextSpecialInfoAtom;
    switch (type) {
        case 7: after = kPPTGenericDateMetaCharAtom; break;
        case 8: after = kPPTSlideNumberMetaCharAtom; break;
        case 9: after = kPPTFooterMetaCharAtom; break;
        case 10: after = kPPTHeaderMetaCharAtom; break;
        default: break;
    }
    return AddAtom(shape, runs, 0) != 0 && AddAtom(shape, after, 0) != 0 ? 1 : 0;
}

int CPPTContainer::createmsofbtClientTextbox(CPPShape* shape)
{
    return InContainer(kMsofbtClientTextbox, 0, [&] {
        if (AddAtom(shape, kPPTTextHeaderAtom,
                    static_cast<unsigned long>(getTextHeaderType(shape->m_nPlaceholderType))) == 0) {
            return 0;
        }
        if (shape->m_bHasText == 0) {
            return 1;
        }
        return AddAtom(shape, shape->m_b16BitText != 0 ? kPPTTextCharsAtom : kPPTTextBytesAtom, 0) != 0 &&
                       AddTextRuns(shape) != 0
                   ? 1
                   : 0;
    });
}

int CPPTContainer::createCellmsofbtSpContainer(CPPShape* shape)
{
    return InContainer(kMsofbtSpContainer, 0, [&] {
        if (AddAtom(shape, kMsofbtSp, 0) == 0 || AddShapeProperties(shape) == 0 ||
            AddAnchor(shape, kMsofbtChildAnchor) == 0) {
            return 0;
        }
        if (shape->m_bHasText != 0 && createmsofbtClientData(shape, 1) == 0) {
            return 0;
        }
        return createCellmsofbtClientTextBox(shape);
    });
}

int CPPTContainer::createCellmsofbtClientTextBox(CPPShape* shape)
{
    return InContainer(kMsofbtClientTextbox, 0, [&] {
        if (AddAtom(shape, kPPTTextHeaderAtom, kBuilderCellTextType) == 0) {
            return 0;
        }
        int runs = 0;
        if (shape->m_bHasText != 0) {
            runs = AddAtom(shape, shape->m_b16BitText != 0 ? kPPTTextCharsAtom : kPPTTextBytesAtom, 0) != 0 &&
                           AddAtom(shape, kPPTStyleTextPropAtom, 0) != 0
                       ? 1
                       : 0;
        } else {
            runs = createDefaultStyleTextPropAtom();
        }
        return runs != 0 && AddAtom(shape, kPPTTextRulerAtom, 0) != 0 ? 1 : 0;
    });
}

int CPPTContainer::createCellLinemsofbtSpContainer(CPPShape* shape)
{
    return InContainer(kMsofbtSpContainer, 0, [&] {
        return AddAtom(shape, kMsofbtSp, 0) != 0 && AddShapeProperties(shape) != 0 &&
                       AddAnchor(shape, kMsofbtChildAnchor) != 0
                   ? 1
                   : 0;
    });
}
