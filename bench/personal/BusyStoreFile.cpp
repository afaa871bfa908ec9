// Writes a store file of a box that has kept years of viewing, for the whole-process
// figures on a busy store (bench/startup/measure-home.sh with STORE=FILE):
//   busy_store FILE [COUNT]   (COUNT viewing records, 10000 unless given)
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "BusyStore.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: busy_store FILE [COUNT]\n");
        return 2;
    }
    try {
        writeBusyStore(argv[1], argc == 3 ? std::atoi(argv[2]) : 10000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "busy_store: %s\n", e.what());
        return 1;
    }
    return 0;
}
