// Built into every program of the sanitizer build. GCC 12's leak check misreads
// the dynamic TLS that the GL driver's libraries leave behind and crashes in its
// tracer at exit, after everything has passed; not following __tls_get_addr
// keeps it out of there. ASAN_OPTIONS still adds to (and overrides) these.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
