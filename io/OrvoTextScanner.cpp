/*
 * Each nextWord() call skips blanks from m_pos, returns a view of the run that follows and leaves
 * m_pos just behind it. The views point into the caller's buffer, which must outlive them. The
 * number converters do not touch the position and parse with from_chars, which ignores the locale.
 */
#include "io/OrvoTextScanner.h"

#include <array>
#include <charconv>

namespace {

constexpr std::array<bool, 256> makeSpaceTable()
{
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'})
        table[c] = true;
    return table;
}

constexpr std::array<bool, 256> kSpace = makeSpaceTable();

// A leading '+' is allowed, which from_chars does not take.
std::string_view withoutPlus(std::string_view word)
{
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    return word;
}

// True when the whole word is one number.
template <typename Number>
bool wholeNumber(std::string_view word, Number& value)
{
    word = withoutPlus(word);
    if (word.empty())
        return false;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that does not fit, so "12ab" parses as 12 but fails
    // the end test. An out-of-range number fails through ec.
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

bool spaceAt(const char* p)
{
    // The cast keeps bytes above 0x7f from becoming negative indexes where char is signed.
    return kSpace[static_cast<unsigned char>(*p)];
}

}  // namespace

std::string_view OrvoTextScanner::nextWord()
{
    const char* p = m_data + m_pos;
    const char* end = m_data + m_size;
    while (p < end && spaceAt(p))
        ++p;
    const char* start = p;
    while (p < end && !spaceAt(p))
        ++p;
    m_pos = std::size_t(p - m_data);
    return std::string_view(start, std::size_t(p - start));
}

bool OrvoTextScanner::skipWords(int n)
{
    for (int i = 0; i < n; ++i) {
        if (nextWord().empty())
            return false;
    }
    return true;
}

bool OrvoTextScanner::equalsLower(std::string_view word, std::string_view lower)
{
    if (word.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

bool OrvoTextScanner::toFloat(std::string_view word, float& value)
{
    return wholeNumber(word, value);
}

float OrvoTextScanner::toFloatPrefix(std::string_view word)
{
    word = withoutPlus(word);
    float value = 0.0f;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // Trailing text is ignored, so "1.5mm" gives 1.5; a number outside the float range gives 0,
    // like a word without one.
    return result.ec == std::errc() ? value : 0.0f;
}

bool OrvoTextScanner::toInt64(std::string_view word, long long& value)
{
    return wholeNumber(word, value);
}
