#pragma once

#include <QByteArray>

#include <optional>

// Evaluates the brace expressions of the job G-code: decimal numbers (digits
// with at most one point, at most 19 characters), + - * / and parentheses,
// up to a closing "=". Anything else (an exponent, unbalanced parentheses,
// division by zero, a longer number, text after "=" is missing) gives no value.
class OrvoArithmeticEvaluator
{
public:
    static std::optional<double> evaluateArithmetic(const QByteArray& text);

private:
    explicit OrvoArithmeticEvaluator(const QByteArray& text) : m_text(text) {}

    std::optional<double> sum();
    std::optional<double> product();
    std::optional<double> factor();
    std::optional<double> number();
    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    const QByteArray& m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};
