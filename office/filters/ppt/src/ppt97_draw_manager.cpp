// The drawing reader of the slide editor's PowerPoint 97 reader: a drawing container's
// shapes as `CPPShape` objects, groups with their children, anchors in twips.

#include <memory>
#include <new>

#include "fcommon/tqutil.h"
#include "ole/ms_record_walk.h"
#include "ppt/ppt97_draw_manager.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

bool AddTo(BArray<CMSShape*>*& list, CMSShape* shape)
{
    if (list == nullptr) {
        list = new (std::nothrow) BArray<CMSShape*>();
    }
    return list != nullptr && list->Add(shape) != nullptr;
}

}  // namespace

CPPDrawManager::~CPPDrawManager() = default;

int CPPDrawManager::readmsofbtDgContainer(const uint8_t* data, uint32_t length)
{
    NestedWalk depth(*this);
    if (!depth.entered()) {
        return 0;
    }
    m_bBrokenRecord = 0;
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        FennikThreadYield(Tqcontext);
        switch (header.type()) {
            case kMsofbtSpgrContainer: return readmsofbtSpgrContainer(body, header.length(), nullptr) != 0;
            case kMsofbtSpContainer: {
                CMSShape* shape = readmsofbtSpContainer(body, header.length(), nullptr);
                if (shape != nullptr && m_topShapes.Add(static_cast<CPPShape*>(shape)) == nullptr) {
                    return false;
                }
                return m_bBrokenRecord == 0;
            }
            case kMsofbtSolverContainer: return readmsofbtSolverContainer(body, header.length()) != 0;
            default: return true;
        }
    });
    return whole ? 1 : 0;
}

int CPPDrawManager::readmsofbtSpgrContainer(const uint8_t* data, uint32_t length, CMSShape* group)
{
    NestedWalk depth(*this);
    if (!depth.entered()) {
        return 0;
    }
    CMSShape* current = group;
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        FennikThreadYield(Tqcontext);
        switch (header.type()) {
            case kMsofbtSpgrContainer: return readmsofbtSpgrContainer(body, header.length(), current) != 0;
            case kMsofbtSpContainer: {
                CMSShape* shape = readmsofbtSpContainer(body, header.length(), current);
                if (m_bBrokenRecord != 0) {
                    return false;
                }
                // A group other than the drawing's own takes the shapes that follow it.
                if (shape != nullptr && shape->isGroup() && !shape->isPatriarch()) {
                    current = shape;
                }
                return true;
            }
            default: return true;
        }
    });
    return whole ? 1 : 0;
}

CMSShape* CPPDrawManager::readmsofbtSpContainer(const uint8_t* data, uint32_t length, CMSShape* group)
{
    NestedWalk depth(*this);
    if (!depth.entered()) {
        m_bBrokenRecord = 1;
        return nullptr;
    }
    std::unique_ptr<CPPShape> shape;
    bool anchorRefused = false;
    const bool whole = msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        const uint32_t size = header.length();
        switch (header.type()) {
            case kMsofbtSp:
                if (size < CPPDrawManager::kFSPSize || shape != nullptr) {
                    return size >= CPPDrawManager::kFSPSize;
                }
                shape.reset(new (std::nothrow) CPPShape());
                if (shape == nullptr) {
                    return false;
                }
                shape->m_nType = static_cast<int16_t>(header.instance());
                setFSP(body, shape.get());
                m_pCurShape = shape.get();
                return true;
            case kMsofbtOPT: return shape == nullptr || setShapeProperty(body, size, header.instance()) != 0;
            case kMsofbtSecondaryOPT:
            case kMsofbtTertiaryOPT: return shape == nullptr || setTertiaryOPT(body, size, header.instance()) != 0;
            case kMsofbtChildAnchor:
                // The child anchor belongs to the group's last child: this shape.
                if (shape != nullptr && shape->isChild()) {
                    shape->readChildAnchor(body, size);
                }
                return true;
            case kMsofbtClientAnchor:
                if (shape != nullptr && !shape->readClientAnchor(body, size)) {
                    anchorRefused = true;
                    return false;
                }
                return true;
            case kMsofbtClientData: return shape == nullptr || readClientData(shape.get(), body, size);
            default: return true;
        }
    });
    m_pCurShape = nullptr;
    if (anchorRefused) {
        // A client anchor of another length leaves the container without its shape.
        return nullptr;
    }
    if (!whole) {
        m_bBrokenRecord = 1;
        return nullptr;
    }
    if (shape == nullptr) {
        return nullptr;
    }
    CPPShape* made = shape.release();
    auto* parent = static_cast<CPPShape*>(group);
    const bool listed = made->isChild() && parent != nullptr ? parent->addChild(made) : AddTo(m_pShapes, made);
    if (!listed) {
        if (!made->isChild() || parent == nullptr) {
            delete made;
        }
        m_bBrokenRecord = 1;
        return nullptr;
    }
    m_pCurShape = made;
    return made;
}

bool CPPDrawManager::readClientData(CPPShape* shape, const uint8_t* data, uint32_t length)
{
    return msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
        if (header.type() == kPPTShapePlaceholderAtom) {
            shape->readPlaceholerAtom(body, header.length());
        }
        return true;
    });
}
