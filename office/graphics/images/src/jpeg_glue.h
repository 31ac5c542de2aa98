// libjpeg's error exit long-jumps. The jump lands in JpegGuarded, whose frame (like
// libjpeg's own and the source and destination callbacks') holds no C++ object, and
// comes back as false. Messages print nothing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>
#include <jerror.h>

#include "images/image_loader.h"
#include "images/image_saver.h"

namespace images_detail {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Sets up `manager` as the silent, jumping error manager of a record.
jpeg_error_mgr* JpegErrors(JpegErrorManager& manager);

using JpegStep = void (*)(j_common_ptr record, void* argument);
bool JpegGuarded(j_common_ptr record, JpegErrorManager& errors, JpegStep step, void* argument);

// The data source over an image source, and the destination over a sink.
void JpegSourceOver(j_decompress_ptr record, CImageLoader* source);
void JpegDestinationOver(j_compress_ptr record, CImageSaver* sink);

}  // namespace images_detail
