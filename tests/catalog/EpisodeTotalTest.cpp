#include "TestPeer.h"

#include "catalog/CommandLine.h"

namespace catalog {
namespace {

// The series whose total is changed, and one whose total stays the catalogue's.
struct TwoSeries {
    const Title* changed;
    const Title* kept;
};
TwoSeries twoSeries(const Catalogue& cat) {
    auto series = cat.ofClass(ContentClass::Series);
    return {series.at(0), series.at(1)};
}

int reportedTotal(CatalogServer& server, int id) {
    httplib::Client cli("127.0.0.1", server.port());
    return test::getJson(cli, "/api/android/info/total?id=" + std::to_string(id))["data"]["num"].get<int>();
}

TEST(EpisodeTotal, AnOptionOrARunTimeChangeAltersOnlyThatTitlesTotal) {
    const Catalogue cat = Catalogue::generate();
    const TwoSeries s = twoSeries(cat);
    ServerOptions options;
    options.episodeTotals[s.changed->id] = s.changed->episodes + 1;
    auto server = test::startServer(options);
    EXPECT_EQ(reportedTotal(*server, s.changed->id), s.changed->episodes + 1);
    EXPECT_EQ(reportedTotal(*server, s.kept->id), s.kept->episodes);

    // Told at run time, fewer episodes count as well.
    server->service().setEpisodeTotal(s.kept->id, s.kept->episodes - 1);
    EXPECT_EQ(reportedTotal(*server, s.kept->id), s.kept->episodes - 1);

    // The title's details and its episodes stay as the catalogue has them.
    httplib::Client cli("127.0.0.1", server->port());
    const auto details = test::getJson(cli, "/api/android/info/teleplay?id=" + std::to_string(s.changed->id));
    EXPECT_EQ(details["data"]["total"], s.changed->episodes);
    // A title the catalogue does not know is still refused in the reply.
    server->service().setEpisodeTotal(424242, 3);
    EXPECT_NE(test::getJson(cli, "/api/android/info/total?id=424242")["errorcode"], 0);
}

TEST(EpisodeTotal, TheCommandLineTakesRepeatedTotalsAndRefusesMalformedOnes) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--episode-total", "20001=26", "--episode-total", "30002=0"}, &cl, &error)) << error;
    EXPECT_EQ(cl.server.episodeTotals, (std::map<int, int>{{20001, 26}, {30002, 0}}));
    for (const char* bad : {"20001", "=5", "20001=", "x=5", "20001=-1", "0=5", "20001=5=6"}) {
        CommandLine other;
        EXPECT_FALSE(parseCommandLine({"--episode-total", bad}, &other, &error)) << bad;
    }
    EXPECT_NE(usage().find("--episode-total"), std::string::npos);
}

}  // namespace
}  // namespace catalog
