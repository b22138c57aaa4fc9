#pragma once

#include <sys/types.h>
#include <filesystem>

#include "core/domain/Phrase.h"
#include "settings/domain/Places.h"

// The folder that holds the running copy's lock and its local channel (the socket
// through which a later start, `--now-playing` and `--status` reach it). It must be
// the user's own: a folder that another user can write would let that user plant the
// channel or the lock. The first that passes, in this order:
// 1. $XDG_RUNTIME_DIR, when set to an absolute path;
// 2. /run/user/UID (what the session gives, found also from cron or `su`);
// 3. <temporary folder>/vexa-rds-UID, made by the program with mode 0700, or found
//    so: a real folder (not a link), the user's, that nobody else may write.
// The first two must be folders that belong to the user and that nobody else may write.
// Without any, `problem` says why (Spanish) and `folder` is empty.
struct RuntimeFolder {
    std::filesystem::path folder;
    Phrase problem;
};

[[nodiscard]] RuntimeFolder ChooseRuntimeFolder(
    const EnvironmentLookup& environment, uid_t user, const std::filesystem::path& temporaryFolder,
    const std::filesystem::path& runUserRoot = "/run/user");

// The check made before each use of the folder: empty when it is still a folder of
// `user` that nobody else may write, otherwise why not.
[[nodiscard]] Phrase RuntimeFolderProblem(const std::filesystem::path& folder, uid_t user);
