#pragma once

#include "support/clock.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Ends every line that tells how many complaints were held back. Such a line is itself paced.
inline constexpr std::string_view kSkippedSinceLastReport = " skipped since the last report";

/// Paces a complaint that may come for every record, such as one of a stream whose clock is wrong:
/// it is let through when it begins, and then at most once an interval, so that the log stays
/// readable and small.
class t_reportPace {
public:
    explicit t_reportPace(t_clock::t_duration interval) : _interval(interval) {}

    /// Counts one more record. When the complaint is to be made now, gives how many records it
    /// covers: this one and those held back since the last.
    std::optional<int> count();
    /// To be asked now and then, also when no record comes: once the interval has passed since the
    /// last complaint, gives how many records were held back since, if any, and makes that the
    /// complaint.
    std::optional<int> due();
    /// At the end: how many records were held back, if any.
    std::optional<int> rest();

private:
    const t_clock::t_duration _interval;
    t_deadline _nextReport{t_clock::t_duration::zero()};
    int _heldBack = 0;
};

/// The words of one paced complaint, made at most once a minute: the text of the record that is
/// let through, and the summary of those held back, each with their count, as in "STA: old
/// observation G05, 12 records skipped since the last report".
class t_pacedReport {
public:
    /// `summary` names the complaint without a record, `unit` what is counted, in the singular.
    t_pacedReport(std::string summary, std::string unit);

    /// For one more record: the line to report now, if any. `text()` gives the record's own
    /// complaint, and is called only then.
    template <typename Text>
    std::optional<std::string> count(const Text& text) {
        const std::optional<int> records = _pace.count();
        if (!records) {
            return std::nullopt;
        }
        // A count of one is this record alone, which its text tells.
        return *records > 1 ? withCount(text(), *records) : std::string(text());
    }
    /// The summary of those held back, once it is due.
    std::optional<std::string> due();
    /// The summary of those still held back, at the end.
    std::optional<std::string> rest();

private:
    std::string withCount(std::string_view text, int records) const;

    const std::string _summary;
    const std::string _unit;
    t_reportPace _pace;
};

/// A paced complaint of each of many streams, for a place that hears the records of all of them.
/// A stream's report is made with its first complaint.
template <typename Key>
class t_pacedReports {
public:
    /// A stream's summary is its key followed by `summary`; `unit` as for t_pacedReport.
    t_pacedReports(std::string summary, std::string unit)
        : _summary(std::move(summary)), _unit(std::move(unit)) {}

    /// For one record of a stream: the line to report now, if any. `text()` gives the record's own
    /// complaint where `complains`; a record without one lets what was held back be told when due.
    template <typename Text>
    std::optional<std::string> report(const Key& key, bool complains, const Text& text) {
        auto known = _reports.find(key);
        if (known == _reports.end()) {
            if (!complains) {
                return std::nullopt;
            }
            known = _reports.try_emplace(key, key.toStdString() + _summary, _unit).first;
        }
        return complains ? known->second.count(text) : known->second.due();
    }
    /// At the end: the summaries of all that is still held back.
    std::vector<std::string> rest() {
        std::vector<std::string> lines;
        for (auto& [key, report] : _reports) {
            if (std::optional<std::string> line = report.rest()) {
                lines.push_back(std::move(*line));
            }
        }
        return lines;
    }

private:
    const std::string _summary;
    const std::string _unit;
    std::map<Key, t_pacedReport> _reports;
};
