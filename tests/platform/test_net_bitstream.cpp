// Bit streams: the fields of a call round-trip in order at any bit offset, a
// short payload reads as failure without moving or writing anything, and
// compressed integers stay short for small magnitudes.
#include "platform/net/bitstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using plat::BitStream;

// The stream stores bare bits with no type tags (an int32 takes exactly 32), so the reads below
// must repeat the writes in the same order and with the same widths. One mismatched pair would
// shift every field after it.
TEST(BitStream, MixedFieldsRoundTripAfterALeadingBit) {
    BitStream out;
    out.writeBit(true);  // every later field is shifted by one bit
    out.writeInt32(-123456789);
    out.writeUInt32(0xDEADBEEFu);
    out.writeFloat(-2.5f);
    out.writeUInt16(0xBEEF);
    out.writeInt16(-2);
    out.writeUInt8(0xA5);
    out.writeInt8(-7);
    out.writeCompressedInt32(-3);
    out.writeCompressedUInt32(300);
    out.writeCompressedFloat(1.25f);
    out.writeString("hello");
    const uint8_t raw[3] = {1, 2, 255};
    out.writeBytes(raw, 3);
    // 5 is binary 101, so it fills all three bits and a lost or swapped bit at either end changes
    // the value.
    out.writeBits(5, 3);

    // The length is given in bits, because the payload need not end on a byte boundary. A length
    // rounded up to bytes would leave padding bits readable and break the end checks below.
    BitStream in = BitStream::view(out.data(), out.bitsUsed());
    bool b = false;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    float f = 0;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    uint8_t u8 = 0;
    int8_t i8 = 0;
    int32_t ci = 0;
    uint32_t cu = 0;
    float cf = 0;
    char text[80];
    uint8_t bytes[3] = {};
    uint32_t bits = 0;
    ASSERT_TRUE(in.readBit(b));
    ASSERT_TRUE(in.readInt32(i32));
    ASSERT_TRUE(in.readUInt32(u32));
    ASSERT_TRUE(in.readFloat(f));
    ASSERT_TRUE(in.readUInt16(u16));
    ASSERT_TRUE(in.readInt16(i16));
    ASSERT_TRUE(in.readUInt8(u8));
    ASSERT_TRUE(in.readInt8(i8));
    ASSERT_TRUE(in.readCompressedInt32(ci));
    ASSERT_TRUE(in.readCompressedUInt32(cu));
    ASSERT_TRUE(in.readCompressedFloat(cf));
    ASSERT_TRUE(in.readString(text, sizeof text));
    ASSERT_TRUE(in.readBytes(bytes, 3));
    ASSERT_TRUE(in.readBits(bits, 3));
    EXPECT_TRUE(b);
    EXPECT_EQ(i32, -123456789);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u8, 0xA5);
    EXPECT_EQ(i8, -7);
    EXPECT_EQ(ci, -3);
    EXPECT_EQ(cu, 300u);
    EXPECT_EQ(cf, 1.25f);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bits, 5u);
    // Nothing may be left over: the reads have to consume exactly what the writes produced, so one
    // more bit must fail.
    EXPECT_EQ(in.bitsUnread(), 0u);
    bool extra;
    EXPECT_FALSE(in.readBit(extra));
}

// Pins the exact layout, which round trips cannot do: a writer and reader that changed together
// would still agree with each other but not with a peer using the old layout.
TEST(BitStream, WireFormIsLittleEndianBytesHighBitFirst) {
    BitStream s;
    s.writeInt32(0x04030201);
    ASSERT_EQ(s.bytesUsed(), 4u);
    EXPECT_EQ(std::memcmp(s.data(), "\x01\x02\x03\x04", 4), 0);

    BitStream t;
    t.writeBit(true);
    t.writeUInt8(0xFF);
    ASSERT_EQ(t.bitsUsed(), 9u);
    EXPECT_EQ(t.data()[0], 0xFF);
    EXPECT_EQ(t.data()[1], 0x80);  // the last bit of the byte, in the top bit of the next

    // 1.0f has the IEEE 754 pattern 0x3F800000, so its bytes go out lowest first as 00 00 80 3F.
    BitStream f;
    f.writeFloat(1.0f);
    EXPECT_EQ(std::memcmp(f.data(), "\x00\x00\x80\x3f", 4), 0);
}

TEST(BitStream, TextIsOneLengthByteThenTheCharacters) {
    BitStream s;
    s.writeString("hello");
    // 8 bits of length plus 5 * 8 bits of characters make 48; no terminator is sent.
    ASSERT_EQ(s.bitsUsed(), 48u);
    // The escape \x05 ends at 'h' only because 'h' is not a hex digit. A text starting with a to f
    // would be swallowed into the escape.
    EXPECT_EQ(std::memcmp(s.data(), "\x05hello", 6), 0);

    BitStream empty;
    empty.writeString("");
    EXPECT_EQ(empty.bitsUsed(), 8u);

    // More than 255 characters cannot be told in one byte: the text is cut.
    BitStream big;
    big.writeString(std::string(300, 'x'));
    EXPECT_EQ(big.bitsUsed(), 8u + 255u * 8u);
    EXPECT_EQ(big.data()[0], 255);
}

TEST(BitStream, ReceivedTextIsKeptWithinTheBufferAndTheRestSkipped) {
    BitStream s;
    s.writeString(std::string(100, 'a'));
    s.writeInt32(42);
    BitStream in = BitStream::view(s.data(), s.bitsUsed());
    char name[16];
    // The non-zero fill means the terminator that ends the text at 15 characters has to come from
    // readString.
    std::memset(name, '#', sizeof name);
    ASSERT_TRUE(in.readString(name, sizeof name));
    EXPECT_EQ(std::string(name), std::string(15, 'a'));  // a player name keeps 15
    int32_t after = 0;
    // The other 85 characters must be skipped, not left in the stream, or this read would take
    // text bytes as the number.
    ASSERT_TRUE(in.readInt32(after));
    EXPECT_EQ(after, 42);

    BitStream in2 = BitStream::view(s.data(), s.bitsUsed());
    std::string kept;
    // This limit counts characters, while the char buffer's size includes the terminator: 79 keeps
    // 79, but a buffer of 16 keeps 15.
    ASSERT_TRUE(in2.readString(kept, 79));
    EXPECT_EQ(kept.size(), 79u);
    ASSERT_TRUE(in2.readInt32(after));
    EXPECT_EQ(after, 42);
}

// A payload cut short anywhere: each read fails, keeps the caller's value and
// leaves the read position where it was.
TEST(BitStream, TruncatedReadsFailWithoutMovingOrWriting) {
    // One field kind: how to write it, and how to attempt the read on a stream that is too short.
    // The default in each reader differs from the written value, so a partial or early store shows
    // up.
    struct Case {
        const char* field;
        uint32_t fullBits;  // bits the field needs in this encoding
        std::function<void(BitStream&)> write;
        std::function<bool(BitStream&)> readKeepsDefault;  // reads; true when the output kept its default
    };
    const Case cases[] = {
        {"bit", 1, [](BitStream& s) { s.writeBit(true); },
         [](BitStream& s) { bool v = false; return !s.readBit(v) && !v; }},
        {"int32", 32, [](BitStream& s) { s.writeInt32(77); },
         [](BitStream& s) { int32_t v = -1; return !s.readInt32(v) && v == -1; }},
        {"float", 32, [](BitStream& s) { s.writeFloat(3.0f); },
         [](BitStream& s) { float v = 200.0f; return !s.readFloat(v) && v == 200.0f; }},
        {"uint16", 16, [](BitStream& s) { s.writeUInt16(9); },
         [](BitStream& s) { uint16_t v = 5; return !s.readUInt16(v) && v == 5; }},
        {"compressed big", 33, [](BitStream& s) { s.writeCompressedUInt32(0x12345678u); },
         [](BitStream& s) { uint32_t v = 8; return !s.readCompressedUInt32(v) && v == 8; }},
        {"compressed small signed", 8, [](BitStream& s) { s.writeCompressedInt32(-2); },
         [](BitStream& s) { int32_t v = -1; return !s.readCompressedInt32(v) && v == -1; }},
        {"text", 48, [](BitStream& s) { s.writeString("hello"); },
         [](BitStream& s) { char v[8] = " "; return !s.readString(v, sizeof v) && std::strcmp(v, " ") == 0; }},
        {"text to string", 48, [](BitStream& s) { s.writeString("hello"); },
         [](BitStream& s) { std::string v = "keep"; return !s.readString(v, 79) && v == "keep"; }},
        {"bytes", 24, [](BitStream& s) { s.writeBytes("abc", 3); },
         [](BitStream& s) { char v[3] = {'x', 'y', 'z'}; return !s.readBytes(v, 3) && v[0] == 'x'; }},
    };
    for (const Case& c : cases) {
        BitStream full;
        full.writeBit(false);  // read everything off a byte boundary too
        c.write(full);
        // Checks the table itself: a wrong fullBits would make the loop below stop too early or
        // try a complete field. A change to the compressed encoding has to update these widths.
        ASSERT_EQ(full.bitsUsed(), 1 + c.fullBits) << c.field;
        // Stops one short of fullBits, since the whole field would read successfully. For "hello"
        // a cut of 20 delivers the length byte and 12 bits of characters, so the failure comes
        // after part of the field was already available.
        for (uint32_t cut = 0; cut < c.fullBits; ++cut) {
            BitStream in = BitStream::view(full.data(), 1 + cut);
            bool lead;
            ASSERT_TRUE(in.readBit(lead));
            EXPECT_TRUE(c.readKeepsDefault(in)) << c.field << " cut to " << cut << " bits";
            // Offset 1 is just behind the leading bit. For text this means that a length byte
            // already read is given back too.
            EXPECT_EQ(in.readOffset(), 1u) << c.field << " cut to " << cut << " bits";
        }
    }
}

TEST(BitStream, CompressedIntegersRoundTripAndStayShortWhenSmall) {
    struct Case {
        // 64 bits wide so that one column holds both 0xFFFFFFFF and INT32_MIN.
        int64_t value;
        bool isSigned;
        // An upper limit, not the exact size, so a tighter encoding still passes.
        uint32_t maxBits;
    };
    // Values sit on both sides of the points where the allowance grows: 15 and 16, 255 and 256,
    // 65535 and 65536. Small negatives such as -1 and -8 must be as short as small positives,
    // although their upper bits are all ones.
    const Case cases[] = {
        {0, false, 8},           {15, false, 8},          {16, false, 12},         {255, false, 12},
        {256, false, 19},        {65535, false, 19},      {65536, false, 27},      {0xFFFFFFFF, false, 35},
        {0, true, 8},            {-1, true, 8},           {7, true, 8},            {-8, true, 8},
        {127, true, 12},         {-128, true, 12},        {INT32_MAX, true, 35},   {INT32_MIN, true, 35},
        {-100000, true, 27},     {100000, true, 27},
    };
    for (const Case& c : cases) {
        BitStream s;
        if (c.isSigned) s.writeCompressedInt32(static_cast<int32_t>(c.value));
        else s.writeCompressedUInt32(static_cast<uint32_t>(c.value));
        EXPECT_LE(s.bitsUsed(), c.maxBits) << c.value;
        s.writeBit(true);  // a marker right behind: the reader must stop exactly at it
        BitStream in = BitStream::view(s.data(), s.bitsUsed());
        bool marker = false;
        if (c.isSigned) {
            int32_t v = 0;
            ASSERT_TRUE(in.readCompressedInt32(v)) << c.value;
            EXPECT_EQ(v, c.value);
        } else {
            uint32_t v = 0;
            ASSERT_TRUE(in.readCompressedUInt32(v)) << c.value;
            EXPECT_EQ(v, static_cast<uint32_t>(c.value));
        }
        ASSERT_TRUE(in.readBit(marker));
        EXPECT_TRUE(marker);
    }
}

TEST(BitStream, CompressedFloatsKeepTheirBits) {
    const float values[] = {0.0f, -0.0f, 1e-30f, -123.5f, std::numeric_limits<float>::infinity()};
    for (float v : values) {
        BitStream s;
        s.writeCompressedFloat(v);
        // Compressed floats take the full 32 bits; nothing is saved or rounded.
        EXPECT_EQ(s.bitsUsed(), 32u);
        BitStream in = BitStream::view(s.data(), s.bitsUsed());
        float r = 7.0f;
        ASSERT_TRUE(in.readCompressedFloat(r));
        // Compares bytes because -0.0f == 0.0f is true, so a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::memcmp(&r, &v, 4), 0);
    }
}

TEST(BitStream, ViewsAreReadOnlyAndCopiesAreIndependent) {
    uint8_t data[4] = {1, 2, 3, 4};
    BitStream v = BitStream::view(data, 32);
    // Writing to a view has no effect: its length stays 32 bits and the caller's array is
    // unchanged.
    v.writeInt32(9);
    EXPECT_EQ(v.bitsUsed(), 32u);
    EXPECT_EQ(data[0], 1);

    BitStream copy(data, 12);
    // Changing the source after construction shows that the constructor took its own copy, as the
    // first byte still reads 1.
    data[0] = 99;
    uint8_t first = 0;
    ASSERT_TRUE(copy.readUInt8(first));
    EXPECT_EQ(first, 1);
    uint32_t rest = 0;
    EXPECT_FALSE(copy.readBits(rest, 5));  // only 4 bits were taken
    // 12 bits less the byte already read leaves 4. The failed 5-bit read consumed nothing, so they
    // are still available.
    EXPECT_TRUE(copy.readBits(rest, 4));

    // A null pointer gives an empty stream whatever length is claimed, so reads fail instead of
    // touching memory.
    BitStream none = BitStream::view(nullptr, 100);
    EXPECT_EQ(none.bitsUsed(), 0u);
    int32_t x = 5;
    EXPECT_FALSE(none.readInt32(x));
}
