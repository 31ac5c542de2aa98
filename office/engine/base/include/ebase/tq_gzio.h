// Gzip streams (RFC 1952) over engine files and memory buffers, after the classic gzip
// file interface, with every buffer from the engine heap; and two whole-buffer helpers:
// gzMemoryDeflate (which inflates gzip data) and MemoryInflateYield (zlib data, inflated in
// steps with a yield between them).
#pragma once

#include <zlib.h>

#include <cstdint>

#include "ebase/tq_file.h"

// The byte source under a stream: an engine file or a memory buffer.
struct data_stream {
    TqFILE* file = nullptr;  // null for memory
    uint8_t* base = nullptr;
    int32_t size = 0;
    int32_t pos = 0;
    int32_t ended = 0;     // a memory read or write was cut short at the buffer's end
    int32_t ownsFile = 0;  // closing the stream closes the file

    int read(void* buffer, int n);
    // Bytes written; fewer than n when a memory buffer is full.
    int write(const void* bytes, int n);
    int putc(int c);
    // Origin 0 start, 1 current, 2 end; 0 or -1.
    int seek(int offset, int origin);
    int tell();
    int close();
};

constexpr int kGzBufferSize = 16384;

struct gz_stream {
    z_stream stream;
    int z_err;  // the last zlib or stream error
    int z_eof;  // input exhausted
    data_stream source;
    Bytef* inbuf;
    Bytef* outbuf;
    uLong crc;  // CRC-32 of the uncompressed data
    char* msg;
    char* path;       // copy of the file name; null for memory
    int transparent;  // not gzip: passed through
    char mode;        // 'r', 'w' or 0
    long start;       // offset of the compressed data in the source
    long in;          // compressed bytes read or written
    long out;         // uncompressed bytes delivered or taken
    int back;         // byte pushed back by ungetc, -1 none
    int last;         // the pushed-back byte was the last one
};

extern "C" {

gz_stream* fennik_gzopen(const char* path, const char* mode);
gz_stream* fennik_gzopenMem(uint8_t* buffer, int size, const char* mode);
// A stream over an engine file already open at the position the data starts; the file
// stays the caller's (closing the stream leaves it open).
gz_stream* fennik_gzopenFile(TqFILE* file, const char* mode);
gz_stream* fennik_gzdopen(int fd, const char* mode);
int fennik_gzread(gz_stream* s, void* buffer, unsigned n);
int fennik_gzgetc(gz_stream* s);
int fennik_gzungetc(int c, gz_stream* s);
char* fennik_gzgets(gz_stream* s, char* buffer, int n);
int fennik_gzwrite(gz_stream* s, const void* data, unsigned n);
int fennik_gzputc(gz_stream* s, int c);
int fennik_gzputs(gz_stream* s, const char* text);
int fennik_gzflush(gz_stream* s, int flush);
int fennik_gzsetparams(gz_stream* s, int level, int strategy);
long fennik_gzseek(gz_stream* s, long offset, int origin);
long fennik_gztell(gz_stream* s);
int fennik_gzrewind(gz_stream* s);
int fennik_gzeof(gz_stream* s);
void fennik_gzclearerr(gz_stream* s);
int fennik_gzclose(gz_stream* s);
const char* fennik_gzerror(gz_stream* s, int* error);

// Inflates the gzip data at `source` into a new heap block in `out`; its length, or 0.
int gzMemoryDeflate(const uint8_t* source, int length, uint8_t*& out);

// Inflates zlib data into `dest` (room for destLength bytes), yielding the fiber after each
// step of at most one deflate block or 16,384 bytes of output. 0, -3 for bad or cut data,
// -5 when `dest` is too small.
int MemoryInflateYield(uint8_t* dest, const uLongf& destLength, const uint8_t* source, uLong sourceLength);

}  // extern "C"

// Whether the stream passes its input through (not gzip). Not C linkage: zlib has its own.
int gzdirect(gz_stream* s);
