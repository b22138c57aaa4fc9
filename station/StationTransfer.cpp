// Station parameters to and from the encoder, and the read of every value at once.
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/ProgressUnit.h"
#include "device/domain/Commands.h"
#include "station/domain/AfCodes.h"

namespace {

// Six single fields (PI, DI, PTY, MS, TP, TA) and the nine AFs make fifteen: the write's progress
// counts to fifteen, each read's to one less.
constexpr int kStationQueries = 15;
// Indexed 0 to 8 for AF1 to AF9; the write passes these names to MaySend as it does "PI" or "TA".
constexpr const char* kAfQueryNames[kAfCount] = {"AF1", "AF2", "AF3", "AF4", "AF5",
                                                 "AF6", "AF7", "AF8", "AF9"};

}  // namespace

void TVexaRDSMainForm::WriteAdvValues() {
    // Every field gets a command built from FAdvOptions. Whether it changed is judged against
    // FShownAdv, the values the tab last showed, and MaySend decides from the name and that flag
    // whether it goes out. The save command follows the last field.
    RunTransfer(
        "Writing advanced values to RDS.", Tr("Escribiendo valores..."), kStationQueries,
        "Writing finished.", [this](TProgressForm& progress) {
            const TRDSAdvOptions& o = FAdvOptions;
            const TRDSAdvOptions& shown = FShownAdv;
            struct Setting {
                const char* name;
                bool changed;
                std::string command;
            };
            // The vector's order, PI to TA and then AF1 to AF9, is the order in which the commands
            // reach the device.
            std::vector<Setting> settings = {{"PI", o.PI != shown.PI, PiCommand(o.PI)},
                                             {"DI", o.DI != shown.DI, DiCommand(o.DI)},
                                             {"PTY", o.PTY != shown.PTY, PtyCommand(o.PTY)},
                                             {"MS", o.MS != shown.MS, MsCommand(o.MS)},
                                             {"TP", o.TP != shown.TP, TpCommand(o.TP)},
                                             {"TA", o.TA != shown.TA, TaCommand(o.TA)}};
            for (int n = 1; n <= kAfCount; ++n) {
                // AFs are compared as codes rather than as doubles, so two frequencies that round
                // to the same 0.1 MHz step count as unchanged; 100.0 MHz gives lround(1000) - 875
                // = 125 on either side.
                const int32_t code = MHzToAFCode(o.AF[n - 1]);
                settings.push_back({kAfQueryNames[n - 1], code != MHzToAFCode(shown.AF[n - 1]),
                                    AfCommand(n, code)});
            }
            int step = 0;
            for (const Setting& s : settings) {
                // A field the device could not report and the operator left as it
                // was shown is not sent: its shown value is only a stand-in.
                if (MaySend(s.name, s.changed)) {
                    SendCommand(s.command);
                    WaitMs(kPauseAfterSettingMs);
                }
                // The bar moves for every setting, sent or not, so it ends at 15, the maximum
                // given to RunTransfer.
                progress.SetProgress(++step);
            }
            // Sent once, after all fields, even when MaySend let none of them through.
            SendCommand(SaveCommand());
            WaitMs(kPauseAfterSaveMs);
        });
}

namespace {

// The fifteen station queries in their order, each with the rule that reads its value.

struct StationQuery {
    const char* name;
    // Each rule writes one field of the record it is given; only StoreAf uses the index, as the
    // slot of AF[] to fill.
    void (*store)(const std::string& value, TRDSAdvOptions& options, int index);
    int index;
};

// Each rule hands its reader the reply text together with the field's current value.
void StorePi(const std::string& v, TRDSAdvOptions& o, int) {
    o.PI = ReadPi(v, o.PI);
}
void StoreDi(const std::string& v, TRDSAdvOptions& o, int) {
    o.DI = ReadIntOr(v, o.DI);
}
void StorePty(const std::string& v, TRDSAdvOptions& o, int) {
    o.PTY = ReadIntOr(v, o.PTY);
}
void StoreMs(const std::string& v, TRDSAdvOptions& o, int) {
    o.MS = ReadIntOr(v, o.MS);
}
void StoreTp(const std::string& v, TRDSAdvOptions& o, int) {
    o.TP = ReadFlag(v, o.TP);
}
void StoreTa(const std::string& v, TRDSAdvOptions& o, int) {
    o.TA = ReadFlag(v, o.TA);
}
void StoreAf(const std::string& v, TRDSAdvOptions& o, int n) {
    o.AF[n] = ReadAf(v, o.AF[n]);
}

// The order here is the order of the queries; AFn sits at index n - 1.
constexpr StationQuery kStationQueryTable[kStationQueries] = {
    {"PI", StorePi, 0},  {"DI", StoreDi, 0},  {"PTY", StorePty, 0}, {"MS", StoreMs, 0},
    {"TP", StoreTp, 0},  {"TA", StoreTa, 0},  {"AF1", StoreAf, 0},  {"AF2", StoreAf, 1},
    {"AF3", StoreAf, 2}, {"AF4", StoreAf, 3}, {"AF5", StoreAf, 4},  {"AF6", StoreAf, 5},
    {"AF7", StoreAf, 6}, {"AF8", StoreAf, 7}, {"AF9", StoreAf, 8}};

}  // namespace

void TVexaRDSMainForm::ReadAdvValues(TRDSAdvOptions& options) {
    // The maximum is 14: the bar is set after queries 1 to 14 only, since the fifteenth makes done
    // 15, which is not below kStationQueries.
    RunTransfer("Reading advanced values from RDS.", Tr("Leyendo valores..."), kStationQueries - 1,
                "Reading finished.", [&](TProgressForm& progress) {
                    int done = 0;
                    for (const StationQuery& q : kStationQueryTable) {
                        // A field whose read failed keeps what it had.
                        if (const auto value = QueryValue(q.name)) {
                            // Writes straight into the caller's record, so fields from earlier
                            // queries stay even when a later query fails.
                            q.store(*value, options, q.index);
                        }
                        WaitMs(kPauseAfterQueryMs);
                        if (++done < kStationQueries) {
                            progress.SetProgress(done);
                        }
                    }
                });
    // Runs after the transfer has ended, once every query has had its turn.
    TellUnreadFields();
}

void TVexaRDSMainForm::ReadAllValues(TRDSTxtOptions& text, TRDSAdvOptions& options) {
    // PS, TEXT and DRTS come first, then the fifteen station queries: 18 in all, so the maximum is
    // 17.
    constexpr int kAllQueries = 3 + kStationQueries;
    RunTransfer("Reading all values from RDS.", Tr("Leyendo valores..."), kAllQueries - 1,
                "Reading finished.", [&](TProgressForm& progress) {
                    int done = 0;

                    // Shared by all eighteen steps: the pause after each query, then the bar,
                    // which moves for steps 1 to 17 only.
                    auto pause = [&] {
                        WaitMs(kPauseAfterQueryMs);
                        if (++done < kAllQueries) {
                            progress.SetProgress(done);
                        }
                    };
                    // A field whose read failed keeps what it had.
                    if (auto ps = QueryValue("PS")) {
                        text.PSText = *ps;
                    }
                    pause();
                    if (auto rt = QueryValue("TEXT")) {
                        text.RTText = *rt;
                    }
                    pause();
                    if (auto drts = QueryValue("DRTS")) {
                        // The DRTS reply goes through ReadDrts; PS and TEXT are stored as
                        // received.
                        text.DRTS = ReadDrts(*drts);
                    }
                    pause();
                    for (const StationQuery& q : kStationQueryTable) {
                        if (const auto value = QueryValue(q.name)) {
                            q.store(*value, options, q.index);
                        }
                        pause();
                    }
                });
    TellUnreadFields();
}
