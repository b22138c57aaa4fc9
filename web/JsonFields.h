#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The JSON bodies of the API: the object a body must be, and its fields read each for the
// type it must have. Messages are the program's texts (Tr), for the caller's language.

// A JSON object from a request's body, or why not.
[[nodiscard]] std::optional<QJsonObject> JsonBody(const QByteArray& body, QString* why);

// The fields of a change's JSON, each read for the type it must have; the first field of
// the wrong type, or one the API does not know, is remembered.
class Fields {
public:
    explicit Fields(const QJsonObject& object) : object_(object) {}

    // Fields beyond `known` are a mistake of the caller (a misspelt name would otherwise
    // be dropped in silence).
    void Known(std::initializer_list<const char*> known);
    std::optional<QString> Text(const char* name);
    // A field's text as the tab's field holds it: upper case, Windows-1252.
    std::optional<std::string> FieldText(const char* name);
    std::optional<int64_t> Integer(const char* name);
    std::optional<bool> Flag(const char* name);
    std::optional<std::vector<double>> Frequencies(const char* name);
    void Problem(const QString& text, const QString& field);
    [[nodiscard]] const std::optional<std::pair<QString, QString>>& Trouble() const {
        return problem_;
    }

private:
    const QJsonObject& object_;
    std::optional<std::pair<QString, QString>> problem_;
};
