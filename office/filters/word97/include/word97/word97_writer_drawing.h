// The drawings of the Word 97 save: the floating shapes, pictures, groups and text boxes of
// the main text as the drawing data of the table stream (the drawing group with its picture
// store, then the main text's drawing), their anchors (PLCSPA) and the text boxes' story
// tables, with the pictures' records in "WordDocument" where the store entries say.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/brect.h"
#include "word97/word97_writer_records.h"

class CFrame;
class CFrameList;
class CImageAttr;
class CMSShapeProperty;
class FennikDoc;

// One drawn object of the main text: its frame, the CP of its anchor character and its
// kind (51 a frame with text, 8 any other), and the first shape id it takes (a group: one
// for itself and one for each of its members, nested groups' too).
struct CDObject {
    static constexpr uint8_t kTextKind = 51;
    static constexpr uint8_t kDrawingKind = 8;
    CFrame* frame = nullptr;
    uint32_t cp = 0;
    uint8_t kind = kDrawingKind;
    int32_t spid = 0;
    uint8_t GetClass() const { return kind; }
};

// The drawn objects of a story, in CP order.
class CDOArray {
public:
    // The first shape id of the main text's drawing; a drawing's ids start two past the
    // start of a cluster of kClusterIds, its patriarch's the first of them.
    static constexpr int32_t kFirstShapeId = 1026;
    static constexpr int32_t kClusterIds = 1024;
    static constexpr int32_t kFirstHeaderShapeId = kFirstShapeId + kClusterIds;
    // The first id of the headers' drawing: in the first cluster past the main drawing's
    // `mainIds` ids (its patriarch and background among them), so no id is taken twice.
    static int32_t headerFirstId(int32_t mainIds);
    void startAt(int32_t id) { firstId = id, lastId = id - 1; }

    explicit CDOArray(int32_t firstId = kFirstShapeId) : firstId(firstId), lastId(firstId - 1) {}
    void Append(CFrame* frame, uint32_t cp, uint8_t kind);
    // Gives every object its shape id, from the first on, and the number of ids taken.
    int32_t UpdateFramelspid();
    const std::vector<CDObject>& objects() const { return list; }
    bool empty() const { return list.empty(); }
    // The objects counted with every member of their groups (and the groups themselves).
    int32_t getObjectCount() const;
    static int32_t getGroupObjectCount(const CFrameList* members);
    int32_t firstShapeId() const { return firstId; }

private:
    std::vector<CDObject> list;
    int32_t firstId;
    int32_t lastId;
};

// The drawings of one story, the main text's or the headers' and footers': the drawn objects
// in CP order (their CPs counted in their story), the text box story of those with text (each
// box's length in characters and its shape id), its fields and its length.
struct CDrawnStory {
    explicit CDrawnStory(int32_t firstId) : objects(firstId) {}
    CDOArray objects;
    std::vector<std::pair<uint32_t, int32_t>> textBoxes;
    CFldArray fields;
    uint32_t ccpTextBoxes = 0;
};

// An id cluster of the drawing group: the drawing that takes its ids, and their count + 1.
struct CIdCluster {
    uint32_t dgid;
    uint32_t cspidCur;
};

// The drawing records as a flat list, each container's length growing as its children are
// added; written in order, a container's header standing before its children.
class CDgg {
public:
    CDgg();
    ~CDgg();
    CDgg(const CDgg&) = delete;
    CDgg& operator=(const CDgg&) = delete;

    void AddDggContainer();
    void AddBstoreContainer();
    void AddDgContainer();
    void AddSpgrContainer();
    void AddSpContainer();
    // The FDGG of `drawings` drawings and their id clusters (each cluster's drawing and the
    // ids it takes there and one more), a drawing of more ids than a cluster holds in several.
    void AddDgg(uint32_t spidMax, uint32_t cspSaved, uint32_t drawings, const std::vector<CIdCluster>& clusters);
    // The picture store entry of a picture whose record lies at `foDelay` of "WordDocument";
    // false when the picture has no bytes or memory is short.
    bool AddBSE(const CImageAttr& picture, uint32_t foDelay);
    // The FDG: the drawing's id, its shape count and its last shape id.
    void Adddg(uint16_t dgid, uint32_t csp, uint32_t spidCur);
    void AddSpgr(const BRect& rect);
    void AddSp(uint16_t type, uint32_t spid, uint32_t flags);
    // The current property table: a new one for the next shape, or none.
    CMSShapeProperty* ReAllocOpt();
    void ClearOpt();
    // The current table's entries (none: no record), the table then cleared; false when
    // memory is short.
    bool AddOPT();
    // The next text box's identifier: the text box story's boxes in the order they come.
    void AddClientTextBox();
    void AddChildAnchor(const BRect& rect);
    void AddClientAnchor(uint32_t value);
    void AddClientData(uint32_t value);
    void AddSplitMenuColors();
    // Closes the shape container and, with `group`, the innermost group container.
    void ResetConatiner(bool group);
    void clearAll();

    // The records in order, each header followed by its body.
    std::string Write() const;
    size_t recordCount() const { return records.size(); }
    uint32_t nextTextBoxId() const { return textBoxId; }

private:
    enum Open { kDggOpen, kBstoreOpen, kDgOpen, kSpOpen, kOpenKinds };
    struct Record {
        uint8_t recVer;
        uint16_t recInstance;
        uint16_t recType;
        uint32_t recLen;
        std::string body;
    };
    // One record appended, its length + 8 added to the open containers named, and to every
    // open group container when `inGroups`.
    size_t append(uint8_t version, uint16_t instance, uint16_t type, std::string body,
                  std::initializer_list<Open> grows, bool inGroups);

    std::vector<Record> records;
    int64_t open[kOpenKinds];
    // The group containers open, the outermost first.
    std::vector<size_t> groups;
    uint32_t textBoxId = 0x10000;
    std::unique_ptr<CMSShapeProperty> opt;
};

// Whether a floating frame is written as a drawing: a shape, picture or text frame, or a
// group holding one (tables are not).
bool isDrawing(const CFrame& frame);
bool hasDrawingOfGroup(const CFrame& group);
