// The frame every reader runs in: the record it fills, the line it is at,
// and a failure turned into the file's refusal.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dropread/readers.h"
#include "dropread/text.h"

namespace dropread {

// The reason in words for a code of the older formats' readers.
std::string reasonFor(int code);

// The first `count` lines of a text file (dropfile::splitLines), blanks at
// both ends dropped when `trimmed`. Each line looked at is kept in `line`, so
// that a refusal names it.
class Lines {
public:
    Lines(const std::string& bytes, std::size_t count, bool trimmed, int& line)
        : lines_(dropfile::splitLines(bytes, count)), line_(line) {
        if (trimmed)
            for (auto& l : lines_) l = dropfile::trim(l);
    }
    // Line n, 1-based.
    const std::string& at(int n) const {
        line_ = n;
        return lines_[static_cast<std::size_t>(n - 1)];
    }

private:
    std::vector<std::string> lines_;
    int& line_;
};

// Runs `body(record, line)` on the record `from`: the record it leaves, and
// the refusal when it failed.
template <class Body>
Read reading(DropRecord from, Body body) {
    Read read;
    read.record = std::move(from);
    int line = 0;
    try {
        body(read.record, line);
    } catch (const dropfile::DropFileFailure& failure) {
        read.refusal = Refusal{failure.code, line, reasonFor(failure.code), false};
    }
    return read;
}

}  // namespace dropread
