/*
 * Tries to lift both limits when more is wanted than the hard one, else settles for the soft limit
 * at the hard one. A result of 0 means the limit could not be read.
 */
#include "server/OpenFileLimit.h"

#include <sys/resource.h>

#include <fstream>

namespace lakeside::server {

uint64_t OpenFileLimit::Raise(uint64_t wanted) {
    rlimit l{};
    if (getrlimit(RLIMIT_NOFILE, &l) != 0) return 0;
    if (wanted > l.rlim_max) {
        // The kernel caps any hard limit at fs.nr_open.
        uint64_t ceiling = wanted;
        std::ifstream nrOpen("/proc/sys/fs/nr_open");
        // With wanted 2000000 and nr_open 1048576, 1048576 is requested; if the file cannot be
        // read, wanted stands.
        if (uint64_t n = 0; nrOpen >> n && n < ceiling) ceiling = n;
        rlimit higher{static_cast<rlim_t>(ceiling), static_cast<rlim_t>(ceiling)};
        if (ceiling > l.rlim_max && setrlimit(RLIMIT_NOFILE, &higher) == 0) return ceiling;
    }
    if (l.rlim_cur < l.rlim_max) {
        rlimit raised{l.rlim_max, l.rlim_max};
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) return l.rlim_max;
    }
    return l.rlim_cur;
}

}  // namespace lakeside::server
