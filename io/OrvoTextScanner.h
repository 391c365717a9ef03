#pragma once

#include <cstddef>
#include <string_view>

// Splits a byte buffer into whitespace-separated words without copying.
class OrvoTextScanner {
public:
    OrvoTextScanner(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    // The next word, or an empty view at the end of the buffer.
    std::string_view nextWord();
    // Skips n words; false when the buffer ends first.
    bool skipWords(int n);

    std::size_t position() const { return m_pos; }
    void seek(std::size_t pos) { m_pos = pos < m_size ? pos : m_size; }
    bool atEnd() const { return m_pos >= m_size; }

    static bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    // ASCII case-insensitive comparison against a lower-case literal.
    static bool equalsLower(std::string_view word, std::string_view lower);
    // The whole word as a C-locale float (a leading '+' allowed).
    static bool toFloat(std::string_view word, float& value);
    // The longest leading number of the word, 0 when there is none.
    static float toFloatPrefix(std::string_view word);
    // The whole word as a decimal integer.
    static bool toInt64(std::string_view word, long long& value);

private:
    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
