/*
 * Runs the catalogue server from start to stop: it parses the arguments, writes the public key,
 * starts the server, writes the port, then sleeps until a stop signal arrives. Exit code 2 means
 * bad arguments, 1 a failed key file or start, 0 help or an orderly stop.
 */
#include "catalog/CommandLine.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    catalog::CommandLine cl;
    std::string error;
    if (!catalog::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &cl, &error)) {
        std::cerr << "portal-catalog: " << error << "\n" << catalog::usage();
        return 2;
    }
    if (cl.help) {
        std::cout << catalog::usage();
        return 0;
    }

    // Block the stop signals before any thread starts, so that only the wait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up in mid-reply then causes a write error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    catalog::CatalogServer server(cl.server);
    // Written before the service listens: whoever waits for the port finds the key too.
    if (!cl.publicKeyFile.empty()) {
        // Written under a temporary name and renamed, so a reader never finds half a key.
        std::ofstream out(cl.publicKeyFile + ".tmp");
        out << server.service().updates().publicKeyHex() << "\n";
        // Closed before the test, so that a failed flush shows in the stream's state.
        out.close();
        if (!out || std::rename((cl.publicKeyFile + ".tmp").c_str(), cl.publicKeyFile.c_str()) != 0) {
            std::cerr << "portal-catalog: cannot write " << cl.publicKeyFile << "\n";
            return 1;
        }
    }
    if (!server.start(&error)) {
        std::cerr << "portal-catalog: " << error << "\n";
        return 1;
    }
    if (!server.service().pictures().hasFont())
        std::cerr << "portal-catalog: no font covering Chinese found; pictures carry no text\n";
    if (!cl.portFile.empty()) {
        std::ofstream(cl.portFile + ".tmp") << server.port() << "\n";
        std::rename((cl.portFile + ".tmp").c_str(), cl.portFile.c_str());
    }
    std::cerr << "portal-catalog: serving " << server.catalogue().titles().size() << " titles on " << server.baseUrl()
              << std::endl;

    int sig = 0;
    // A signal that came during start-up has stayed pending and ends this wait at once.
    sigwait(&stopSignals, &sig);
    std::cerr << "portal-catalog: stopping" << std::endl;
    server.stop();
    return 0;
}
