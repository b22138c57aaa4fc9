/*
 * Builds the remote page as it is served. A fixed table of named texts, each written in Spanish
 * and put through Tr, becomes one JSON object. PageHtml reads the HTML template from the program's
 * resources and fills its language and text placeholders from that object. PageTexts sets the text
 * language for the whole build, so every Tr inside it, including the programme type, decoder
 * identification and music/speech lists, answers in the requested language. WebFiles lists the
 * other resources the server may send, each with the path it answers to and its content type.
 */
#include "web/WebPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "station/domain/AfCodes.h"

namespace {

// One page text: the key the browser looks it up by, and the Spanish wording that Tr translates
// into the page's language.
struct PageText {
    const char* name;
    const char* spanish;
};

// Texts the windows already show keep their words (and their translation); the rest
// are the page's own.
constexpr PageText kTexts[] = {
    {"login_title", "Iniciar sesión"},
    {"user", "Usuario:"},
    {"password", "Contraseña:"},
    {"login", "Entrar"},
    {"logout", "Cerrar sesión"},
    {"signed_in", "Sesión de %1"},
    {"local_only", "Sin contraseña: solo desde este equipo"},
    {"link", "Enlace"},
    {"link_connected", "Conectado"},
    {"link_waiting", "Esperando al dispositivo"},
    {"link_stopped", "Detenido"},
    {"port", "Puerto:"},
    {"since", "Desde:"},
    {"answers", "El codificador responde"},
    {"silent", "El codificador no responde"},
    {"last_poll", "Último sondeo:"},
    {"never", "nunca"},
    {"on_encoder", "En el codificador"},
    {"on_encoder_note", "Lo último que se leyó del codificador."},
    {"ps", "PS:"},
    {"rt", "RT:"},
    {"drts", "DRTS:"},
    {"pi", "PI:"},
    {"pty", "PTY:"},
    {"tp", "TP:"},
    {"ta", "TA:"},
    {"ms", "MS:"},
    {"di", "DI:"},
    {"af", "Frec. Alternativas:"},
    {"af_n", "AF %1:"},
    {"yes", "Sí"},
    {"no", "No"},
    {"none", "ninguna"},
    {"dynamic", "Texto dinámico"},
    {"dynamic_text", "Texto:"},
    {"source", "Origen:"},
    {"source_typed", "escrito en la pestaña"},
    {"source_file", "archivo"},
    {"source_network", "red"},
    {"source_command", "orden --now-playing"},
    {"block", "En el aire:"},
    {"next_block", "Próximo bloque:"},
    {"in_seconds", "en %1 s"},
    {"static_note", "Modo estático: el codificador repite por sí solo el PS y el RT que tiene."},
    {"now_playing", "En reproducción"},
    {"np_last", "Último texto:"},
    {"np_at", "Hora:"},
    {"np_from", "Enviado desde:"},
    {"np_field", "Texto en reproducción:"},
    {"np_send", "Enviar"},
    {"np_placeholder", "ARTISTA - TÍTULO"},
    {"np_static", "El texto en reproducción solo se acepta en modo Dinámico."},
    {"text_tab", "Texto RDS"},
    {"mode", "Modo:"},
    {"static", "Estático (no requiere conexión continua con el equipo)"},
    {"dynamic_mode", "Dinámico (requiere conexión continua con el equipo)"},
    {"default_text", "PS / RT por defecto:"},
    {"scroll", "Desplazar texto:"},
    {"words", "Por bloques formateados"},
    {"blocks", "Por bloques no formateados"},
    {"chars", "Por caracteres"},
    {"secs_per_block", "Segundos por bloque:"},
    {"chars_per_block", "Caracteres por bloque:"},
    {"apply", "Aplicar"},
    {"station_tab", "Opciones Avanzadas"},
    {"traffic", "Info de Tráfico:"},
    {"confirm", "¿Desea guardar los cambios y actualizar el dispositivo RDS?"},
    {"writing", "Escribiendo valores..."},
    {"done", "Cambios guardados en el dispositivo."},
    {"np_done", "Texto en reproducción entregado."},
    {"editing",
     "El operador está editando en la ventana del programa: los cambios desde esta "
     "página se rechazan hasta que acepte o cancele."},
    {"log_debug", "Registro de depuración (últimas líneas)"},
    {"log_link", "Sucesos del enlace"},
    {"log_empty", "Nada todavía."},
    {"offline", "Sin conexión con el programa; reintentando..."},
    {"close", "Cerrar"},
    {"characters", "%1 de %2 caracteres"},
};

// Turns any range of string views into a JSON array of their translations, in order. It sets no
// language scope of its own, so it answers in whatever scope its caller set.
QJsonArray Items(const auto& items) {
    QJsonArray list;
    for (const std::string_view item : items) {
        list.append(Tr(std::string(item)));
    }
    return list;
}

}  // namespace

// Built once on first use and then returned by reference. Each entry maps a request path, matched
// exactly, to a resource and its content type.
const std::vector<WebFile>& WebFiles() {
    static const std::vector<WebFile> files = {
        {"/app.js", ":/web/app.js", "text/javascript; charset=utf-8"},
        {"/style.css", ":/web/style.css", "text/css; charset=utf-8"},
        {"/icon.svg", ":/web/icon.svg", "image/svg+xml"},
    };
    return files;
}

// Later insertions overwrite earlier keys of the same name, so the list and AF entries added after
// the loop win if the table ever held one of their names.
QJsonObject PageTexts(UiLanguage language) {
    const TextLanguageScope scope(language);
    QJsonObject texts;
    for (const PageText& text : kTexts) {
        texts.insert(QLatin1String(text.name), Tr(text.spanish));
    }
    texts.insert(QStringLiteral("pty_items"), Items(kPtyItems));
    texts.insert(QStringLiteral("di_items"), Items(kDiItems));
    texts.insert(QStringLiteral("ms_items"), Items(kMsItems));
    texts.insert(QStringLiteral("af_unused"), Tr(std::string(kAfNotUsedText)));
    return texts;
}

// When the template resource cannot be opened, the caller gets an empty array instead of a page.
// Every occurrence of a placeholder gets the same replacement.
QByteArray PageHtml(UiLanguage language) {
    QFile file(QStringLiteral(":/web/index.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray page = file.readAll();
    // The texts travel as data, never as markup: no "<" can end their element.
    QByteArray texts = QJsonDocument(PageTexts(language)).toJson(QJsonDocument::Compact);
    texts.replace('<', "\\u003c");
    // Any language other than English tags the page as Spanish.
    page.replace("{{lang}}", language == UiLanguage::English ? "en" : "es");
    page.replace("{{texts}}", texts);
    return page;
}
