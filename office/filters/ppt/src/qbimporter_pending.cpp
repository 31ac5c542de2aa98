// The text records' part of the manager until the text readers join the library: a page has
// no style sheet or header/footer entry of its own.
#include "ppt/qbimporter.h"

void PptTextRecordDeleter::operator()(PPTStyleSheet*) const {}

void PptTextRecordDeleter::operator()(HeaderFooterEntry*) const {}

PPTStyleSheet* PptImportManager::NewStyleSheet(const DffRecordHeader&) { return nullptr; }
