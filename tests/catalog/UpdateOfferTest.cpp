/*
 * Checks the updates a catalogue server offers to a box: the version reply, the archive behind its
 * url and the signature over that archive. Tests that need a server start their own, since the
 * version, key and fault go in with the options before the start. offeredTo then asks as a box
 * would and downloads what the reply points to, and signatureHolds and entriesOf judge the bytes
 * with libsodium and libarchive directly. The remaining checks cover the bytes of a patch archive
 * built without a server, and the command line options that fill the same offer settings.
 */
#include "TestPeer.h"

#include "catalog/CommandLine.h"
#include "catalog/SigningKey.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <map>

namespace catalog {
namespace {

using nlohmann::json;

// The seed and public key of the first test vector of RFC 8032.
constexpr const char* kSeed = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
constexpr const char* kPublicKey = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";

bool signatureHolds(const std::string& bytes, const std::string& signatureHex, const std::string& publicKeyHex) {
    unsigned char signature[crypto_sign_BYTES], key[crypto_sign_PUBLICKEYBYTES];
    // sodium_init gives 1 when the library is already set up, so only a negative result counts as
    // failure. The length test comes first because sodium_hex2bin accepts shorter input and would
    // leave the end of the array unset; an empty signature is therefore simply false.
    return sodium_init() >= 0 && signatureHex.size() == 2 * sizeof signature &&
           sodium_hex2bin(signature, sizeof signature, signatureHex.data(), signatureHex.size(), nullptr, nullptr,
                          nullptr) == 0 &&
           sodium_hex2bin(key, sizeof key, publicKeyHex.data(), publicKeyHex.size(), nullptr, nullptr, nullptr) == 0 &&
           crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                       key) == 0;
}

// Every entry of an archive in memory, by name.
std::map<std::string, std::string> entriesOf(const std::string& bytes) {
    std::map<std::string, std::string> out;
    archive* a = archive_read_new();
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_zip(a);
    // Bytes that cannot be opened as an archive give an empty map. Both tar with gzip and zip are
    // enabled above, so callers need not say which format they hold.
    if (archive_read_open_memory(a, bytes.data(), bytes.size()) == ARCHIVE_OK) {
        archive_entry* e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            // The entry's header gives the size. Contents go to memory and nothing is unpacked to
            // disk, so a name such as "Common/../../escaped" is only a map key here.
            std::string content(static_cast<size_t>(archive_entry_size(e)), '\0');
            archive_read_data(a, content.data(), content.size());
            out[archive_entry_pathname(e)] = content;
        }
    }
    // Freeing the reader also closes it, and the entry it handed out belongs to it.
    archive_read_free(a);
    return out;
}

struct Offered {
    json reply;
    std::string bytes;
};

// Asks for the offer as a box running localVersion, then downloads it. The bytes stay empty unless
// the download answers 200.
Offered offeredTo(CatalogServer& server, const std::string& localVersion) {
    httplib::Client cli("127.0.0.1", server.port());
    Offered o;
    o.reply = test::getJson(cli, "/api/android/system/version?ver=" + localVersion);
    const std::string url = o.reply.value("url", "");
    const std::string base = server.baseUrl();
    EXPECT_EQ(url.rfind(base, 0), 0u) << url;
    // The client already knows the host and wants only a path, so the base is cut off: base +
    // "/update/patch" leaves "/update/patch".
    if (auto res = cli.Get(url.substr(base.size()).c_str()); res && res->status == 200) o.bytes = res->body;
    return o;
}

ServerOptions offering(const std::string& version, UpdateFault fault = UpdateFault::None) {
    ServerOptions options;
    options.offer.version = version;
    options.offer.fault = fault;
    return options;
}

TEST(UpdateOffer, ABoxOfTheSameMajorMinorGetsAPatchEveryOtherBoxAPackageBothSigned) {
    auto server = test::startServer(offering("1.0.3"));
    const std::string publicKey = server->service().updates().publicKeyHex();
    struct Case {
        const char* local;
        const char* path;
    };
    // Only major.minor decides, not which version is newer: 1.0.9 is ahead of 1.0.3 and still gets
    // the patch, while 1.1.0 gets the package. A box that gives no version gets the package too.
    for (const Case& c : {Case{"1.0.0", "/update/patch"}, Case{"1.0.9", "/update/patch"}, Case{"0.9.9", "/update/package"},
                          Case{"1.1.0", "/update/package"}, Case{"", "/update/package"}}) {
        SCOPED_TRACE(c.local);
        const Offered o = offeredTo(*server, c.local);
        EXPECT_EQ(o.reply["version"], "1.0.3");
        EXPECT_EQ(o.reply["url"], server->baseUrl() + c.path);
        EXPECT_EQ(o.reply["size"], o.bytes.size());
        EXPECT_TRUE(signatureHolds(o.bytes, o.reply.value("signature", ""), publicKey));
        // at() throws when the entry is missing, which fails the test. The newline is part of the
        // file's content.
        EXPECT_EQ(entriesOf(o.bytes).at("version"), "1.0.3\n");
    }

    // The patch brings the home scene's logo, redrawn at its shipped size.
    const auto patch = entriesOf(offeredTo(*server, "1.0.0").bytes);
    ASSERT_TRUE(patch.count("Common/Logo.png"));
    const std::string& png = patch.at("Common/Logo.png");
    // SDL reads straight from this memory without copying it, so the map holding the picture must
    // outlive the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* logo = IMG_LoadPNG_RW(rw);
    // IMG_LoadPNG_RW leaves the stream open. It is closed before the assertion, which would return
    // early and leak it; the decoded surface no longer needs it.
    SDL_RWclose(rw);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->w, 280);
    EXPECT_EQ(logo->h, 64);
    SDL_FreeSurface(logo);
}

TEST(UpdateOffer, TwoServicesSignWithTheirOwnFreshKeysOrWithTheKeyGiven) {
    auto one = test::startServer(offering("1.0.3"));
    auto two = test::startServer(offering("1.0.3"));
    EXPECT_NE(one->service().updates().publicKeyHex(), two->service().updates().publicKeyHex());

    ServerOptions options = offering("1.0.3");
    // An Ed25519 public key follows from its seed alone, so the expected key can be a constant.
    options.offer.keySeedHex = kSeed;
    auto given = test::startServer(options);
    EXPECT_EQ(given->service().updates().publicKeyHex(), kPublicKey);
    const Offered o = offeredTo(*given, "1.0.0");
    EXPECT_TRUE(signatureHolds(o.bytes, o.reply["signature"], kPublicKey));
}

// The same entries make the same bytes whenever they are written, so that a patch and its
// signature can be made ahead of the run that serves them: the gzip header holds no time.
TEST(UpdateOffer, ArchivesCarryNoTimeOfWriting) {
    const std::string archive = makePatchArchive("1.0.3", {{"Common/Logo.png", "picture"}});
    // A gzip header has ten fixed bytes, so the slices below stay inside the string once this
    // holds.
    ASSERT_GT(archive.size(), 10u);
    EXPECT_EQ(archive.substr(0, 2), "\x1f\x8b");
    // The expected value is built by count because a literal of zero bytes would end at the first
    // one.
    EXPECT_EQ(archive.substr(4, 4), std::string(4, '\0')) << "the gzip header's modification time";
}

TEST(UpdateOffer, SpoiledOffersAreWhatTheySay) {
    {
        auto server = test::startServer(offering("1.0.3", UpdateFault::Tampered));
        const Offered o = offeredTo(*server, "1.0.0");
        EXPECT_FALSE(signatureHolds(o.bytes, o.reply["signature"], server->service().updates().publicKeyHex()));
    }
    {
        // 1.1.0 differs from the box's 1.0.0 in major.minor, so this covers the package, where the
        // tests around it use the patch.
        auto server = test::startServer(offering("1.1.0", UpdateFault::Unsigned));
        const Offered o = offeredTo(*server, "1.0.0");
        EXPECT_FALSE(o.reply.contains("signature"));
        EXPECT_FALSE(o.bytes.empty());
    }
    // Hostile patches are signed: they reach the portal's unpacking.
    const std::pair<UpdateFault, std::string> hostile[] = {
        {UpdateFault::DotDot, "Common/../../escaped"}, {UpdateFault::Absolute, kAbsoluteFaultTarget},
        {UpdateFault::Symlink, "Common"},               {UpdateFault::Hardlink, "passwd"},
        {UpdateFault::Device, "null"},
    };
    for (const auto& [fault, entry] : hostile) {
        SCOPED_TRACE(entry);
        auto server = test::startServer(offering("1.0.3", fault));
        const Offered o = offeredTo(*server, "1.0.0");
        EXPECT_TRUE(signatureHolds(o.bytes, o.reply["signature"], server->service().updates().publicKeyHex()));
        // Looks the entry up by the exact path stored in the archive; its type is not examined.
        EXPECT_TRUE(entriesOf(o.bytes).count(entry));
    }
    // The package a box of another major.minor gets stays sound.
    auto server = test::startServer(offering("1.0.3", UpdateFault::DotDot));
    // A single entry means the fault added nothing to the package.
    EXPECT_EQ(entriesOf(offeredTo(*server, "0.9.0").bytes).size(), 1u);
}

TEST(UpdateOffer, OptionsNameTheKeyTheFormatAndTheFault) {
    const std::string keyFile = ::testing::TempDir() + "update-key-option-test.seed";
    // The temporary stream closes at the end of the statement, so the seed is on disk before the
    // options are parsed. The seed must be accepted with its trailing newline.
    std::ofstream(keyFile) << kSeed << "\n";
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--update-key-file", keyFile, "--public-key-file", "/tmp/key.pub", "--zip-patch",
                                  "--update-fault", "truncated"},
                                 &cl, &error))
        << error;
    // Compares the derived public key, which shows that the seed from the file is usable and not
    // merely stored.
    EXPECT_EQ(SigningKey::fromSeedHex(cl.server.offer.keySeedHex)->publicKeyHex(), kPublicKey);
    EXPECT_EQ(cl.publicKeyFile, "/tmp/key.pub");
    EXPECT_TRUE(cl.server.offer.zipPatch);
    EXPECT_EQ(cl.server.offer.fault, UpdateFault::Truncated);

    // Overwrites the good seed, so this must come after the successful parse above. The cases
    // below are a file without a seed, a file that does not exist and an unknown fault name.
    std::ofstream(keyFile) << "not a seed\n";
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--update-key-file", keyFile}, {"--update-key-file", keyFile + ".missing"}, {"--update-fault", "boom"}}) {
        CommandLine wrong;
        EXPECT_FALSE(parseCommandLine(bad, &wrong, &error)) << bad[1];
        EXPECT_FALSE(error.empty());
    }
    std::remove(keyFile.c_str());

    ServerOptions zip = offering("1.0.3");
    zip.offer.zipPatch = true;
    auto server = test::startServer(zip);
    const Offered o = offeredTo(*server, "1.0.0");
    // Zip files begin with the letters PK, which tells this patch apart from the gzip form checked
    // earlier.
    EXPECT_EQ(o.bytes.substr(0, 2), "PK");
    EXPECT_EQ(entriesOf(o.bytes).at("version"), "1.0.3\n");
}

}  // namespace
}  // namespace catalog
