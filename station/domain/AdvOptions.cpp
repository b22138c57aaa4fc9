/*
 * Resets a TRDSAdvOptions to its member defaults, and accepts PI field text only when it is one to
 * four hexadecimal digits, in either case.
 */
#include "station/domain/AdvOptions.h"

#include <algorithm>

void InitAdvOptions(TRDSAdvOptions& options) {
    options = TRDSAdvOptions{};
}

bool IsPiFieldText(std::string_view text) {
    const auto hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    return !text.empty() && text.size() <= 4 && std::all_of(text.begin(), text.end(), hex);
}
