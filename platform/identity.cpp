// Root becoming the user whose folder it acts in.
#include "platform/identity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace identity {

namespace {

std::string groupText(gid_t gid) {
    const struct group* gr = getgrgid(gid);
    return gr && gr->gr_name ? std::string(gr->gr_name) + " (gid " + std::to_string(gid) + ")"
                             : "gid " + std::to_string(gid);
}

Change failure(const std::string& text) {
    Change c;
    c.failed = true;
    c.text = text;
    return c;
}

}  // namespace

std::string userText(uid_t uid) {
    const struct passwd* pw = getpwuid(uid);
    return pw && pw->pw_name ? std::string(pw->pw_name) + " (uid " + std::to_string(uid) + ")"
                             : "uid " + std::to_string(uid);
}

Change becomeIds(uid_t uid, gid_t gid, const std::string& why) {
    if (geteuid() != 0) return failure("only root can act as another user");
    if (uid == 0) return {};
    const struct passwd* pw = getpwuid(uid);
    const std::string name = pw && pw->pw_name ? pw->pw_name : "";
    // The group first, then the groups, then the user: once the uid is no
    // longer root, neither could be changed.
    if (setgid(gid) != 0)
        return failure("cannot take the group " + groupText(gid) + ": " + std::strerror(errno));
    const int groups = name.empty() ? setgroups(1, &gid) : initgroups(name.c_str(), gid);
    if (groups != 0)
        return failure("cannot take the groups of " + userText(uid) + ": " + std::strerror(errno));
    if (setuid(uid) != 0)
        return failure("cannot become " + userText(uid) + ": " + std::strerror(errno));
    // Every id is the user's now, and root is not to be had back.
    uid_t ru, eu, su;
    gid_t rg, eg, sg;
    if (getresuid(&ru, &eu, &su) != 0 || ru != uid || eu != uid || su != uid ||
        getresgid(&rg, &eg, &sg) != 0 || rg != gid || eg != gid || sg != gid || setuid(0) == 0 ||
        seteuid(0) == 0)
        return failure("became " + userText(uid) + " but root could still be taken back");
    // Root's runtime folder is not the user's: the door's sockets go where
    // that user's own sessions put them.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        struct stat st;
        if (stat(runtime, &st) != 0 || st.st_uid != uid) unsetenv("XDG_RUNTIME_DIR");
    }
    Change c;
    c.became = true;
    c.text = "running as " + userText(uid) + " with the group " + groupText(gid) + ", not as root" +
             (why.empty() ? "" : ": " + why);
    return c;
}

Change becomeFolderOwner(const std::string& folder) {
    if (geteuid() != 0) return {};
    const std::string path = folder.empty() ? "." : folder;
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0) return {};
    if (S_ISLNK(entry.st_mode) && entry.st_uid != 0)
        return failure(path + " is a symbolic link of " + userText(entry.st_uid) +
                       ", which root does not follow: name the folder itself");
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || st.st_uid == 0) return {};
    const struct passwd* pw = getpwuid(st.st_uid);
    // A user with no name gets the folder's group as its only one.
    const gid_t gid = pw ? pw->pw_gid : st.st_gid;
    return becomeIds(st.st_uid, gid, "the door folder " + path + " is that user's");
}

Change becomeUser(const std::string& name) {
    if (geteuid() != 0) return failure("only root may name the user to act as (--user)");
    const struct passwd* pw = getpwnam(name.c_str());
    if (!pw) return failure("there is no user called \"" + name + "\"");
    if (pw->pw_uid == 0) return {};
    return becomeIds(pw->pw_uid, pw->pw_gid, "--user " + name);
}

}  // namespace identity
