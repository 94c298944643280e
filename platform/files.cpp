#include "platform/files.h"
namespace files {
int codeFromErrno(int) { return kDeviceIo; }
std::string posixPath(const std::string& p) { return p; }
std::string resolve(const std::string& n) { return n; }
int readAll(const std::string&, std::string&) { return kDeviceIo; }
int append(const std::string&, const std::string&) { return kDeviceIo; }
int replaceAtomically(const std::string&, const std::string&) { return kDeviceIo; }
bool exists(const std::string&) { return false; }
bool isDirectory(const std::string&) { return false; }
std::optional<std::int64_t> size(const std::string&) { return std::nullopt; }
DirLock::DirLock(const std::string&) {}
DirLock::~DirLock() {}
}
