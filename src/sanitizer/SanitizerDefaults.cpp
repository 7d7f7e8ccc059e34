// Linked into every program of the sanitizer build (see CMakeLists.txt).
//
// The engine's client library is loaded with dlopen and keeps its state in
// dynamic thread-local storage. The __tls_get_addr interceptor of GCC 12's
// sanitizer runtime takes some of those blocks for an old glibc layout and
// reads a bogus range from them, so the leak check at exit crashed
// ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal
// error") after every test had passed. Without the interceptor the thread
// ranges come from glibc itself. Options given in ASAN_OPTIONS still apply on
// top of these.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Undefined behaviour ends the program with a stack, so a test cannot pass
// over it.
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
