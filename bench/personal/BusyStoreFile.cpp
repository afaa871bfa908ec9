// Writes a store file of a box that has kept years of viewing, for the whole-process
// figures on a busy store (bench/startup/measure-home.sh with STORE=FILE):
//   busy_store FILE [COUNT]   (COUNT viewing records, 10000 unless given)
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "BusyStore.h"
#include "engine/Log.h"
#include "platform/KeyValueStore.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: busy_store FILE [COUNT]\n");
        return 2;
    }
    try {
        writeBusyStore(argv[1], argc == 3 ? std::atoi(argv[2]) : 10000);
        // Opened once by the store itself, the file is as a box's store is after any run:
        // in WAL mode, with the index of values. Without that every start on a copy would
        // pay what only the first start on a store from before them does.
        engine::Log log;
        platform::KeyValueStore store(log);
        if (!store.open(argv[1])) throw std::runtime_error("cannot open the store written");
        store.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "busy_store: %s\n", e.what());
        return 1;
    }
    return 0;
}
