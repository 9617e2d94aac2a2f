#pragma once
#include <pthread.h>

namespace lakeside::server {

// A mutex that spins a little before it sleeps. The shared state is held for a microsecond
// or so at a time; a thread that sleeps on it instead waits for the scheduler, which on a
// busy machine costs far more than the wait itself.
class AdaptiveMutex {
public:
    AdaptiveMutex() {
        pthread_mutexattr_t a;
        pthread_mutexattr_init(&a);
#ifdef __GLIBC__
        pthread_mutexattr_settype(&a, PTHREAD_MUTEX_ADAPTIVE_NP);
#endif
        pthread_mutex_init(&m_, &a);
        pthread_mutexattr_destroy(&a);
    }
    ~AdaptiveMutex() { pthread_mutex_destroy(&m_); }
    AdaptiveMutex(const AdaptiveMutex&) = delete;
    AdaptiveMutex& operator=(const AdaptiveMutex&) = delete;

    void lock() { pthread_mutex_lock(&m_); }
    void unlock() { pthread_mutex_unlock(&m_); }
    bool try_lock() { return pthread_mutex_trylock(&m_) == 0; }

private:
    pthread_mutex_t m_;
};

}  // namespace lakeside::server
