// A directory of a test's own under /tmp for the files it reads and
// writes, removed with all it holds when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace platformtest {

class ScratchDirectory {
public:
    ScratchDirectory()
    {
        char pattern[] = "/tmp/ql-scratch-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            ADD_FAILURE() << "no scratch directory";
        } else {
            path_ = pattern;
        }
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    const std::string &path() const { return path_; }
    // How many names the directory holds.
    size_t entries() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
    }

private:
    std::string path_;
};

// The bytes of a file, and a file made to hold them.
inline std::string contents(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void put(const std::string &file, const std::string &text)
{
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace platformtest
