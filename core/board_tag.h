// Callers of other boards through a door server: the server names each
// caller "[TAG]name", TAG (1 to 8 letters or digits) standing for the
// caller's home board. These are the pure rules: taking a name apart, the
// form the ledger keeps, and the sysop's file that names the boards.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace boardtag {

inline constexpr std::size_t kTagCap = 8;

struct TaggedName {
    bool tagged = false;
    std::string tag;   // as written
    std::string name;  // the player's own name, after the tag
};

// "[TAG]name" with a tag of 1 to 8 letters or digits and a name that is not
// only blanks; anything else is untagged (`name` is then the whole text).
TaggedName split(const std::string& text);

// The form the ledger and the game's files keep: "[TAG]name" with the tag in
// upper case (the name as it came), so that a door that knows nothing of
// boards still reads it as a name. An untagged name stays as it is.
std::string keptForm(const std::string& text);

// The sysop's file of board names, a board a line:
//     AAA = Alpha BBS
// Blank lines and lines starting with '#' or ';' are skipped. Tags are
// matched without regard to case; the name is cut to 40 characters. A line
// that is none of these is named in `problems` (with its number) and
// skipped; a tag named twice keeps its first name.
std::map<std::string, std::string> parseBoardNames(const std::string& text,
                                                   std::vector<std::string>& problems);

inline constexpr std::size_t kBoardNameCap = 40;

}  // namespace boardtag
