#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <vector>

#include "app/Language.h"

// The page itself: plain HTML, CSS and JavaScript from the program's resources, nothing
// fetched from elsewhere. Its texts are the program's (Tr, with the same English
// catalogue as the windows), put into the page for the browser's language.

struct WebFile {
    const char* path;      // as requested
    const char* resource;  // in the program's resources
    const char* type;
};
[[nodiscard]] const std::vector<WebFile>& WebFiles();

// Scripts and styles from the page's own files only; no frames, no other sites.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

// The page in `language`: its language tag and its texts filled in.
[[nodiscard]] QByteArray PageHtml(UiLanguage language);
// The page's texts by name, in `language`.
[[nodiscard]] QJsonObject PageTexts(UiLanguage language);
