// The PDF adapter as the painter's filter of the PDF filter mode.
#pragma once

// Registers the adapter's page call for the PDF filter mode: false when the painter's table
// is full.
bool RegisterPdfDocumentFilter();
