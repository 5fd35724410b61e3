// Bit-stream reads, as every call handler makes them on a received payload.
// The input is a list of reads and then the payload. A read that fails moves
// nothing and leaves its output alone, one that succeeds moves exactly its
// width; a view and a copy of the payload read alike; and the values read,
// written back with the matching writes, read back the same.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/net/bitstream.h"

namespace {

enum Op {
    kBit, kBits, kU8, kI8, kU16, kI16, kU32, kI32, kFloat, kBytes, kCompressedU, kCompressedI, kStringBuffer,
    kStringText, kIgnore, kSeek, kOps
};

struct Read {
    Op op;
    unsigned arg;
    bool ok = false;
    uint32_t moved = 0;      // bits the read took
    std::string value;       // what it read, as bytes
};

constexpr unsigned char kSentinel = 0xA5;

// One read; the output starts as the sentinel, so a refused read shows if it wrote.
Read readOne(plat::BitStream& s, Op op, unsigned arg) {
    Read r{op, arg};
    const uint32_t start = s.readOffset();
    auto take = [&](auto& v, bool ok) {
        r.ok = ok;
        r.value.assign(reinterpret_cast<const char*>(&v), sizeof v);
    };
    switch (op) {
    case kBit: { bool v = true; take(v, s.readBit(v)); break; }
    case kBits: { uint32_t v = 0xA5A5A5A5u; take(v, s.readBits(v, arg * 3)); break; }
    case kU8: { uint8_t v = kSentinel; take(v, s.readUInt8(v)); break; }
    case kI8: { int8_t v = int8_t(kSentinel); take(v, s.readInt8(v)); break; }
    case kU16: { uint16_t v = 0xA5A5; take(v, s.readUInt16(v)); break; }
    case kI16: { int16_t v = int16_t(0xA5A5); take(v, s.readInt16(v)); break; }
    case kU32: { uint32_t v = 0xA5A5A5A5u; take(v, s.readUInt32(v)); break; }
    case kI32: { int32_t v = int32_t(0xA5A5A5A5u); take(v, s.readInt32(v)); break; }
    case kFloat: { uint32_t bits = 0xA5A5A5A5u; float v; std::memcpy(&v, &bits, 4); take(v, s.readFloat(v)); break; }
    case kBytes: {
        std::string v(arg * 2, char(kSentinel));
        r.ok = s.readBytes(&v[0], static_cast<uint32_t>(v.size()));
        r.value = v;
        break;
    }
    case kCompressedU: { uint32_t v = 0xA5A5A5A5u; take(v, s.readCompressedUInt32(v)); break; }
    case kCompressedI: { int32_t v = int32_t(0xA5A5A5A5u); take(v, s.readCompressedInt32(v)); break; }
    case kStringBuffer: {
        char buf[20];
        std::memset(buf, kSentinel, sizeof buf);
        const size_t size = arg;  // 0 to 15: a zero-sized buffer is refused
        r.ok = s.readString(buf, size);
        if (r.ok) {
            FUZZ_CHECK(std::memchr(buf, '\0', size) != nullptr, "a string read into %zu bytes without terminator", size);
            const uint32_t length = (s.readOffset() - start - 8) / 8;
            r.value.assign(buf, length < size - 1 ? length : size - 1);
        } else {
            for (unsigned char c : buf) FUZZ_CHECK(c == kSentinel, "a refused string read wrote its buffer");
        }
        break;
    }
    case kStringText: {
        std::string v = "sentinel";
        r.ok = s.readString(v, arg);
        FUZZ_CHECK(r.ok || v == "sentinel", "a refused string read changed its text");
        FUZZ_CHECK(v.size() <= arg || !r.ok, "kept %zu characters of at most %u", v.size(), arg);
        r.value = v;
        break;
    }
    case kIgnore: r.ok = s.ignoreBits(arg * 5); break;
    case kSeek: s.setReadOffset(arg * 7); r.ok = true; break;
    case kOps: break;
    }
    r.moved = s.readOffset() - start;
    FUZZ_CHECK(s.readOffset() <= s.bitsUsed(), "read position %u past %u bits", s.readOffset(), s.bitsUsed());
    if (!r.ok) FUZZ_CHECK(r.moved == 0, "a refused read (op %d) moved %u bits", op, r.moved);
    return r;
}

// The width a successful read must take; 0 where it depends on the data.
uint32_t width(const Read& r) {
    switch (r.op) {
    case kBit: return 1;
    case kBits: return r.arg * 3;
    case kU8: case kI8: return 8;
    case kU16: case kI16: return 16;
    case kU32: case kI32: case kFloat: return 32;
    case kBytes: return r.arg * 2 * 8;
    case kIgnore: return r.arg * 5;
    default: return 0;
    }
}

// Writes a read value back the way a sender writes that field.
void writeBack(plat::BitStream& w, const Read& r) {
    const char* v = r.value.data();
    auto as = [v](auto x) { std::memcpy(&x, v, sizeof x); return x; };
    switch (r.op) {
    case kBit: w.writeBit(as(bool{})); break;
    case kBits: w.writeBits(as(uint32_t{}), r.arg * 3); break;
    case kU8: w.writeUInt8(as(uint8_t{})); break;
    case kI8: w.writeInt8(as(int8_t{})); break;
    case kU16: w.writeUInt16(as(uint16_t{})); break;
    case kI16: w.writeInt16(as(int16_t{})); break;
    case kU32: w.writeUInt32(as(uint32_t{})); break;
    case kI32: w.writeInt32(as(int32_t{})); break;
    case kFloat: w.writeFloat(as(float{})); break;
    case kBytes: w.writeBytes(r.value.data(), static_cast<uint32_t>(r.value.size())); break;
    case kCompressedU: w.writeCompressedUInt32(as(uint32_t{})); break;
    case kCompressedI: w.writeCompressedInt32(as(int32_t{})); break;
    case kStringBuffer: case kStringText: w.writeString(r.value); break;
    default: break;
    }
}

bool isValueRead(Op op) { return op != kIgnore && op != kSeek; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t count = data[0] % 64;
    if (size < 1 + count) return 0;
    std::vector<std::pair<Op, unsigned>> ops;
    for (size_t i = 0; i < count; ++i) ops.push_back({static_cast<Op>(data[1 + i] % kOps), data[1 + i] / kOps % 16u});
    const uint8_t* payload = data + 1 + count;
    const size_t bytes = size - 1 - count;
    // The payload's last byte may be partly used: its bit length from the first byte.
    const uint32_t bits = static_cast<uint32_t>(bytes * 8) - (bytes ? (data[0] >> 6) * 2 % 8 : 0);

    plat::BitStream view = plat::BitStream::view(payload, bits);
    plat::BitStream copy(payload, bits);
    FUZZ_CHECK(view.bitsUsed() == bits && copy.bitsUsed() == bits, "a stream of %u bits holds %u and %u", bits,
               view.bitsUsed(), copy.bitsUsed());
    std::vector<Read> reads;
    for (const auto& [op, arg] : ops) {
        const Read a = readOne(view, op, arg);
        const Read b = readOne(copy, op, arg);
        FUZZ_CHECK(a.ok == b.ok && a.moved == b.moved && a.value == b.value, "a view and a copy read op %d apart", op);
        if (a.ok && width(a)) FUZZ_CHECK(a.moved == width(a), "op %d took %u bits of %u", op, a.moved, width(a));
        if (a.ok && (op == kCompressedU || op == kCompressedI))
            FUZZ_CHECK(a.moved >= 8 && a.moved <= 33, "a compressed integer of %u bits", a.moved);
        reads.push_back(a);
    }

    // Written back and read again, every value comes back.
    plat::BitStream w;
    for (const Read& r : reads)
        if (r.ok && isValueRead(r.op)) writeBack(w, r);
    plat::BitStream back = plat::BitStream::view(w.data(), w.bitsUsed());
    for (const Read& r : reads) {
        if (!r.ok || !isValueRead(r.op)) continue;
        const Read again = readOne(back, r.op, r.arg);
        FUZZ_CHECK(again.ok && again.value == r.value, "op %d does not read back what it wrote", r.op);
    }
    FUZZ_CHECK(back.bitsUnread() == 0, "%u bits left after reading back", back.bitsUnread());
    return 0;
}
