// The allocator and lock hooks of the native battery. They forward to glibc's own entry points
// (__libc_malloc and friends, and the next pthread definitions) and count a call only while the
// calling thread is inside an AudioCallScope: the flag and counters are thread-local, so other
// threads, and the battery's own bookkeeping outside the scope, are never counted.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "tests/battery/RealtimeProbe.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VSTBATTERY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VSTBATTERY_SANITIZED 1
#endif

namespace {

// Initial-exec TLS in the executable: reading it never allocates, even on a new thread.
thread_local bool insideAudioCall = false;
thread_local long allocationCount = 0;
thread_local long lockCount = 0;

inline void countAllocation() {
  if (insideAudioCall) ++allocationCount;
}
inline void countLock() {
  if (insideAudioCall) ++lockCount;
}

}  // namespace

#if !defined(VSTBATTERY_SANITIZED)

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
  countAllocation();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  countAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  countAllocation();
  return __libc_realloc(block, size);
}
void free(void* block) {
  // Freeing on the audio thread is as unbounded as allocating there.
  if (block) countAllocation();
  __libc_free(block);
}
void* memalign(size_t alignment, size_t size) {
  countAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  countAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  countAllocation();
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *out = block;
  return 0;
}
}

namespace {

template <typename Function>
Function nextDefinition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using MutexCall = int (*)(pthread_mutex_t*);
using RwlockCall = int (*)(pthread_rwlock_t*);
using SpinCall = int (*)(pthread_spinlock_t*);

}  // namespace

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* mutex) {
  static MutexCall next = nextDefinition<MutexCall>("pthread_mutex_lock");
  countLock();
  return next(mutex);
}
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  static MutexCall next = nextDefinition<MutexCall>("pthread_mutex_trylock");
  countLock();
  return next(mutex);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  static RwlockCall next = nextDefinition<RwlockCall>("pthread_rwlock_rdlock");
  countLock();
  return next(lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  static RwlockCall next = nextDefinition<RwlockCall>("pthread_rwlock_wrlock");
  countLock();
  return next(lock);
}
int pthread_spin_lock(pthread_spinlock_t* lock) {
  static SpinCall next = nextDefinition<SpinCall>("pthread_spin_lock");
  countLock();
  return next(lock);
}
}

void* operator new(size_t size) {
  if (void* block = malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return malloc(size ? size : 1);
}
void operator delete(void* block) noexcept {
  free(block);
}
void operator delete[](void* block) noexcept {
  free(block);
}
void operator delete(void* block, size_t) noexcept {
  free(block);
}
void operator delete[](void* block, size_t) noexcept {
  free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  free(block);
}

#endif

namespace realtime {

AudioCallScope::AudioCallScope() {
  insideAudioCall = true;
}
AudioCallScope::~AudioCallScope() {
  insideAudioCall = false;
}

Counts threadCounts() {
  return {allocationCount, lockCount};
}

void resetThreadCounts() {
  allocationCount = lockCount = 0;
}

bool available(const char** reason) {
#if defined(VSTBATTERY_SANITIZED)
  *reason = "the sanitizers own the allocator in this build; run natively without them";
  return false;
#else
  // The hooks must see an allocation and a lock made inside a scope, or a clean result means nothing.
  resetThreadCounts();
  {
    AudioCallScope scope;
    void* volatile block = malloc(16);
    free(block);
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&mutex);
    pthread_mutex_unlock(&mutex);
  }
  const Counts seen = threadCounts();
  resetThreadCounts();
  if (seen.allocations < 2 || seen.locks < 1) {
    *reason = "the allocator hooks did not see a test allocation";
    return false;
  }
  *reason = "";
  return true;
#endif
}

}  // namespace realtime
