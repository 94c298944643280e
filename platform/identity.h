// Whose files the program acts on: run as root in a folder that belongs to
// another user, every command (a caller's session and each sysop command)
// becomes that user before it opens anything in the folder, so that what it
// makes there stays the board user's and no link that user planted is
// followed with root's rights.
#pragma once

#include <string>
#include <sys/types.h>

namespace identity {

struct Change {
    bool became = false;  // the process now runs as another user
    bool failed = false;  // it should have, and could not: nothing may be done
    std::string text;     // what happened, in one line, for the log and stderr
};

// Root in `folder` that another user owns becomes that user: its group,
// that user's groups (initgroups, or the folder's group alone for a uid with
// no name), then its uid, and root cannot be had back. Nothing changes when
// the program does not run as root, the folder does not exist or root owns
// it. A folder named by a symbolic link that root did not make is refused.
Change becomeFolderOwner(const std::string& folder);

// Root becomes the named user (its primary group and its groups). A user
// that does not exist, or a caller that is not root, fails.
Change becomeUser(const std::string& name);

// The same for a known uid and group.
Change becomeIds(uid_t uid, gid_t gid, const std::string& why);

// "name (uid N)", or "uid N" for a uid with no name.
std::string userText(uid_t uid);

}  // namespace identity
