// Points of a page in device space at 72 dpi, y downward, in the page's displayed
// orientation: where links and destinations sit on the shown page.
#pragma once

class Page;

// False when there is no page.
bool PdfUserToDevice(Page* page, double x, double y, double* dx, double* dy);
