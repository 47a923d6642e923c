// The traditional cipher: decryption undoes encryption, the header carries the check byte, and
// an archive we encrypt is accepted by Info-ZIP unzip (the independent control; decryption is
// checked against real encrypted archives in the method tests).
#include "engine/crypto/zip_cipher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/crypto/crc32.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

// The same seed always yields the same bytes.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

TEST(ZipCipher, InitialKeysAndEmptyPassword) {
    CipherKeys keys;
    // An empty password leaves the three keys at their initial values.
    keys.InitKeys("");
    EXPECT_EQ(keys.Key(0), 0x12345678u);
    EXPECT_EQ(keys.Key(1), 0x23456789u);
    EXPECT_EQ(keys.Key(2), 0x34567890u);
}

TEST(ZipCipher, DecryptUndoesEncrypt) {
    // The passwords include the empty one and bytes outside ASCII.
    for (std::string password : {"", "a", "secret", "\xE4\xF6\xFC"}) {
        auto plain = RandomBytes(5000, 1);
        auto data = plain;
        CipherKeys enc;
        enc.InitKeys(password);
        enc.EncryptBuffer(data.data(), data.size());
        // Makes sure encryption actually changed the buffer, so the round trip proves something.
        EXPECT_NE(data, plain);
        CipherKeys dec;
        dec.InitKeys(password);
        // In pieces: the keys run on across calls.
        dec.DecryptBuffer(data.data(), 1234);
        dec.DecryptBuffer(data.data() + 1234, data.size() - 1234);
        EXPECT_EQ(data, plain) << password;
    }
}

TEST(ZipCipher, HeaderCarriesTheCheckByte) {
    // For the check below, the top byte of this CRC is 0xA1.
    const uint32_t crc = 0xA1B2C3D4;
    std::array<uint8_t, 10> random{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CipherKeys writer;
    auto header = MakeEncryptionHeader("pw", random, crc, writer);
    CipherKeys reader;
    // CheckPassword decrypts the header and returns its last byte, which here must be the CRC's
    // top byte.
    EXPECT_EQ(CheckPassword("pw", header, reader), 0xA1);
    // With flag bit 3 clear, CheckByte takes the check byte from the CRC and ignores the time.
    EXPECT_EQ(CheckByte(crc, 0x0001, 0x12345678), 0xA1);
    // Both sides now stand at the entry's data.
    EXPECT_EQ(reader.Key(0), writer.Key(0));
    EXPECT_EQ(reader.Key(1), writer.Key(1));
    EXPECT_EQ(reader.Key(2), writer.Key(2));
    // Retrying with the same header bytes starts from fresh keys each time.
    CipherKeys retry;
    CheckPassword("wrong", header, retry);
    EXPECT_EQ(CheckPassword("pw", header, retry), 0xA1);
}

TEST(ZipCipher, CheckByteFromTimeWhenSizesFollowTheData) {
    const uint32_t crc = 0xA1B2C3D4, dosDateTime = 0x5A3C7E21;  // date 0x5A3C, time 0x7E21
    // Flags 0x0008 and 0x0009 both have bit 3 set, so the check byte becomes the high byte of the
    // time 0x7E21, that is 0x7E; flags 0 keep 0xA1 from the CRC.
    EXPECT_EQ(CheckByte(crc, 0x0000, dosDateTime), 0xA1);
    EXPECT_EQ(CheckByte(crc, 0x0008, dosDateTime), 0x7E);
    EXPECT_EQ(CheckByte(crc, 0x0009, dosDateTime), 0x7E);
}

// Little-endian: the low byte goes first.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
// The low 16-bit half goes first, so a 32-bit value comes out little-endian too.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// One stored, encrypted entry in a minimal archive.
std::vector<uint8_t> EncryptedArchive(const std::string& name, const std::vector<uint8_t>& plain,
                                      const std::string& password) {
    // The CRC of the plain data feeds both the header's check byte and the records.
    uint32_t crc = Crc32(plain.data(), plain.size());
    CipherKeys keys;
    // Fixed header bytes keep the archive reproducible, and the keys left after the header go on
    // to encrypt the body.
    auto header = MakeEncryptionHeader(password, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, crc, keys);
    std::vector<uint8_t> data(header.begin(), header.end());
    std::vector<uint8_t> body = plain;
    keys.EncryptBuffer(body.data(), body.size());
    data.insert(data.end(), body.begin(), body.end());

    const uint32_t dosDateTime = 0x5A3C7E21;
    // These fields come out identical in the local header and the central record, so one lambda
    // writes both.
    auto common = [&](std::vector<uint8_t>& v) {
        Put16(v, 20);  // version needed
        Put16(v, 1);   // flags: encrypted
        Put16(v, 0);   // stored
        Put32(v, dosDateTime);
        Put32(v, crc);
        // The stored size includes the encryption header, because data holds the header followed
        // by the encrypted body.
        Put32(v, static_cast<uint32_t>(data.size()));
        Put32(v, static_cast<uint32_t>(plain.size()));
        Put16(v, static_cast<uint32_t>(name.size()));
        Put16(v, 0);
    };
    std::vector<uint8_t> zip;
    // Local header signature; the entry starts at offset 0, which the central record relies on.
    Put32(zip, 0x04034b50);
    common(zip);
    zip.insert(zip.end(), name.begin(), name.end());
    zip.insert(zip.end(), data.begin(), data.end());
    uint32_t cdOffset = static_cast<uint32_t>(zip.size());
    Put32(zip, 0x02014b50);
    Put16(zip, 20);  // made by
    common(zip);
    // Comment length, disk number, internal attributes, then external attributes and the local
    // header offset, all zero.
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, 0);
    Put32(zip, 0);
    Put32(zip, 0);  // local header offset
    zip.insert(zip.end(), name.begin(), name.end());
    uint32_t cdSize = static_cast<uint32_t>(zip.size()) - cdOffset;
    Put32(zip, 0x06054b50);
    // One 32-bit zero fills both 16-bit disk number fields of the end record.
    Put32(zip, 0);
    // One entry on this disk and one entry in total.
    Put16(zip, 1);
    Put16(zip, 1);
    Put32(zip, cdSize);
    Put32(zip, cdOffset);
    Put16(zip, 0);
    return zip;
}

TEST(ZipCipher, UnzipDecryptsWhatWeEncrypt) {
    test::TestDir scratch;
    const std::filesystem::path dir = scratch.path();
    auto plain = RandomBytes(3000, 2);
    auto zip = EncryptedArchive("data.bin", plain, "open sesame");
    std::ofstream(dir / "enc.zip", std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));

    std::string cmd =
        "cd '" + dir.string() +
        "' && unzip -qq -P 'open sesame' enc.zip && unzip -qq -t -P 'open sesame' enc.zip";
    // Both the extraction and the integrity test must exit with status 0.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "data.bin", std::ios::binary);
    std::vector<uint8_t> out((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(out, plain);
    std::string wrong = "cd '" + dir.string() + "' && unzip -qq -t -P nope enc.zip >/dev/null 2>&1";
    // A wrong password must make unzip's test fail.
    EXPECT_NE(std::system(wrong.c_str()), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brx
