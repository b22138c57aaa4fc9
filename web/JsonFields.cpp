/*
 * Turns a request body into a JSON object and reads its fields, each checked for one expected
 * type. JsonBody rejects text that does not parse or is not an object, with a translated reason.
 * Fields holds a reference to the object, so the object must outlive it. Each reader returns
 * nullopt both when a field is absent and when it has the wrong type; only the wrong type is
 * recorded, and only the first problem is kept. Callers therefore check Trouble after reading to
 * tell a missing field from a bad one.
 */
#include "web/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

#include "app/Language.h"
#include "app/QtText.h"

// A JSON object from a request's body, or why not.
std::optional<QJsonObject> JsonBody(const QByteArray& body, QString* why) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // fromJson fills `error`, and its message is passed on inside the translated text.
    if (error.error != QJsonParseError::NoError) {
        *why = Tr("El cuerpo no es JSON válido: %1.").arg(error.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        *why = Tr("El cuerpo debe ser un objeto JSON.");
        return std::nullopt;
    }
    return document.object();
}

void Fields::Known(std::initializer_list<const char*> known) {
    // The scan stops at the first problem. The key is cut to 64 characters in both the message and
    // the field name.
    for (auto it = object_.begin(); it != object_.end() && !problem_; ++it) {
        const bool listed = std::any_of(known.begin(), known.end(), [&](const char* name) {
            return it.key() == QLatin1String(name);
        });
        if (!listed) {
            Problem(Tr("«%1» no es un campo conocido.").arg(it.key().left(64)), it.key().left(64));
        }
    }
}

std::optional<QString> Fields::Text(const char* name) {
    const QJsonValue value = object_.value(QLatin1String(name));
    if (value.isUndefined()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        Problem(Tr("«%1» debe ser un texto.").arg(QLatin1String(name)), QLatin1String(name));
        return std::nullopt;
    }
    return value.toString();
}

std::optional<std::string> Fields::FieldText(const char* name) {
    const std::optional<QString> text = Text(name);
    // Upper-cased before conversion with FromQ.
    return text ? std::optional<std::string>(FromQ(text->toUpper())) : std::nullopt;
}

std::optional<int64_t> Fields::Integer(const char* name) {
    const QJsonValue value = object_.value(QLatin1String(name));
    if (value.isUndefined()) {
        return std::nullopt;
    }
    // JSON numbers are doubles, so a value counts as an integer only if it is whole and within
    // ±1e9: 3.0 passes, while 3.5 and 2e9 are rejected.
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number) || std::fabs(number) > 1e9) {
        Problem(Tr("«%1» debe ser un número entero.").arg(QLatin1String(name)),
                QLatin1String(name));
        return std::nullopt;
    }
    return static_cast<int64_t>(number);
}

std::optional<bool> Fields::Flag(const char* name) {
    const QJsonValue value = object_.value(QLatin1String(name));
    if (value.isUndefined()) {
        return std::nullopt;
    }
    if (!value.isBool()) {
        Problem(Tr("«%1» debe ser true o false.").arg(QLatin1String(name)), QLatin1String(name));
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<std::vector<double>> Fields::Frequencies(const char* name) {
    const QJsonValue value = object_.value(QLatin1String(name));
    if (value.isUndefined()) {
        return std::nullopt;
    }
    std::vector<double> numbers;
    // toArray of a non-array is empty, so all_of would pass; the isArray check catches that case.
    // An empty array is accepted as an empty list.
    const QJsonArray list = value.toArray();
    const bool numeric =
        std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isDouble(); });
    if (!value.isArray() || !numeric) {
        Problem(Tr("«%1» debe ser una lista de frecuencias en MHz.").arg(QLatin1String(name)),
                QLatin1String(name));
        return std::nullopt;
    }
    for (const auto& v : list) {
        numbers.push_back(v.toDouble());
    }
    return numbers;
}

void Fields::Problem(const QString& text, const QString& field) {
    // Later problems are ignored, so Trouble always reports the first.
    if (!problem_) {
        problem_ = std::pair(text, field);
    }
}
