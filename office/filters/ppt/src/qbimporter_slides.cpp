// One page of the presentation onto the target slide: its drawing's groups and shapes with
// their anchors, properties, text and client data.
#include <algorithm>
#include <cmath>

#include "cfb/ole_stream.h"
#include "ebase/sv_stream.h"
#include "ole/ms_draw_records.h"
#include "ebase/tq_units.h"
#include "ppt/ppt_progress.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt_record_body.h"

namespace {

constexpr uint16_t kExternalObjectRefAtom = 0x0BC1;
constexpr uint16_t kStringAtoms[] = {0x0FBA, 0x0FA0};
constexpr uint16_t kEmptyStringAtom = 0x0FA8;
constexpr uint16_t kVideoContainers[] = {0x1006, 0x1007};
constexpr uint16_t kVideoRecord = 0x1005;
constexpr uint16_t kAudioContainer = 0x100D;
constexpr uint16_t kMediaAtom = 0x1004;
constexpr uint8_t kMediaVideo = 3;
constexpr uint8_t kMediaAudio = 1;
constexpr uint16_t kNoShapeType = 4095;
constexpr uint32_t kShapeFlagGroup = 0x1;
constexpr uint32_t kShapeFlagBackground = 0x400;
constexpr uint16_t kHyperlinkTypeUrl = 8;
constexpr uint16_t kTableProperty = 927;
constexpr uint16_t kTableRowProperty = 928;
constexpr uint16_t kMasterShapeProperty = 769;
constexpr uint16_t kVerticesProperty = 325;
constexpr uint32_t kFieldKindMasterObject = 3;
constexpr int16_t kFirstConnector = 32;
constexpr int16_t kLastConnector = 40;
constexpr uint32_t kClientAnchorShortLength = 8;

int32_t ToTwips(int32_t masterUnits) { return TqMulDiv(masterUnits, 1440, 575); }

// An edge of a 32-bit anchor lies within this many twips of the page's origin (some 180 km):
// the edges, sizes and centres the group transform adds up stay within 32 bits.
constexpr double kFarthestEdge = 1 << 28;

int32_t ToTwips(double masterUnits)
{
    const double twips = masterUnits * 1440.0 / 575.0;
    return static_cast<int32_t>(std::clamp(std::round(twips), -kFarthestEdge, kFarthestEdge));
}

uint32_t EndOf(const SvStream& stream, const DffRecordHeader& record)
{
    return static_cast<uint32_t>(std::min<uint64_t>(record.EndPos(), stream.Size()));
}

// The anchor's four edges in twips, each converted on its own before differences are taken.
struct Edges {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

enum class EdgeOrder : uint8_t { kTopFirst, kLeftFirst };

// An anchor's four edges in twips: of 16 bits when its body is 8 bytes long, else of 32
// (converted in double precision); a client anchor stores the top first, a child anchor the left.
Edges ReadEdges(SvStream& stream, const DffRecordHeader& anchor, EdgeOrder order)
{
    anchor.SeekToContent(stream);
    int32_t values[4] = {};
    const bool narrow = anchor.nRecLen == kClientAnchorShortLength;
    for (int32_t& value : values) {
        if (narrow) {
            int16_t word = 0;
            stream >> word;
            value = ToTwips(int32_t{word});
        } else {
            int32_t word = 0;
            stream >> word;
            value = ToTwips(static_cast<double>(word));
        }
    }
    return order == EdgeOrder::kTopFirst ? Edges{values[1], values[0], values[2], values[3]}
                                         : Edges{values[0], values[1], values[2], values[3]};
}

void Place(QbShape* shape, const Edges& e, bool anyOrder)
{
    shape->position = BPoint(e.left, e.top);
    const int64_t w = int64_t{e.right} - e.left;
    const int64_t h = int64_t{e.bottom} - e.top;
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    shape->width = clamp(anyOrder ? std::llabs(w) : w);
    shape->height = clamp(anyOrder ? std::llabs(h) : h);
    shape->anchorPosition = shape->position;
    shape->anchorWidth = shape->width;
    shape->anchorHeight = shape->height;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Pages

void PptImportManager::SetMasterInfo(uint16_t index, PptPageKind kind)
{
    const PptSlidePersistList* list = GetPageList(kind);
    if (m_pTargetSlide == nullptr || list == nullptr || index >= list->size()) {
        return;
    }
    const PptSlidePersistEntry& entry = *(*list)[index];
    m_pTargetSlide->masterId =
        static_cast<int32_t>(kind == PPT_MASTERPAGE ? entry.aPersistAtom.nSlideId : entry.aSlideAtom.nMasterId);
    m_pTargetSlide->slideFlags = entry.aSlideAtom.nFlags;
    m_pTargetSlide->layoutGeometry = entry.aSlideAtom.aLayout.eLayout;
}

int PptImportManager::ReadSlide()
{
    PptSlidePersistEntry* entry = GetAktPage();
    if (entry == nullptr || m_pTargetSlide == nullptr || m_pDocStream == nullptr) {
        return 0;
    }
    SvStream& stream = *m_pDocStream;
    const uint32_t kept = stream.Tell();
    DffRecordHeader page;
    if (SeekToAktPage(&page) == 0 || !page.IsContainer()) {
        stream.Seek(kept);
        return 0;
    }
    // Each page's text is read with its own master's styles, not those of the page read last.
    if (PPTStyleSheet* sheet = StyleSheetOf(*entry)) {
        m_pCurrentStyleSheet = sheet;
    }
    m_pTargetSlide->slideId = static_cast<int32_t>(entry->aPersistAtom.nSlideId);
    m_pTargetSlide->notesId = static_cast<int32_t>(entry->aSlideAtom.nNotesId);
    if (m_eAktPageKind == PPT_SLIDEPAGE && (entry->aSlideAtom.nFlags & PptSlideAtom::kFollowMasterScheme) != 0 &&
        m_pMasterPages != nullptr) {
        const uint16_t master = FindPage(m_pMasterPages.get(), entry->aSlideAtom.nMasterId);
        if (master < m_pMasterPages->size() &&
            (*m_pMasterPages)[master]->aPersistAtom.nSlideId == entry->aSlideAtom.nMasterId) {
            entry->aColorScheme = (*m_pMasterPages)[master]->aColorScheme;
        }
    }
    SetMasterInfo(m_nAktPageNum, m_eAktPageKind);
    ProcessData data;
    data.pPersistEntry = entry;
    data.pSlide = m_pTargetSlide;
    data.pBackgroundColoredObjects = std::make_unique<Container>(16, 16, 16);
    const bool showHeaders = CopyMasterHeaderFooter(*entry);
    if (m_bReadingMaster == 0 &&
        (entry->aSlideAtom.nFlags & PptSlideAtom::kFollowMasterAll) == PptSlideAtom::kFollowMasterAll) {
        ReadMasterFieldObjects(stream, data);
    }
    if (showHeaders) {
        ReadMasterHeaderFooterObjects(stream, data);
    }
    int result = 1;
    ForEachChildRecord(stream, page, [&](const DffRecordHeader& record) {
        if (record.nRecType() == PPT_PST_PPDrawing) {
            result = ReadPageDrawing(stream, record, data);
        } else if (record.nRecType() == PPT_PST_HeadersFooters && showHeaders) {
            ReadSlideHeadersFooters(stream, record, data);
        }
        return true;
    });
    stream.Seek(kept);
    return result;
}

int PptImportManager::ReadNoteSlide(QbSlide* slide)
{
    const PptSlidePersistList* list = GetPageList(m_eAktPageKind);
    if (slide == nullptr || list == nullptr) {
        return 0;
    }
    const uint16_t kept = m_nAktPageNum;
    int result = 0;
    for (size_t i = 0; i < list->size(); ++i) {
        if (slide->notesId != 0 && (*list)[i]->aPersistAtom.nSlideId == static_cast<uint32_t>(slide->notesId)) {
            m_nAktPageNum = static_cast<uint16_t>(i);
            result = ReadSlide();
            break;
        }
    }
    m_nAktPageNum = kept;
    return result;
}

void PptImportManager::ReadMasterFieldObjects(SvStream& stream, ProcessData& data)
{
    const int32_t masterId = m_pTargetSlide->masterId;
    for (size_t i = 0; i < m_aMasterFieldPos.size(); ++i) {
        if (m_aMasterFieldIds[i] != masterId) {
            continue;
        }
        const auto position = static_cast<uint32_t>(m_aMasterFieldPos[i]);
        if (!IsHeaderFooterPlaceholder(*data.pPersistEntry, position)) {
            ReadObjectAt(stream, data, position);
        }
    }
}

// The drawing container's children in order: groups, and the background shape of a page
// that does not follow its master's background.
int PptImportManager::ReadPageDrawing(SvStream& stream, const DffRecordHeader& drawing, ProcessData& data)
{
    DffRecordHeader container;
    drawing.SeekToContent(stream);
    if (SeekToRec(stream, kMsofbtDgContainer, EndOf(stream, drawing), &container) == 0) {
        return 1;
    }
    const bool ownBackground = (data.pPersistEntry->aSlideAtom.nFlags & PptSlideAtom::kFollowMasterBackground) == 0;
    int result = 1;
    ForEachChildRecord(stream, container, [&](const DffRecordHeader& child) {
        ppt::AdvanceOneStep();
        if (child.nRecType() == kMsofbtSpgrContainer) {
            ReadShapeGroupContainer(child, data);
        } else if (child.nRecType() == kMsofbtSpContainer && ownBackground) {
            DffRecordHeader atom;
            if (FindChild(stream, child, kMsofbtSp, atom)) {
                uint32_t id = 0;
                uint32_t flags = 0;
                stream >> id >> flags;
                if ((flags & kShapeFlagBackground) != 0) {
                    child.SeekToBegOfRecord(stream);
                    m_aShapeRecManager.Consume(stream, 0, 0, nullptr);
                    result = ReadBackgroundInfo(stream, data);
                }
            }
        }
        return true;
    });
    return result;
}

// ---------------------------------------------------------------------------------------
// Groups and shapes

// The members were made on the slide as they were read: the group only moves them into
// place, and its `makeUnitShapes` (the shape's own, which adds nothing) makes no more.
void PptImportManager::FinishRootGroup(QbGroup& root)
{
    const ShapePositionManage placed(root);
    if (root.shapeType < kFirstConnector || root.shapeType > kLastConnector) {
        root.makeUnitShapes();
    }
}

void PptImportManager::ReadShapeGroupContainer(const DffRecordHeader& group, ProcessData& data)
{
    SvStream& stream = *m_pDocStream;
    bool first = true;
    ForEachChildRecord(stream, group, [&](const DffRecordHeader& child) {
        const bool shapeOrGroup = child.nRecType() == kMsofbtSpContainer || child.nRecType() == kMsofbtSpgrContainer;
        if (shapeOrGroup && !(first && child.nRecType() == kMsofbtSpContainer)) {
            ppt::AdvanceOneStep();
            child.SeekToBegOfRecord(stream);
            QbGroup root(1);
            QbShape* shape = ReadObject(stream, data, BRect(), 0, &root);
            if (m_bReadingMaster != 0 && shape != nullptr && shape->headerFooterKind == kFieldKindMasterObject) {
                m_aMasterFieldPos.push_back(static_cast<int32_t>(child.nFilePos));
                m_aMasterFieldIds.push_back(m_pTargetSlide->masterId);
            }
            FinishRootGroup(root);
        }
        first = first && !shapeOrGroup;
        return true;
    });
}

QbShape* PptImportManager::ReadObject(SvStream& stream, ProcessData& data, const BRect& bounds, int32_t depth,
                                      QbGroup* parent)
{
    DffRecordHeader header;
    stream >> header;
    if (header.nRecType() == kMsofbtSpgrContainer) {
        if (depth >= kMaxGroupDepth || parent == nullptr) {
            header.SeekToEndOfRecord(stream);
            return nullptr;
        }
        m_nCurrentRotation = 0;
        auto* group = new QbGroup(0);
        if (parent->AddChild(group) == 0) {
            delete group;
            header.SeekToEndOfRecord(stream);
            return nullptr;
        }
        group->parent = parent;
        QbShape* made = nullptr;
        bool first = true;
        const uint32_t ownIndex = m_pTargetSlide->shapes.count();
        ForEachChildRecord(stream, header, [&](const DffRecordHeader& child) {
            if (child.nRecType() == kMsofbtSpContainer || child.nRecType() == kMsofbtSpgrContainer) {
                ppt::AdvanceOneStep();
                child.SeekToBegOfRecord(stream);
                QbShape* shape = ReadObject(stream, data, bounds, depth + 1, group);
                if (first) {
                    made = shape;
                }
                first = false;
            }
            return true;
        });
        CountGroupMembers(ownIndex);
        header.SeekToEndOfRecord(stream);
        return made;
    }
    if (header.nRecType() != kMsofbtSpContainer) {
        header.SeekToEndOfRecord(stream);
        return nullptr;
    }
    DffObjData obj;
    obj.aBoundRect = bounds;
    obj.rSpHd = header;
    obj.nDepth = depth;
    header.SeekToBegOfRecord(stream);
    m_aShapeRecManager.Consume(stream, 0, 0, nullptr);
    QbShape* shape = ReadShapeId(stream, obj);
    if (parent != nullptr) {
        if (shape != nullptr) {
            parent->AddChild(shape);
        } else {
            parent->shapeId = obj.nShapeId;
            if ((obj.nSpFlags & kShapeFlagGroup) != 0) {
                parent->shapeFlags = static_cast<uint8_t>(obj.nSpFlags | QbShape::kFlagGroup);
                ReadExtendOpt(stream, parent);
                QbShape* own = m_pTargetSlide->currentShape;
                if (own != nullptr && parent->tableProperty != nullptr) {
                    own->tableProperty = parent->tableProperty;
                    parent->tableProperty = nullptr;
                } else if (own != nullptr) {
                    parent->AddChild(own);
                }
            }
        }
    }
    ReadShapeProperties(stream, data, obj);
    ReadAnchors(stream, obj, shape, parent);
    if (shape != nullptr) {
        if (!m_aPropSet.IsProperty(kVerticesProperty)) {
            ReadAdjust(*shape);
        }
        ReadClientTextBox(stream, header, data, shape);
        ApplyAttributes(stream, *shape, data.pPersistEntry);
    }
    if (shape != nullptr && data.pPersistEntry->pSolverContainer != nullptr) {
        for (PptConnectorRuleEntry& rule : data.pPersistEntry->pSolverContainer->aRules) {
            if (rule.rule.nShapeA == obj.nShapeId) {
                rule.pShapeA = shape;
            }
            if (rule.rule.nShapeB == obj.nShapeId) {
                rule.pShapeB = shape;
            }
            if (rule.rule.nShapeC == obj.nShapeId) {
                rule.pConnector = shape;
            }
        }
    }
    if (shape != nullptr) {
        ProcessObj(stream, header, data, shape);
    }
    header.SeekToEndOfRecord(stream);
    return shape;
}

void PptImportManager::CountGroupMembers(uint32_t ownIndex)
{
    BVector<QbShape>& shapes = m_pTargetSlide->shapes;
    QbShape* own = ownIndex < shapes.count() ? shapes.at(ownIndex) : nullptr;
    if (own != nullptr && own->IsGroup()) {
        own->childCount = shapes.count() - ownIndex - 1;
        // A table's group holds its cells and border lines.
        for (uint32_t i = ownIndex + 1; own->tableProperty != nullptr && i < shapes.count(); ++i) {
            shapes.at(i)->inTable = 1;
        }
    }
}

QbShape* PptImportManager::ReadShapeId(SvStream& stream, DffObjData& obj)
{
    const DffRecordHeader* atom = m_aShapeRecManager.GetRecordHeader(kMsofbtSp, SEEK_FROM_BEGINNING);
    m_pTargetSlide->currentShape = nullptr;
    if (atom == nullptr || atom->nRecLen < 8) {
        return nullptr;
    }
    atom->SeekToContent(stream);
    stream >> obj.nShapeId >> obj.nSpFlags;
    obj.eShapeType = atom->nRecInstance();
    obj.bShapeType = 1;
    if (obj.eShapeType == kNoShapeType ||
        m_pTargetSlide->getNewShape(m_pTargetSlide->shapes, static_cast<ShapeType>(obj.eShapeType)) == 0) {
        m_pTargetSlide->currentShape = nullptr;
        return nullptr;
    }
    QbShape* shape = m_pTargetSlide->currentShape;
    shape->shapeId = obj.nShapeId;
    SetShapeInfo(shape, obj);
    return (obj.nSpFlags & kShapeFlagGroup) != 0 ? nullptr : shape;
}

void PptImportManager::SetShapeInfo(QbShape* shape, const DffObjData& obj)
{
    if (shape == nullptr) {
        return;
    }
    shape->textBoxMade = 0;
    shape->shadowMade = 0;
    shape->fillMade = 0;
    shape->arrowsMade = 0;
    shape->gradientFlag = 0;
    shape->backgroundFill = 0;
    shape->shapeFlags = static_cast<uint8_t>(obj.nSpFlags);
}

// ---------------------------------------------------------------------------------------
// Anchors

void PptImportManager::ReadClientAnchor(SvStream& stream, const DffRecordHeader& anchor, QbShape* shape)
{
    const Edges e = ReadEdges(stream, anchor, EdgeOrder::kTopFirst);
    Place(shape, e, false);
}

void PptImportManager::ReadChildAnchor(SvStream& stream, const DffRecordHeader& anchor, QbShape* shape)
{
    const Edges e = ReadEdges(stream, anchor, EdgeOrder::kLeftFirst);
    Place(shape, e, anchor.nRecLen != kClientAnchorShortLength);
}

void PptImportManager::ReadAnchors(SvStream& stream, DffObjData& obj, QbShape* shape, QbGroup* group)
{
    const DffRecordHeader* client = m_aShapeRecManager.GetRecordHeader(kMsofbtClientAnchor, SEEK_FROM_BEGINNING);
    const DffRecordHeader* child = m_aShapeRecManager.GetRecordHeader(kMsofbtChildAnchor, SEEK_FROM_BEGINNING);
    obj.bClientAnchor = client != nullptr ? 1 : 0;
    obj.bChildAnchor = child != nullptr ? 1 : 0;
    auto place = [&](QbShape* target) {
        if (client != nullptr) {
            ReadClientAnchor(stream, *client, target);
        } else if (child != nullptr) {
            ReadChildAnchor(stream, *child, target);
        } else {
            return;
        }
        target->SetCentre();
        target->rotation = m_nCurrentRotation;
    };
    if (shape != nullptr) {
        place(shape);
    }
    if (group != nullptr && (obj.nSpFlags & kShapeFlagGroup) != 0 && group->plain == 0) {
        place(group);
        QbShape* outer = m_pTargetSlide->currentShape;
        if (outer != nullptr && outer != shape && (client != nullptr || child != nullptr)) {
            outer->position = group->position;
            outer->width = group->width;
            outer->height = group->height;
            outer->centre = group->centre;
            outer->rotation = group->rotation;
            outer->anchorPosition = group->anchorPosition;
            outer->anchorWidth = group->anchorWidth;
            outer->anchorHeight = group->anchorHeight;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Tables, client data, media

void PptImportManager::ReadExtendOpt(SvStream& stream, QbShape* shape) { setShapeTableInfo(stream, shape); }

void PptImportManager::setShapeTableInfo(SvStream& stream, QbShape* shape)
{
    const DffRecordHeader* tertiary = m_aShapeRecManager.GetRecordHeader(kMsofbtTertiaryOPT, SEEK_FROM_BEGINNING);
    if (shape == nullptr || tertiary == nullptr || tertiary->nRecInstance() == 0 || tertiary->nRecLen < 6) {
        return;
    }
    tertiary->SeekToContent(stream);
    uint16_t id = 0;
    uint32_t value = 0;
    stream >> id >> value;
    if ((id & 0x3FFF) != kTableProperty) {
        return;
    }
    delete shape->tableProperty;
    shape->tableProperty = new CPPTableProperty();
    if (tertiary->nRecInstance() < 2 || tertiary->nRecLen < 12) {
        return;
    }
    uint16_t nextId = 0;
    uint32_t nextValue = 0;
    stream >> nextId >> nextValue;
    if ((nextId & 0x3FFF) != kTableRowProperty) {
        return;
    }
    // The row sizes are the complex data after the entries.
    const uint64_t data = tertiary->ContentPos() + uint64_t{6} * tertiary->nRecInstance();
    const uint64_t end = std::min<uint64_t>(tertiary->EndPos(), stream.Size());
    if (data >= end) {
        return;
    }
    stream.Seek(static_cast<uint32_t>(data));
    shape->tableProperty->setData(stream, static_cast<uint32_t>(std::min<uint64_t>(nextValue, end - data)));
}

int PptImportManager::ReadString(SvStream& stream, BString& text)
{
    DffRecordHeader header;
    const uint64_t size = stream.Size();
    if (uint64_t{stream.Tell()} + kRecordHeaderSize > size) {
        return 0;
    }
    stream >> header;
    const uint16_t type = header.nRecType();
    if (type == kEmptyStringAtom) {
        text = BString();
        header.SeekToEndOfRecord(stream);
        return 1;
    }
    if (std::find(std::begin(kStringAtoms), std::end(kStringAtoms), type) == std::end(kStringAtoms)) {
        header.SeekToBegOfRecord(stream);
        return 0;
    }
    MSDFFReadZString(stream, text, header.nRecLen, true);
    header.SeekToEndOfRecord(stream);
    return 1;
}

// The first readable string among the records of [from, end).
namespace {

bool FirstString(SvStream& stream, uint32_t end, BString& text)
{
    while (uint64_t{stream.Tell()} + kRecordHeaderSize <= end) {
        if (PptImportManager::ReadString(stream, text) != 0) {
            return true;
        }
        DffRecordHeader skip;
        stream >> skip;
        if (!RecordFits(skip, end)) {
            return false;
        }
        skip.SeekToEndOfRecord(stream);
    }
    return false;
}

// The id of a media atom; none when the atom is too short to hold one.
bool MediaAtomId(SvStream& stream, const DffRecordHeader& atom, uint32_t& id)
{
    atom.SeekToContent(stream);
    stream >> id;
    return atom.nRecLen >= 4;
}

}  // namespace

// A media id's name is the first string of the first object naming it that holds one; its
// kind that of that object, or of the last naming it when none holds a string.
const std::unordered_map<uint32_t, PptMediaEntry>& PptImportManager::MediaById(SvStream& stream)
{
    if (m_pMediaById != nullptr) {
        return *m_pMediaById;
    }
    auto media = std::make_unique<std::unordered_map<uint32_t, PptMediaEntry>>();
    DffRecordHeader objects;
    if (m_bDocumentFound != 0 && FindChild(stream, m_aDocHd, PPT_PST_ExObjList, objects)) {
        ForEachChildRecord(stream, objects, [&](const DffRecordHeader& object) {
            const uint16_t type = object.nRecType();
            const DffRecordHeader* named = nullptr;
            uint8_t kind = 0;
            DffRecordHeader inner;
            DffRecordHeader atom;
            uint32_t id = 0;
            if (std::find(std::begin(kVideoContainers), std::end(kVideoContainers), type) !=
                std::end(kVideoContainers)) {
                if (FindChild(stream, object, kVideoRecord, inner) && FindChild(stream, inner, kMediaAtom, atom) &&
                    MediaAtomId(stream, atom, id)) {
                    named = &inner;
                    kind = kMediaVideo;
                }
            } else if (type == kAudioContainer && FindChild(stream, object, kMediaAtom, atom) &&
                       MediaAtomId(stream, atom, id)) {
                named = &object;
                kind = kMediaAudio;
            }
            if (named != nullptr) {
                PptMediaEntry& entry = (*media)[id];
                if (!entry.bNamed) {
                    entry.nKind = kind;
                    named->SeekToContent(stream);
                    entry.bNamed = FirstString(stream, EndOf(stream, *named), entry.aName);
                }
            }
            return true;
        });
    }
    m_pMediaById = std::move(media);
    return *m_pMediaById;
}

int PptImportManager::ReadMedia(SvStream& stream, BString& name, uint8_t& kind, uint32_t id)
{
    const std::unordered_map<uint32_t, PptMediaEntry>& media = MediaById(stream);
    const auto found = media.find(id);
    if (found == media.end()) {
        return 0;
    }
    kind = found->second.nKind;
    if (found->second.bNamed) {
        name = found->second.aName;
    }
    return found->second.bNamed ? 1 : 0;
}

// The client data's interactive information: a hyperlink, and the media an external object
// reference names. (Its animation information gives the viewer nothing.)
void PptImportManager::ProcessClientData(SvStream& stream, const DffRecordHeader& clientData, QbShape* shape,
                                         bool fromMaster)
{
    const uint32_t end = EndOf(stream, clientData);
    ForEachChildRecord(stream, clientData, [&](const DffRecordHeader& record) {
        if (record.nRecType() == PPT_PST_InteractiveInfo) {
            BString ignored;
            DffRecordHeader atom;
            const uint32_t infoEnd = EndOf(stream, record);
            if (SeekToRec(stream, PPT_PST_CString, infoEnd, nullptr) != 0) {
                ReadString(stream, ignored);
            }
            record.SeekToContent(stream);
            if (SeekToRec(stream, PPT_PST_InteractiveInfoAtom, infoEnd, &atom) != 0 && atom.nRecLen >= 16) {
                PptInteractiveInfoAtom info;
                stream >> info;
                const QbHyperlinkEntry* link = info.nAction == PptInteractiveInfoAtom::kActionHyperlink
                                                   ? FindHyperlink(info.nExHyperlinkId)
                                                   : nullptr;
                if (link != nullptr && info.nHyperlinkType == kHyperlinkTypeUrl && !link->aTarget.isEmpty()) {
                    shape->setHyperlink(link->aTarget);
                }
            }
            DffRecordHeader reference;
            clientData.SeekToContent(stream);
            if (SeekToRec(stream, kExternalObjectRefAtom, end, &reference) != 0 && reference.nRecLen >= 4 &&
                (!fromMaster || shape->mediaName.isEmpty())) {
                uint32_t object = 0;
                stream >> object;
                const uint32_t at = stream.Tell();
                ReadMedia(stream, shape->mediaName, shape->mediaKind, object);
                stream.Seek(at);
            }
        }
        return true;
    });
}

// The shape's property record, and what the master shape it names lends it.
void PptImportManager::ReadShapeProperties(SvStream& stream, ProcessData& data, DffObjData& obj)
{
    const DffRecordHeader* opt = m_aShapeRecManager.GetRecordHeader(kMsofbtOPT, SEEK_FROM_BEGINNING);
    obj.bOpt = opt != nullptr ? 1 : 0;
    ReadOpt(stream, opt, nullptr);
    const uint32_t master = m_aPropSet.GetPropertyValue(kMasterShapeProperty, 0);
    const uint32_t kept = stream.Tell();
    if (opt != nullptr && master != 0 && master != obj.nShapeId && SeekToShape(stream, data, master) != 0) {
        DffRecordHeader masterShape;
        stream >> masterShape;
        ReadOpt(stream, opt, &masterShape);
    }
    stream.Seek(kept);
}

void PptImportManager::ProcessObj(SvStream& stream, const DffRecordHeader& shapeContainer, ProcessData& data,
                                  QbShape* shape)
{
    const uint32_t kept = stream.Tell();
    DffRecordHeader clientData;
    if (FindChild(stream, shapeContainer, kMsofbtClientData, clientData)) {
        ProcessClientData(stream, clientData, shape, false);
    }
    const uint32_t master = m_aPropSet.GetPropertyValue(kMasterShapeProperty, 0);
    if (master != 0 && SeekToShape(stream, data, master) != 0) {
        DffRecordHeader masterShape;
        stream >> masterShape;
        if (FindChild(stream, masterShape, kMsofbtClientData, clientData)) {
            ProcessClientData(stream, clientData, shape, true);
        }
    }
    stream.Seek(kept);
}

// The shape container of a shape id: its cluster names the drawing, whose containers are
// walked (groups entered, within the nesting bound) to the shape atom carrying the id.
int PptImportManager::SeekToShape(SvStream& stream, ProcessData& /*data*/, uint32_t shapeId)
{
    const uint32_t cluster = (shapeId >> 10) - 1;
    if ((shapeId >> 10) == 0 || cluster >= m_aIdClusters.size()) {
        return 0;
    }
    const uint32_t at = GetDrawingPos(static_cast<int32_t>(m_aIdClusters[cluster].nDrawingId));
    if (at == CPPersistDirectory::kNotFound || uint64_t{at} + kRecordHeaderSize > stream.Size()) {
        return 0;
    }
    const std::unordered_map<uint32_t, uint32_t>& shapes = ShapesOfDrawing(stream, at);
    const auto found = shapes.find(shapeId);
    if (found == shapes.end()) {
        return 0;
    }
    stream.Seek(found->second);
    return 1;
}

const std::unordered_map<uint32_t, uint32_t>& PptImportManager::ShapesOfDrawing(SvStream& stream, uint32_t drawing)
{
    if (const auto known = m_aShapesOfDrawings.find(drawing); known != m_aShapesOfDrawings.end()) {
        return known->second;
    }
    const uint32_t kept = stream.Tell();
    stream.Seek(drawing);
    DffRecordHeader container;
    stream >> container;
    struct Walk {
        PptImportManager& m;
        SvStream& s;
        std::unordered_map<uint32_t, uint32_t> shapes;
        void Into(const DffRecordHeader& parent, int depth)
        {
            ForEachChildRecord(s, parent, [&](const DffRecordHeader& child) {
                DffRecordHeader atom;
                if (child.nRecType() == kMsofbtSpContainer) {
                    if (m.FindChild(s, child, kMsofbtSp, atom)) {
                        uint32_t shape = 0;
                        s >> shape;
                        shapes.try_emplace(shape, child.nFilePos);
                    }
                } else if (child.IsContainer() && depth < kMaxGroupDepth) {
                    Into(child, depth + 1);
                }
                return true;
            });
        }
    } walk{*this, stream, {}};
    if (container.nRecType() == kMsofbtDgContainer) {
        walk.Into(container, 0);
    }
    stream.Seek(kept);
    return m_aShapesOfDrawings.emplace(drawing, std::move(walk.shapes)).first->second;
}
