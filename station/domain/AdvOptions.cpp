#include "station/domain/AdvOptions.h"

void InitAdvOptions(TRDSAdvOptions& options) {
    options = TRDSAdvOptions{};
}
