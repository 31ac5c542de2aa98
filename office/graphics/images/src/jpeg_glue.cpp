#include "jpeg_glue.h"

namespace images_detail {

namespace {

constexpr size_t kJpegBufferSize = 4096;

void JumpingExit(j_common_ptr record)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(record->err);
    longjmp(manager->jump, 1);
}

void SilentMessage(j_common_ptr) {}

struct EngineSource {
    jpeg_source_mgr pub;
    CImageLoader* source;
    JOCTET* buffer;
    boolean startOfFile;
};

void InitSource(j_decompress_ptr record) { reinterpret_cast<EngineSource*>(record->src)->startOfFile = TRUE; }

boolean FillInput(j_decompress_ptr record)
{
    auto* s = reinterpret_cast<EngineSource*>(record->src);
    int got = s->source->Read(s->buffer, static_cast<int>(kJpegBufferSize));
    if (got <= 0) {
        if (s->startOfFile != 0) {
            ERREXIT(record, JERR_INPUT_EMPTY);
        }
        // Cut data: end the image here, so what came is decoded.
        WARNMS(record, JWRN_JPEG_EOF);
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        got = 2;
    }
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = static_cast<size_t>(got);
    s->startOfFile = FALSE;
    return TRUE;
}

void SkipInput(j_decompress_ptr record, long count)
{
    auto* s = reinterpret_cast<EngineSource*>(record->src);
    while (count > 0) {
        if (count <= static_cast<long>(s->pub.bytes_in_buffer)) {
            s->pub.next_input_byte += count;
            s->pub.bytes_in_buffer -= static_cast<size_t>(count);
            return;
        }
        count -= static_cast<long>(s->pub.bytes_in_buffer);
        FillInput(record);
    }
}

void TermSource(j_decompress_ptr) {}

struct EngineDestination {
    jpeg_destination_mgr pub;
    CImageSaver* sink;
    JOCTET* buffer;
};

void InitDestination(j_compress_ptr record)
{
    auto* d = reinterpret_cast<EngineDestination*>(record->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kJpegBufferSize;
}

boolean EmptyOutput(j_compress_ptr record)
{
    auto* d = reinterpret_cast<EngineDestination*>(record->dest);
    if (d->sink->Write(d->buffer, static_cast<int>(kJpegBufferSize)) != static_cast<int>(kJpegBufferSize)) {
        ERREXIT(record, JERR_FILE_WRITE);
    }
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kJpegBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr record)
{
    auto* d = reinterpret_cast<EngineDestination*>(record->dest);
    auto rest = static_cast<int>(kJpegBufferSize - d->pub.free_in_buffer);
    if (rest > 0 && d->sink->Write(d->buffer, rest) != rest) {
        ERREXIT(record, JERR_FILE_WRITE);
    }
}

}  // namespace

jpeg_error_mgr* JpegErrors(JpegErrorManager& manager)
{
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = JumpingExit;
    manager.pub.output_message = SilentMessage;
    return &manager.pub;
}

bool JpegGuarded(j_common_ptr record, JpegErrorManager& errors, JpegStep step, void* argument)
{
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    step(record, argument);
    return true;
}

void JpegSourceOver(j_decompress_ptr record, CImageLoader* source)
{
    auto* s = static_cast<EngineSource*>(
        (*record->mem->alloc_small)(reinterpret_cast<j_common_ptr>(record), JPOOL_PERMANENT, sizeof(EngineSource)));
    s->buffer = static_cast<JOCTET*>(
        (*record->mem->alloc_small)(reinterpret_cast<j_common_ptr>(record), JPOOL_PERMANENT, kJpegBufferSize));
    s->source = source;
    s->startOfFile = TRUE;
    s->pub.init_source = InitSource;
    s->pub.fill_input_buffer = FillInput;
    s->pub.skip_input_data = SkipInput;
    s->pub.resync_to_restart = jpeg_resync_to_restart;
    s->pub.term_source = TermSource;
    s->pub.bytes_in_buffer = 0;
    s->pub.next_input_byte = nullptr;
    record->src = &s->pub;
}

void JpegDestinationOver(j_compress_ptr record, CImageSaver* sink)
{
    auto* d = static_cast<EngineDestination*>((*record->mem->alloc_small)(reinterpret_cast<j_common_ptr>(record),
                                                                          JPOOL_PERMANENT, sizeof(EngineDestination)));
    d->buffer = static_cast<JOCTET*>(
        (*record->mem->alloc_small)(reinterpret_cast<j_common_ptr>(record), JPOOL_PERMANENT, kJpegBufferSize));
    d->sink = sink;
    d->pub.init_destination = InitDestination;
    d->pub.empty_output_buffer = EmptyOutput;
    d->pub.term_destination = TermDestination;
    record->dest = &d->pub;
}

}  // namespace images_detail
