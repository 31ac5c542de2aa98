// The address sanitizer's defaults for the app host, which a run's ASAN_OPTIONS still overrides.
//
// The app host loads the app and its libraries with dlopen, so the main thread's thread-locals of
// those libraries live in blocks glibc allocates on first use, through the sanitizer's malloc. The
// leak check of this toolchain's runtime guesses the bounds of such a block from a header it takes
// to stand 16 bytes before the block whenever the block starts 16 bytes into a page; a malloc'd
// block there has the allocator's own header instead, read as a start near zero and a size of
// gigabytes, and the exit-time check then dies scanning it ("Tracer caught signal 11"). Every other
// such block it records with size zero and never scans, so keeping it from tracking them loses no
// root: the blocks stay reachable through glibc's own table of them.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
