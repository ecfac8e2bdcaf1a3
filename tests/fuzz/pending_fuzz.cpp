// libFuzzer target for the pending-unit decoder: the text a progress unit leaves in the settings
// store between its two commits, as a damaged store might hand it back. Decoding never fails;
// what it reads encodes and decodes again to the same unit and writes; the numbers it passes
// are finite and fit the fields they fill.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/PendingUnit.h"
#include "data/RecordString.h"

namespace pending = quill::pending;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const pending::Decoded d = pending::decode(text);
    check(d.unit >= 0);

    const pending::Decoded again = pending::decode(pending::encode(d.unit, d.writes));
    check(again.unit == d.unit);
    check(again.writes == d.writes);
    check(again.ignored.empty());

    for (const auto& [name, value] : d.writes) {
        check(name.find(';') == std::string::npos && name.find('=') == std::string::npos);
        for (std::size_t count : {1u, 2u, 7u, 9u})
            if (const auto n = pending::numbers(value, count)) {
                check(n->size() == count);
                for (double v : *n) {
                    check(std::isfinite(v) && std::fabs(v) <= 1e15);
                    quill::records::truncateToInt(v);
                }
            }
        if (const auto bytes = pending::fromHex(name)) check(pending::toHex(*bytes) == name);
        check(pending::fromHex(pending::toHex(name)) ==
              (name.empty() ? std::nullopt : std::optional(name)));
    }
    return 0;
}
