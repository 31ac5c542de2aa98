#include "wordproc/drawing/ext_html_obj.h"
CExtHTMLObj::~CExtHTMLObj() {}
int CExtHTMLObj::setTagName(const char*) { return 0; }
int CExtHTMLObj::setContent(const char*) { return 0; }
int CExtHTMLObj::setAttributes(const char* const*, const char* const*, int) { return 0; }
BString CExtHTMLObj::getSrc() const { return BString(); }
BString CExtHTMLObj::getSrcName() const { return BString(); }
CExtHTMLObj* CExtHTMLObj::Clone() const { return nullptr; }
void CExtHTMLObj::draw(TqDC*, BRect, CDrawUnit&) {}
void CExtHTMLObj::freeAttributes() {}
