/*
 * Tests of the hashing code. They cover the Rabin fingerprint cache and its free function, and
 * check RabinHashFunction32 against a bit-by-bit polynomial remainder. MD5 is checked against a
 * reference suite, in pieces and over files. The cache tests also use a copy, a destroyed and
 * rebuilt singleton, and eight threads reading at once. The file tests show that empty, missing
 * and folder paths give 0 or an empty digest.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "KyFileUtils.h"
#include "KyTestSupport.h"
#include "KyTextHelpers.h"
#include "RabinHashBuffer.h"
#include "RabinHashFunction32.h"
#include "foundation/KyMd5.h"

namespace
{
// Because 131 is odd, the bytes run through all 256 values in each span of 256 positions, and
// every length gives the same deterministic data.
std::string patternBytes(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    return bytes;
}

// The data read as a GF(2) polynomial reduced modulo x^32 + p, one bit at a time.
uint32_t bitSerialRemainder(const std::string& data, uint32_t p)
{
    uint32_t r = 0;
    for (unsigned char byte : data) {
        for (int bit = 7; bit >= 0; --bit) {
            // The bit shifted out of the top stands for x^32; XORing p in after the shift replaces
            // it by p, which reduces modulo x^32 + p.
            const bool carry = (r & 0x80000000u) != 0;
            r = (r << 1) | ((byte >> bit) & 1u);
            if (carry)
                r ^= p;
        }
    }
    return r;
}

std::string md5Hex(const std::string& text)
{
    KyMd5State state;
    md5Init(state);
    md5Append(state, reinterpret_cast<const uint8_t*>(text.data()), int64_t(text.size()));
    uint8_t digest[16];
    md5Finish(state, digest);
    char hex[33];
    // snprintf with size 3 writes two hex digits and a terminator, so the last pair leaves hex
    // properly ended.
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}
} // namespace

TEST(RabinHash, EngineFingerprintsXorBigEndianWords)
{
    RabinHashBuffer* cache = RabinHashBuffer::getInstance();
    EXPECT_EQ(cache->hash(""), 0);
    // Four bytes come out as one big-endian word. For abcde the result equals 0x62636465 with its
    // low byte XORed by the 0x61 shifted out, giving 0x62636404.
    EXPECT_EQ(uint32_t(cache->hash("abcd")), 0x61626364u);
    EXPECT_EQ(uint32_t(cache->hash("abcde")), 0x62636404u);
    EXPECT_EQ(uint32_t(cache->hash("abcde")), 0x62636404u) << "from the cache";
    EXPECT_EQ(uint32_t(KyT::getStringHash("abcde")), 0x62636404u);
    EXPECT_EQ(KyT::getStringHash(""), 0);

    // A copy gives the same values, and after destoryInstance, getInstance builds a new cache that
    // still agrees.
    RabinHashBuffer copy(*cache);
    EXPECT_EQ(uint32_t(copy.hash("abcd")), 0x61626364u);
    RabinHashBuffer::destoryInstance();
    EXPECT_EQ(uint32_t(RabinHashBuffer::getInstance()->hash("abcd")), 0x61626364u);
}

TEST(RabinHash, TablesReduceModuloTheGivenPolynomial)
{
    for (const uint32_t p : {1u, 0x04C11DB7u, 0xEDB88320u}) {
        const RabinHashFunction32 function(p);
        EXPECT_EQ(function.getP(), p);
        // The lengths include ones shorter than a word and ones that are not multiples of four, so
        // the table path and the byte tail both meet the bit-serial result.
        for (size_t n : {1u, 3u, 4u, 9u, 64u}) {
            const std::string data = patternBytes(n);
            EXPECT_EQ(function.hash(data.data(), int32_t(n)), bitSerialRemainder(data, p)) << p << " " << n;
        }
    }
}

TEST(RabinHash, ContinuesAcrossWordAlignedBlocks)
{
    const RabinHashFunction32 function(0x04C11DB7u);
    const std::string data = patternBytes(40);
    // The overload taking offset, length and start continues from an earlier result. Because 20 is
    // a multiple of four, the second block starts word-aligned, and the two halves chain to the
    // value of all 40 bytes.
    const uint32_t firstHalf = function.hash(data.data(), 0, 20, 0);
    EXPECT_EQ(function.hash(data.data(), 20, 20, firstHalf), function.hash(data.data(), 40));
    // A zero or negative length leaves the start value unchanged.
    EXPECT_EQ(function.hash(data.data(), 0, 0, 0x1234u), 0x1234u);
    EXPECT_EQ(function.hash(data.data(), 0, -4, 0x1234u), 0x1234u);
}

TEST(RabinHash, FileFingerprintEqualsThatOfItsBytes)
{
    ScratchFolder scratch;
    const std::string bytes = patternBytes(8003);
    scratch.write("f.bin", bytes);
    scratch.write("empty.bin", "");
    const RabinHashFunction32 function(1);
    // The file holds 8003 bytes, not a multiple of four, and its fingerprint must match hash over
    // the same bytes in memory.
    EXPECT_EQ(function.hashFile(scratch.file("f.bin").c_str()), function.hash(bytes.data(), int32_t(bytes.size())));
    EXPECT_NE(function.hashFile(scratch.file("f.bin").c_str()), 0u);
    EXPECT_EQ(function.hashFile(scratch.file("missing").c_str()), 0u);
    EXPECT_EQ(function.hashFile(scratch.file("empty.bin").c_str()), 0u);
}

TEST(RabinHash, CacheGivesRightValuesOnManyThreads)
{
    std::vector<std::string> texts;
    // 50 prefixes and 13 tail lengths make 200 texts with many repeats, so the cache is both
    // filled and hit during the run.
    for (int i = 0; i < 200; ++i)
        texts.push_back("text-" + std::to_string(i % 50) + "-" + patternBytes(size_t(i % 13)));
    std::vector<int32_t> expected;
    for (const std::string& t : texts)
        expected.push_back(KyT::getStringHash(t));

    RabinHashBuffer* cache = RabinHashBuffer::getInstance();
    // One counter per thread, so the workers never write to the same int.
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Each thread starts at offset t*17 in the list, so the threads ask for the same
            // entries in different orders.
            for (int round = 0; round < 20; ++round)
                for (size_t i = 0; i < texts.size(); ++i)
                    if (cache->hash(texts[(i + size_t(t) * 17) % texts.size()]) !=
                        expected[(i + size_t(t) * 17) % texts.size()])
                        ++wrong[size_t(t)];
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

TEST(Md5, PassesTheReferenceSuite)
{
    const struct
    {
        const char* text;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
    };
    ScratchFolder scratch;
    for (const auto& c : suite) {
        EXPECT_EQ(md5Hex(c.text), c.digest) << '"' << c.text << '"';
        // The empty text skips the file check because getFileMd5 returns an empty string for an
        // empty file, not the empty-input digest.
        if (*c.text) {
            scratch.write("f", c.text);
            EXPECT_EQ(KyT::getFileMd5(scratch.file("f").c_str()), c.digest) << '"' << c.text << '"';
        }
    }
}

TEST(Md5, PiecesAcrossBlockBoundariesGiveTheWholeDigest)
{
    const std::string text = patternBytes(1000);
    KyMd5State state;
    md5Init(state);
    // Step sizes run 1, 3, 7, 15, 31, 63, 127 and then start again, and the last piece is cut to
    // what remains. The pieces therefore cross the 64-byte block boundaries at many different
    // offsets.
    for (size_t at = 0, step = 1; at < text.size(); at += step, step = step * 2 % 127 + 1)
        md5Append(state, reinterpret_cast<const uint8_t*>(text.data()) + at, int64_t(std::min(step, text.size() - at)));
    // Appending zero bytes must leave the state unchanged.
    md5Append(state, reinterpret_cast<const uint8_t*>("x"), 0);
    uint8_t digest[16];
    md5Finish(state, digest);
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_EQ(std::string(hex), md5Hex(text));
}

TEST(Md5, FileDigestOfALargeFileAndRefusals)
{
    ScratchFolder scratch;
    scratch.write("million", std::string(1000000, 'a'));
    // The file digest is checked over far more data than a single block.
    EXPECT_EQ(KyT::getFileMd5(scratch.file("million").c_str()), "7707d6ae4e027c70eea2a935c2296f21");
    scratch.write("empty", "");
    EXPECT_EQ(KyT::getFileMd5(scratch.file("empty").c_str()), "");
    EXPECT_EQ(KyT::getFileMd5(scratch.file("missing").c_str()), "");
    // A folder path, like an empty or missing file or a null path, yields an empty string.
    EXPECT_EQ(KyT::getFileMd5(scratch.path().c_str()), "");
    EXPECT_EQ(KyT::getFileMd5(nullptr), "");
}
