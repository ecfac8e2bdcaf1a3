#pragma once

#include <string>

namespace quill {

/// A count of coins, diamonds or anything else the player reads, with its thousands
/// separated by commas ("5,000", "-1,250", "0"), as every screen writes one.
///
///     label->setString(quill::groupedNumber(db->getUserCoins()));
std::string groupedNumber(long long value);

}  // namespace quill
