// A slide's layout from the template the user chose: its placeholder frames and the layout
// type the model keeps for it; shared by new slides and a new presentation's first slide.
#pragma once

#include <cstdint>

class CPage;
class FennikDoc;

// The layout type of a template (1 to 8; 16 for any other value).
int32_t SlideLayoutTypeOf(int templateType);
// The template's frames put on the slide (none for a blank slide) and its layout type kept;
// false, the slide unchanged, when the frames could not be made.
bool ApplySlideLayout(FennikDoc* doc, CPage* slide, int templateType);
