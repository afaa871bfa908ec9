/*
 * Checks Ed25519 signatures over whole files, with signature and public key passed as hex text.
 * The tests write a file into a TempDir, sign the same bytes in memory with catalog::SigningKey
 * and ask platform::verifyFileSignature about the file, so signer and verifier have to agree. They
 * cover a match, a changed key, signature or file, a fixed test vector, and malformed input.
 * Malformed input has to leave a reason in the error string as well as return false.
 */
#include "platform/Signature.h"

#include "TempDir.h"
#include "catalog/SigningKey.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

namespace {

using catalog::SigningKey;

// Each refusal changes one thing against the accepted call: first the key, then the signature,
// then the file.
TEST(Signature, AFileVerifiesOnlyWithItsOwnSignatureKeyAndBytes) {
    TempDir dir;
    const std::string bytes = "a patch\0with every byte\xff", file = dir.file("updatetmp");
    ASSERT_TRUE(platform::writeFileAtomically(file, bytes));
    const SigningKey key = SigningKey::fresh(), other = SigningKey::fresh();
    const std::string signature = key.signHex(bytes);

    std::string error;
    EXPECT_TRUE(platform::verifyFileSignature(file, signature, key.publicKeyHex(), &error)) << error;
    EXPECT_FALSE(platform::verifyFileSignature(file, signature, other.publicKeyHex(), &error));
    EXPECT_FALSE(platform::verifyFileSignature(file, other.signHex(bytes), key.publicKeyHex(), &error));

    std::string tampered = bytes;
    // Flips one bit and keeps the length, so comparing sizes would not notice the change.
    tampered[3] ^= 1;
    ASSERT_TRUE(platform::writeFileAtomically(file, tampered));
    EXPECT_FALSE(platform::verifyFileSignature(file, signature, key.publicKeyHex(), &error));
    EXPECT_EQ(error, "the signature does not match the file");
    // The signed bytes remain as a prefix, so the check has to cover the file to its end to refuse
    // it.
    ASSERT_TRUE(platform::writeFileAtomically(file, bytes + "x"));
    EXPECT_FALSE(platform::verifyFileSignature(file, signature, key.publicKeyHex(), &error));
}

// The first test vector of RFC 8032: signatures made with any standard Ed25519 tool (an
// operator's openssl) verify here.
TEST(Signature, StandardEd25519SignaturesVerify) {
    TempDir dir;
    const std::string empty = dir.file("empty");
    ASSERT_TRUE(platform::writeFileAtomically(empty, ""));
    const std::string publicKey = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
    const std::string signature = "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e"
                                  "39701cf9b46bd25bf5f0595bbe24655141438e7a100b";
    std::string error;
    EXPECT_TRUE(platform::verifyFileSignature(empty, signature, publicKey, &error)) << error;
    auto key = SigningKey::fromSeedHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60\n");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->publicKeyHex(), publicKey);
    // Ed25519 signing is deterministic: the same seed and message give the same signature, so it
    // can be compared as text.
    EXPECT_EQ(key->signHex(""), signature);
}

TEST(Signature, MalformedKeysSignaturesAndFilesAreRefused) {
    TempDir dir;
    const std::string file = dir.file("updatetmp");
    ASSERT_TRUE(platform::writeFileAtomically(file, "bytes"));
    const SigningKey key = SigningKey::fresh();
    const std::string good = key.signHex("bytes"), publicKey = key.publicKeyHex();
    struct Case {
        const char* what;
        std::string path, signature, key;
    };
    // A signature is 128 hex digits and a key 64. The "zz", " 0" and "g" cases keep those lengths
    // (126 + 2 for the spaces), so a length check alone would let them through.
    const Case cases[] = {
        {"no signature", file, "", publicKey},
        {"a short signature", file, good.substr(2), publicKey},
        {"a signature that is not hex", file, "zz" + good.substr(2), publicKey},
        {"a signature with spaces", file, good.substr(0, 126) + " 0", publicKey},
        {"no key", file, good, ""},
        {"a key with a digit missing", file, good, publicKey.substr(1)},
        {"a key that is not hex", file, good, "g" + publicKey.substr(1)},
        {"a missing file", dir.file("missing"), good, publicKey},
        {"a folder", dir.path().string(), good, publicKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(platform::verifyFileSignature(c.path, c.signature, c.key, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(platform::isPublicKeyHex(publicKey));
    EXPECT_FALSE(platform::isPublicKeyHex(publicKey + "00"));
    EXPECT_FALSE(platform::isPublicKeyHex(""));
}

} // namespace
