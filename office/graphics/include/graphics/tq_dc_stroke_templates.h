// The stroke and dash templates of the drawing context: a vertex source wrapped in the
// converters the pen asks for (dash, stroke, transform) and added to the rasterizer.
// Included by graphics/tq_dc.h after the class.
#pragma once

// Placeholders until the stroke pipeline lands: each adds nothing.
template <class VertexSource>
void TqDC::addRasterizerPath2(VertexSource&, VertexSource&)
{
}

template <class VertexSource>
void TqDC::addRasterizerPath3(VertexSource&, VertexSource&, VertexSource&)
{
}

template <class VertexSource>
void TqDC::addRasterizerStrokePath(VertexSource&)
{
}

template <class VertexSource>
void TqDC::addRasterizerTransStrokePath(VertexSource&, agg::trans_affine&)
{
}

template <class VertexSource>
void TqDC::addRasterizerDashStrokePath(VertexSource&, _tagLOGDASH*, int)
{
}

template <class VertexSource>
void TqDC::addRasterizerTransDashStrokePath(VertexSource&, agg::trans_affine&, _tagLOGDASH*, int)
{
}
