// The guide cache of one conversion (or of one guide asked for outside a conversion),
// freed however the computation ends.
#pragma once

#include <cstring>

#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"
#include "shapes/kdw_shape.h"

class ShapeGuideScope {
public:
    explicit ShapeGuideScope(KDWShape& shape) : shape_(shape)
    {
        const uint32_t n = shape.geometry.guides.count();
        if (n == 0 || shape.guideCache != nullptr) {
            return;
        }
        // A cache the pool cannot give ends the operation, a large one too: without it every
        // guide would count 0 and the outline be wrong.
        void* block = TqAllocOrTerminate(n * (sizeof(double) + 1));
        if (block == nullptr) {
            return;
        }
        std::memset(block, 0, n * (sizeof(double) + 1));
        shape.guideCache = static_cast<double*>(block);
        shape.guideState = reinterpret_cast<uint8_t*>(shape.guideCache + n);
        owner_ = true;
    }
    ~ShapeGuideScope()
    {
        if (owner_) {
            TqFree(shape_.guideCache);
            shape_.guideCache = nullptr;
            shape_.guideState = nullptr;
        }
    }
    ShapeGuideScope(const ShapeGuideScope&) = delete;
    ShapeGuideScope& operator=(const ShapeGuideScope&) = delete;

private:
    KDWShape& shape_;
    bool owner_ = false;
};
