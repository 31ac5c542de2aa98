// A PowerPoint 97 drawing container's body: read by the slide editor's drawing reader into
// shapes, then rewritten as the writer rewrites an opened file's drawing: once with no
// frames (every shape deleted), once with a frame for each shape read, moved and with its
// attributes changed, once copied whole. When every container of the bytes ends exactly where
// its header says, so must every container rewritten from them; one that does not, or a block
// left in the pool, aborts.
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ebase/sv_stream.h"
#include "fonts/bdatastream.h"
#include "harness.h"
#include "ole/ms_record_walk.h"
#include "ppt/ppt97_draw_manager.h"
#include "support/engine_pictures.h"
#include "wordproc/frame.h"

namespace {

// Enough frames to reach every kind of record, few enough to stay fast.
constexpr size_t kMostFrames = 64;

bool Consistent(const uint8_t* data, uint32_t length, int depth)
{
    return depth < CMSDrawManager::kMaxContainerDepth &&
           msdraw::WalkRecords(data, length, [&](const CMSRecordHeader& header, const uint8_t* body) {
               return header.version() != 0xF || Consistent(body, header.length(), depth + 1);
           });
}

void Collect(const BVector<CPPShape>* children, std::vector<int32_t>& ids)
{
    for (uint32_t i = 0; children != nullptr && i < children->size() && ids.size() < kMostFrames; ++i) {
        ids.push_back(children->at(i)->m_nID);
        Collect(children->at(i)->children(), ids);
    }
}

void Rewrite(const uint8_t* data, uint32_t length, const std::vector<CFrame*>& frames, bool copyAll)
{
    SvMemoryStream source(data, length);
    BDataStream out;
    CPPDrawManager manager;
    manager.m_pSrcStream = &source;
    manager.m_pOutStream = &out;
    manager.m_bCopyAll = copyAll ? 1 : 0;
    manager.setDrawingFrames(frames);
    if (manager.readWritemsofbtDgContainer(length, nullptr) == 0 || out.memory() == nullptr) {
        return;
    }
    const BCharArray& bytes = out.memory()->buffer();
    if (Consistent(data, length, 0) && !Consistent(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.count(), 0)) {
        std::abort();
    }
}

}  // namespace

int FuzzPpt97Drawing(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        const auto length = static_cast<uint32_t>(size);
        std::vector<int32_t> ids;
        {
            CPPDrawManager reader;
            reader.readmsofbtDgContainer(data, length);
            for (uint32_t i = 0; reader.m_pShapes != nullptr && i < reader.m_pShapes->count(); ++i) {
                auto* shape = static_cast<CPPShape*>((*reader.m_pShapes)[i]);
                ids.push_back(shape->m_nID);
                Collect(shape->children(), ids);
            }
        }
        std::vector<std::unique_ptr<CFrame>> owned;
        std::vector<CFrame*> frames;
        for (const int32_t id : ids) {
            owned.emplace_back(new CFrame());
            CFrame* frame = owned.back().get();
            frame->m_nType = CFrame::kTextBox;
            frame->m_nShapeId = static_cast<uint32_t>(id);
            frame->m_rcFrame = BRect(100, 200, 3000, 2000);
            frame->setModifiedSize();
            frames.push_back(frame);
        }
        Rewrite(data, length, {}, false);
        Rewrite(data, length, frames, false);
        Rewrite(data, length, {}, true);
    });
    return 0;
}
