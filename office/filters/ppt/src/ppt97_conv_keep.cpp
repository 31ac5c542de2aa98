// The PowerPoint 97 export of a presentation opened from a PowerPoint 97 file: the opened
// file's records copied wherever the document left them alone.
#include "ppt/ppt97_conv.h"
