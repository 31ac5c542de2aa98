// The pictures of a saved document and the theme that comes with them. The drawings' writer
// (docx_writer_drawing.cpp) writes no picture yet, so no picture is listed and neither step
// is reached: they come with the pictures, which fill the image list.
#include "docx/docx_writer.h"

int CDocxWriter::createMedia() { return 0; }

int CDocxWriter::createTheme() { return 0; }
