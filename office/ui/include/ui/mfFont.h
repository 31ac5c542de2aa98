// A font of the toolkit: a size, a weight and a style over the platform font (class id 4110).
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/tqRect.h"

class mfDC;
class palCFont;

class mfFont : public common_IHeapOpInline {
public:
    static constexpr ECLSID kFontClassId = 4110;
    static constexpr int kBold = 9;

    mfFont() = default;
    ~mfFont() { Destroy(); }
    mfFont(const mfFont&) = delete;
    mfFont& operator=(const mfFont&) = delete;

    // A new platform font of the size; weight 1 to 9 kept (9 bold), italic and the further
    // style byte only when 1. The platform's result word.
    tqResult Create(int size, int weight, int italic, int flag);
    void Destroy();

    tqResult GetHeight(int16_t* height) const;
    tqResult GetWidth(int16_t* width) const;
    // -1 when the platform cannot tell.
    int GetFontHeight() const;
    int GetFontWidth() const;
    int GetFontWeight() const { return weight_; }
    int GetFontSize() const { return size_; }

    palCFont* Platform() const;

private:
    tqSmartPTR font_;
    int size_ = 0;
    int weight_ = 0;
};
