// Registers the XLSX reader with the sheet frame: ".xlsx" files opened through the painter's
// XLSX entry (DezizEvavido_GetPagePtr_XlsX) are read into xlsxBook workbooks, and the charts
// that presentations and documents embed are drawn from their parts and embedded workbooks.
#pragma once

void RegisterXlsxReader();
// The renderer of the OOXML packages' chart loaders (part of RegisterXlsxReader).
void RegisterXlsxChartRenderer();
