/*
 * Recognises caller names of the form "[TAG]name" and reads the sysop's board-name file. split
 * looks for the first ']' and accepts the bracketed text only when validTag passes and a non-blank
 * name follows. keptForm rebuilds an accepted name with the tag in upper case. parseBoardNames
 * walks the file line by line and keys each board by its upper-cased tag, so lookups ignore case.
 */
#include "core/board_tag.h"

#include "core/text.h"

namespace boardtag {
namespace {

bool letterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool validTag(const std::string& tag) {
    if (tag.empty() || tag.size() > kTagCap) return false;
    for (char c : tag)
        if (!letterOrDigit(c)) return false;
    return true;
}

}  // namespace

TaggedName split(const std::string& text) {
    TaggedName out;
    out.name = text;
    if (text.size() < 3 || text[0] != '[') return out;
    // The first ']' closes the tag, so "[AAA]Jane]x" gives tag AAA and name "Jane]x". "[]Jane"
    // leaves an empty tag, which validTag refuses.
    const std::size_t close = text.find(']');
    if (close == std::string::npos) return out;
    const std::string tag = text.substr(1, close - 1);
    const std::string name = text.substr(close + 1);
    if (!validTag(tag) || name.find_first_not_of(' ') == std::string::npos) return out;
    out.tagged = true;
    out.tag = tag;
    out.name = name;
    return out;
}

std::string keptForm(const std::string& text) {
    const TaggedName parts = split(text);
    if (!parts.tagged) return text;
    return "[" + upperText(parts.tag) + "]" + parts.name;
}

std::map<std::string, std::string> parseBoardNames(const std::string& text,
                                                   std::vector<std::string>& problems) {
    std::map<std::string, std::string> boards;
    std::size_t number = 0, from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        // Every line is counted, skipped ones too, so a problem's number matches its line in the
        // file.
        ++number;
        // A DOS end-of-file byte ends this line there and moves `from` past the text, so nothing
        // after it is read.
        if (const std::size_t dosEnd = line.find('\x1a'); dosEnd != std::string::npos) {
            line.resize(dosEnd);
            from = text.size();
        }
        line = trimBlanks(line, " \t\r");
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        const std::size_t equals = line.find('=');
        const std::string tag = equals == std::string::npos ? line : trimBlanks(line.substr(0, equals), " \t");
        std::string name = equals == std::string::npos ? "" : shownName(trimBlanks(line.substr(equals + 1), " \t"));
        // The cut comes after shownName, so the 40 characters are counted on the name as filtered.
        if (name.size() > kBoardNameCap) name.resize(kBoardNameCap);
        if (equals == std::string::npos || !validTag(tag) || name.empty()) {
            problems.push_back("line " + std::to_string(number) +
                               " is not \"TAG = board name\" (a tag of 1 to 8 letters or digits)");
            continue;
        }
        // emplace leaves an existing key alone, which is why a tag named twice keeps its first
        // name.
        boards.emplace(upperText(tag), name);
    }
    return boards;
}

}  // namespace boardtag
