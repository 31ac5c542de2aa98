// The parts of the manager whose readers have not joined the library yet.
#include "ppt/qbimporter.h"

// Text: no text box is read yet.
void PptImportManager::ReadClientTextBox(SvStream&, const DffRecordHeader&, ProcessData&, QbShape*) {}
