// Fixed-field input of a real number (Fw.d), blanks ignored, implied decimals without a point.
#include "base/fixed_field.h"

#include <cstdlib>
#include <string>

namespace zan {

bool read_fixed_real(std::string_view record, int first, int width, int decimals, float& value) {
    // The non-blank characters of the field, blanks and tabs dropped.
    char text[96];
    int n = 0;
    for (int c = first; c < first + width; ++c) {
        if (c < 1 || c > static_cast<int>(record.size())) continue;
        const char ch = record[static_cast<size_t>(c - 1)];
        if (ch == ' ' || ch == '\t' || ch == '\r') continue;
        if (n >= 80) return false;
        text[n++] = ch;
    }
    if (n == 0) {
        value = 0.0f;
        return true;
    }
    // Mantissa: sign, digits, optional point, digits.
    std::string num;
    int k = 0;
    if (text[k] == '+' || text[k] == '-') num += text[k++];
    int digits = 0;
    bool point = false;
    for (; k < n; ++k) {
        const char ch = text[k];
        if (ch >= '0' && ch <= '9') {
            num += ch;
            ++digits;
        } else if (ch == '.' && !point) {
            num += ch;
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    // Exponent: E or D with an optional sign, or a bare sign, then digits.
    long exp10 = 0;
    if (k < n) {
        if (text[k] == 'E' || text[k] == 'e' || text[k] == 'D' || text[k] == 'd')
            ++k;
        else if (text[k] != '+' && text[k] != '-')
            return false;
        bool neg = false;
        if (k < n && (text[k] == '+' || text[k] == '-')) neg = text[k++] == '-';
        if (k >= n) return false;
        for (; k < n; ++k) {
            if (text[k] < '0' || text[k] > '9') return false;
            if (exp10 < 100000) exp10 = exp10 * 10 + (text[k] - '0');
        }
        if (neg) exp10 = -exp10;
    }
    if (!point) exp10 -= decimals;
    num += 'e';
    num += std::to_string(exp10);
    const float v = std::strtof(num.c_str(), nullptr);
    value = v;
    return true;
}

}  // namespace zan
