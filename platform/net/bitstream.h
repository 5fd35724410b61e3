#pragma once
// Bit streams: the payload format of remote procedure calls. Fields are packed
// one after another without alignment, most significant bit of each byte
// first; multi-byte integers go as their little-endian bytes.
//
// Every read is bounds-checked: when fewer bits remain than a field needs, the
// read returns false, leaves the output unchanged and does not move the read
// position, so a short or corrupt payload leaves a handler's starting values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class BitStream {
public:
    // An empty stream for writing.
    BitStream() = default;
    // A stream over a copy of `bits` bits of `data` (reading starts at bit 0).
    BitStream(const uint8_t* data, uint32_t bits);
    // A read-only view over `bits` bits of received data, without copying; the
    // data must outlive the view. Writing to a view is refused.
    static BitStream view(const uint8_t* data, uint32_t bits);

    // Writing. A stream refuses to grow beyond kMaxBits (the write is dropped).
    static constexpr uint32_t kMaxBits = 8u * 1024u * 1024u * 8u;  // 8 MiB
    void writeBit(bool b);
    void writeBits(uint32_t value, unsigned count);  // the low `count` bits (<= 32), high first
    void writeUInt8(uint8_t v) { writeBits(v, 8); }
    void writeInt8(int8_t v) { writeBits(static_cast<uint8_t>(v), 8); }
    void writeUInt16(uint16_t v);
    void writeInt16(int16_t v) { writeUInt16(static_cast<uint16_t>(v)); }
    void writeUInt32(uint32_t v);
    void writeInt32(int32_t v) { writeUInt32(static_cast<uint32_t>(v)); }
    void writeFloat(float v);
    void writeBytes(const void* data, uint32_t count);
    // Compressed integers: an unsigned value drops its zero high bytes (one bit
    // each) and a zero high nibble of its last byte; a signed value is zigzag
    // mapped first, so small magnitudes of either sign stay short.
    void writeCompressedUInt32(uint32_t v);
    void writeCompressedInt32(int32_t v);
    // Compressed floats keep their 32 bits unchanged.
    void writeCompressedFloat(float v) { writeFloat(v); }
    // A text: one length byte, then that many characters, no terminator. At most
    // 255 characters go out; a longer text is cut.
    void writeString(const char* text);
    void writeString(const std::string& text) { writeStringBytes(text.data(), text.size()); }

    // Reading.
    bool readBit(bool& b);
    bool readBits(uint32_t& value, unsigned count);
    bool readUInt8(uint8_t& v);
    bool readInt8(int8_t& v);
    bool readUInt16(uint16_t& v);
    bool readInt16(int16_t& v);
    bool readUInt32(uint32_t& v);
    bool readInt32(int32_t& v);
    bool readFloat(float& v);
    bool readBytes(void* out, uint32_t count);
    bool readCompressedUInt32(uint32_t& v);
    bool readCompressedInt32(int32_t& v);
    bool readCompressedFloat(float& v) { return readFloat(v); }
    // Reads a text into a buffer of `size` bytes: keeps at most size - 1
    // characters (the rest of the text is skipped) and terminates them with a
    // zero byte. False (buffer untouched) when the text is not complete.
    bool readString(char* buffer, size_t size);
    // The same into a string, keeping at most `maxKeep` characters.
    bool readString(std::string& out, size_t maxKeep);
    bool ignoreBits(uint32_t count);

    uint32_t bitsUsed() const { return bits_; }
    uint32_t bytesUsed() const { return (bits_ + 7) / 8; }
    uint32_t readOffset() const { return read_; }
    uint32_t bitsUnread() const { return bits_ - read_; }
    void setReadOffset(uint32_t bit) { read_ = bit < bits_ ? bit : bits_; }
    const uint8_t* data() const { return view_ ? view_ : buffer_.data(); }
    bool isView() const { return view_ != nullptr; }
    // Empties a writable stream and rewinds reading.
    void reset();

private:
    bool canWrite(uint32_t count) const;
    void writeStringBytes(const char* text, size_t length);
    uint32_t peekBits(uint32_t at, unsigned count) const;

    std::vector<uint8_t> buffer_;
    const uint8_t* view_ = nullptr;
    uint32_t bits_ = 0;
    uint32_t read_ = 0;
};

} // namespace plat
