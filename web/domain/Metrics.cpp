/*
 * Renders a MetricsSnapshot in Prometheus text form. Each metric gets a HELP and a TYPE line
 * followed by its sample lines, all appended to one string by the local Page helper. FormatMetrics
 * calls Page in a fixed order, so the output order is fixed. The seconds-since-reply gauge appears
 * only once the snapshot holds a value, and the now-playing counter has one head with one sample
 * per source.
 */
#include "web/domain/Metrics.h"

#include <cstdio>

namespace {

// The label value escaped as the text format asks (backslash, quote, line feed).
std::string LabelValue(const std::string& value) {
    // Quote and backslash get a backslash before them, and a line feed becomes the two characters
    // \n: a"b gives a\"b.
    std::string escaped;
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

class Page {
public:
    // Gauge and Counter cover the single unlabelled sample. A labelled metric needs Head once,
    // then one Sample per label set.
    void Gauge(const char* name, const char* help, double value) {
        Head(name, help, "gauge");
        Sample(name, "", value);
    }
    void Counter(const char* name, const char* help, uint64_t value) {
        Head(name, help, "counter");
        Sample(name, "", static_cast<double>(value));
    }
    void Head(const char* name, const char* help, const char* type) {
        text_ += std::string("# HELP ") + name + ' ' + help + '\n';
        text_ += std::string("# TYPE ") + name + ' ' + type + '\n';
    }
    void Sample(const char* name, const std::string& labels, double value) {
        char number[32];
        // Up to 15 significant digits with no trailing zeros, so 42 prints as "42" and 0.5 as
        // "0.5".
        std::snprintf(number, sizeof number, "%.15g", value);
        text_ += name;
        if (!labels.empty()) {
            // Labels arrive already formatted; the caller must escape values, as with the version
            // via LabelValue.
            text_ += '{' + labels + '}';
        }
        text_ += ' ';
        text_ += number;
        text_ += '\n';
    }
    // Callable only on an rvalue (std::move(page)), so the text is moved out, not copied.
    [[nodiscard]] std::string Text() && { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace

std::string FormatMetrics(const MetricsSnapshot& s) {
    Page page;
    // A constant 1 that carries the version as its label.
    page.Head("vexa_build_info", "Version of the running program.", "gauge");
    page.Sample("vexa_build_info", "version=\"" + LabelValue(s.version) + '"', 1);
    page.Gauge("vexa_link_up", "1 while the port to the encoder is open.", s.linkUp ? 1 : 0);
    page.Gauge("vexa_link_waiting", "1 while a lost port is waited for.", s.linkWaiting ? 1 : 0);
    page.Gauge("vexa_device_present", "1 while the encoder answered its last poll.",
               s.devicePresent ? 1 : 0);
    page.Gauge("vexa_dynamic_mode", "1 while the program scrolls the text itself.",
               s.dynamicMode ? 1 : 0);
    // Left out until the first answer rather than shown as 0.
    if (s.secondsSinceReply) {
        page.Gauge("vexa_seconds_since_last_reply",
                   "Seconds since the encoder last answered a poll.", *s.secondsSinceReply);
    }
    const RunCounters& c = s.counters;
    page.Counter("vexa_blocks_sent_total", "PS blocks of the dynamic text sent.", c.blocksSent);
    page.Counter("vexa_blocks_late_total",
                 "PS blocks sent later than their due time plus one tick.", c.blocksLate);
    page.Counter("vexa_reconnects_total", "Lost ports that came back.", c.reconnects);
    page.Head("vexa_now_playing_lines_total", "Now-playing lines taken, by source.", "counter");
    page.Sample("vexa_now_playing_lines_total", "source=\"command\"",
                static_cast<double>(c.nowPlayingCommand));
    page.Sample("vexa_now_playing_lines_total", "source=\"network\"",
                static_cast<double>(c.nowPlayingNetwork));
    page.Sample("vexa_now_playing_lines_total", "source=\"web\"",
                static_cast<double>(c.nowPlayingWeb));
    page.Counter("vexa_now_playing_refused_total", "Now-playing lines refused (static mode).",
                 c.nowPlayingRefused);
    page.Counter("vexa_settings_save_failures_total", "Saves of the settings file that failed.",
                 c.saveFailures);
    page.Counter("vexa_web_logins_failed_total", "Wrong logins on the web page and API.",
                 s.webLoginsFailed);
    return std::move(page).Text();
}
