#include "data/NumberText.h"

namespace quill {

std::string groupedNumber(long long value) {
    // Counted as unsigned, so the least long long has its digits too.
    const bool negative = value < 0;
    unsigned long long left = negative ? 0ULL - static_cast<unsigned long long>(value)
                                       : static_cast<unsigned long long>(value);
    std::string reversed;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) reversed += ',';
        reversed += static_cast<char>('0' + left % 10);
        left /= 10;
        ++digits;
    } while (left > 0);
    if (negative) reversed += '-';
    return {reversed.rbegin(), reversed.rend()};
}

}  // namespace quill
