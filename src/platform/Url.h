#pragma once

#include <string>
#include <string_view>

namespace ink {

// Percent-encodes every byte but the unreserved ones (letters, digits, "-_.~") and those
// in alsoPlain, so outside text can never add a field, a path part or a query to an address.
std::string PercentEncode(std::string_view s, std::string_view alsoPlain = {});

}  // namespace ink
