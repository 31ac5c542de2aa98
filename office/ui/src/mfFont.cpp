#include "ui/mfFont.h"

#include "pal/palCFont.h"
#include "result_words.h"

palCFont* mfFont::Platform() const { return static_cast<palCFont*>(static_cast<efIFont*>(font_.Get())); }

tqResult mfFont::Create(int size, int weight, int italic, int flag)
{
    Destroy();
    size_ = size;
    weight_ = weight;
    if (!font_.CreateInstance(kFontClassId)) {
        return 0x80000000u;
    }
    PAL_FONT_STYLE style{};
    style.size = static_cast<uint32_t>(size);
    if (weight >= 1 && weight <= 9) {
        style.weight = static_cast<uint32_t>(weight);
    }
    style.flags2[0] = italic == 1 ? 1 : 0;
    // The further style byte: the platform's second style flag, after italic.
    style.flags2[1] = flag == 1 ? 1 : 0;
    return Platform()->CreateFont(&style);
}

void mfFont::Destroy() { font_ = nullptr; }

tqResult mfFont::GetHeight(int16_t* height) const
{
    return Platform() != nullptr ? Platform()->GetHeight(height) : 0x80000000u;
}

tqResult mfFont::GetWidth(int16_t* width) const
{
    return Platform() != nullptr ? Platform()->GetWidth(width) : 0x80000000u;
}

int mfFont::GetFontHeight() const
{
    int16_t height = 0;
    return ui_result::Failed(GetHeight(&height)) ? -1 : height;
}

int mfFont::GetFontWidth() const
{
    int16_t width = 0;
    return ui_result::Failed(GetWidth(&width)) ? -1 : width;
}
