#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PortalOptions.h"
#include "StoreIntegrity.h"
#include "app/Modules.h"
#include "app/Portal.h"
#include "engine/Log.h"
#include "platform/FolderLock.h"
#include "platform/Json.h"
#include "platform/UserDefault.h"
#include "service/PlayerPreferences.h"
#include "service/play.h"

namespace {

namespace fs = std::filesystem;

// One write of the portal under test, as the child reports it once the call has returned.
struct Write {
    char kind = 0;    // 'T' title record, 'A' action, 'S' setting
    std::string key;  // store key or user-defaults key
    std::string value;
};

// The writes of round `round`, in the order the child makes them: a title record and then
// its action, as the detail scenes write them, and between them now and then the settings
// page's choices. The same round always makes the same writes, so the parent knows what
// the write in flight at the kill was.
Write nthWrite(int round, int n) {
    const std::int64_t id = std::int64_t{round} * 100000 + n / 3;
    const int cls = 2 + (n / 3) % 5;
    switch (n % 3) {
    case 0:
        return {'T', "cache:" + std::to_string(id), "第" + std::to_string(round) + "轮 标题" + std::to_string(n / 3)};
    case 1: {
        const char* types[] = {play::kHistory, play::kFavourite, play::kSubscription};
        return {'A', std::string(types[(n / 3) % 3]) + ":" + play::classWord(cls) + ":" + std::to_string(id), ""};
    }
    default: {
        const int number = 1 + (n / 3) % service::kPreferencePanelCount;
        const service::PreferencePanel& panel = *service::preferencePanel(number);
        std::vector<int> choices;
        for (std::size_t o = 0; o < panel.options.size(); ++o)
            choices.push_back(1 + static_cast<int>((static_cast<std::size_t>(round + n) + o) %
                                                   static_cast<std::size_t>(panel.options[o].count)));
        return {'S', std::string(panel.key), service::choicesText(choices)};
    }
    }
}

int classOf(const std::string& actionKey) {
    const auto first = actionKey.find(':');
    return play::classNumber(actionKey.substr(first + 1, actionKey.rfind(':') - first - 1));
}

// A portal on the data folder with no service to reach (the port of the discard service,
// closed on a test machine): its requests fail at once and it writes only what it is told.
Options optionsOn(const std::string& dataDir) {
    Options o;
    o.headless = true;
    o.virtualTime = true;
    o.serviceUrl = "http://127.0.0.1:9";
    o.dataDir = dataDir;
    o.resourceDir = testing_support::resourceDir();
    return o;
}

std::string reportLine(const Write& w) { return std::string(1, w.kind) + " " + w.key + " " + w.value + "\n"; }

// The child: a whole portal on the data folder, started as a box starts it (its store,
// its user defaults, the lock), then writing as fast as it can, each write reported on
// the pipe once its call has returned. It never ends by itself: the parent kills it.
[[noreturn]] void writeUntilKilled(const std::string& dataDir, int round, int reports) {
    Portal portal(optionsOn(dataDir));
    portal.engine().log.setStderr(false);
    if (!portal.start()) ::_exit(3);
    portal.runFor(0.02); // the first tick: the store and the user defaults open
    if (!portal.store().isOpen()) ::_exit(4);
    auto& play = portal.modules().play;
    auto& store = portal.store();
    for (int n = 0;; ++n) {
        Write w = nthWrite(round, n);
        if (w.kind == 'T') {
            play.savecache(std::stoll(w.key.substr(6)), w.value, "http://127.0.0.1:9/img/" + w.key.substr(6) + ".jpg", 1,
                           classOf(nthWrite(round, n + 1).key));
        } else if (w.kind == 'A') {
            const auto rest = w.key.substr(w.key.find(':') + 1);
            play.saveaction(w.key.substr(0, w.key.find(':')), rest.substr(0, rest.find(':')),
                            std::stoll(w.key.substr(w.key.rfind(':') + 1)));
            w.value = store.get(w.key).value_or("?");
        } else {
            portal.userDefault().setString(w.key, w.value);
        }
        const std::string line = reportLine(w);
        if (::write(reports, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(5);
        if (n % 16 == 0) portal.manualClock()->advance(1); // actions of later writes carry later times
    }
}

struct Round {
    std::vector<Write> returned;
    int inFlight = 0; // the number of the write the child was at: the first not reported
};

std::vector<Write> parseReports(const std::string& text) {
    std::vector<Write> writes;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        Write w;
        w.kind = line[0];
        const auto space = line.find(' ', 2);
        w.key = line.substr(2, space - 2);
        w.value = line.substr(space + 1);
        writes.push_back(std::move(w));
    }
    return writes;
}

// Starts the child, lets it write until `kill` writes have returned and then a little
// longer, `extraMicros`, and kills it there: wherever in its work that moment falls.
Round runRound(const std::string& dataDir, int round, int killAfter, int extraMicros, std::string* problem) {
    int fds[2];
    if (::pipe(fds) != 0) return *problem = "no pipe", Round{};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        writeUntilKilled(dataDir, round, fds[1]);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    int lines = 0;
    bool ended = false;
    while (lines < killAfter) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            ended = true;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    if (extraMicros > 0) {
        timespec pause{0, extraMicros * 1000L};
        ::nanosleep(&pause, nullptr); // the moment of the kill, not a wait for something
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // What the child reported before it died is in the pipe still.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (ended || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        *problem = "round " + std::to_string(round) + ": the child ended by itself (status " + std::to_string(status) + ")";
    // A line cut by the kill is no report.
    if (!text.empty() && text.back() != '\n') text.erase(text.rfind('\n') + 1);
    Round r;
    r.returned = parseReports(text);
    r.inFlight = static_cast<int>(r.returned.size());
    return r;
}

// Every entry of the store, read without writing anything: a reader that recovered or
// checkpointed the journal would tidy up after each kill what the next portal must cope with.
std::optional<std::map<std::string, std::string>> readStore(const std::string& file) {
    sqlite3* db = nullptr;
    std::optional<std::map<std::string, std::string>> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM data", -1, &stmt, nullptr) == SQLITE_OK) {
            rows.emplace();
            int rc;
            auto text = [stmt](int i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
            };
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) (*rows)[text(0)] = text(1);
            if (rc != SQLITE_DONE) rows.reset();
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

int roundsToRun() {
    const char* asked = std::getenv("PORTAL_KILL_ROUNDS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : 100;
}

} // namespace

// A portal writing viewing records, title records and settings is killed at random
// moments, round after round on one data folder: at start-up, while its store recovers
// from the last kill, in the middle of a write. Every write whose call had returned is
// there afterwards, with its value, after every round and after all of them; the store
// and the user defaults open cleanly, and nothing of an unfinished write is left once a
// portal has started again. PORTAL_KILL_ROUNDS sets how many rounds, a hundred unless
// told; PORTAL_KILL_SEED repeats the kill moments of an earlier run.
TEST(KilledPortal, EveryWriteThatReturnedSurvivesRandomKills) {
    const std::string dataDir = testing_support::temporaryDir(testing_support::currentTestName());
    const int rounds = roundsToRun();
    const unsigned seed = std::getenv("PORTAL_KILL_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("PORTAL_KILL_SEED")))
                                                          : static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("PORTAL_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    engine::Log log;
    log.setStderr(false);
    log.startCapture();

    std::map<std::string, std::string> records; // every store write that returned, in all rounds
    std::map<std::string, std::string> settings; // the last setting that returned, by key
    int checked = 0, lost = 0, killedBeforeAWrite = 0, returned = 0;
    auto expect = [&](bool held, const std::string& what) {
        ++checked;
        if (!held) {
            ++lost;
            ADD_FAILURE() << what;
        }
    };
    for (int round = 1; round <= rounds; ++round) {
        // Now and then at once, before the store is open; mostly some way into the writing.
        const int killAfter = random() % 8 == 0 ? 0 : static_cast<int>(random() % 600);
        const int extra = static_cast<int>(random() % 3000);
        std::string problem;
        const Round r = runRound(dataDir, round, killAfter, extra, &problem);
        ASSERT_EQ(problem, "");
        killedBeforeAWrite += r.returned.empty();
        returned += static_cast<int>(r.returned.size());
        // The write in flight may or may not have landed; it is allowed either way.
        const Write inFlight = nthWrite(round, r.inFlight);
        for (const Write& w : r.returned) {
            if (w.kind == 'S') settings[w.key] = w.value;
            else records[w.key] = w.value;
        }

        const auto store = readStore(dataDir + "/Ovra.db");
        // Until a write has returned the store may not have been made yet: the first rounds
        // can all be killed before it is opened.
        ASSERT_TRUE(store || records.empty()) << "round " << round << ": the store cannot be read";
        for (const auto& [key, value] : records) {
            const auto found = store->find(key);
            const std::optional<std::string> stored =
                found == store->end() ? std::nullopt : std::optional<std::string>(found->second);
            if (key.rfind("cache:", 0) == 0) {
                const auto record = stored ? platform::parseJson(*stored) : std::nullopt;
                expect(record && (*record)["video_name"] == value,
                       "round " + std::to_string(round) + ": title record " + key + " is " + stored.value_or("missing"));
            } else {
                expect(stored == value, "round " + std::to_string(round) + ": " + key + " is " + stored.value_or("missing") +
                                            ", not " + value);
            }
        }
        platform::UserDefault defaults(log);
        ASSERT_TRUE(defaults.open(dataDir + "/" + platform::UserDefault::kFileName)) << "round " << round;
        for (auto& [key, value] : settings) {
            const std::string stored = defaults.getString(key);
            const bool landed = inFlight.kind == 'S' && inFlight.key == key && stored == inFlight.value;
            expect(stored == value || landed,
                   "round " + std::to_string(round) + ": setting " + key + " is " + stored + ", not " + value);
            if (landed) value = stored; // what the next rounds must keep
        }
        if (inFlight.kind == 'S' && !settings.count(inFlight.key) && defaults.getString(inFlight.key) == inFlight.value)
            settings[inFlight.key] = inFlight.value;
    }
    for (const auto& line : log.captured()) EXPECT_EQ(line.find("KeyValueStore"), std::string::npos) << line;

    // A portal started once more finds a sound store, tidies what the kills left, and
    // shows the records it kept.
    {
        Portal portal(optionsOn(dataDir));
        portal.engine().log.setStderr(false);
        portal.engine().log.startCapture();
        ASSERT_TRUE(portal.start());
        portal.runFor(0.05);
        EXPECT_TRUE(portal.store().isOpen());
        for (const auto& line : portal.engine().log.captured()) {
            EXPECT_EQ(line.find("cannot be used"), std::string::npos) << line;
            EXPECT_EQ(line.find("corrupt"), std::string::npos) << line;
        }
        // Every action that returned is listed, with its title record.
        std::set<std::string> listed;
        for (const char* type : {play::kHistory, play::kFavourite, play::kSubscription})
            for (const auto& row : portal.modules().play.getrows(
                     "SELECT key,value FROM data WHERE key like 'type%' ORDER BY value DESC LIMIT begin,num;", type, 0,
                     1000000))
                listed.insert(std::string(type) + ":" + row["type"].get<std::string>() + ":" +
                              std::to_string(row["video_id"].get<long long>()));
        for (const auto& [key, value] : records)
            if (key.rfind("cache:", 0) != 0) expect(listed.count(key) == 1, key + " is not listed");
    }
    EXPECT_EQ(testing_support::integrityOf(dataDir + "/Ovra.db"), "ok");
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "Ovra.db" || name == "Ovra.db-wal" || name == "Ovra.db-shm" || name == "UserDefault.json" ||
                    name == platform::FolderLock::kFileName || entry.is_directory())
            << name << " is left in the data folder";
    }
    std::cout << "killed " << rounds << " times (" << killedBeforeAWrite << " before the first write returned); "
              << returned << " writes returned, each checked after its round and every later one: " << checked
              << " checks, " << lost << " lost\n";
}
