/*
 * Scans one token at a time from the reader's position. pos moves past the token and its separator
 * before the token is checked, so a bad token is still consumed and the next call goes on from
 * there.
 */
#include "kit/number_reader.h"

namespace {

bool isBlank(std::uint8_t c) { return c == ' ' || c == '\t'; }
bool isLineEnd(std::uint8_t c) { return c == '\r' || c == '\n'; }

}  // namespace

NumberRead readNumber(NumberReader& reader, std::int32_t& value) {
    auto& t = reader.text;
    auto& p = reader.pos;
    while (p < t.size() && (isBlank(t[p]) || isLineEnd(t[p]))) ++p;
    if (p >= t.size()) return NumberRead::End;
    std::size_t start = p;
    while (p < t.size() && !isBlank(t[p]) && !isLineEnd(t[p]) && t[p] != ',') ++p;
    std::size_t end = p;
    while (p < t.size() && isBlank(t[p])) ++p;
    if (p < t.size()) {
        // Only one separator is consumed, so two commas in a row leave an empty token, which reads
        // as Bad.
        if (t[p] == ',' || t[p] == '\n') {
            ++p;
        } else if (t[p] == '\r') {
            ++p;
            if (p < t.size() && t[p] == '\n') ++p;
        }
    }
    std::size_t i = start;
    bool negative = false;
    if (i < end && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == end) return NumberRead::Bad;
    std::int64_t v = 0;
    for (; i < end; ++i) {
        if (t[i] < '0' || t[i] > '9') return NumberRead::Bad;
        v = v * 10 + (t[i] - '0');
        // The limit 2147483648 lets -2147483648 through; a positive value that large is rejected
        // once the sign has been applied.
        if (v > 2147483648LL) return NumberRead::Bad;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return NumberRead::Bad;
    value = static_cast<std::int32_t>(v);
    return NumberRead::Ok;
}
