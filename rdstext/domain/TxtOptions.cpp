/*
 * Resets every text tab option to the defaults declared in TRDSTxtOptions.
 */
#include "rdstext/domain/TxtOptions.h"

void InitTxtOptions(TRDSTxtOptions& options) {
    options = TRDSTxtOptions{};
}
