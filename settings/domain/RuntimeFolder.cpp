#include "settings/domain/RuntimeFolder.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

// Why `folder` may not hold the channel, as lstat (a link is refused) or stat sees it.
Phrase Problem(const fs::path& folder, uid_t user, bool followLink) {
    struct stat facts {};
    const int result =
        followLink ? ::stat(folder.c_str(), &facts) : ::lstat(folder.c_str(), &facts);
    if (result != 0) {
        return {"no se puede usar la carpeta «%1» (%2)", {folder.string(), std::strerror(errno)}};
    }
    if (!S_ISDIR(facts.st_mode)) {
        return {"«%1» no es una carpeta", {folder.string()}};
    }
    if (facts.st_uid != user) {
        return {"la carpeta «%1» pertenece a otro usuario", {folder.string()}};
    }
    if ((facts.st_mode & kWritableByOthers) != 0) {
        return {"otros usuarios pueden escribir en la carpeta «%1»", {folder.string()}};
    }
    return {};
}

// The program's own folder in the temporary folder, made when missing.
Phrase MakeOwnFolder(const fs::path& folder, uid_t user) {
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return {"no se puede crear la carpeta «%1» (%2)", {folder.string(), std::strerror(errno)}};
    }
    return Problem(folder, user, false);
}

}  // namespace

Phrase RuntimeFolderProblem(const fs::path& folder, uid_t user) {
    return Problem(folder, user, true);
}

RuntimeFolder ChooseRuntimeFolder(const EnvironmentLookup& environment, uid_t user,
                                  const fs::path& temporaryFolder, const fs::path& runUserRoot) {
    Phrase first;
    if (const std::optional<std::string> xdg = environment("XDG_RUNTIME_DIR");
        xdg && fs::path(*xdg).is_absolute()) {
        first = Problem(*xdg, user, true);
        if (first.empty()) {
            return {*xdg, {}};
        }
    }
    const fs::path session = runUserRoot / std::to_string(user);
    if (Problem(session, user, true).empty()) {
        return {session, {}};
    }
    const fs::path own = temporaryFolder / ("vexa-rds-" + std::to_string(user));
    Phrase last = MakeOwnFolder(own, user);
    if (last.empty()) {
        return {own, {}};
    }
    // The reason the operator can act on: the runtime folder named, or the fallback.
    return {{}, first.empty() ? last : first};
}
