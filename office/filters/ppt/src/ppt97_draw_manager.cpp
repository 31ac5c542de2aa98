// The drawing reader of the slide editor's PowerPoint 97 reader.

#include "ppt/ppt97_draw_manager.h"

CPPDrawManager::~CPPDrawManager() = default;
