/*
 * Compresses a layer raster into a zlib stream without building the full frame: the pixels are
 * walked as runs of equal bytes, and each run becomes a literal followed by copies at distance 1.
 * zlibStream() scans the raster twice, first to count symbols and then, once the Huffman codes
 * exist, to write them. Both passes must split the runs alike, or the second would need symbols
 * that have no code. The checksum is computed per run in the second pass, so its cost follows the
 * number of runs, not of pixels.
 */
#include "slicing/OrvoRunDeflater.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

constexpr int MaxMatch = 258;
constexpr int EndOfBlock = 256;
constexpr std::uint32_t AdlerBase = 65521;

// Length symbols 257..285: first length and extra bits.
constexpr std::array<int, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Order in which the code-length code lengths are sent.
constexpr std::array<int, 19> CodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Index of the last base not above length, which must be at least 3; a 2 would give -1. Length 20
// finds 23 at index 13 and returns 12, whose base is 19.
int lengthIndex(int length)
{
    const auto it = std::upper_bound(LengthBase.begin(), LengthBase.end(), length);
    return int(it - LengthBase.begin()) - 1;
}

// Calls f(value, count) for the maximal runs of the scanline stream.
class RunScanner
{
public:
    template <typename F>
    static void scan(const OrvoLayerRaster& r, F&& f)
    {
        // Each row of the stream is one zero byte followed by its pixels.
        const std::uint64_t stride = std::uint64_t(r.frameWidth) + 1;
        RunScanner runs;
        // With nothing drawn the whole frame is a single run of zeros.
        if (r.isEmpty()) {
            runs.push(0, stride * std::uint64_t(r.frameHeight), f);
            runs.flush(f);
            return;
        }
        // The raster must lie inside the frame; a negative margin would wrap to a huge unsigned
        // count.
        const std::uint64_t right = std::uint64_t(r.frameWidth - r.x - r.width);
        // Full rows above the raster, then the zero byte and left margin of its first row: frame
        // width 10, x 3 and y 2 give 2 * 11 + 3 + 1 = 26.
        runs.push(0, std::uint64_t(r.y) * stride + std::uint64_t(r.x) + 1, f);
        for (int row = 0; row < r.height; ++row) {
            const std::uint8_t* p = r.pixels.data() + std::size_t(row) * std::size_t(r.width);
            int i = 0;
            while (i < r.width) {
                const int j = runEnd(p, i, r.width);
                runs.push(p[i], std::uint64_t(j - i), f);
                i = j;
            }
            const bool last = row + 1 == r.height;
            // Between rows the gap is the right margin, the next row's zero byte and its left
            // margin; after the last row it is the right margin and all rows below. With width 4
            // in the frame above the gap is 3 + 1 + 3 = 7, which with the 4 pixels makes one
            // stride of 11.
            runs.push(0, last ? right + std::uint64_t(r.frameHeight - r.y - r.height) * stride
                              : right + 1 + std::uint64_t(r.x),
                      f);
        }
        runs.flush(f);
    }

private:
    // First index after i whose byte differs from p[i].
    static int runEnd(const std::uint8_t* p, int i, int n)
    {
        const std::uint8_t v = p[i];
        int j = i + 1;
        std::uint64_t word;
        std::memset(&word, v, sizeof word);
        // Compares eight bytes at a time while they fit in the row; the byte loop below then finds
        // the exact end. memcpy is used because p + j need not be aligned.
        while (j + 8 <= n) {
            std::uint64_t chunk;
            std::memcpy(&chunk, p + j, sizeof chunk);
            if (chunk != word)
                break;
            j += 8;
        }
        while (j < n && p[j] == v)
            ++j;
        return j;
    }

    template <typename F>
    void push(std::uint8_t value, std::uint64_t count, F& f)
    {
        // Margins can be empty, and a run of zero bytes must not reach f.
        if (count == 0)
            return;
        // Joins equal neighbours even across row ends, so black pixels at the edge merge with the
        // margin beside them.
        if (m_count > 0 && value == m_value) {
            m_count += count;
            return;
        }
        flush(f);
        m_value = value;
        m_count = count;
    }

    template <typename F>
    void flush(F& f)
    {
        if (m_count > 0)
            f(m_value, m_count);
        // A zero count means no run is pending.
        m_count = 0;
    }

    std::uint8_t m_value = 0;
    std::uint64_t m_count = 0;
};

// Symbols of one run: a literal, then copies of MaxMatch, then the rest.
struct RunSymbols
{
    std::uint64_t fullCopies;
    int rest;  // 0..257; below 3 the rest is sent as literals
};

// Needs a count of at least 1, as count - 1 would wrap. For 1000 the literal leaves 999, which is
// 3 full copies of 258 and a rest of 225.
RunSymbols symbolsOf(std::uint64_t count)
{
    return {(count - 1) / MaxMatch, int((count - 1) % MaxMatch)};
}

// Collects bits from the lowest upwards and passes them on in groups of four bytes.
class BitWriter
{
public:
    explicit BitWriter(QByteArray& out) : m_out(out) {}
    void put(std::uint32_t bits, int count)
    {
        // Fewer than 32 bits are pending on entry, so up to 32 more fit in 64. bits must have
        // nothing set above count, or it would spoil the next value. Putting 1 in one bit and then
        // 2 in two bits gives 5 in three.
        m_acc |= std::uint64_t(bits) << m_used;
        m_used += count;
        if (m_used >= 32) {
            char bytes[4];
            qToLittleEndian(quint32(m_acc), bytes);
            m_out.append(bytes, 4);
            m_acc >>= 32;
            m_used -= 32;
        }
    }
    void finish()
    {
        // Writes the pending bits and fills the last byte with zeros. Needed before bytes are
        // appended to the array directly.
        while (m_used > 0) {
            m_out.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_used = std::max(0, m_used - 8);
        }
    }

private:
    QByteArray& m_out;
    std::uint64_t m_acc = 0;
    int m_used = 0;
};

// Canonical codes, bit-reversed for the LSB-first stream.
std::vector<std::uint32_t> codesOf(const std::vector<std::uint8_t>& lengths)
{
    std::array<std::uint32_t, 16> count{};
    for (std::uint8_t l : lengths)
        ++count[l];
    // Unused symbols must not shift the first code of length 1.
    count[0] = 0;
    std::array<std::uint32_t, 16> next{};
    std::uint32_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        // First code of each length: lengths 2, 1, 2 start length 1 at 0 and length 2 at binary
        // 10, so the symbols get 10, 0 and 11, stored reversed as 1, 0 and 3.
        code = (code + count[std::size_t(bits - 1)]) << 1;
        next[std::size_t(bits)] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const int l = lengths[s];
        if (l == 0)
            continue;
        std::uint32_t c = next[std::size_t(l)]++;
        std::uint32_t reversed = 0;
        for (int b = 0; b < l; ++b, c >>= 1)
            reversed = (reversed << 1) | (c & 1u);
        codes[s] = reversed;
    }
    return codes;
}

struct Code
{
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint32_t> codes;
    // A symbol that was not counted may have length 0 and would write no bits, so everything
    // written must be in the frequencies first.
    void put(BitWriter& out, int symbol) const { out.put(codes[std::size_t(symbol)], lengths[std::size_t(symbol)]); }
};

Code makeCode(const std::vector<std::uint32_t>& freq, int limit)
{
    Code code;
    code.lengths = OrvoRunDeflater::codeLengths(freq, limit);
    code.codes = codesOf(code.lengths);
    return code;
}

struct CodeLengthSymbol
{
    int symbol;  // 0..18
    // Repeat count less the smallest one the symbol can express; 0 for a plain length.
    int extra;
};

// The literal/length and distance lengths as one sequence with repeats.
std::vector<CodeLengthSymbol> encodeLengths(const std::vector<std::uint8_t>& lengths)
{
    std::vector<CodeLengthSymbol> out;
    std::size_t i = 0;
    while (i < lengths.size()) {
        const std::uint8_t l = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == l)
            ++run;
        std::size_t left = run;
        if (l == 0) {
            // 150 zeros become symbol 18 for 138 of them (extra 127) and again for the other 12
            // (extra 1).
            while (left >= 11) {
                const std::size_t n = std::min<std::size_t>(left, 138);
                out.push_back({18, int(n - 11)});
                left -= n;
            }
            if (left >= 3) {
                out.push_back({17, int(left - 3)});
                left = 0;
            }
        } else {
            // Symbol 16 repeats the length before it, so the length itself goes first: five 8s
            // become 8 and then 16 with extra 1.
            out.push_back({l, 0});
            --left;
            while (left >= 3) {
                const std::size_t n = std::min<std::size_t>(left, 6);
                out.push_back({16, int(n - 3)});
                left -= n;
            }
        }
        // One or two left over are too few for a repeat symbol.
        for (; left > 0; --left)
            out.push_back({l, 0});
        i += run;
    }
    return out;
}

// The widths fit the ranges made above: 3..6, 3..10 and 11..138. Plain lengths have no extra bits.
void putRepeatExtra(BitWriter& out, const CodeLengthSymbol& s)
{
    if (s.symbol == 16)
        out.put(std::uint32_t(s.extra), 2);
    else if (s.symbol == 17)
        out.put(std::uint32_t(s.extra), 3);
    else if (s.symbol == 18)
        out.put(std::uint32_t(s.extra), 7);
}

// Adler-32 over whole runs: c equal bytes v add v * c to the first sum, and c * a0 + v * c * (c +
// 1) / 2 to the second. From 1 and 0, three bytes of 2 give 7 and 3 + 2 * 6 = 15, the same as byte
// by byte.
class Adler
{
public:
    void add(std::uint8_t value, std::uint64_t count)
    {
        while (count > 0) {
            // Splitting long runs keeps c * (c + 1) well inside 64 bits.
            const std::uint64_t c = std::min<std::uint64_t>(count, 1u << 20);
            const std::uint64_t a0 = m_a;
            m_a = std::uint32_t((a0 + value * c) % AdlerBase);
            m_b = std::uint32_t((m_b + c % AdlerBase * a0 + value * (c * (c + 1) / 2 % AdlerBase)) % AdlerBase);
            count -= c;
        }
    }
    std::uint32_t value() const { return (m_b << 16) | m_a; }

private:
    std::uint32_t m_a = 1;
    std::uint32_t m_b = 0;
};

}  // namespace

// Returns one length per symbol, 0 for those left out. freq must hold at least two symbols, and
// the limit must leave room for all used ones.
std::vector<std::uint8_t> OrvoRunDeflater::codeLengths(const std::vector<std::uint32_t>& freq, int limit)
{
    std::vector<std::uint8_t> lengths(freq.size(), 0);
    std::vector<std::uint64_t> weight(freq.begin(), freq.end());
    std::vector<int> used;
    for (std::size_t s = 0; s < freq.size(); ++s)
        if (freq[s] > 0)
            used.push_back(int(s));
    // A code needs two symbols to be complete; add the first unused ones.
    for (std::size_t s = 0; used.size() < 2 && s < freq.size(); ++s)
        if (weight[s] == 0) {
            weight[s] = 1;
            used.push_back(int(s));
        }
    // Symbols added above may be out of order. With the stable sort, ties in weight then follow
    // the symbol number, so equal input gives equal codes.
    std::sort(used.begin(), used.end());
    while (true) {
        // Two-queue Huffman over the used symbols sorted by weight.
        std::vector<int> order = used;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return weight[a] < weight[b]; });
        const std::size_t n = order.size();
        // Leaves take the places 0..n-1 by rising weight, merged nodes follow from n, and the root
        // is 2n - 2.
        std::vector<std::uint64_t> nodeWeight(2 * n);
        std::vector<int> parent(2 * n, -1);
        for (std::size_t k = 0; k < n; ++k)
            nodeWeight[k] = weight[std::size_t(order[k])];
        std::size_t leaf = 0;
        std::size_t inner = n;
        std::size_t made = n;
        // Merged nodes are made in rising weight, so the lightest free node is at the head of one
        // of the two queues. A tie takes the leaf, which keeps the tree shallow.
        auto take = [&]() {
            if (leaf < n && (inner >= made || nodeWeight[leaf] <= nodeWeight[inner]))
                return leaf++;
            return inner++;
        };
        while (made < 2 * n - 1) {
            const std::size_t a = take();
            const std::size_t b = take();
            nodeWeight[made] = nodeWeight[a] + nodeWeight[b];
            parent[a] = parent[b] = int(made);
            ++made;
        }
        std::vector<int> depth(2 * n, 0);
        int longest = 0;
        // Walks down from the root; a parent has a higher index than its children, so its depth is
        // already known.
        for (std::size_t k = 2 * n - 1; k-- > 0;)
            if (parent[k] >= 0)
                depth[k] = depth[std::size_t(parent[k])] + 1;
        for (std::size_t k = 0; k < n; ++k)
            longest = std::max(longest, depth[k]);
        // Weights 1, 1, 2, 3, 5 give depth 4; under a limit of 3 they are halved to 1, 1, 1, 2, 3,
        // and the next round reaches depth 3.
        if (longest <= limit) {
            for (std::size_t k = 0; k < n; ++k)
                lengths[std::size_t(order[k])] = std::uint8_t(depth[k]);
            return lengths;
        }
        // Flatten the weights and try again; equal weights always fit.
        for (int s : used)
            weight[std::size_t(s)] = (weight[std::size_t(s)] + 1) / 2;
    }
}

QByteArray OrvoRunDeflater::zlibStream(const OrvoLayerRaster& raster)
{
    if (raster.frameWidth <= 0 || raster.frameHeight <= 0)
        return {};
    std::vector<std::uint32_t> litFreq(286, 0);
    std::uint64_t copies = 0;
    RunScanner::scan(raster, [&](std::uint8_t v, std::uint64_t count) {
        const RunSymbols s = symbolsOf(count);
        // A copy is at least 3 bytes long, so a rest of 1 or 2 is counted as literals.
        litFreq[v] += 1 + (s.rest < 3 ? std::uint32_t(s.rest) : 0u);
        litFreq[257 + 28] += std::uint32_t(s.fullCopies);
        if (s.rest >= 3)
            ++litFreq[std::size_t(257 + lengthIndex(s.rest))];
        copies += s.fullCopies + (s.rest >= 3);
    });
    // The end symbol is written once and needs a code like the others.
    litFreq[EndOfBlock] = 1;
    const Code lit = makeCode(litFreq, 15);
    // Every copy is at distance 1 (code 0); code 1 only completes the tree.
    const Code dist = makeCode({1, 1}, 15);

    // Drops unused length symbols at the end; the end symbol has a code, so at least 257 remain.
    std::size_t hlit = 286;
    while (hlit > 257 && lit.lengths[hlit - 1] == 0)
        --hlit;
    std::vector<std::uint8_t> all(lit.lengths.begin(), lit.lengths.begin() + std::ptrdiff_t(hlit));
    all.insert(all.end(), dist.lengths.begin(), dist.lengths.end());
    const std::vector<CodeLengthSymbol> sequence = encodeLengths(all);
    std::vector<std::uint32_t> clFreq(19, 0);
    for (const CodeLengthSymbol& s : sequence)
        ++clFreq[std::size_t(s.symbol)];
    const Code cl = makeCode(clFreq, 7);
    // Trims in sending order; the field below stores the count less 4, so 4 is the least.
    int hclen = 19;
    while (hclen > 4 && cl.lengths[std::size_t(CodeLengthOrder[std::size_t(hclen - 1)])] == 0)
        --hclen;

    QByteArray out = QByteArray::fromHex("789c");
    // Only a size estimate; the array grows if the codes need more.
    out.reserve(qsizetype(64 + copies / 2 + 1024));
    BitWriter bits(out);
    bits.put(1, 1);  // final block
    bits.put(2, 2);  // dynamic codes
    bits.put(std::uint32_t(hlit - 257), 5);
    bits.put(std::uint32_t(dist.lengths.size() - 1), 5);
    bits.put(std::uint32_t(hclen - 4), 4);
    for (int k = 0; k < hclen; ++k)
        bits.put(cl.lengths[std::size_t(CodeLengthOrder[std::size_t(k)])], 3);
    for (const CodeLengthSymbol& s : sequence) {
        cl.put(bits, s.symbol);
        putRepeatExtra(bits, s);
    }

    Adler adler;
    const int fullSymbol = 257 + 28;
    // Must take the same choices per run as the counting pass above.
    RunScanner::scan(raster, [&](std::uint8_t v, std::uint64_t count) {
        adler.add(v, count);
        const RunSymbols s = symbolsOf(count);
        lit.put(bits, v);
        for (std::uint64_t k = 0; k < s.fullCopies; ++k) {
            lit.put(bits, fullSymbol);
            // Distance 1 repeats the byte just written, which is why the literal goes first.
            dist.put(bits, 0);
        }
        if (s.rest >= 3) {
            const int index = lengthIndex(s.rest);
            lit.put(bits, 257 + index);
            // Offset from the base of the length symbol: a rest of 225 uses base 195 and sends 30
            // in five bits.
            bits.put(std::uint32_t(s.rest - LengthBase[std::size_t(index)]), LengthExtra[std::size_t(index)]);
            dist.put(bits, 0);
        } else {
            for (int k = 0; k < s.rest; ++k)
                lit.put(bits, v);
        }
    });
    lit.put(bits, EndOfBlock);
    bits.finish();
    char sum[4];
    // zlib stores the checksum with the high byte first, unlike the bit stream before it.
    qToBigEndian(adler.value(), sum);
    out.append(sum, 4);
    return out;
}
