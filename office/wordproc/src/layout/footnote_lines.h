// Every line of the document's footnote frames, page by page, frame by frame: the order of
// the notes' text.
#pragma once

#include <vector>

class CLine;
class FennikDoc;

std::vector<CLine*> FootnoteLinesInPageOrder(FennikDoc* doc);
