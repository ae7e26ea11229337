/*
 * Gives a test a uniquely named directory that lives as long as the object, with a helper to write
 * files into it.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace rt::test {

// A fresh directory for one test's files, removed with them afterwards.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "tb-fx-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs the string's own writable buffer.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the directory while the other still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string str() const { return path_.string(); }
    const std::filesystem::path& path() const { return path_; }
    void write(std::string_view name, std::string_view contents) const {
        std::ofstream(path_ / name, std::ios::binary) << contents;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace rt::test
