// Registers the XLSX reader with the sheet frame: ".xlsx" files opened through the painter's
// XLSX entry (DezizEvavido_GetPagePtr_XlsX) are read into xlsxBook workbooks.
#pragma once

void RegisterXlsxReader();
