#include "yx/records/text_view_layout.h"

#include "yx/base/allocator.h"

void* YxTextViewLayoutNode::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxTextViewLayoutNode::operator delete(void* block) noexcept { yx_free(block); }

YxTextViewLayoutEngine::~YxTextViewLayoutEngine() { reset(); }

void YxTextViewLayoutEngine::reset()
{
    for (int32_t i = 0; i < nodes_.size(); ++i)
        delete nodes_.get(i);
    nodes_.initialize();
    if (!lineStarts_.isNull())
        lineStarts_.clear();
}
