// Station parameters to and from the encoder, and the read of every value at once.
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/ProgressUnit.h"
#include "device/domain/Commands.h"
#include "station/domain/AfCodes.h"

namespace {

constexpr int kStationQueries = 15;

}  // namespace

void TVexaRDSMainForm::WriteAdvValues() {
    RunTransfer("Writing advanced values to RDS.", Tr("Escribiendo valores..."), kStationQueries,
                "Writing finished.", [this](TProgressForm& progress) {
                    const TRDSAdvOptions& o = FAdvOptions;
                    std::vector<std::string> commands = {PiCommand(o.PI),   DiCommand(o.DI),
                                                         PtyCommand(o.PTY), MsCommand(o.MS),
                                                         TpCommand(o.TP),   TaCommand(o.TA)};
                    for (int n = 1; n <= kAfCount; ++n) {
                        commands.push_back(AfCommand(n, MHzToAFCode(o.AF[n - 1])));
                    }
                    int step = 0;
                    for (const std::string& command : commands) {
                        SendCommand(command);
                        WaitMs(kPauseAfterSettingMs);
                        progress.SetProgress(++step);
                    }
                    SendCommand(SaveCommand());
                    WaitMs(kPauseAfterSaveMs);
                });
}

namespace {

// The fifteen station queries in their order, each with the rule that reads its value.

struct StationQuery {
    const char* name;
    void (*store)(const std::string& value, TRDSAdvOptions& options, int index);
    int index;
};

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

constexpr StationQuery kStationQueryTable[kStationQueries] = {
    {"PI", StorePi, 0},  {"DI", StoreDi, 0},  {"PTY", StorePty, 0}, {"MS", StoreMs, 0},
    {"TP", StoreTp, 0},  {"TA", StoreTa, 0},  {"AF1", StoreAf, 0},  {"AF2", StoreAf, 1},
    {"AF3", StoreAf, 2}, {"AF4", StoreAf, 3}, {"AF5", StoreAf, 4},  {"AF6", StoreAf, 5},
    {"AF7", StoreAf, 6}, {"AF8", StoreAf, 7}, {"AF9", StoreAf, 8}};

}  // namespace

void TVexaRDSMainForm::ReadAdvValues(TRDSAdvOptions& options) {
    RunTransfer("Reading advanced values from RDS.", Tr("Leyendo valores..."),
                kStationQueries - 1, "Reading finished.", [&](TProgressForm& progress) {
                    int done = 0;
                    for (const StationQuery& q : kStationQueryTable) {
                        const std::string reply = QueryCommand(Query(q.name));
                        q.store(ExtractValue(Echo(q.name), reply), options, q.index);
                        WaitMs(kPauseAfterQueryMs);
                        if (++done < kStationQueries) {
                            progress.SetProgress(done);
                        }
                    }
                });
}

void TVexaRDSMainForm::ReadAllValues(TRDSTxtOptions& text, TRDSAdvOptions& options) {
    constexpr int kAllQueries = 3 + kStationQueries;
    RunTransfer("Reading all values from RDS.", Tr("Leyendo valores..."), kAllQueries - 1,
                "Reading finished.", [&](TProgressForm& progress) {
                    int done = 0;
                    auto query = [&](const char* name) {
                        const std::string reply = QueryCommand(Query(name));
                        std::string value = ExtractValue(Echo(name), reply);
                        return value;
                    };
                    auto pause = [&] {
                        WaitMs(kPauseAfterQueryMs);
                        if (++done < kAllQueries) {
                            progress.SetProgress(done);
                        }
                    };
                    text.PSText = query("PS");
                    pause();
                    text.RTText = query("TEXT");
                    pause();
                    text.DRTS = ReadDrts(query("DRTS"));
                    pause();
                    for (const StationQuery& q : kStationQueryTable) {
                        q.store(query(q.name), options, q.index);
                        pause();
                    }
                });
}
