#include "frame_shape_values.h"

#include "wordproc/frame.h"

bool ReadFrameShapeValues(const CFrame& frame, FrameShapeValues& values)
{
    (void)frame;
    (void)values;
    return false;
}

void WriteFrameShapeValues(CFrame& frame, const FrameShapeValues& values)
{
    (void)frame;
    (void)values;
}

int MirrorFrameObject(CFrame& frame)
{
    (void)frame;
    return 0;
}

int FlipFrameObject(CFrame& frame)
{
    (void)frame;
    return 0;
}
