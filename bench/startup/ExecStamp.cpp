// exec_stamp FILE PROGRAM [ARGS...]: writes to FILE the steady clock's microseconds
// (CLOCK_MONOTONIC, as the portal's trace times its events) at the moment it becomes
// PROGRAM, so that a script can time a whole process, its libraries' loading included,
// from that moment to an event of its trace.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: exec_stamp FILE PROGRAM [ARGS...]\n");
        return 2;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out || std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000) < 0 ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "exec_stamp: cannot write %s\n", argv[1]);
        return 1;
    }
    execv(argv[2], argv + 2);
    std::fprintf(stderr, "exec_stamp: cannot run %s: %s\n", argv[2], std::strerror(errno));
    return 127;
}
