// The drawing layer of PowerPoint 97 for the slide editor: a slide's drawing read into
// `CPPShape` objects, and, when a presentation opened from a PowerPoint 97 file is saved,
// that file's drawing group and drawings copied record by record into the new document
// stream, with the shapes the user changed rewritten, deleted shapes dropped and new ones
// appended (their records built by the slide converter).
//
// Every record the source gives is checked against its container and the stream before it
// is copied or walked; a copy that cannot be read or written ends the rewrite with 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/bgvector.h"
#include "ole/ms_draw_manager.h"
#include "ppt/ppt97_container.h"
#include "ppt/ppt97_shape.h"

class BDataStream;
class CFrame;
class CFrameList;
class CMSShapeProperty;
class CPPTConv;
class SvStream;

class CPPDrawManager : public CMSDrawManager {
public:
    // The shape record's body: id and flags.
    static constexpr uint32_t kFSPSize = 8;
    // What a failed picture write ends the drawing-group rewrite with.
    static constexpr int kPictureWriteFailed = 255;

    CPPDrawManager() = default;
    ~CPPDrawManager() override;
    CPPDrawManager(const CPPDrawManager&) = delete;
    CPPDrawManager& operator=(const CPPDrawManager&) = delete;

    // Reading: a drawing container's body into shapes (the page's list, top-level shapes
    // also in topShapes()); 0 when a child walk fails (the shapes made before stay).
    int readmsofbtDgContainer(const uint8_t* data, uint32_t length) override;
    int readmsofbtSpgrContainer(const uint8_t* data, uint32_t length, CMSShape* group) override;
    // The shape made, null when the container had none or a client anchor was of a wrong
    // length (its shape then dropped).
    CMSShape* readmsofbtSpContainer(const uint8_t* data, uint32_t length, CMSShape* group) override;
    const BArray<CPPShape*>& topShapes() const { return m_topShapes; }

    // c198: the slide editor's reader between pages.
    // The page's shapes freed, both lists emptied.
    void releasePageShapes()
    {
        if (m_pShapes != nullptr) {
            for (uint32_t i = 0; i < m_pShapes->count(); ++i) {
                delete (*m_pShapes)[i];
            }
            delete m_pShapes;
            m_pShapes = nullptr;
        }
        m_topShapes.resize(0);
        m_pCurShape = nullptr;
    }
    // end c198

    // Rewriting. The two entries read their container's body (`length` bytes) from the
    // source stream's position and write the new body to the output in one write: the
    // bytes written, 0 when the source is short, a record passes its container or a write
    // fails, so that the caller can patch the header it copied before. The steps below
    // them work on the body in memory and append to the drawing being assembled; each
    // returns the bytes it appended (at least 1 on success), 0 on failure.
    // The drawing group, with `newPictures` appended to its picture store (made before the
    // first property table when the source has none) and every entry's use count raised to
    // `count`; kPictureWriteFailed when a picture entry cannot be built.
    int readWritemsofbtDggContainer(uint32_t length, BVector<_tagFBSE>* newPictures, int count);
    int readWritemsofbtBstoreContainer(const uint8_t* data, uint32_t length, BVector<_tagFBSE>* newPictures);
    int writeNewFBSE(BVector<_tagFBSE>* newPictures);
    // One drawing, from the frames setDrawingFrames gave; `background` the page frame whose
    // change rewrites the background shape.
    int readWritemsofbtDgContainer(uint32_t length, CFrame* background);
    // The frames of the page the next drawing is rewritten from, in list order: each
    // source shape is kept for the frame imported with its id, the rest become new shapes.
    void setDrawingFrames(const std::vector<CFrame*>& frames);
    // A group's children, each kept, copied, rewritten or dropped by its frame; the
    // drawing's top group keeps its own first shape as it is.
    int readWritemsofbtSpgrContainer(const uint8_t* data, uint32_t length, CFrameList* frames, CFrame* group,
                                     bool topGroup);
    int readWriteGroupContainer(const uint8_t* data, uint32_t length, CFrame* group);
    int readWriteGroupFirstmsofbtSpContainer(const uint8_t* data, uint32_t length, CFrame* group);
    int readWritemsofbtSpContainer(const uint8_t* data, uint32_t length, CFrame* frame, CFrame* group);
    // The shape record's id and flags into the shape (the record itself is kept).
    int readWriteSp(const uint8_t* body, CPPShape* shape);
    // The frame's rectangle in master units, in the record's own width (8 or 16 bytes);
    // another width is copied.
    int readWriteClientAnchor(const uint8_t* data, uint32_t length, CFrame* frame);
    int readWriteChildAnchor(const uint8_t* data, uint32_t length, CFrame* frame);
    int readWritePlaceholderAtom(const uint8_t* data, uint32_t length, CPPShape* shape);
    int readWritemsofbtClientData(const uint8_t* data, uint32_t length, CPPShape* shape);
    // The client text box (its header `box`) with the shape's new text and runs; `written`
    // is set when the whole box was replaced by the record builder's.
    int createClientTextBox(CPPShape* shape, const CMSRecordHeader& box, const uint8_t* data, bool& written);
    int readWriteBinaryTagData(const uint8_t* data, uint32_t length, CPPShape* shape);
    int readWriteProgBinaryTagData(const uint8_t* data, uint32_t length, CPPShape* shape);
    int readWriteProTags(const uint8_t* data, uint32_t length, CPPShape* shape);
    int createProgTags(CPPShape* shape);
    // The frame's fill, line and text anchoring merged into the shape's source properties,
    // the result in `merged`; 1, or 0 when memory is short.
    int setDiffDrawAttribute(CFrame* frame, CMSShapeProperty* properties, CMSShapeProperty* merged);
    // The frames still to write converted and appended.
    int createNewShapeData();
    int writeShapeArray(BVector<CPPShape>* shapes);
    // Whether a shape (or group) container is kept: its shape's frame still exists.
    bool isSaveShape(const CMSRecordHeader& header, const uint8_t* body, CFrameList* frames);
    bool isSaveGroup(const CMSRecordHeader& header, const uint8_t* body, CFrameList* frames);
    // The frame, a table's cells or a group's children changed, or the group given did.
    static bool isUserModified(CFrame* frame, CFrame* group);
    // The frame imported with `shapeId`: in `frames`, else taken out of the frames still
    // to write, else among a table's cells; null.
    CFrame* getCurFrame(int32_t shapeId, CFrameList* frames);
    // Appends to the drawing being assembled and counts the bytes; `length`, or 0.
    int writeData(const uint8_t* data, uint32_t length);

    // The rewrite's context, set by the converter before a drawing is rewritten.
    SvStream* m_pSrcStream = nullptr;     // the source document stream; not owned
    BDataStream* m_pOutStream = nullptr;  // not owned
    uint32_t m_nWrittenBytes = 0;
    int32_t m_nDocKind = 0;             // the document kind the property export follows
    CPPShape* m_pCurPPShape = nullptr;  // not owned
    CFrame* m_pCurFrame = nullptr;      // not owned
    CPPTConv* m_pConv = nullptr;        // not owned
    uint32_t m_nDgShapeCount = 0;
    uint32_t m_nLastShapeId = 0;
    int32_t m_nShapesWritten = 0;
    int32_t m_nCurPage = 0;
    // A picture's use count in the store is raised to at least this when it is not 0.
    uint32_t m_nRefCount = 0;
    // Shapes whose frame is gone are copied anyway.
    uint8_t m_bCopyAll = 0;
    BVector<_tagFBSE>* m_pNewPictures = nullptr;  // not owned
    std::vector<CFrame*> m_framesToWrite;         // not owned

private:
    bool writeHeader(const CMSRecordHeader& header, size_t& at);
    bool copyRecord(const CMSRecordHeader& header, const uint8_t* body);
    // A body copied as it is: 1 (an empty one too), 0 when the write fails.
    int copyBody(const uint8_t* data, uint32_t length);
    // A record of these header fields and body appended.
    bool writeRecord(uint8_t version, uint16_t instance, uint16_t type, const uint8_t* body, uint32_t length);
    void patchHeader(size_t at, uint32_t length);
    void patchInstance(size_t at, uint16_t instance);
    // The header copied, `body` appending the new body, the length patched.
    bool rewriteBody(const CMSRecordHeader& header, const std::function<int()>& body);
    // The children of `type` rewritten by `rewrite`, the others copied.
    int rewriteChildren(const uint8_t* data, uint32_t length, uint16_t type,
                        const std::function<int(const uint8_t*, uint32_t)>& rewrite);
    bool writeChildShape(const CMSRecordHeader& header, const uint8_t* body, CFrameList* frames, CFrame* group);
    bool writeChangedProperties(const CMSRecordHeader& header, const uint8_t* body, CFrame* frame);
    int writeContainerRecords(CPPTContainer& records);
    static uint32_t countStoreEntries(const uint8_t* data, uint32_t length);
    static bool hasExtendedRuns(const CPPShape* shape);
    bool readSource(uint32_t length, std::vector<uint8_t>& bytes);
    void begin();
    int flush();
    void handIdsToConverter();
    void patchDrawingAtom(size_t at);

    // The placeholder atom of a client data body read into the shape; false when a record
    // passes the body.
    bool readClientData(CPPShape* shape, const uint8_t* data, uint32_t length);

    BArray<CPPShape*> m_topShapes;  // not owned: the page's list holds them
    // Set when a record passed its container: the walks above it fail too.
    uint8_t m_bBrokenRecord = 0;
    // The drawing being assembled, and the source shapes it left out.
    std::vector<uint8_t> m_out;
    int32_t m_nShapesDropped = 0;
};
