// The editor's drawing of a frame's shape through the viewer's preset shape engine, from the
// template the exporter keeps on the frame.
#pragma once

class CDrawUnit;
class CFrame;
class TqDC;
struct Painter;

// Nothing without the filter face's exporter or when no template can be made. With
// `renderOnly` the frame is drawn as if at the page origin.
void DrawFrameShape(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame& frame);
// A line frame with arrow heads drawn through the template the exporter builds for it, which
// goes again once drawn; false (nothing drawn) without arrow heads, exporter or template.
bool DrawFrameLine(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame& frame);
