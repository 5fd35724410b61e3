/*
 * Packs values into a bit buffer and takes them out again in the same order. Writes append at
 * bits_ and reads advance read_, which stays at or below bits_, so the two positions are
 * independent on one stream. Single bits and bit groups are the base; multi-byte values go through
 * writeBytes and readBytes, which copy whole bytes when aligned and shift bit by bit when not.
 * Reader and writer must use matching calls, as the stream holds no field types or names.
 */
#include "platform/net/bitstream.h"

#include <cstring>

namespace plat {

BitStream::BitStream(const uint8_t* data, uint32_t bits) {
    if (bits > kMaxBits) bits = kMaxBits;
    if (data && bits > 0) {
        buffer_.assign(data, data + (bits + 7) / 8);
        bits_ = bits;
    }
}

BitStream BitStream::view(const uint8_t* data, uint32_t bits) {
    BitStream s;
    static const uint8_t kEmpty = 0;
    // A null input still gets a non-null view_, because view_ is what marks the stream as
    // read-only; kEmpty is static, so the pointer stays valid.
    s.view_ = data ? data : &kEmpty;
    s.bits_ = data ? bits : 0;
    return s;
}

void BitStream::reset() {
    // A view keeps its data and is only rewound; its bytes belong to someone else.
    if (!view_) {
        buffer_.clear();
        bits_ = 0;
    }
    read_ = 0;
}

bool BitStream::canWrite(uint32_t count) const {
    // view_ is tested first because a view may be longer than kMaxBits, which would wrap the
    // subtraction; a writable stream never exceeds it.
    return !view_ && count <= kMaxBits - bits_;
}

void BitStream::writeBit(bool b) {
    if (!canWrite(1)) return;
    // A byte is added just as bits_ enters it, keeping the buffer at (bits_ + 7) / 8 bytes, which
    // the append in writeBytes relies on. Bit 9 is mask 0x40 of byte 1.
    if (bits_ % 8 == 0) buffer_.push_back(0);
    if (b) buffer_[bits_ / 8] |= static_cast<uint8_t>(0x80u >> (bits_ % 8));
    ++bits_;
}

void BitStream::writeBits(uint32_t value, unsigned count) {
    if (count > 32 || !canWrite(count)) return;
    for (unsigned i = count; i-- > 0;) writeBit(((value >> i) & 1u) != 0);
}

void BitStream::writeUInt16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    writeBytes(b, 2);
}

void BitStream::writeUInt32(uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    writeBytes(b, 4);
}

void BitStream::writeFloat(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    writeUInt32(u);
}

void BitStream::writeBytes(const void* data, uint32_t count) {
    // The limit on count comes before count * 8, which would wrap in 32 bits: 0x20000000 bytes
    // would come out as 0 bits.
    if (count == 0 || !data || count > kMaxBits / 8 || !canWrite(count * 8)) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (bits_ % 8 == 0) {
        buffer_.insert(buffer_.end(), p, p + count);
        bits_ += count * 8;
        return;
    }
    for (uint32_t i = 0; i < count; ++i) writeBits(p[i], 8);
}

void BitStream::writeCompressedUInt32(uint32_t v) {
    if (!canWrite(40)) return;  // the longest form: 3 flag bits, 0 flag, 4 bytes... at most 36 bits
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    // Flags run from the top byte down: 1 for a zero byte, 0 before the first nonzero one, after
    // which bytes 0 to i follow. 0x1234 gives 1, 1, 0, then 0x34 and 0x12: 19 bits. 5 gives three
    // 1 flags, a 1 for the short form and 4 bits: 8 bits.
    for (int i = 3; i > 0; --i) {
        if (b[i] == 0) {
            writeBit(true);
            continue;
        }
        writeBit(false);
        for (int k = 0; k <= i; ++k) writeBits(b[k], 8);
        return;
    }
    if ((b[0] & 0xF0) == 0) {
        writeBit(true);
        writeBits(b[0], 4);
    } else {
        writeBit(false);
        writeBits(b[0], 8);
    }
}

void BitStream::writeCompressedInt32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    // Moves the sign to the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3, and -3 becomes 5.
    uint32_t zigzag = (u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u);
    writeCompressedUInt32(zigzag);
}

void BitStream::writeString(const char* text) {
    writeStringBytes(text ? text : "", text ? std::strlen(text) : 0);
}

void BitStream::writeStringBytes(const char* text, size_t length) {
    if (length > 255) length = 255;
    // Checks room for length and text together, so a length byte never goes out without its
    // characters.
    if (!canWrite(8 + static_cast<uint32_t>(length) * 8)) return;
    writeUInt8(static_cast<uint8_t>(length));
    writeBytes(text, static_cast<uint32_t>(length));
}

// Has no bounds check and doesn't move read_; callers must first make sure the bits are there.
uint32_t BitStream::peekBits(uint32_t at, unsigned count) const {
    const uint8_t* d = data();
    uint32_t v = 0;
    for (unsigned i = 0; i < count; ++i, ++at) v = (v << 1) | ((d[at / 8] >> (7 - at % 8)) & 1u);
    return v;
}

bool BitStream::readBit(bool& b) {
    if (bitsUnread() < 1) return false;
    b = peekBits(read_, 1) != 0;
    ++read_;
    return true;
}

bool BitStream::readBits(uint32_t& value, unsigned count) {
    if (count > 32 || bitsUnread() < count) return false;
    value = peekBits(read_, count);
    read_ += count;
    return true;
}

bool BitStream::readUInt8(uint8_t& v) {
    uint32_t u;
    if (!readBits(u, 8)) return false;
    v = static_cast<uint8_t>(u);
    return true;
}

bool BitStream::readInt8(int8_t& v) {
    uint8_t u;
    if (!readUInt8(u)) return false;
    v = static_cast<int8_t>(u);
    return true;
}

bool BitStream::readUInt16(uint16_t& v) {
    uint8_t b[2];
    if (!readBytes(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool BitStream::readInt16(int16_t& v) {
    uint16_t u;
    if (!readUInt16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
}

bool BitStream::readUInt32(uint32_t& v) {
    uint8_t b[4];
    if (!readBytes(b, 4)) return false;
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool BitStream::readInt32(int32_t& v) {
    uint32_t u;
    if (!readUInt32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool BitStream::readFloat(float& v) {
    uint32_t u;
    if (!readUInt32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
}

bool BitStream::readBytes(void* out, uint32_t count) {
    if (count == 0) return true;
    // Divides the unread bits rather than multiplying count, which could overflow.
    if (!out || bitsUnread() / 8 < count) return false;
    uint8_t* p = static_cast<uint8_t*>(out);
    if (read_ % 8 == 0) {
        std::memcpy(p, data() + read_ / 8, count);
    } else {
        for (uint32_t i = 0; i < count; ++i) p[i] = static_cast<uint8_t>(peekBits(read_ + i * 8, 8));
    }
    read_ += count * 8;
    return true;
}

bool BitStream::readCompressedUInt32(uint32_t& v) {
    // The value takes several reads, each of which moves read_, so a failure partway has to go
    // back to this position.
    const uint32_t start = read_;
    uint8_t b[4] = {0, 0, 0, 0};
    bool ok = true;
    bool done = false;
    for (int i = 3; i > 0 && ok && !done; --i) {
        bool zero;
        if (!(ok = readBit(zero))) break;
        if (zero) continue;
        for (int k = 0; k <= i && ok; ++k) ok = readUInt8(b[k]);
        done = true;
    }
    if (ok && !done) {
        bool nibble;
        uint32_t low = 0;
        ok = readBit(nibble) && readBits(low, nibble ? 4 : 8);
        b[0] = static_cast<uint8_t>(low);
    }
    if (!ok) {
        read_ = start;
        return false;
    }
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool BitStream::readCompressedInt32(int32_t& v) {
    uint32_t u;
    if (!readCompressedUInt32(u)) return false;
    // Undoes the zigzag: 5 gives 2 with all bits flipped, which is -3.
    v = static_cast<int32_t>((u >> 1) ^ (0u - (u & 1u)));
    return true;
}

bool BitStream::readString(char* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    const uint32_t start = read_;
    uint8_t length;
    if (!readUInt8(length)) return false;
    if (bitsUnread() / 8 < length) {
        read_ = start;
        return false;
    }
    // With size 4 and the text "hello", keep is 3: the buffer gets "hel" and a zero byte, and the
    // other two characters are skipped below so that the next field is read from its start.
    size_t keep = length < size - 1 ? length : size - 1;
    readBytes(buffer, static_cast<uint32_t>(keep));
    buffer[keep] = '\0';
    read_ += static_cast<uint32_t>(length - keep) * 8;
    return true;
}

bool BitStream::readString(std::string& out, size_t maxKeep) {
    const uint32_t start = read_;
    uint8_t length;
    if (!readUInt8(length)) return false;
    if (bitsUnread() / 8 < length) {
        read_ = start;
        return false;
    }
    size_t keep = length < maxKeep ? length : maxKeep;
    std::string s(keep, '\0');
    readBytes(s.data(), static_cast<uint32_t>(keep));
    read_ += static_cast<uint32_t>(length - keep) * 8;
    out = std::move(s);
    return true;
}

bool BitStream::ignoreBits(uint32_t count) {
    if (bitsUnread() < count) return false;
    read_ += count;
    return true;
}

} // namespace plat
