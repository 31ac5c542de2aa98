// The rendering library (the PDF library's glib binding) and cairo, loaded on the first page
// drawn rather than at every start: they bring some thirty shared libraries (glib, gio,
// X11's client libraries...) whose mapping and relocation was most of the start-up time of a
// run that only reads text, which needs none of them.
#pragma once

#include <cairo.h>
#include <poppler/glib/poppler.h>

// Every call the adapter makes into the two libraries, by the library's own names.
#define VORN_PDF_RENDER_CALLS(X)        \
    X(g_clear_error)                    \
    X(g_set_error_literal)              \
    X(g_io_error_quark)                 \
    X(g_object_new)                     \
    X(g_object_unref)                   \
    X(g_type_register_static_simple)    \
    X(g_type_add_interface_static)      \
    X(g_type_class_peek_parent)         \
    X(g_input_stream_get_type)          \
    X(g_seekable_get_type)              \
    X(poppler_document_new_from_stream) \
    X(poppler_document_get_page)        \
    X(poppler_page_render)              \
    X(cairo_image_surface_create)       \
    X(cairo_image_surface_get_data)     \
    X(cairo_image_surface_get_stride)   \
    X(cairo_surface_status)             \
    X(cairo_surface_flush)              \
    X(cairo_surface_mark_dirty)         \
    X(cairo_surface_destroy)            \
    X(cairo_create)                     \
    X(cairo_status)                     \
    X(cairo_translate)                  \
    X(cairo_scale)                      \
    X(cairo_destroy)

struct PdfRenderCalls {
#define VORN_PDF_RENDER_FIELD(name) decltype(&::name) name = nullptr;
    VORN_PDF_RENDER_CALLS(VORN_PDF_RENDER_FIELD)
#undef VORN_PDF_RENDER_FIELD
};

// The calls, the binding (and with it cairo) loaded on the first request; null while a library or one of its
// calls cannot be found, which leaves nothing loaded: the next request tries again. Once
// loaded they stay for the process's life (the documents they made may outlive any user).
const PdfRenderCalls* PdfRenderLibrary();

namespace pdf_testing {
// The file loaded in place of the binding's; an empty name restores the host's. Takes effect
// at the next load: the calls already loaded stay.
void SetRenderLibraryFile(const char* binding);
// The next request loads again, as at start (the libraries stay mapped).
void ForgetRenderLibrary();
}  // namespace pdf_testing
