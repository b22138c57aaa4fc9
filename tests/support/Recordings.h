#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The RDS recordings of another maker's encoder are kept compressed (zstd) beside the
// tests; a test uncompresses the one it needs into the build tree, once.
inline std::filesystem::path UncompressedRecording(const std::filesystem::path& folder,
                                                   const std::filesystem::path& workFolder,
                                                   const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path target = workFolder / name;
    if (fs::exists(target)) {
        return target;
    }
    fs::create_directories(workFolder);
    // Another test program may be at it too: each writes its own copy, then renames.
    const fs::path part = target.string() + "." + std::to_string(::getpid());
    const std::string command =
        "zstd -d -q -f '" + (folder / (name + ".zst")).string() + "' -o '" + part.string() + "'";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    fs::rename(part, target);
    return target;
}
