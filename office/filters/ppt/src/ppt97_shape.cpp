// A PowerPoint 97 shape: its anchors, text box, placeholder and written text.

#include "ppt/ppt97_shape.h"

#include "ebase/tq_alloc.h"
#include "ppt/qbshape.h"

CPPShape::~CPPShape()
{
    TqFree(m_pText);
    if (m_pChildList != nullptr) {
        for (uint32_t i = 0; i < m_pChildList->size(); ++i) {
            delete m_pChildList->at(i);
        }
        m_pChildList->clear();
        delete m_pChildList;
    }
}

CPPTableShape::~CPPTableShape() = default;
