// Clang's thread-safety attributes, so that the compiler checks which lock
// guards what (the CI step compiles the layer with -Wthread-safety). Other
// compilers see nothing. The layer's locks and their order: core/Locks.h.
#pragma once

#if defined(__clang__)
#define WINAPI_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define WINAPI_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(name) WINAPI_THREAD_ATTRIBUTE(capability(name))
#define SCOPED_CAPABILITY WINAPI_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(lock) WINAPI_THREAD_ATTRIBUTE(guarded_by(lock))
#define PT_GUARDED_BY(lock) WINAPI_THREAD_ATTRIBUTE(pt_guarded_by(lock))
#define REQUIRES(...) WINAPI_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) WINAPI_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) WINAPI_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) WINAPI_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(lock) WINAPI_THREAD_ATTRIBUTE(assert_capability(lock))
#define RETURN_CAPABILITY(lock) WINAPI_THREAD_ATTRIBUTE(lock_returned(lock))
#define NO_THREAD_SAFETY_ANALYSIS WINAPI_THREAD_ATTRIBUTE(no_thread_safety_analysis)
