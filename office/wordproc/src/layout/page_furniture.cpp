#include "wordproc/page_furniture.h"

#include "wordproc/frame.h"

CPageFurniture::CPageFurniture() = default;
CPageFurniture::~CPageFurniture() = default;

int32_t CPageFurniture::addFrame(CFrame* frame)
{
    if (frame == nullptr) {
        return kNone;
    }
    frames.emplace_back(frame);
    return static_cast<int32_t>(frames.size() - 1);
}

int32_t CPageFurniture::addSet(const Set& s)
{
    sets.push_back(s);
    return static_cast<int32_t>(sets.size() - 1);
}

const CPageFurniture::Set* CPageFurniture::set(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < sets.size() ? &sets[static_cast<size_t>(index)] : nullptr;
}

const CFrame* CPageFurniture::frameAt(int32_t index, bool header, Place place) const
{
    const Set* s = set(index);
    if (s == nullptr || place >= kPlaces) {
        return nullptr;
    }
    const int32_t f = header ? s->header[place] : s->footer[place];
    return f >= 0 && static_cast<size_t>(f) < frames.size() ? frames[static_cast<size_t>(f)].get() : nullptr;
}

void CPageFurniture::clear()
{
    sets.clear();
    frames.clear();
}
