/*
 * Decodes deflate blocks bit by bit and hands the output to the sink as runs or short byte arrays.
 * Inflate::run reads the block headers, and what each block yields goes through literal, copy or
 * repeatFullCopies, which share one pending run and the output position. That run outlives block
 * boundaries; flushRun moves it to the window, the checksum and the sink once a different byte, a
 * copy from further back or the end of the stream closes it. Bit reads don't check how much is
 * buffered, so a refill has to come before each group of them.
 */
#include "slicing/OrvoRunInflater.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace {

// Codes of up to this many bits are found with one lookup in a table of 1024 entries; longer ones
// are walked bit by bit.
constexpr int FastBits = 10;
constexpr int MaxBits = 15;
constexpr std::uint64_t WindowSize = 32768;
constexpr std::uint64_t WindowMask = WindowSize - 1;
constexpr std::uint64_t AdlerBase = 65521;
constexpr int EndOfBlock = 256;
constexpr int MaxLiteralLengthCodes = 286;
constexpr int MaxDistanceCodes = 30;
constexpr int MaxCopy = 258;
constexpr int LongestCopySymbol = 285;  // length 258, no extra bits

// Indexed by symbol minus 257. Symbol 266 is index 9: base 13 plus one extra bit, so a copy of 13
// or 14 bytes.
constexpr std::array<std::uint16_t, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance symbol 4 has base 5 and one extra bit, giving 5 or 6. The last symbol reaches 24577 +
// 8191 = 32768, exactly the window size.
constexpr std::array<std::uint16_t, 30> DistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                        33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                        1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the lengths of its code-length code. A block may stop
// early, and the symbols it leaves out keep length 0.
constexpr std::array<std::uint8_t, 19> CodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// LSB-first bits. Past the end the buffer fills with zeros; pastEnd() then
// turns true well before a caller could loop on them for long.
class BitReader
{
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // At least 56 bits are buffered afterwards.
    void refill()
    {
        // Loads eight bytes at once but counts only the whole ones that fit. With 13 bits
        // buffered, (63 - 13) >> 3 = 6 bytes are taken and 13 | 56 = 61 bits are held. Bits of the
        // next byte may already sit above m_count; the next refill ORs the same values over them,
        // so they do no harm.
        if (m_next + 8 <= m_size) {
            std::uint64_t word;
            std::memcpy(&word, m_data + m_next, sizeof word);
            m_buffer |= fromLittleEndian(word) << m_count;
            m_next += (63 - m_count) >> 3;
            m_count |= 56;
            return;
        }
        // Near the end bytes are added singly, and m_next keeps growing past m_size so that
        // invented zeros can be told from data. Since m_next never shrinks, the eight-byte path is
        // not taken again, which matters because this loop can leave 64 bits, a shift the other
        // path could not make.
        while (m_count <= 56) {
            const std::uint64_t byte = m_next < m_size ? m_data[m_next] : 0;
            m_buffer |= byte << m_count;
            ++m_next;
            m_count += 8;
        }
    }
    std::uint32_t peek() const { return std::uint32_t(m_buffer); }
    int buffered() const { return m_count; }
    void consume(int n)
    {
        m_buffer >>= n;
        m_count -= n;
    }
    // Takes n from 0 to 31 and does not refill. Zero bits give 0, which lets symbols without extra
    // bits go through the same call.
    std::uint32_t bits(int n)
    {
        const std::uint32_t value = std::uint32_t(m_buffer) & ((std::uint32_t(1) << n) - 1);
        consume(n);
        return value;
    }
    // Refills add whole bytes, so the low three bits of m_count are the unread bits of the current
    // byte.
    void alignToByte() { consume(m_count & 7); }
    // The buffer holds at most eight bytes of look-ahead, so more than 16 bytes beyond the end
    // means invented bits have been consumed, not merely buffered.
    bool pastEnd() const { return m_next > m_size + 16; }
    // Every byte read, none invented.
    bool endsExactly() const { return (m_count & 7) == 0 && m_next - std::size_t(m_count >> 3) == m_size; }

private:
    static std::uint64_t fromLittleEndian(std::uint64_t word)
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return __builtin_bswap64(word);
#else
        return word;
#endif
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
};

class Huffman
{
public:
    // Refuses what zlib refuses: an over-subscribed set, or an incomplete one
    // unless `singleAllowed` and it is one code of one bit. An empty set is
    // accepted; decoding from it fails.
    bool build(const std::uint8_t* lengths, int n, bool singleAllowed)
    {
        m_count.fill(0);
        m_fast.fill(0);
        m_length.fill(0);
        for (int s = 0; s < n; ++s)
            ++m_count[lengths[s]];
        m_count[0] = 0;
        // Counts the codes still free at each length. Lengths 1, 2, 2 give 2 - 1 = 1, then 2 - 2 =
        // 0, a full set; a negative value means more codes than the bits can tell apart.
        int left = 1;
        int longest = 0;
        for (int len = 1; len <= MaxBits; ++len) {
            left = (left << 1) - m_count[std::size_t(len)];
            if (left < 0)
                return false;
            if (m_count[std::size_t(len)] > 0)
                longest = len;
        }
        if (longest == 0)
            return true;
        if (left > 0 && !(singleAllowed && longest == 1))
            return false;
        // Start of each length's group in m_symbols, which ends up sorted by length and then by
        // symbol. Both decode and fillFastTable number the codes in that order.
        std::array<std::uint16_t, MaxBits + 2> offset{};
        for (int len = 1; len < MaxBits; ++len)
            offset[std::size_t(len + 1)] = std::uint16_t(offset[std::size_t(len)] + m_count[std::size_t(len)]);
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0)
                m_symbols[offset[lengths[s]]++] = std::uint16_t(s);
        fillFastTable();
        return true;
    }

    // A symbol's code as the stream holds it (first bit lowest), and its
    // length; 0 when the symbol has no code.
    std::uint32_t streamCode(int symbol) const { return m_code[std::size_t(symbol)]; }
    int codeLength(int symbol) const { return m_length[std::size_t(symbol)]; }

    // The next symbol, or -1 for a code the set does not hold. Needs 15
    // buffered bits.
    int decode(BitReader& in) const
    {
        // The low bits hold the code and whatever follows it, and the table repeats an entry for
        // each possible tail. An entry in use is never 0, since its length is at least 1, so 0 can
        // mean a miss.
        const std::uint16_t entry = m_fast[in.peek() & ((1u << FastBits) - 1)];
        if (entry != 0) {
            in.consume(entry & 15);
            return entry >> 4;
        }
        // Walks the lengths upwards, with `first` the first code of the current length and `index`
        // its place in m_symbols. For lengths 1, 2, 2 and the bits 1, 0, code 1 is past the single
        // one-bit code; then code is 2, first is 2 and index is 1, which picks m_symbols[1].
        std::uint32_t bits = in.peek();
        int code = 0;
        int first = 0;
        int index = 0;
        for (int len = 1; len <= MaxBits; ++len) {
            code |= int(bits & 1u);
            bits >>= 1;
            const int count = m_count[std::size_t(len)];
            if (code - count < first) {
                in.consume(len);
                return m_symbols[std::size_t(index + code - first)];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    // Numbers the codes in canonical order and reverses each, because the stream sends a code's
    // top bit first while the reader takes bits from the bottom. The two-bit code 10 becomes 01
    // and fills entries 1, 5, 9 and so on, in steps of 4. Expects m_count and m_symbols to be
    // ready.
    void fillFastTable()
    {
        std::uint32_t code = 0;
        int index = 0;
        for (int len = 1; len <= MaxBits; ++len) {
            for (int k = 0; k < m_count[std::size_t(len)]; ++k, ++code) {
                const std::uint16_t symbol = m_symbols[std::size_t(index++)];
                std::uint32_t reversed = 0;
                for (int b = 0; b < len; ++b)
                    reversed |= ((code >> b) & 1u) << (len - 1 - b);
                m_code[symbol] = reversed;
                m_length[symbol] = std::uint8_t(len);
                if (len > FastBits)
                    continue;
                for (std::uint32_t r = reversed; r < (1u << FastBits); r += 1u << len)
                    m_fast[r] = std::uint16_t((symbol << 4) | len);
            }
            code <<= 1;
        }
    }

    std::array<std::uint16_t, 1u << FastBits> m_fast{};  // (symbol << 4) | length; 0: longer code
    std::array<std::uint16_t, MaxBits + 1> m_count{};
    std::array<std::uint16_t, 288> m_symbols{};
    std::array<std::uint32_t, 288> m_code{};
    std::array<std::uint8_t, 288> m_length{};
};

// Built on first use and then shared. The set is complete: 144/256 + 112/512 + 24/128 + 8/256 = 1,
// so build accepts it. It includes symbols 286 and 287, which codes refuses if they are decoded.
const Huffman& fixedLiterals()
{
    static const Huffman code = [] {
        std::array<std::uint8_t, 288> lengths{};
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.end(), 8);
        Huffman h;
        h.build(lengths.data(), int(lengths.size()), false);
        return h;
    }();
    return code;
}

// All 32 five-bit codes; 30 and 31 are refused when they turn up.
const Huffman& fixedDistances()
{
    static const Huffman code = [] {
        std::array<std::uint8_t, 32> lengths{};
        lengths.fill(5);
        Huffman h;
        h.build(lengths.data(), int(lengths.size()), false);
        return h;
    }();
    return code;
}

class Inflate
{
public:
    Inflate(const std::uint8_t* data, std::size_t size, OrvoRunInflater::Sink& sink)
        : m_in(data, size), m_sink(sink)
    {
    }

    // Block type 3 leaves ok false and is refused. True needs a valid last block, a sink that took
    // all output, a matching checksum and input that ends right after it.
    bool run()
    {
        bool last = false;
        while (!last) {
            m_in.refill();
            if (m_in.pastEnd())
                return false;
            last = m_in.bits(1) != 0;
            const std::uint32_t type = m_in.bits(2);
            bool ok = false;
            if (type == 0)
                ok = stored();
            else if (type == 1)
                ok = codes(fixedLiterals(), fixedDistances());
            else if (type == 2)
                ok = dynamic();
            if (!ok)
                return false;
        }
        // The checksum covers only flushed bytes, so the last run has to go out before the
        // comparison.
        if (!flushRun())
            return false;
        m_in.alignToByte();
        m_in.refill();
        std::uint32_t sum = 0;
        // The checksum is stored with its high byte first, unlike the bit fields before it.
        for (int i = 0; i < 4; ++i)
            sum = (sum << 8) | m_in.bits(8);
        return m_in.endsExactly() && sum == m_adler;
    }

private:
    // A block of raw bytes, whose length is followed by its complement. The bytes go through
    // literal, so equal ones join the pending run just as decoded ones do. Length 0 is accepted.
    bool stored()
    {
        m_in.alignToByte();
        m_in.refill();
        const std::uint32_t length = m_in.bits(16);
        const std::uint32_t complement = m_in.bits(16);
        if (length != (~complement & 0xFFFFu))
            return false;
        for (std::uint32_t i = 0; i < length; ++i) {
            m_in.refill();
            if (m_in.pastEnd() || !literal(std::uint8_t(m_in.bits(8))))
                return false;
        }
        return true;
    }

    bool dynamic()
    {
        m_in.refill();
        // The three fields can reach 288, 32 and 19. The first two are checked against what
        // deflate permits, which also keeps the lengths array below large enough.
        const int literals = int(m_in.bits(5)) + 257;
        const int distances = int(m_in.bits(5)) + 1;
        const int lengthCodes = int(m_in.bits(4)) + 4;
        if (literals > MaxLiteralLengthCodes || distances > MaxDistanceCodes)
            return false;
        std::array<std::uint8_t, 19> codeLengths{};
        for (int i = 0; i < lengthCodes; ++i) {
            m_in.refill();
            codeLengths[CodeLengthOrder[std::size_t(i)]] = std::uint8_t(m_in.bits(3));
        }
        Huffman lengthCode;
        if (!lengthCode.build(codeLengths.data(), int(codeLengths.size()), false))
            return false;
        // Both codes' lengths arrive as one sequence, so a repeat may start in the literal part
        // and end in the distance part. They are split only once all are read.
        std::array<std::uint8_t, MaxLiteralLengthCodes + MaxDistanceCodes> lengths{};
        const int total = literals + distances;
        int n = 0;
        while (n < total) {
            m_in.refill();
            if (m_in.pastEnd())
                return false;
            const int symbol = lengthCode.decode(m_in);
            if (symbol < 0)
                return false;
            if (symbol < 16) {
                lengths[std::size_t(n++)] = std::uint8_t(symbol);
                continue;
            }
            std::uint8_t value = 0;
            int repeat = 0;
            // Symbol 16 repeats the previous length 3 to 6 times and so needs one before it; 17
            // gives 3 to 10 zeros and 18 gives 11 to 138. A repeat that overshoots the total is
            // refused before anything is written.
            if (symbol == 16) {
                if (n == 0)
                    return false;
                value = lengths[std::size_t(n - 1)];
                repeat = 3 + int(m_in.bits(2));
            } else if (symbol == 17) {
                repeat = 3 + int(m_in.bits(3));
            } else {
                repeat = 11 + int(m_in.bits(7));
            }
            if (n + repeat > total)
                return false;
            std::fill_n(lengths.begin() + n, repeat, value);
            n += repeat;
        }
        // Without a code for the end symbol the block could not finish.
        if (lengths[EndOfBlock] == 0)
            return false;
        Huffman literalCode;
        Huffman distanceCode;
        return literalCode.build(lengths.data(), literals, true) &&
               distanceCode.build(lengths.data() + literals, distances, true) && codes(literalCode, distanceCode);
    }

    bool codes(const Huffman& literals, const Huffman& distances)
    {
        // Full-length copies at distance 1, the bulk of a layer's zero rows,
        // are matched as one bit pattern.
        const int copyBits = literals.codeLength(LongestCopySymbol);
        const int repeatBits = copyBits + distances.codeLength(0);
        const bool canRepeat = copyBits > 0 && distances.codeLength(0) > 0 && repeatBits < 32;
        // Neither symbol has extra bits, so the two codes lie side by side with the length code
        // lowest. In the fixed codes that is 8 + 5 = 13 bits for 258 bytes.
        const std::uint32_t repeatCode =
            canRepeat ? literals.streamCode(LongestCopySymbol) | (distances.streamCode(0) << copyBits) : 0;
        while (true) {
            // One refill serves a whole copy: at worst 15 + 5 bits for the length and 15 + 13 for
            // the distance, 48 in all.
            m_in.refill();
            if (m_in.pastEnd())
                return false;
            int symbol = literals.decode(m_in);
            if (symbol < 0)
                return false;
            if (symbol < EndOfBlock) {
                if (!literal(std::uint8_t(symbol)))
                    return false;
                continue;
            }
            if (symbol == EndOfBlock)
                return true;
            symbol -= EndOfBlock + 1;
            if (symbol >= int(LengthBase.size()))
                return false;
            const int length = LengthBase[std::size_t(symbol)] + int(m_in.bits(LengthExtra[std::size_t(symbol)]));
            const int d = distances.decode(m_in);
            if (d < 0 || d >= MaxDistanceCodes)
                return false;
            const std::uint32_t distance = DistanceBase[std::size_t(d)] + m_in.bits(DistanceExtra[std::size_t(d)]);
            if (!copy(length, distance))
                return false;
            if (canRepeat && distance == 1 && length == MaxCopy)
                repeatFullCopies(repeatCode, repeatBits);
        }
    }

    // Follows a full-length copy at distance 1 (so a run is pending).
    void repeatFullCopies(std::uint32_t code, int bits)
    {
        const std::uint32_t mask = (1u << bits) - 1;
        while (true) {
            m_in.refill();
            if (m_in.pastEnd())
                return;  // the caller refuses it
            // Consumes every match the buffer holds before touching the counters. With a 13-bit
            // pattern, 56 buffered bits cover four copies, or 1032 bytes.
            std::uint64_t n = 0;
            while (m_in.buffered() >= bits && (m_in.peek() & mask) == code) {
                m_in.consume(bits);
                ++n;
            }
            m_runCount += n * MaxCopy;
            m_pos += n * MaxCopy;
            // Enough bits left means the pattern itself failed to match; too few means the buffer
            // ran low and the search goes on after a refill.
            if (m_in.buffered() >= bits)
                return;  // another symbol is next
        }
    }

    // Extends the pending run or starts a new one. The old run is flushed before m_runValue
    // changes, because flushRun still reads it.
    bool literal(std::uint8_t value)
    {
        if (m_runCount == 0 || value != m_runValue) {
            if (!flushRun())
                return false;
            m_runValue = value;
        }
        ++m_runCount;
        ++m_pos;
        return true;
    }

    bool copy(int length, std::uint32_t distance)
    {
        // Refuses a copy from before the first output byte. m_pos counts the pending run too, so a
        // copy may reach into bytes not yet flushed.
        if (distance > m_pos)
            return false;
        if (distance == 1) {
            if (m_runCount == 0)
                m_runValue = m_windowLive ? m_window[std::size_t((m_pos - 1) & WindowMask)] : m_recent.back().first;
            m_runCount += std::uint64_t(length);
            m_pos += std::uint64_t(length);
            return true;
        }
        // The source may lie in the pending run, so it has to reach the window, or the list the
        // window is built from, before bytes are read back.
        if (!flushRun())
            return false;
        if (!m_windowLive)
            materializeWindow();
        std::array<std::uint8_t, MaxCopy> bytes;
        // Goes byte by byte because source and target may overlap: after "ab", distance 2 and
        // length 5 give "ababa". At distance 32768 both share one slot, which is read before it is
        // overwritten.
        for (int i = 0; i < length; ++i, ++m_pos) {
            const std::uint8_t v = m_window[std::size_t((m_pos - distance) & WindowMask)];
            m_window[std::size_t(m_pos & WindowMask)] = v;
            bytes[std::size_t(i)] = v;
        }
        m_adler = std::uint32_t(adler32(m_adler, bytes.data(), uInt(length)));
        return m_sink.bytes(bytes.data(), std::size_t(length));
    }

    // The pending run goes to the window, the checksum and the sink. Until
    // the first copy from further back than one byte the window is kept as
    // the list of the runs it would hold, so that streams of runs alone
    // never write it.
    bool flushRun()
    {
        if (m_runCount == 0)
            return true;
        if (m_windowLive) {
            writeRun(m_runValue, m_runCount, m_pos);
        } else {
            m_recent.emplace_back(m_runValue, m_runCount);
            m_recentBytes += m_runCount;
            // Drops the oldest run only while the rest still covers a full window. Runs of 30000,
            // 5000 and 30000 lose the first, leaving 35000; dropping the next would leave 30000,
            // too few. The newest run always stays.
            while (m_recentBytes - m_recent.front().second >= WindowSize) {
                m_recentBytes -= m_recent.front().second;
                m_recent.pop_front();
            }
        }
        addRunToAdler(m_runValue, m_runCount);
        const std::uint64_t count = m_runCount;
        m_runCount = 0;
        return m_sink.run(m_runValue, count);
    }

    // A run ending at `end`: only its last 32 KiB can still be reached.
    void writeRun(std::uint8_t value, std::uint64_t count, std::uint64_t end)
    {
        // The window is a ring, so a run may wrap. With end 40000 and count 10000, slots 30000 to
        // 32767 and 0 to 7231 are filled. A full window makes from equal to, and the wrapping
        // branch then covers it all.
        const std::uint64_t k = std::min(count, WindowSize);
        const std::size_t to = std::size_t(end & WindowMask);
        const std::size_t from = std::size_t((end - k) & WindowMask);
        if (from < to) {
            std::memset(m_window.data() + from, value, to - from);
        } else {
            std::memset(m_window.data() + from, value, WindowSize - from);
            std::memset(m_window.data(), value, to);
        }
    }

    // Replays the kept runs oldest first, each ending where it did in the output, and switches to
    // the real window for good. The pending run must have been flushed, or the start position
    // worked out from m_pos would be too high.
    void materializeWindow()
    {
        m_window.assign(WindowSize, 0);
        std::uint64_t end = m_pos - m_recentBytes;
        for (const auto& [value, count] : m_recent) {
            end += count;
            writeRun(value, count, end);
        }
        m_recent.clear();
        m_windowLive = true;
    }

    // Adler-32 of n equal bytes without a loop: a grows by n * value, and b by n * a + value * n(n
    // + 1) / 2. From a = 1 and b = 0, three bytes of 2 give a = 7 and b = 3 + 2 * 6 = 15. Reducing
    // the factors first keeps the products within 64 bits.
    void addRunToAdler(std::uint8_t value, std::uint64_t n)
    {
        const std::uint64_t a = m_adler & 0xFFFFu;
        const std::uint64_t b = m_adler >> 16;
        // n(n + 1) / 2 modulo the base, halving the even factor first.
        const std::uint64_t triangle = n % 2 == 0 ? (n / 2 % AdlerBase) * ((n + 1) % AdlerBase)
                                                  : (n % AdlerBase) * ((n + 1) / 2 % AdlerBase);
        const std::uint64_t nb = (b + n % AdlerBase * a + value * (triangle % AdlerBase)) % AdlerBase;
        const std::uint64_t na = (a + value * (n % AdlerBase)) % AdlerBase;
        m_adler = std::uint32_t((nb << 16) | na);
    }

    BitReader m_in;
    OrvoRunInflater::Sink& m_sink;
    std::vector<std::uint8_t> m_window;
    bool m_windowLive = false;
    std::deque<std::pair<std::uint8_t, std::uint64_t>> m_recent;  // the window as runs, while not live
    std::uint64_t m_recentBytes = 0;
    std::uint64_t m_pos = 0;  // bytes out, the pending run included
    std::uint8_t m_runValue = 0;
    std::uint64_t m_runCount = 0;
    std::uint32_t m_adler = 1;
};

}  // namespace

bool OrvoRunInflater::inflate(const std::uint8_t* data, std::size_t size, Sink& sink)
{
    // Two header bytes and four of checksum are the least a stream can have.
    if (size < 6)
        return false;
    const unsigned method = data[0];
    const unsigned flags = data[1];
    const bool deflate32k = method == 0x78;  // deflate, 32 KiB window
    // The two header bytes read as one big-endian number must divide by 31: 0x789C is 30876 = 31 *
    // 996. Flag bit 0x20 announces a preset dictionary, which is refused.
    if (!deflate32k || ((method << 8) | flags) % 31 != 0 || (flags & 0x20) != 0)
        return false;
    return Inflate(data + 2, size - 2, sink).run();
}
