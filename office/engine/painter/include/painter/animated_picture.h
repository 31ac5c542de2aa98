// Animated pictures as the page of a picture document: one image a frame, composed.
#pragma once

#include <cstdint>

#include "painter/picture_page.h"

struct Painter;

// Decodes every frame of the animated picture, composes each over the ones before it (its
// disposal method deciding what stays), keeps them at the picture's fitted size (shrunk,
// never enlarged) and makes the page holding them and one placement stepping through them
// the Painter's page. The frame count, or 0 (error -1) when no frame could be made; frames
// that memory cannot hold are left out from the last one back. `transparent` receives the
// first frame's transparent colour word.
int MakeAnimationGifPage(Painter* painter, const PictureSource& picture, uint32_t* transparent);
