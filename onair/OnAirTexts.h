#pragma once

#include <QString>
#include <string>

#include "onair/AirReceiver.h"
#include "onair/domain/Alarms.h"
#include "onair/domain/Comparison.h"

// The on-air monitor's words: Spanish (through Tr) for the operator, English for the log.

// "PI", "PS", ... "AF".
[[nodiscard]] QString FieldName(onair::AirField field);
// A value in the program's terms as the panel shows it: PTY with its caption, TP and TA
// as "Sí"/"No", MS and DI as the station tab's captions; "—" for none.
[[nodiscard]] QString FieldValueText(onair::AirField field,
                                     const std::optional<std::string>& value);
// "en el aire", "pendiente", "distinto", or "—".
[[nodiscard]] QString FieldStateText(onair::FieldState state);
// What the receiver hears: "RDS recibido", "sin RDS", "sin señal".
[[nodiscard]] QString AirStateText(onair::AirState state);

// An alarm as the tray balloon and the status line tell it.
[[nodiscard]] QString AlarmText(const onair::AlarmEvent& event);
// The same for the debug log.
[[nodiscard]] std::string AlarmLogLine(const onair::AlarmEvent& event);

// Text of the RDS character set for the screen (its printable range is ASCII's).
[[nodiscard]] QString RdsText(const std::string& bytes);
