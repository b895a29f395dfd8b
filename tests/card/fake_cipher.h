/*
 * Provides deterministic behaviour for each CardCipher operation the class overrides, built from
 * one 64-bit hash step, Mix. Keys come from hashing the inputs and are spread into key bytes by
 * Fill. Scrambled XORs a keystream seeded from key and nonce, and Check produces the tag. Seal
 * appends the tag to the scrambled text, and Open reverses the scrambling and compares the tag.
 * The account calls do the same under a key made from the entropy alone. Three public fields let
 * tests count derivations and switch on failures.
 */
#pragma once
// A stand-in for Windows' cryptography where there is none (natively, and
// in fuzzing): no cipher and no secret, only what a locked card's format
// relies on. Sealed bytes are scrambled and carry a 16-byte check of the
// key, the nonce, the associated data and the plaintext, so that any change
// to them, or another key or data, fails to open; a "derived" key differs
// with the password, the salt and the count.
#include <cstdint>
#include <string>
#include <string_view>

#include "card_lock.h"

namespace morvane::testing {

class FakeCipher final : public CardCipher {
public:
    // A linear congruential step on state_, taking the top 8 bits of each result, so each instance
    // yields the same sequence from 42 and never fails.
    bool Random(std::span<char> bytes) override {
        for (char& byte : bytes) {
            state_ = state_ * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<char>(state_ >> 56);
        }
        return true;
    }

    bool DeriveKey(std::string_view password, std::string_view salt, std::uint32_t iterations,
                   SecretKey& key) override {
        // Counts calls, so a test can tell whether a key was derived.
        ++derivations;
        // Chains the password, the salt and the count written in decimal, so changing any of them
        // changes the key.
        Fill(key, Mix(Mix(Mix(kDerive, password), salt), std::to_string(iterations)));
        return true;
    }

    bool Seal(const SecretKey& key, std::string_view nonce, std::string_view plaintext, std::string_view data,
              std::string& sealed) override {
        // The result is the scrambled plaintext followed by kTagBytes of check, so sealed text is
        // always kTagBytes longer than the plaintext.
        sealed = Scrambled(key, nonce, plaintext);
        sealed += Check(key, nonce, data, plaintext);
        return true;
    }

    OpenResult Open(const SecretKey& key, std::string_view nonce, std::string_view sealed, std::string_view data,
                    SecretString& plaintext) override {
        // fails reports a system failure before the input is examined, which is distinct from
        // kRefused for bad input.
        if (fails) return OpenResult::kFailed;
        if (sealed.size() < kTagBytes) return OpenResult::kRefused;
        // XOR with the same keystream undoes Scrambled, so the body is unscrambled first and then
        // checked against the tag; plaintext is set only when the tag matches.
        SecretString opened(Scrambled(key, nonce, sealed.substr(0, sealed.size() - kTagBytes)));
        if (Check(key, nonce, data, opened) != sealed.substr(sealed.size() - kTagBytes)) return OpenResult::kRefused;
        plaintext = std::move(opened);
        return OpenResult::kOpened;
    }

    bool ProtectForAccount(const SecretKey& key, std::string_view entropy, std::string& blob) override {
        if (!account_works) return false;
        const std::string key_bytes(reinterpret_cast<const char*>(key.Data()), kKeyBytes);
        // The account key depends only on entropy, with empty nonce and data, so the blob is
        // kKeyBytes plus kTagBytes long; OpenForAccount requires that size.
        blob = Scrambled(AccountKey(entropy), "", key_bytes) + Check(AccountKey(entropy), "", "", key_bytes);
        return true;
    }

    bool OpenForAccount(std::string_view blob, std::string_view entropy, SecretKey& key) override {
        // Other entropy gives another account key, so the check fails and key is left untouched.
        if (!account_works || blob.size() != kKeyBytes + kTagBytes) return false;
        const std::string key_bytes = Scrambled(AccountKey(entropy), "", blob.substr(0, kKeyBytes));
        if (Check(AccountKey(entropy), "", "", key_bytes) != blob.substr(kKeyBytes)) return false;
        std::copy(key_bytes.begin(), key_bytes.end(), key.Data());
        return true;
    }

    // Both leave the key bytes as they are and succeed unless fails is set.
    bool HideInMemory(SecretKey&) override { return !fails; }
    bool ShowInMemory(SecretKey&) override { return !fails; }

    int derivations = 0;
    bool account_works = true;  // false: another account, PC or Windows
    bool fails = false;         // the system's cryptography failing

private:
    // Seed for DeriveKey; AccountKey flips its lowest bit, so account keys start from a different
    // value.
    static constexpr std::uint64_t kDerive = 0x6d6f7276616e6531u;

    // Folds in each byte by xor and multiply, then the length, so chained calls cannot shift bytes
    // between parts: "ab" then "c" hashes differently from "a" then "bc".
    static std::uint64_t Mix(std::uint64_t hash, std::string_view bytes) {
        for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3u;
        return (hash ^ bytes.size()) * 0x100000001b3u;
    }
    static std::uint64_t Mix(std::uint64_t hash, const SecretKey& key) {
        return Mix(hash, std::string_view(reinterpret_cast<const char*>(key.Data()), kKeyBytes));
    }
    // Expands a seed into kKeyBytes bytes by hashing "k" into it once per byte and taking bits 40
    // to 47.
    static void Fill(SecretKey& key, std::uint64_t seed) {
        for (std::size_t i = 0; i < kKeyBytes; ++i) key.Data()[i] = static_cast<unsigned char>((seed = Mix(seed, "k")) >> 40);
    }
    static SecretKey AccountKey(std::string_view entropy) {
        SecretKey key;
        Fill(key, Mix(kDerive ^ 1, entropy));
        return key;
    }
    static std::string Scrambled(const SecretKey& key, std::string_view nonce, std::string_view bytes) {
        // The keystream is seeded from key and nonce and advanced once per byte; bits 48 to 55 of
        // each step are XORed into the byte.
        std::uint64_t stream = Mix(Mix(0xcbf29ce484222325u, key), nonce);
        std::string out(bytes);
        for (char& byte : out) byte = static_cast<char>(byte ^ static_cast<char>((stream = Mix(stream, "s")) >> 48));
        return out;
    }
    static std::string Check(const SecretKey& key, std::string_view nonce, std::string_view data,
                             std::string_view plaintext) {
        // Starts from a different value than Scrambled and hashes key, nonce, data and plaintext
        // in that order, then draws one tag byte per step from bits 32 to 39.
        std::uint64_t hash = Mix(Mix(Mix(Mix(0x84222325cbf29ce4u, key), nonce), data), plaintext);
        std::string check;
        for (std::size_t i = 0; i < kTagBytes; ++i) check += static_cast<char>((hash = Mix(hash, "t")) >> 32);
        return check;
    }

    std::uint64_t state_ = 42;
};

}  // namespace morvane::testing
