// The standings ledger (money.dat), the results that wait beside it in
// pending files, and their commit with the top ten and the new season.
//
// Every file that other nodes also rewrite is replaced atomically while the
// directory's lock is held, and only around one read-modify-write: the
// ledger is read again under the lock and this caller's change applied to
// what is there now, so two nodes finishing at once both keep their results.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <unordered_map>

#include "bulletins/bulletins.h"
#include "display/display.h"
#include "door/door.h"
#include "gamedata/gamedata.h"
#include "league/league.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "core/text.h"

namespace {
constexpr const char* kSentinelDate = "11-03-1994";
// A result that could not be committed waits in a file of its own beside the
// ledger, named after the node and the process that wrote it.
constexpr const char* kPendingPrefix = "pending-node";
constexpr const char* kPendingSuffix = ".dat";
// A session's start waits less for the lock than a game's end: the fold can
// wait for the next session.
constexpr int kFoldWaitMs = 1000;

}  // namespace

bool isSentinel(const LedgerRecord& record) { return record.name == kSentinelName; }

namespace {
StandingsChanged standingsChanged = nullptr;
}  // namespace

void setStandingsChanged(StandingsChanged hook) { standingsChanged = hook; }

SeasonRecord readSeasonRecord() {
    SeasonRecord record;
    std::string bytes;
    if (!files::exists(kSeasonFileName) || files::readAll(kSeasonFileName, bytes) != 0)
        return record;
    const std::vector<std::string> values = parseDataValues(bytes);
    if (values.size() < 2) return record;
    record.bowls = std::max<long>(0, numberValue(values[0]));
    if (values[1].size() == 10) record.lastBowlDate = values[1];
    return record;
}

std::string seasonRecordText(const SeasonRecord& record) {
    return dataRecord({std::to_string(record.bowls), quotedValue(record.lastBowlDate)});
}

namespace {

// One value of a data file read exactly: a text in double quotes or a
// decimal 32-bit number.
struct ExactValue {
    bool text = false;
    std::string value;
    i32 number = 0;
    std::size_t at = 0;  // offset of its first byte
};

// The values of a data file, accepted only when writing them again gives
// back every value as it was: false, with the offset of the first byte that
// cannot be, otherwise. A DOS end-of-file byte may stand at the very end.
bool readExactValues(const std::string& bytes, std::vector<ExactValue>& values, std::size_t& badAt) {
    values.clear();
    std::size_t end = bytes.size();
    if (end > 0 && bytes[end - 1] == '\x1a') --end;
    auto blank = [&](std::size_t i) { return i < end && (bytes[i] == ' ' || bytes[i] == '\t'); };
    auto lineEnd = [&](std::size_t i) { return i < end && (bytes[i] == '\r' || bytes[i] == '\n'); };
    std::size_t i = 0;
    bool afterComma = false;
    for (;;) {
        while (blank(i) || (!afterComma && lineEnd(i))) ++i;
        if (i >= end) {
            if (afterComma) {
                badAt = i;
                return false;
            }
            return true;
        }
        ExactValue v;
        v.at = i;
        if (bytes[i] == '"') {
            const std::size_t close = bytes.find('"', i + 1);
            if (close == std::string::npos || close >= end) {
                badAt = i;
                return false;
            }
            v.text = true;
            v.value = bytes.substr(i + 1, close - i - 1);
            if (v.value.find('\x1a') != std::string::npos) {
                badAt = i + 1 + v.value.find('\x1a');
                return false;
            }
            i = close + 1;
        } else {
            std::size_t j = i;
            if (bytes[j] == '-' || bytes[j] == '+') ++j;
            const std::size_t digits = j;
            long long number = 0;
            while (j < end && bytes[j] >= '0' && bytes[j] <= '9' && number <= INT32_MAX) {
                number = number * 10 + (bytes[j] - '0');
                ++j;
            }
            if (bytes[i] == '-') number = -number;
            if (j == digits || number > INT32_MAX || number < INT32_MIN) {
                badAt = j == digits ? i : j;
                return false;
            }
            v.number = static_cast<i32>(number);
            i = j;
        }
        values.push_back(std::move(v));
        while (blank(i)) ++i;
        afterComma = i < end && bytes[i] == ',';
        if (afterComma) {
            ++i;
        } else if (i < end && !lineEnd(i)) {
            badAt = i;
            return false;
        }
    }
}

// Whether the values follow the pattern ('t' a text, 'n' a number) record
// after record, at least one record; otherwise `badAt` is the first value out
// of its place, or the end of the bytes for a cut-off or empty file.
bool recordsOf(const std::vector<ExactValue>& values, const std::string& pattern, std::size_t end,
               std::size_t& badAt) {
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k].text != (pattern[k % pattern.size()] == 't')) {
            badAt = values[k].at;
            return false;
        }
    }
    if (values.empty() || values.size() % pattern.size() != 0) {
        badAt = end;
        return false;
    }
    return true;
}

}  // namespace

std::vector<LedgerRecord> readLedger() {
    const std::string bytes = readFileOrReport("money.dat");
    std::vector<LedgerRecord> records;
    std::size_t badAt = 0;
    const int code = ledgerReadCode(bytes, records, badAt);
    if (code == kBadLedger)
        doorLog("money.dat cannot be read exactly (byte " + std::to_string(badAt) +
                "): the ledger is left as it is");
    if (code != 0) reportError(code, 0);
    return records;
}

namespace {

std::string recordLine(const std::string& name, i32 money, const std::string& date) {
    return dataRecord({quotedValue(name), std::to_string(money), quotedValue(date)});
}

std::string ledgerText(const std::vector<LedgerRecord>& players) {
    std::string ledger;
    for (const LedgerRecord& record : players) ledger += recordLine(record.name, record.money, record.date);
    return ledger + recordLine(kSentinelName, 0, kSentinelDate);
}

std::string numberLine(long value) { return std::to_string(value) + kCrLf; }

// Deletes a file found whatever the case of its name; a missing one is fine.
void removeIfPresent(const std::string& name) {
    std::string path = files::resolve(name);
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) reportError(files::codeFromErrno(errno), 0);
}

// "mm-dd-yyyy" as yyyymmdd, so that dates compare in order (0 when unreadable).
long dateKey(const std::string& date) {
    if (date.size() != 10) return 0;
    for (std::size_t k : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (date[k] < '0' || date[k] > '9') return 0;
    return std::stol(date.substr(6, 4)) * 10000 + std::stol(date.substr(0, 2)) * 100 +
           std::stol(date.substr(3, 2));
}

}  // namespace

std::uint64_t wallClockNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(now.tv_nsec);
}

namespace {

std::string pendingText(const std::vector<PendingResult>& results) {
    std::string text;
    for (const PendingResult& r : results)
        text += dataRecord({quotedValue(r.kind), quotedValue(r.name), std::to_string(r.money),
                            quotedValue(r.date), quotedValue(std::to_string(r.endedNs))});
    return text;
}

bool validDate(const std::string& date) {
    const long key = dateKey(date);
    const long month = key / 100 % 100, day = key % 100;
    return key != 0 && date[2] == '-' && date[5] == '-' && month >= 1 && month <= 12 && day >= 1 &&
           day <= 31;
}

// A name as the game itself stores one: whole under the filter and the cap,
// and not blank.
bool validStoredName(const std::string& name) {
    return !name.empty() && storedName(name) == name &&
           name.find_first_not_of(' ') != std::string::npos;
}

// The results of a pending file, read as exactly as the ledger: the values
// as the game writes them, names that the filter and the cap leave whole, a
// real date, no money below 0 and a Bowl only with the goal reached. A file
// written before results carried the end of their game gives its own time of
// change (`fileNs`) instead.
bool parsePendingResults(const std::string& bytes, std::uint64_t fileNs,
                         std::vector<PendingResult>& results) {
    results.clear();
    std::vector<ExactValue> values;
    std::size_t badAt = 0;
    if (!readExactValues(bytes, values, badAt)) return false;
    std::size_t width = 5;
    if (!recordsOf(values, "ttntt", bytes.size(), badAt)) {
        width = 4;
        if (!recordsOf(values, "ttnt", bytes.size(), badAt)) return false;
    }
    for (std::size_t k = 0; k < values.size(); k += width) {
        PendingResult r{values[k].value, values[k + 1].value, values[k + 2].number,
                        values[k + 3].value, fileNs};
        if (r.kind != kGameResult && r.kind != kBowlResult) return false;
        if (!validStoredName(r.name) || r.money < 0 || !validDate(r.date)) return false;
        if (r.kind == kBowlResult && r.money < kBowlGoal) return false;
        if (width == 5) {
            const std::string& ended = values[k + 4].value;
            if (ended.empty() || ended.size() > 19 ||
                ended.find_first_not_of("0123456789") != std::string::npos)
                return false;
            r.endedNs = std::stoull(ended);
        }
        results.push_back(std::move(r));
    }
    return true;
}

bool isPendingName(const std::string& name) {
    const std::string upper = upperText(name), prefix = upperText(kPendingPrefix), suffix = upperText(kPendingSuffix);
    return upper.size() > prefix.size() + suffix.size() && upper.compare(0, prefix.size(), prefix) == 0 &&
           upper.compare(upper.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A pending file that cannot be read as the game writes one is renamed
// (".dat" becomes ".bad") so that it is neither applied nor met again.
void setPendingAside(const std::string& name, const std::string& why) {
    const std::string aside =
        name.substr(0, name.size() - std::string(kPendingSuffix).size()) + ".bad";
    if (::rename(name.c_str(), aside.c_str()) == 0) {
        doorLog("pending results in " + filterName(name) + " " + why + ": moved aside to " +
                filterName(aside) + ", nothing of it applied");
    } else {
        doorLog("pending results in " + filterName(name) + " " + why +
                " and cannot be moved aside (" + std::strerror(errno) + "): nothing of it applied");
    }
}

}  // namespace

std::vector<std::string> pendingResultFiles() {
    std::vector<std::string> names;
    DIR* d = opendir(".");
    if (!d) return names;
    while (const struct dirent* e = readdir(d))
        if (isPendingName(e->d_name)) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// This process's pending file (a new name: nothing that another node may be
// folding is ever rewritten).
std::string ownPendingFile() {
    return kPendingPrefix + std::to_string(session.nodeNumber) + "-" + std::to_string(getpid()) + kPendingSuffix;
}

// The ledger or a file committed with it could not be written (a full disk,
// usually): nothing of the commit shows, the pending files folded stay, and
// this game's result is kept in its own pending file (a few bytes, where the
// ledger needs room for every player) to be folded in by the next session.
[[noreturn]] void keepAfterFailedCommit(const std::vector<PendingResult>& mine,
                                        const std::string& pendingName, int failure) {
    const std::string why = "the ledger cannot be written (" + errorMessage(failure) + ")";
    if (mine.empty()) {
        doorLog(why + ": pending results stay for the next session");
    } else {
        const int kept = files::replaceAtomically(pendingName, pendingText(mine));
        if (kept == 0)
            doorLog(why + ": the result of this game is kept in " + pendingName +
                    " until the next session can fold it in");
        else
            doorLog(why + " and the result of this game cannot be kept pending either (" +
                    errorMessage(kept) + "): it is lost");
    }
    reportError(failure, 0);
}

}  // namespace

bool commitResults(const std::vector<PendingResult>& mine, const CommitExtras& extras) {
    std::vector<std::string> folded;
    std::vector<PendingResult> results;
    for (const std::string& name : pendingResultFiles()) {
        std::string bytes;
        std::vector<PendingResult> found;
        if (files::readAll(name, bytes) != 0) {
            setPendingAside(name, "cannot be read");
            continue;
        }
        struct stat st {};
        const std::uint64_t fileNs =
            ::stat(files::resolve(name).c_str(), &st) == 0
                ? static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + st.st_mtim.tv_nsec
                : 0;
        if (!parsePendingResults(bytes, fileNs, found)) {
            setPendingAside(name, "are not results the game wrote");
            continue;
        }
        results.insert(results.end(), found.begin(), found.end());
        folded.push_back(name);
    }
    // In the order the games ended; this game's own result (ended now) last
    // of all but a later one.
    results.insert(results.end(), mine.begin(), mine.end());
    std::stable_sort(
        results.begin(), results.end(),
        [](const PendingResult& a, const PendingResult& b) { return a.endedNs < b.endedNs; });
    if (results.empty() && !extras.questionIndex && !extras.nextNew) return true;

    std::string bytes;
    std::vector<LedgerRecord> records;
    std::size_t badAt = 0;
    if (files::readAll("money.dat", bytes) != 0 || !parseLedger(bytes, records, badAt)) {
        doorLog("money.dat cannot be read exactly (byte " + std::to_string(badAt) +
                "): results are kept pending and the ledger is left as it is");
        return false;
    }
    if (isSentinel(records.back())) records.pop_back();

    TopTenList list;
    bool listLoaded = false, seasonReset = false;
    std::string winner;  // the Bowl's winner when a new season starts
    SeasonRecord season;  // Bowls.dat, counted on with every Bowl
    bool seasonRead = false;
    std::optional<std::string> seasonStart;  // money1.dat as it stands, copied when a season starts last
    for (const PendingResult& r : results) {
        if (r.kind == kBowlResult) {
            // A new season from money1.dat (the old ledger stays without it);
            // the top-ten files go and the winner is named.
            std::vector<LedgerRecord> fresh;
            seasonStart.reset();
            std::string start;
            if (files::exists("money1.dat") && files::readAll("money1.dat", start) == 0) {
                seasonStart = start;
                if (parseLedger(start, fresh, badAt)) {
                    if (isSentinel(fresh.back())) fresh.pop_back();
                    records = fresh;
                }
            }
            seasonReset = true;
            listLoaded = true;
            list = TopTenList{};
            for (std::size_t k = 1; k <= 10; ++k) list.names[k] = "NO NAME";
            winner = r.name;
            if (!seasonRead) season = readSeasonRecord();
            seasonRead = true;
            ++season.bowls;
            season.lastBowlDate = r.date;
            continue;
        }
        // The result is the caller's standing from now on, whatever date
        // his record had (a clock set back, nodes in other time zones).
        bool found = false;
        for (LedgerRecord& record : records) {
            if (!isCallersRecord(record, r.name, r.formerName)) continue;
            found = true;
            record.name = r.name;  // as the board gave it last
            record.money = r.money;
            record.date = r.date;
        }
        if (!found) records.push_back({r.name, r.money, r.date});
        if (!listLoaded) {
            loadTopTen(list);
            listLoaded = true;
        }
        enterBestScore(list, r.name, r.money);
    }

    // One record per player: a ledger kept before names were matched without
    // regard to case is put right at its first commit.
    mergeSameNames(records);

    files::ReplaceGroup group;
    int failure = 0;  // the first file that cannot be written stops the commit
    auto stage = [&](const std::string& name, const std::string& text) {
        if (failure == 0) failure = group.stage(name, text);
    };
    std::size_t durableFirst = 0;
    std::string ahead;
    if (!mine.empty()) {
        ahead = ownPendingFile();
        stage(ahead, pendingText(mine));
        durableFirst = 1;
    }
    if (!results.empty()) {
        const bool copySeasonStart = results.back().kind == kBowlResult && seasonStart;
        stage("money.dat", copySeasonStart ? *seasonStart : ledgerText(records));
    }
    if (extras.questionIndex) stage("Nextques.dat", numberLine(*extras.questionIndex));
    if (extras.nextNew) stage("Nextnew.dat", numberLine(0));
    bool bulletins = listLoaded && (!seasonReset || results.back().kind != kBowlResult);
    if (bulletins) {
        if (seasonReset) {
            door.bulletinTextFile = door.bulletinBaseName + ".BLT";
        }
        TopTenFiles contents = buildTopTenFiles(list, clockDateText(), clockTimeText().substr(0, 5));
        stage(topTenDataFileName(), contents.data);
        stage(door.bulletinTextFile, contents.plain);
        stage(ansiBulletinName(door.bulletinTextFile), contents.ansi);
    }
    if (seasonReset) {
        stage("winner.dat", dataRecord({quotedValue(winner)}));
        stage(kSeasonFileName, seasonRecordText(season));
    }
    if (failure == 0) failure = group.commit(durableFirst);
    if (failure != 0) {
        group.discard();  // the room its files took is free for the pending result
        keepAfterFailedCommit(mine, ahead, failure);
    }
    // The ledger holds them now: the pending files go before anything else
    // runs, so that nothing later can leave them to be folded again.
    if (!ahead.empty()) folded.push_back(ahead);
    for (const std::string& name : folded) {
        if (::unlink(files::resolve(name).c_str()) != 0 && errno != ENOENT)
            doorLog("pending results in " + filterName(name) +
                    " are in the ledger but the file cannot be removed (" + std::strerror(errno) +
                    ")");
    }
    // A season's reset must not run twice: its pending record goes for good.
    if (seasonReset) {
        const int dfd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            fsync(dfd);
            ::close(dfd);
        }
    }
    if (folded.size() > (ahead.empty() ? 0u : 1u))
        doorLog(std::to_string(results.size() - mine.size()) +
                " pending result(s) folded into the ledger");
    if (seasonReset && !bulletins) {
        removeIfPresent("Gorvant.blt");
        removeIfPresent("Gorvant.bul");
        removeIfPresent("Gorvantg.blt");
    }
    // The league hears of the ledger as it now stands.
    if (!results.empty()) leagueAfterGame(seasonReset, &leagueLedgerPlayers);
    if (!results.empty() && standingsChanged) standingsChanged();
    return true;
}

std::string saveProblem(int& code) {
    char cwd[4096];
    const std::string folder = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
    auto problem = [&](int failure, const std::string& what) {
        code = failure;
        return what + " (" + errorMessage(failure) + "): no game could be saved";
    };
    {
        // What a game's end writes beside the ledger, written and taken back.
        files::ReplaceGroup trial;
        for (const std::string& name : {ownPendingFile(), std::string("money.dat")}) {
            const int failure = trial.stage(name, "");
            if (failure != 0)
                return problem(failure, "the door folder " + folder + " cannot take a new " +
                                            (name == "money.dat" ? name : "pending file"));
        }
    }
    {
        files::DirLock lock(".", 0);
        if (lock.error() != 0 && lock.error() != files::kLockTimeout)
            return problem(lock.error(), "the door folder's lock " + folder + "/gorvant.lck cannot be used");
    }
    const int logged = files::append(files::resolve(kDoorLogName), "");
    if (logged != 0) return problem(logged, folder + "/" + kDoorLogName + " cannot be written");
    code = 0;
    return "";
}

void keepPending(const std::vector<PendingResult>& mine, int lockError) {
    const std::string name = ownPendingFile();
    const int code = files::replaceAtomically(name, pendingText(mine));
    if (code != 0) reportError(code, 0);
    doorLog("the result of this game is kept in " + name + " until the next session can fold it in");
    if (lockError != 0 && lockError != files::kLockTimeout) reportError(lockError, 0);
    if (hangupSignalled) carrierLost();
}

bool parseLedger(const std::string& bytes, std::vector<LedgerRecord>& records, std::size_t& badAt) {
    records.clear();
    std::vector<ExactValue> values;
    badAt = 0;
    if (!readExactValues(bytes, values, badAt)) return false;
    if (!recordsOf(values, "tnt", bytes.size(), badAt)) return false;
    for (std::size_t k = 0; k < values.size(); k += 3)
        records.push_back({values[k].value, values[k + 1].number, values[k + 2].value});
    return true;
}

int ledgerReadCode(const std::string& bytes, std::vector<LedgerRecord>& records,
                   std::size_t& badAt) {
    if (parseLedger(bytes, records, badAt)) return 0;
    return badAt >= bytes.size() ? files::kPastEnd : kBadLedger;  // empty or cut off: past the end
}

std::size_t ledgerPlayers(const std::vector<LedgerRecord>& records) {
    return !records.empty() && isSentinel(records.back()) ? records.size() - 1 : records.size();
}

void foldPendingResults() {
    if (pendingResultFiles().empty()) return;
    files::DirLock lock(".", kFoldWaitMs);
    if (lock.error() != 0) {
        doorLog("pending results not folded in: the folder's lock was not free");
        return;
    }
    commitResults({}, {});
}

bool isCallersRecord(const LedgerRecord& record, const std::string& name,
                     const std::string& formerName) {
    return sameName(record.name, name) || (!formerName.empty() && record.name == formerName);
}

bool laterGame(const LedgerRecord& a, const LedgerRecord& b) {
    const long da = dateKey(a.date), db = dateKey(b.date);
    if (da != db) return da > db;
    return a.money > b.money;
}

std::optional<std::size_t> findStanding(const std::vector<LedgerRecord>& records,
                                        std::size_t players, const std::string& name,
                                        const std::string& formerName) {
    std::optional<std::size_t> best;
    for (std::size_t k = 0; k < players && k < records.size(); ++k) {
        if (!isCallersRecord(records[k], name, formerName)) continue;
        if (!best || laterGame(records[k], records[*best])) best = k;
    }
    return best;
}

void mergeSameNames(std::vector<LedgerRecord>& players) {
    std::unordered_map<std::string, std::size_t> kept;  // upper-case name -> place in `merged`
    std::vector<LedgerRecord> merged;
    merged.reserve(players.size());
    for (LedgerRecord& record : players) {
        const auto [at, fresh] = kept.emplace(upperText(record.name), merged.size());
        if (fresh) {
            merged.push_back(std::move(record));
        } else if (laterGame(record, merged[at->second])) {
            merged[at->second] = std::move(record);
        }
    }
    players = std::move(merged);
}

std::string storedName(const std::string& name) {
    std::string stored = shownName(name);
    for (char& c : stored)
        if (c == '"') c = '\'';
    return stored;
}

