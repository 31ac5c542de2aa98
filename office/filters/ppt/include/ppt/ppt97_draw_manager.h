// The drawing layer of PowerPoint 97 for the slide editor: a slide's drawing read into
// `CPPShape` objects, and, when a presentation opened from a PowerPoint 97 file is saved,
// that file's drawing group and drawings copied record by record into the new document
// stream, with the shapes the user changed rewritten, deleted shapes dropped and new ones
// appended (their records built by the slide converter).
//
// Every record the source gives is checked against its container and the stream before it
// is copied or walked; a copy that cannot be read or written ends the rewrite with 0.
#pragma once

#include <cstdint>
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
    // Record types of the client data and the programmable tags.
    static constexpr uint16_t kDrawingRecord = 1036;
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

    // Rewriting. The source stream stands at the body of the container named; `length` is
    // its body length. Each returns the bytes it wrote (0 when a read or write failed), so
    // that the caller can patch the header it copied before.
    // The drawing group, with `newPictures` appended to its picture store (made when the
    // source has none); kPictureWriteFailed when the picture writer refused one.
    int readWritemsofbtDggContainer(uint32_t length, BVector<_tagFBSE>* newPictures, int count);
    int readWritemsofbtBstoreContainer(uint32_t length, BVector<_tagFBSE>* newPictures);
    int writeNewFBSE(BVector<_tagFBSE>* newPictures);
    // One drawing; `background` the page frame whose change rewrites the background shape.
    int readWritemsofbtDgContainer(uint32_t length, CFrame* background);
    int readWritemsofbtSpgrContainer(uint32_t length, CFrameList* frames, CFrame* group, bool topGroup);
    int readWriteGroupContainer(uint32_t length, CFrame* group);
    int readWriteGroupFirstmsofbtSpContainer(uint32_t length, CFrame* group);
    int readWritemsofbtSpContainer(uint32_t length, CFrame* frame, CFrame* group);
    int readWriteSp(const CMSRecordHeader& header, CFrame* frame);
    int readWriteClientAnchor(uint32_t length, CFrame* frame);
    int readWriteChildAnchor(uint32_t length, CFrame* frame);
    int readWritePlaceholderAtom(uint32_t length, CPPShape* shape);
    int readWritemsofbtClientData(uint32_t length, CPPShape* shape);
    // The client text box with the shape's new text and runs; `written` is set when the
    // whole box was replaced by the converter's.
    int createClientTextBox(CPPShape* shape, uint32_t length, bool& written);
    int readWriteBinaryTagData(uint32_t length, CPPShape* shape);
    int readWriteProgBinaryTagData(uint32_t length, CPPShape* shape);
    int readWriteProTags(uint32_t length, CPPShape* shape);
    int createProgTags(CPPShape* shape);
    // The frame's fill, line and text anchoring merged into the shape's source properties;
    // 1, or 0 when memory is short.
    int setDiffDrawAttribute(CFrame* frame, CMSShapeProperty* properties);
    // The page's frames still to write, converted and appended.
    int createNewShapeData();
    int writeShapeArray(BVector<CPPShape>* shapes);
    // Whether the shape (or group) container at `position` of the source is kept: its
    // shape's frame still exists. The source position is restored.
    bool isSaveShape(uint32_t position, CFrameList* frames);
    bool isSaveGroup(uint32_t position, CFrameList* frames);
    static bool isUserModified(CFrame* frame, CFrame* group);
    // The frame imported with `shapeId`: in `frames`, else taken out of the frames still
    // to write, else among a table's cells; null.
    CFrame* getCurFrame(int32_t shapeId, CFrameList* frames);
    // Appends to the output and counts the bytes; `length`, or 0 when the write failed.
    int writeData(const uint8_t* data, uint32_t length);

    // The rewrite's context, set by the converter before a drawing is rewritten.
    SvStream* m_pSrcStream = nullptr;     // the source document stream; not owned
    BDataStream* m_pOutStream = nullptr;  // not owned
    uint32_t m_nWrittenBytes = 0;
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
    // The placeholder atom of a client data body read into the shape; false when a record
    // passes the body.
    bool readClientData(CPPShape* shape, const uint8_t* data, uint32_t length);

    BArray<CPPShape*> m_topShapes;  // not owned: the page's list holds them
    // Set when a record passed its container: the walks above it fail too.
    uint8_t m_bBrokenRecord = 0;
};
