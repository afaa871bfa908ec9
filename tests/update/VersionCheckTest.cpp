/*
 * Checks the update decision in two layers. The first test calls splitVersion and updateKindFor
 * directly; the others run a whole check against a local HTTP service with canned replies. Those
 * tests share one order: build a box, set its local version or the reply, call check(), then read
 * what was asked, the dialog, the finished counter and the log. The replies must be in place
 * before check(), because that call makes the request they answer.
 */
#include "UpdateBox.h"

#include "CannedServer.h"
#include "catalog/SigningKey.h"
#include "update/VersionSplit.h"

namespace {

using nlohmann::json;

// The match may start late and end early: "v2.5.7-beta" skips the v and drops the tail. The two
// characters between the digit runs can be anything, even digits, so "12345" has to give up its 4
// as the second separator and yields "123" and "5".
TEST(VersionSplit, TheFirstDigitsCharacterDigitsCharacterDigitsWithTheLongestRuns) {
    struct Case {
        const char* text;
        const char* mainPart; // null: no split
        const char* patchPart;
    };
    const Case cases[] = {
        {"1.0.0", "1.0", "0"},      {"1.0.10", "1.0", "10"},      {"10.2.3", "10.2", "3"},
        {"v2.5.7-beta", "2.5", "7"}, {"1-0_7", "1-0", "7"},       {"1.2.3.4", "1.2", "3"},
        {"12345", "123", "5"},      {"1.0.0099", "1.0", "0099"}, {"1.2", nullptr, nullptr},
        {"beta", nullptr, nullptr}, {"", nullptr, nullptr},      {"1..2", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parts = splitVersion(c.text);
        // A null mainPart stands for an expected failure to split, and such rows stop at the next
        // line before the parts are read.
        ASSERT_EQ(parts.has_value(), c.mainPart != nullptr);
        if (!parts) continue;
        EXPECT_EQ(parts->mainPart, c.mainPart);
        EXPECT_EQ(parts->patchPart, c.patchPart);
    }
    // Patch numbers compare as whole numbers of any length.
    EXPECT_EQ(updateKindFor(*splitVersion("1.0.99999999999999999999"), *splitVersion("1.0.100000000000000000000")),
              UpdateKind::Patch);
    // Leading zeros do not count: 010 is ten, so an offered 9 is older and nothing is due.
    // Compared as text, "010" would sort before "9" and wrongly give a patch.
    EXPECT_EQ(updateKindFor(*splitVersion("1.0.010"), *splitVersion("1.0.9")), UpdateKind::None);
}

// The canned service starts before the box that talks to it and stops after it.
struct WithCannedService {
    CannedServer service;
};

// A version service with canned replies; the box has a key and an installer, so that
// every kind of update can be offered.
struct CannedCheck : WithCannedService, UpdateBox {
    // Base classes are built in the order they are listed, so service already exists when its
    // base() is passed to UpdateBox. Swapping the two bases would use it before it is built.
    explicit CannedCheck(const std::string& publicKey = catalog::SigningKey::fresh().publicKeyHex(),
                         const std::string& installer = "/bin/true")
        : UpdateBox(service.base(), publicKey, installer) {}

    void offer(const json& reply) { service.reply("/api/android/system/version", reply.dump()); }
    static json versionReply(const std::string& version, int force = 0) {
        return {{"version", version}, {"updatetext", "新版本"}, {"force", force},
                {"url", "http://127.0.0.1:1/update/patch"}, {"signature", std::string(128, '0')}};
    }
    std::string askedFor() const {
        const auto seen = service.seen();
        // With no request there is no last element to read; the marker equals no version, so the
        // comparison fails with a readable message.
        return seen.empty() ? "<nothing asked>" : seen.back().param("ver");
    }
};

TEST(VersionCheck, TheOfferedVersionAgainstTheLocalOneDecidesPatchPackageOrNothing) {
    struct Case {
        const char* local; // in the patch folder; null: only the shipped one
        const char* offered;
        // 1 is a patch, for a higher patch number under the same main part. 2 is a whole package,
        // for any other main part, even a lower one such as 0.9.9 against 1.0.0.
        int isupdate; // 0: no dialog, start-up goes on
        const char* asked;
    };
    const Case cases[] = {
        {nullptr, "1.0.0", 0, "1.0.0"}, {nullptr, "1.0.3", 1, "1.0.0"},  {nullptr, "1.1.0", 2, "1.0.0"},
        {nullptr, "0.9.9", 2, "1.0.0"}, {"1.0.9", "1.0.10", 1, "1.0.9"}, {"1.0.10", "1.0.9", 0, "1.0.10"},
        {"1.0.3\n", "1.0.3", 0, "1.0.3"},
        // A version file that holds no version, or one unfit for an address, is the shipped one.
        {"beta", "1.0.3", 1, "1.0.0"},  {"1.0.5&x=1", "1.0.3", 1, "1.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.local ? c.local : "shipped") + " offered " + c.offered);
        // A new box for each row keeps requests, dialog state and the finished counter from
        // leaking into the next one.
        CannedCheck box;
        if (c.local) box.setLocalVersion(c.local);
        box.offer(CannedCheck::versionReply(c.offered));
        box.check();
        EXPECT_EQ(box.askedFor(), c.asked);
        EXPECT_EQ(box.dialogShown(), c.isupdate != 0);
        // While a dialog is up the counter stays at 0, since start-up waits for the answer;
        // without one it has moved on exactly once.
        EXPECT_EQ(box.finished, c.isupdate ? 0 : 1);
        if (c.isupdate) {
            ASSERT_TRUE(box.update.info);
            EXPECT_EQ((*box.update.info)["isupdate"], c.isupdate);
            EXPECT_TRUE(box.showsText("新版本"));
        }
    }
}

TEST(VersionCheck, AReplyThatCannotBeUsedMeansNoUpdateAndStartUpGoesOn) {
    auto changed = [](const char* member, const json& value) {
        json reply = CannedCheck::versionReply("1.0.3");
        // A null value removes the member instead of storing a JSON null, which is how the "no
        // address" row is made.
        if (value.is_null())
            reply.erase(member);
        else
            reply[member] = value;
        return reply.dump();
    };
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "<html>busy</html>"},
        {"a list", "[1, 0, 3]"},
        {"a version number", changed("version", 103)},
        {"a version without a patch part", CannedCheck::versionReply("1.1").dump()},
        {"a text as force", changed("force", "1")},
        {"a number as the text", changed("updatetext", 5)},
        {"a number as the signature", changed("signature", 5)},
        {"a file address", changed("url", "file:///etc/passwd")},
        {"an ftp address", changed("url", "ftp://127.0.0.1/p")},
        {"no address", changed("url", nullptr)},
        {"a member 100 000 levels deep", [&] {
             std::string body = CannedCheck::versionReply("1.0.3").dump();
             // Dropping the closing brace lets one more member be appended as text. The brackets
             // balance, so the body is still well-formed JSON and only its depth is unusual.
             body.pop_back();
             return body + R"(,"deep":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
         }()},
    };
    for (const auto& [what, body] : cases) {
        SCOPED_TRACE(what);
        CannedCheck box;
        // The body goes out as raw text, because offer() takes a json value and some of these
        // bodies are not JSON.
        box.service.reply("/api/android/system/version", body);
        box.check();
        EXPECT_FALSE(box.dialogShown());
        EXPECT_FALSE(box.update.info);
        EXPECT_EQ(box.finished, 1);
        bool refused = false;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        for (const auto& line : box.log()) refused = refused || line.rfind("update: version reply refused: ", 0) == 0;
        EXPECT_TRUE(refused);
    }
}

TEST(VersionCheck, AFailedCheckShowsItsNoticeAndStillGoesOn) {
    {
        CannedCheck box;
        box.service.on("/api/android/system/version",
                       [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
        box.check();
        EXPECT_TRUE(box.showsText(update::kCheckFailedNotice));
        EXPECT_EQ(box.finished, 1);
    }
    // This box talks to a port where no canned service was started, so the connection itself
    // fails, unlike the 503 above, which is an answer.
    UpdateBox unreachable("http://127.0.0.1:1", catalog::SigningKey::fresh().publicKeyHex());
    unreachable.check();
    EXPECT_TRUE(unreachable.showsText(update::kCheckFailedNotice));
    EXPECT_EQ(unreachable.finished, 1);
    EXPECT_FALSE(unreachable.dialogShown());
}

TEST(VersionCheck, WithoutAKeyNothingIsOfferedAndWithoutAnInstallerNoPackage) {
    {
        CannedCheck box("", "/bin/true");
        box.offer(CannedCheck::versionReply("1.0.3"));
        box.check();
        EXPECT_FALSE(box.dialogShown());
        EXPECT_EQ(box.finished, 1);
        // A refused reply or an equal version would also end without a dialog, so the log line is
        // what proves the reason.
        EXPECT_TRUE(box.logged("update: no public key is set, so patch 1.0.3 is refused"));
    }
    CannedCheck box(catalog::SigningKey::fresh().publicKeyHex(), "");
    // 1.1.0 has another main part than the shipped 1.0.0 and so needs a package; the force flag
    // does not get it past the missing installer.
    box.offer(CannedCheck::versionReply("1.1.0", 1));
    box.check();
    EXPECT_FALSE(box.dialogShown());
    EXPECT_EQ(box.finished, 1);
    EXPECT_TRUE(box.logged("update: no installer command is set, so package 1.1.0 is not offered"));

    CannedCheck patchOnly(catalog::SigningKey::fresh().publicKeyHex(), "");
    patchOnly.offer(CannedCheck::versionReply("1.0.3"));
    patchOnly.check();
    EXPECT_TRUE(patchOnly.dialogShown()) << "a patch needs no installer";
}

} // namespace
