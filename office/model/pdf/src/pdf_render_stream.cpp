#include "pdf_render_stream.h"

#include <mutex>
#include <utility>

#include "pdf_file_stream.h"
#include "pdf_render_calls.h"

namespace {

// An instance: the stream's own part, then ours. The object system fills a new instance
// with zeros, so `file` is null until the stream is handed its blocks.
struct BlocksStream {
    GInputStream parent;
    std::shared_ptr<PdfFileBlocks>* file;
    goffset position;
};

BlocksStream* Self(void* instance) { return static_cast<BlocksStream*>(instance); }

// Set once, before the type is registered; the libraries stay loaded for the process's life.
const PdfRenderCalls* gCalls = nullptr;
GObjectClass* gParentClass = nullptr;

// A failed read gives the bytes before it and then the end, as the adapter's own stream.
gssize ReadBlocks(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError**)
{
    BlocksStream* self = Self(stream);
    const size_t n = (*self->file)->Read(self->position, static_cast<char*>(buffer), count);
    self->position += static_cast<goffset>(n);
    return static_cast<gssize>(n);
}

goffset TellBlocks(GSeekable* seekable) { return Self(seekable)->position; }

gboolean CanSeekBlocks(GSeekable*) { return TRUE; }

gboolean SeekBlocks(GSeekable* seekable, goffset offset, GSeekType type, GCancellable*, GError** error)
{
    BlocksStream* self = Self(seekable);
    const goffset base = type == G_SEEK_CUR ? self->position : type == G_SEEK_END ? (*self->file)->size() : 0;
    if (offset < -base) {
        gCalls->g_set_error_literal(error, gCalls->g_io_error_quark(), G_IO_ERROR_INVALID_ARGUMENT,
                                    "seek before the start");
        return FALSE;
    }
    self->position = base + offset;
    return TRUE;
}

gboolean CanTruncateBlocks(GSeekable*) { return FALSE; }

gboolean TruncateBlocks(GSeekable*, goffset, GCancellable*, GError** error)
{
    gCalls->g_set_error_literal(error, gCalls->g_io_error_quark(), G_IO_ERROR_NOT_SUPPORTED, "read-only");
    return FALSE;
}

void FinalizeBlocks(GObject* object)
{
    delete Self(object)->file;
    gParentClass->finalize(object);
}

void InitClass(gpointer klass, gpointer)
{
    gParentClass = static_cast<GObjectClass*>(gCalls->g_type_class_peek_parent(klass));
    static_cast<GObjectClass*>(klass)->finalize = FinalizeBlocks;
    static_cast<GInputStreamClass*>(klass)->read_fn = ReadBlocks;
}

void InitSeekable(gpointer iface, gpointer)
{
    auto* seekable = static_cast<GSeekableIface*>(iface);
    seekable->tell = TellBlocks;
    seekable->can_seek = CanSeekBlocks;
    seekable->seek = SeekBlocks;
    seekable->can_truncate = CanTruncateBlocks;
    seekable->truncate_fn = TruncateBlocks;
}

GType BlocksStreamType(const PdfRenderCalls& calls)
{
    static GType type = 0;
    static std::once_flag registered;
    std::call_once(registered, [&calls] {
        gCalls = &calls;
        type = calls.g_type_register_static_simple(calls.g_input_stream_get_type(), "VornPdfBlocksInputStream",
                                                   sizeof(GInputStreamClass), InitClass, sizeof(BlocksStream), nullptr,
                                                   static_cast<GTypeFlags>(0));
        if (type != 0) {
            const GInterfaceInfo seekable = {InitSeekable, nullptr, nullptr};
            calls.g_type_add_interface_static(type, calls.g_seekable_get_type(), &seekable);
        }
    });
    return type;
}

}  // namespace

_GInputStream* PdfNewBlocksInputStream(const PdfRenderCalls& calls, std::shared_ptr<PdfFileBlocks> file)
{
    const GType type = BlocksStreamType(calls);
    if (type == 0 || file == nullptr) {
        return nullptr;
    }
    BlocksStream* stream = Self(calls.g_object_new(type, nullptr));
    stream->file = new std::shared_ptr<PdfFileBlocks>(std::move(file));
    return &stream->parent;
}
