// The PDF adapter as the painter's filter for ".pdf".
#pragma once

struct PainterDocumentFilter;

// The filter record (filter mode 8); RegisterPdfDocumentFilter adds it to the painter's table.
const PainterDocumentFilter* PdfDocumentFilter();
bool RegisterPdfDocumentFilter();
