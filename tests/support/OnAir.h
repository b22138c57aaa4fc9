#pragma once

#include "rdstext/domain/TxtOptions.h"
#include "tests/support/Harness.h"

// The window connected to a device that answers, past its first synchronisation, in
// dynamic text mode; returns the text settings for the caller to finish.
inline TRDSTxtOptions& AnsweringInDynamicMode(FormHarness& h) {
    h.port->Open();
    h.access->DevicePresent() = true;
    h.access->SyncPending() = false;
    h.access->LastPollTime() = h.clock->Now();
    TRDSTxtOptions& o = h.access->TxtOptions();
    o.TextMode = kDynamicTextMode;
    return o;
}
