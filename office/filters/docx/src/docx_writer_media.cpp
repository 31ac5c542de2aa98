// The pictures of a saved document and the theme that comes with them. The body pass writes
// no drawing yet (skipDrawingObject), so no picture is listed and neither step is reached:
// they come with the drawings' writer, which fills the image list.
#include "docx/docx_writer.h"

int CDocxWriter::createMedia() { return 0; }

int CDocxWriter::createTheme() { return 0; }
