// Files for a test: a temporary current directory, and whole files read and
// written.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh temporary directory that is the current directory for the test's
// life; the old current directory comes back at the end.
struct TempDir {
    std::filesystem::path path, old;
    TempDir() {
        old = std::filesystem::current_path();
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "gorvant-test-XXXXXX").string();
        path = mkdtemp(tmpl.data());
        std::filesystem::current_path(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::current_path(old, ec);
        std::filesystem::remove_all(path, ec);
    }
};

// The whole contents of a file ("" when it cannot be read).
inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Creates or replaces a file with exactly these bytes.
inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}
