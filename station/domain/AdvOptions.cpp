#include "station/domain/AdvOptions.h"

#include <algorithm>
#include <cctype>

void InitAdvOptions(TRDSAdvOptions& options) {
    options = TRDSAdvOptions{};
}

bool IsPiFieldText(std::string_view text) {
    return !text.empty() && text.size() <= 4 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}
