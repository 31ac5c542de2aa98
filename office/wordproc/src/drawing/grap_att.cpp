// The graphic attributes' storage; their operations come with the drawing objects.
#include "wordproc/drawing/grap_att.h"

CGrapAtt::~CGrapAtt()
{
    delete m_pShadow;
}
