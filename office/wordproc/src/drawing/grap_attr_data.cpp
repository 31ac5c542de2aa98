#include "wordproc/drawing/grap_attr_data.h"

#include "wordproc/frame.h"

void CGrapAttrData::getDataFromFrame(CFrame* frame) { (void)frame; }

CFrame* CGrapAttrData::setDataToFrame(CFrame* frame, const CGrapAttrData* before)
{
    (void)before;
    return frame;
}

bool CGrapAttrData::isEqual(const CGrapAttrData* other) const
{
    (void)other;
    return false;
}

void CGrapAttrData::setData(const CGrapAttrData* other) { (void)other; }

CGrapAttrData* CGrapAttrData::Clone() const { return nullptr; }

CFrame* CFrame::convertToImage(const BString& path, int tiled)
{
    (void)path;
    (void)tiled;
    return nullptr;
}
