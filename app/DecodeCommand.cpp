/*
 * Runs --decode without a window. It reads a recording from a file or from standard input in
 * fixed-size chunks and feeds each chunk to an RdsDecoder. It prints one line each time the
 * decoder's change sink reports a change, then a summary line. The sink also records when a PI and
 * a PS first appeared; the summary carries these times with the decoder's final counts. The exit
 * status is 1 for an unusable path, a read error or a picture that stays empty, and 0 otherwise.
 */
#include "app/DecodeCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <vector>

#include "app/Language.h"
#include "onair/domain/DecodeReport.h"

namespace {

// 1 << 16 = 65536 bytes per fread.
constexpr std::size_t kReadBytes = 1 << 16;

void PrintLine(std::FILE* out, const std::string& line) {
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    // Flushed after every line, so a reader at the other end of a pipe sees each change as it is
    // decoded.
    std::fflush(out);
}

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

int RunDecodeCommand(const DecodeRequest& request, std::FILE* in, std::FILE* out,
                     QTextStream& err) {
    const bool fromStdin = request.file == QStringLiteral("-");
    std::FILE* input = in;
    if (!fromStdin) {
        // Refused before fopen, because on POSIX systems opening a directory can succeed and fail
        // only when reading.
        if (QFileInfo(request.file).isDir()) {
            err << QStringLiteral("vexa-rds: ")
                << Tr("«%1» es una carpeta, no una grabación.").arg(request.file) << '\n';
            err.flush();
            return 1;
        }
        input = std::fopen(QFile::encodeName(request.file).constData(), "rb");
        if (input == nullptr) {
            err << QStringLiteral("vexa-rds: ")
                << Tr("no se puede abrir «%1» (%2).").arg(request.file, Reason(errno)) << '\n';
            err.flush();
            return 1;
        }
    }
    onair::RdsDecoder decoder(request.format, request.rate);
    onair::DecodeSummary summary;
    decoder.SetChangeSink([&](const onair::AirPicture& p, double seconds) {
        // Only the first time is kept; later changes that carry a PI or a PS leave it as it was.
        if (p.pi && !summary.firstPi) {
            summary.firstPi = seconds;
        }
        if (p.ps && !summary.firstPs) {
            summary.firstPs = seconds;
        }
        PrintLine(out, onair::ChangeLine(p, seconds, decoder.Groups(), decoder.Blocks().Errors()));
    });
    std::vector<uint8_t> buffer(kReadBytes);
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), input)) > 0) {
        decoder.Feed({buffer.data(), read});
    }
    const bool failed = std::ferror(input) != 0;
    // errno is saved right after the loop, before fclose can overwrite it.
    const int readError = errno;
    // Standard input is not closed, because this function did not open it.
    if (!fromStdin) {
        std::fclose(input);
    }
    summary.seconds = decoder.Seconds();
    summary.picture = decoder.Picture();
    summary.groups = decoder.Groups();
    summary.types = decoder.TypeCounts();
    summary.blocks = decoder.Blocks();
    summary.state = decoder.GetReception().state;
    // The summary is printed even after a read error, so what was decoded before the error is not
    // lost.
    PrintLine(out, onair::SummaryLine(summary));
    if (failed) {
        err << QStringLiteral("vexa-rds: ")
            << Tr("error al leer «%1» (%2).").arg(request.file, Reason(readError)) << '\n';
        err.flush();
        return 1;
    }
    // A picture equal to a default-constructed one means nothing was decoded, which gives exit
    // status 1.
    return summary.picture == onair::AirPicture{} ? 1 : 0;
}
