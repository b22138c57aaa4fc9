/*
 * Gives each test its own empty directory under the system temporary directory, deleted with all
 * its contents when the object goes out of scope. Write puts a file there byte for byte and
 * returns its path, so tests can build any file content, NUL bytes included, and read it back
 * through the real filesystem.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // The process id keeps concurrent test processes apart, and the static counter keeps two
        // directories in one process apart even if the random part repeats.
        static std::atomic<unsigned> serial{0};
        const auto unique = std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
                            std::to_string(std::random_device{}());
        path_ = std::filesystem::temp_directory_path() / ("vexa-test-" + unique);
        // This overload throws std::filesystem::error when the directory cannot be made.
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Not copyable, so no two objects remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Writes the bytes exactly as given (binary, NUL bytes included).
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
        const auto file = path_ / name;
        // trunc makes a rewrite of an existing name replace its content in the same file; the
        // stream is closed when Write returns, so readers see every byte.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};
