/*
 * Recursive descent over one buffer: sum() calls product(), product() calls factor(), and factor()
 * reads a number or goes back to sum() for a parenthesised part. They all advance the shared
 * m_pos, and an empty result at one level passes up unchanged and ends the evaluation.
 */
#include "slicing/OrvoArithmeticEvaluator.h"

#include <cmath>

namespace {
constexpr int MaxNumberLength = 19;
constexpr int MaxDepth = 64;
}  // namespace

std::optional<double> OrvoArithmeticEvaluator::evaluateArithmetic(const QByteArray& text)
{
    OrvoArithmeticEvaluator e(text);
    const std::optional<double> value = e.sum();
    // Finite operands can still overflow to infinity, hence the last check. Reading stops at this
    // "=", so text behind it has no effect.
    if (!value || e.peek() != '=' || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> OrvoArithmeticEvaluator::sum()
{
    std::optional<double> left = product();
    while (left && (peek() == '+' || peek() == '-')) {
        const char op = m_text[m_pos++];
        const std::optional<double> right = product();
        if (!right)
            return std::nullopt;
        // Folding into left groups from the left: 10-4-3 becomes 6-3 = 3, not 10-1 = 9.
        left = op == '+' ? *left + *right : *left - *right;
    }
    return left;
}

std::optional<double> OrvoArithmeticEvaluator::product()
{
    std::optional<double> left = factor();
    while (left && (peek() == '*' || peek() == '/')) {
        const char op = m_text[m_pos++];
        const std::optional<double> right = factor();
        if (!right || (op == '/' && *right == 0.0))
            return std::nullopt;
        left = op == '*' ? *left * *right : *left / *right;
    }
    return left;
}

std::optional<double> OrvoArithmeticEvaluator::factor()
{
    if (peek() != '(')
        return number();
    // Each open parenthesis adds a round of recursion, so this bounds the stack: 64 nested levels
    // pass, the 65th gives no value.
    if (++m_depth > MaxDepth)
        return std::nullopt;
    ++m_pos;
    const std::optional<double> inner = sum();
    if (!inner || peek() != ')')
        return std::nullopt;
    ++m_pos;
    --m_depth;
    return inner;
}

std::optional<double> OrvoArithmeticEvaluator::number()
{
    const qsizetype start = m_pos;
    bool point = false;
    while ((peek() >= '0' && peek() <= '9') || (peek() == '.' && !point)) {
        point = point || peek() == '.';
        ++m_pos;
    }
    const qsizetype length = m_pos - start;
    // There is no unary sign: "-3=" finds no digit here, has length 0 and gives no value.
    if (length == 0 || length > MaxNumberLength || (length == 1 && point))
        return std::nullopt;
    // QByteArray::toDouble reads the C locale's point whatever the user's locale.
    return m_text.mid(start, length).toDouble();
}
