#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The encoder's command language: the one place where every command is built and
// every reply is read. Commands are Windows-1252 bytes ending in one carriage return;
// the transport adds nothing.

constexpr char kCommandEnd = '\r';

// Pauses the senders keep after each command so that the encoder can take it.
constexpr int kPauseAfterSettingMs = 300;
constexpr int kPauseAfterSaveMs = 1000;
constexpr int kPauseAfterQueryMs = 50;

// Setting commands. The text commands reduce their text to the device alphabet and
// cut or pad it to the field width, so they never carry a carriage return; passing
// text that is already normalised is fine (normalising again changes nothing).
[[nodiscard]] std::string PsCommand(std::string_view text);    // "PS=" + 8 chars
[[nodiscard]] std::string TextCommand(std::string_view text);  // "TEXT=" + 64 chars
// Whether the value a device reported for "TEXT?" is the text TextCommand(sent) set.
[[nodiscard]] bool DeviceHoldsText(std::string_view reported, std::string_view sent);
[[nodiscard]] std::string DrtsCommand(int32_t drts);  // "DRTS=2"
[[nodiscard]] std::string PiCommand(int32_t pi);      // "PI=00A1"
[[nodiscard]] std::string DiCommand(int32_t di);
[[nodiscard]] std::string PtyCommand(int32_t pty);
[[nodiscard]] std::string MsCommand(int32_t ms);
[[nodiscard]] std::string TpCommand(bool tp);  // "TP=1" / "TP=0"
[[nodiscard]] std::string TaCommand(bool ta);
// n is 1..9. A code outside 0..204 means "not used" to the encoder and is sent as 000.
[[nodiscard]] std::string AfCommand(int n, int32_t code);  // "AF3=000"
[[nodiscard]] std::string SaveCommand();

// Queries: Query("PI") is "PI?\r", and its reply begins with Echo("PI"), "PI?".
// Named apart from the window's QueryCommand, which sends and waits.
[[nodiscard]] std::string Query(std::string_view name);
[[nodiscard]] std::string Echo(std::string_view name);

// PI as the encoder and the station tab show it: upper-case hexadecimal, at least four
// digits (26 gives "001A", 65536 gives "10000"). A negative value is shown as its
// 32-bit pattern, so the wire never sees a sign.
[[nodiscard]] std::string PiHex(int32_t pi);

// The integer in a reply value: the whole value must be an optional sign followed by
// decimal digits, or by hexadecimal digits after "$", "x", "X", "0x" or "0X"
// ("-$1A" is -26), and lie within the 32-bit signed range. Hexadecimal is read as a
// magnitude like decimal, so "$FFFFFFFF" is out of range rather than -1. Anything else
// (empty, blanks, trailing characters, overflow) gives no value.
[[nodiscard]] std::optional<int32_t> ReadInteger(std::string_view value);

// Reply values into record fields; `previous` is the field's value before the query.
// "DRTS?": 0 when unreadable; the encoder counts one higher than the record above 0.
[[nodiscard]] int32_t ReadDrts(std::string_view value);
// "PI?": the value is hexadecimal without a prefix.
[[nodiscard]] int32_t ReadPi(std::string_view value, int32_t previous);
// "DI?", "PTY?", "MS?": stored as received, also outside the lists.
[[nodiscard]] int32_t ReadIntOr(std::string_view value, int32_t previous);
// "TP?", "TA?": set exactly when the number is 1.
[[nodiscard]] bool ReadFlag(std::string_view value, bool previous);
// "AF1?".."AF9?": the AF code in MHz; an unreadable value keeps previousMHz.
[[nodiscard]] double ReadAf(std::string_view value, double previousMHz);

// How far a query's reply has come. The encoder answers a query with the echo, a line
// break, the value and a line break (or the value on the echo's line).
//   Complete: the reply begins with the echo (line breaks before and inside it do not
//             count) and holds a value line after it, ended by a line break.
//   Partial:  so far a beginning of the echo, or the echo without a whole value line:
//             more may come (a reply that pauses inside).
//   Refused:  something other than the echo comes first (the rest of an earlier, late
//             reply, noise): no value can be taken from it.
enum class ReplyState : std::uint8_t { Complete, Partial, Refused };
[[nodiscard]] ReplyState QueryReplyState(std::string_view echo, std::string_view reply);

// The value in a complete reply: its value line, trimmed of blanks and control
// characters at both ends; anything after that line is not part of it. nullopt when the reply is not complete:
// the read failed, and the field it was for must keep what it had.
[[nodiscard]] std::optional<std::string> ReadReplyValue(std::string_view echo,
                                                        std::string_view reply);
// The same with a failed read as an empty value.
[[nodiscard]] std::string ExtractReplyValue(std::string_view echo, std::string_view reply);

// The log line for an extracted value: Value "RADIO 1" from command "PS?".
[[nodiscard]] std::string ValueLogLine(std::string_view value, std::string_view echo);

// Traffic as the log shows it: each line feed as the two characters \n, each carriage
// return as \r.
[[nodiscard]] std::string ShowLineBreaks(std::string_view text);
