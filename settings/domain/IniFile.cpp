#include "settings/domain/IniFile.h"
#include "core/domain/FileResult.h"
#include "core/domain/FileWrite.h"
#include "core/domain/ScopeExit.h"
#include "core/domain/Trim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <vector>

#include "core/domain/Cp1252.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

[[nodiscard]] bool IsCommentChar(char c) {
    return c == ';' || c == '#';
}
// FNV-1a over the lower-case bytes: keys are compared by hash first.
[[nodiscard]] uint32_t HashNoCase(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 16777619u;
    }
    return hash;
}
[[nodiscard]] bool IsBlankLine(std::string_view line) {
    return Trim(line).empty();
}

// Lines end at CR LF, LF or CR (files from old Macs).
[[nodiscard]] size_t LineEndAt(std::string_view text, size_t pos) {
    const char* p = text.data() + pos;
    const char* const end = text.data() + text.size();
    while (p != end && *p != '\n' && *p != '\r') {
        ++p;
    }
    return static_cast<size_t>(p - text.data());
}
[[nodiscard]] size_t NextLineAt(std::string_view text, size_t lineEnd) {
    if (lineEnd >= text.size()) {
        return text.size();
    }
    if (text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n') {
        return lineEnd + 2;
    }
    return lineEnd + 1;
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // the key's value, trimmed
};

// A section is "[name]" (blanks around the name dropped, anything after "]" ignored); a
// key is "name=value" with the first "=" splitting them; comments start with ";" or "#".
// A "[" without "]" is neither, as is a line without "=" or with an empty name.
[[nodiscard]] ParsedLine ParseLine(std::string_view line) {
    ParsedLine parsed;
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) {
        ++first;
    }
    if (first == line.size() || IsCommentChar(line[first])) {
        return parsed;
    }
    if (line[first] == '[') {
        const size_t close = line.find(']', first + 1);
        if (close != std::string_view::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = Trim(line.substr(first + 1, close - first - 1));
        }
        return parsed;
    }
    const size_t equals = line.find('=', first);
    if (equals == std::string_view::npos) {
        return parsed;
    }
    parsed.name = Trim(line.substr(first, equals - first));
    if (!parsed.name.empty()) {
        parsed.kind = LineKind::Key;
        parsed.value = Trim(line.substr(equals + 1));
    }
    return parsed;
}

[[nodiscard]] IniError ReadError(const fs::path& path, std::string_view reason) {
    return IniError("Unable to read " + path.string() + ": " + std::string(reason));
}

[[nodiscard]] IniError WriteError(const fs::path& path) {
    return IniError("Unable to write to " + path.string());
}

// A UTF-16 signature followed by the NUL bytes that every UTF-16 INI file holds (its
// "=" and line ends are 16-bit); an 8-bit file may well start with the bytes of "þÿ".
[[nodiscard]] bool IsUtf16(std::string_view bytes) {
    const std::string_view signature = bytes.substr(0, 2);
    return (signature == "\xFF\xFE" || signature == "\xFE\xFF") &&
           bytes.find('\0') != std::string_view::npos;
}

[[nodiscard]] bool IsPlainAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A value must stay on its own line, or it could write other keys into the file.
[[nodiscard]] std::string SingleLine(std::string_view value) {
    std::string text(value);
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    return text;
}

void CheckName(std::string_view name, std::string_view forbidden) {
    if (name.find_first_of(forbidden) != std::string_view::npos) {
        throw std::invalid_argument("Invalid INI section or key name: " + std::string(name));
    }
}

void CheckNames(std::string_view section, std::string_view key) {
    CheckName(section, std::string_view("]\r\n\0", 4));
    CheckName(key, std::string_view("=\r\n\0", 4));
    // Such a key would read back as a comment, a section or another key.
    if (key.empty() || key.front() == '[' || IsCommentChar(key.front()) || IsBlank(key.front()) ||
        IsBlank(key.back())) {
        throw std::invalid_argument("Invalid INI key name: " + std::string(key));
    }
}

}  // namespace

std::optional<int32_t> ParseIniInteger(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string_view digits = text.substr(2);
        uint64_t value = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (ec != std::errc{} || end != digits.data() + digits.size() || value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The file's text stays as one string; sections are byte ranges of it, and the lines
// that writing changed, removed or added are kept beside it until the next save.
struct IniFile::Impl {
    // A key line of the file: the hash of its name and where the line starts.
    struct KeyLine {
        uint32_t hash;
        uint32_t start;
    };

    struct Section {
        bool fromFile = true;
        bool erased = false;     // removed by EraseSection: neither read nor written
        size_t headerBegin = 0;  // sections of the file: where the header line starts
        size_t nameBegin = 0;    // sections of the file: the name in the text
        size_t nameSize = 0;
        std::string ownName;   // sections added by writing
        size_t bodyBegin = 0;  // the section's lines after its header: [begin, end)
        size_t bodyEnd = 0;
        size_t insertAt = 0;             // added keys go before the line starting here
        std::vector<std::string> added;  // key lines added by writing, in order
        bool indexed = false;
        std::vector<KeyLine> keys;  // filled on the first look into the section
    };

    // Where a key was found: a line of the file or one added by writing.
    struct Place {
        Section* section;
        bool added;
        size_t at;  // line start in the text, or index into section->added
    };

    std::string text;  // after any UTF-8 signature, NUL bytes as spaces
    bool signature = false;
    IniEncoding newFileEncoding;
    IniEncoding encoding;
    bool switched = false;
    std::vector<Section> sections;  // the lines before any header first ("" section)
    size_t tailAt = 0;  // new sections go before the comments and blank lines that end the file
    using Edits = std::map<size_t, std::optional<std::string>>;
    Edits edits;  // line start -> new line, or removed

    explicit Impl(IniEncoding newEncoding) : newFileEncoding(newEncoding), encoding(newEncoding) {}

    [[nodiscard]] std::string_view NameOf(const Section& s) const {
        return s.fromFile ? std::string_view(text).substr(s.nameBegin, s.nameSize)
                          : std::string_view(s.ownName);
    }

    [[nodiscard]] std::string_view LineAt(size_t start) const {
        return std::string_view(text).substr(start, LineEndAt(text, start) - start);
    }

    void Parse() {
        sections.clear();
        edits.clear();
        Section current;  // the nameless section of the keys above the first header
        size_t pos = 0;
        tailAt = 0;
        while (pos < text.size()) {
            const size_t end = LineEndAt(text, pos);
            const size_t next = NextLineAt(text, end);
            const std::string_view line = std::string_view(text).substr(pos, end - pos);
            const ParsedLine parsed = ParseLine(line);
            if (parsed.kind == LineKind::Section) {
                current.bodyEnd = pos;
                sections.push_back(std::move(current));
                current = Section{};
                current.headerBegin = pos;
                current.nameBegin = static_cast<size_t>(parsed.name.data() - text.data());
                current.nameSize = parsed.name.size();
                current.bodyBegin = next;
                current.insertAt = next;
                tailAt = next;
            } else if (parsed.kind == LineKind::Key) {
                current.insertAt = next;
                tailAt = next;
            } else if (!IsBlankLine(line) && !IsCommentChar(Trim(line).front())) {
                tailAt = next;  // a line of neither kind stays where it is, before new sections
            }
            pos = next;
        }
        current.bodyEnd = text.size();
        sections.push_back(std::move(current));
    }

    void Index(Section& s) const {
        if (s.indexed) {
            return;
        }
        s.indexed = true;
        if (!s.fromFile) {
            return;
        }
        size_t pos = s.bodyBegin;
        while (pos < s.bodyEnd) {
            const size_t end = LineEndAt(text, pos);
            const ParsedLine parsed = ParseLine(std::string_view(text).substr(pos, end - pos));
            if (parsed.kind == LineKind::Key) {
                s.keys.push_back({HashNoCase(parsed.name), static_cast<uint32_t>(pos)});
            }
            pos = NextLineAt(text, end);
        }
        s.keys.shrink_to_fit();
    }

    // Every place of the key in every section of that name, in file order.
    [[nodiscard]] std::vector<Place> Find(std::string_view section, std::string_view key) {
        std::vector<Place> places;
        const uint32_t hash = HashNoCase(key);
        for (Section& s : sections) {
            if (s.erased || !AsciiEqualsNoCase(NameOf(s), section)) {
                continue;
            }
            Index(s);
            for (const KeyLine& k : s.keys) {
                if (k.hash != hash) {
                    continue;
                }
                const auto edit = edits.find(k.start);
                if (edit != edits.end() && !edit->second) {
                    continue;  // removed
                }
                const std::string_view line =
                    edit != edits.end() ? std::string_view(*edit->second) : LineAt(k.start);
                if (AsciiEqualsNoCase(ParseLine(line).name, key)) {
                    places.push_back({&s, false, k.start});
                }
            }
            for (size_t i = 0; i < s.added.size(); ++i) {
                if (AsciiEqualsNoCase(ParseLine(s.added[i]).name, key)) {
                    places.push_back({&s, true, i});
                }
            }
        }
        return places;
    }

    // The sections that read as `section`, in file order.
    [[nodiscard]] std::vector<Section*> SectionsNamed(std::string_view section) {
        std::vector<Section*> found;
        for (Section& s : sections) {
            if (!s.erased && (!s.fromFile || s.headerBegin < s.bodyBegin) &&
                AsciiEqualsNoCase(NameOf(s), section)) {
                found.push_back(&s);
            }
        }
        return found;
    }

    [[nodiscard]] std::string_view LineOf(const Place& p) const {
        if (p.added) {
            return p.section->added[p.at];
        }
        const auto edit = edits.find(p.at);
        return edit != edits.end() ? std::string_view(*edit->second) : LineAt(p.at);
    }

    // Hands the bytes of the file to `sink`, a piece at a time. A Windows-1252 text whose
    // bytes happen to be valid UTF-8 (say "Ã©") would be read back as UTF-8 and come out
    // changed: such a text is written as UTF-8, which reads back as it was.
    template <typename Sink>
    void Emit(Sink& sink, bool withSignature = true) const {
        if (!ReadsBackAsUtf8()) {
            EmitAsStored(sink, withSignature);
            return;
        }
        if (signature && withSignature) {
            sink(kUtf8Bom);
        }
        auto convert = [&sink](std::string_view piece) { sink(Cp1252ToUtf8(piece)); };
        EmitAsStored(convert, /*withSignature=*/false);
    }

    // Whether the stored Windows-1252 bytes, written as they are, would be taken for
    // UTF-8 by Load. No piece splits a character (pieces are whole lines, line ends and
    // the signature), so the pieces can be judged one by one.
    [[nodiscard]] bool ReadsBackAsUtf8() const {
        if (encoding != IniEncoding::Cp1252) {
            return false;
        }
        bool valid = true;
        bool ascii = !signature;
        auto judge = [&valid, &ascii](std::string_view piece) {
            if (valid && !IsPlainAscii(piece)) {
                ascii = false;
                valid = IsValidUtf8(piece);
            }
        };
        EmitAsStored(judge, /*withSignature=*/false);
        return valid && !ascii;
    }

    // Writes lines to a sink, each with its line end, and remembers whether the last one
    // was blank.
    template <typename Sink>
    struct LineSink {
        Sink& sink;
        bool lastBlank = true;  // nothing written yet counts as a blank line before

        void operator()(std::string_view l) {
            sink(l);
            sink(kLineEnd);
            lastBlank = IsBlankLine(l);
        }
    };

    // What writing added to a section, and the place in the text it goes before.
    struct Insert {
        size_t at;
        const Section* section;
    };

    // What writing added, in the order of the places it goes to.
    [[nodiscard]] std::vector<Insert> InsertsInOrder() const {
        std::vector<Insert> inserts;
        for (const Section& s : sections) {
            if (!s.erased && (!s.added.empty() || !s.fromFile)) {
                inserts.push_back({s.fromFile ? s.insertAt : tailAt, &s});
            }
        }
        std::stable_sort(inserts.begin(), inserts.end(),
                         [](const Insert& a, const Insert& b) { return a.at < b.at; });
        return inserts;
    }

    // The lines writing added to a section; a new section also gets its header, after a
    // blank line.
    template <typename Sink>
    static void EmitAdded(LineSink<Sink>& line, const Section& s) {
        if (!s.fromFile) {
            if (!line.lastBlank) {
                line({});
            }
            line("[" + s.ownName + "]");
        }
        for (const std::string& added : s.added) {
            line(added);
        }
    }

    // The line of the text in [pos, end) as writing left it: changed, removed or kept.
    // `edit` walks the edits along with the lines.
    template <typename Sink>
    void EmitKept(LineSink<Sink>& line, Edits::const_iterator& edit, size_t pos, size_t end) const {
        while (edit != edits.end() && edit->first < pos) {
            ++edit;
        }
        if (edit == edits.end() || edit->first != pos) {
            line(std::string_view(text).substr(pos, end - pos));
        } else if (edit->second) {
            line(*edit->second);
        }
    }

    // One pass over the lines of the text, with what writing added in its places.
    template <typename Sink>
    void EmitAsStored(Sink& sink, bool withSignature) const {
        if (signature && withSignature) {
            sink(kUtf8Bom);
        }
        LineSink<Sink> line{sink};
        const std::vector<Insert> inserts = InsertsInOrder();
        auto insert = inserts.begin();
        auto edit = edits.begin();
        size_t pos = 0;
        for (;;) {
            for (; insert != inserts.end() && insert->at == pos; ++insert) {
                EmitAdded(line, *insert->section);
            }
            if (pos >= text.size()) {
                break;
            }
            const size_t end = LineEndAt(text, pos);
            EmitKept(line, edit, pos, end);
            pos = NextLineAt(text, end);
        }
    }

    void Load(std::string&& bytes) {
        if (IsUtf16(bytes)) {
            throw IniError("UTF-16 text is not supported");
        }
        signature = std::string_view(bytes).starts_with(kUtf8Bom);
        const bool ascii = !signature && IsPlainAscii(bytes);
        // Hand-edited files on Linux are UTF-8; anything that is not is Windows-1252.
        encoding = ascii ? newFileEncoding
                         : (IsValidUtf8(bytes) ? IniEncoding::Utf8 : IniEncoding::Cp1252);
        if (signature) {
            bytes.erase(0, kUtf8Bom.size());
        }
        std::replace(bytes.begin(), bytes.end(), '\0', ' ');
        text = std::move(bytes);
        switched = false;
        Parse();
    }

    void SwitchToUtf8() {
        std::string body;
        auto append = [&body](std::string_view piece) { body.append(piece); };
        EmitAsStored(append, /*withSignature=*/false);
        text = Cp1252ToUtf8(body);
        encoding = IniEncoding::Utf8;
        switched = true;
        Parse();
    }
};

IniFile::IniFile(IniEncoding newFileEncoding) : impl_(std::make_unique<Impl>(newFileEncoding)) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

void IniFile::LoadFromBytes(std::string_view bytes) {
    auto fresh = std::make_unique<Impl>(impl_->newFileEncoding);
    fresh->Load(std::string(bytes));
    impl_ = std::move(fresh);
}

void IniFile::Load(const fs::path& path) {
    // Non-blocking so that a FIFO in the file's place cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            impl_ = std::make_unique<Impl>(impl_->newFileEncoding);
            return;
        }
        throw ReadError(path, SystemReason(error));
    }
    const ScopeExit closer([fd] { ::close(fd); });

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw ReadError(path, SystemReason(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        throw ReadError(path, S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file");
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxIniFileBytes) {
        throw ReadError(path, "the file is too large");
    }

    // Read straight into the text: the file is held once. One byte more than its size
    // finds the end of the file without growing the buffer.
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (bytes.size() >= kMaxIniFileBytes + 1) {
                throw ReadError(path, "the file is too large");
            }
            bytes.resize(std::min<size_t>(std::max<size_t>(bytes.size() * 2, 64 * 1024),
                                          kMaxIniFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ReadError(path, SystemReason(errno));
        }
        if (n == 0) {
            break;
        }
        size += static_cast<size_t>(n);
    }
    if (size > kMaxIniFileBytes) {
        throw ReadError(path, "the file is too large");
    }
    bytes.resize(size);
    auto fresh = std::make_unique<Impl>(impl_->newFileEncoding);
    try {
        fresh->Load(std::move(bytes));
    } catch (const IniError& e) {
        throw ReadError(path, e.what());
    }
    impl_ = std::move(fresh);
}

std::string IniFile::ToBytes() const {
    std::string bytes;
    bytes.reserve(impl_->text.size() + impl_->text.size() / 16 + 64);
    auto append = [&bytes](std::string_view piece) { bytes.append(piece); };
    impl_->Emit(append);
    return bytes;
}

std::uintmax_t IniFile::SavedSize() const {
    std::uintmax_t size = 0;
    auto count = [&size](std::string_view piece) { size += piece.size(); };
    impl_->Emit(count);
    return size;
}

void IniFile::Save(const fs::path& path) const {
    const std::uintmax_t size = SavedSize();
    if (size > kMaxIniFileBytes) {
        throw IniTooLargeError("Unable to write to " + path.string() + ": the file would be " +
                                   std::to_string(size) + " bytes, more than can be read back",
                               size);
    }

    const auto emit = [this](const ByteSink& sink) { impl_->Emit(sink); };
    if (!ReplaceFileWith(path, emit)) {
        throw WriteError(path);
    }
}

IniEncoding IniFile::Encoding() const {
    return impl_->encoding;
}

bool IniFile::SwitchedToUtf8() const {
    return impl_->switched;
}

std::optional<std::string> IniFile::ReadValue(std::string_view section,
                                              std::string_view key) const {
    const std::vector<Impl::Place> places = impl_->Find(section, key);
    if (places.empty()) {
        return std::nullopt;
    }
    return std::string(ParseLine(impl_->LineOf(places.front())).value);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    std::optional<std::string> value = ReadValue(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

std::optional<std::string> IniFile::ReadText(std::string_view section, std::string_view key) const {
    std::optional<std::string> value = ReadValue(section, key);
    if (value && impl_->encoding == IniEncoding::Cp1252) {
        return Cp1252ToUtf8(*value);
    }
    return value;
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t defaultValue) const {
    const std::optional<std::string> value = ReadValue(section, key);
    if (!value) {
        return defaultValue;
    }
    return ParseIniInteger(*value).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const std::optional<std::string> value = ReadValue(section, key);
    if (!value) {
        return defaultValue;
    }
    const std::optional<int32_t> number = ParseIniInteger(*value);
    return number ? *number != 0 : defaultValue;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    CheckNames(section, key);
    std::string line(key);
    line += '=';
    line += SingleLine(value);

    Impl& d = *impl_;
    std::vector<Impl::Place> places = d.Find(section, key);
    if (places.empty()) {
        auto s = std::find_if(d.sections.begin(), d.sections.end(), [&](const Impl::Section& x) {
            return !x.erased && AsciiEqualsNoCase(d.NameOf(x), section);
        });
        if (s == d.sections.end()) {
            Impl::Section fresh;
            fresh.fromFile = false;
            fresh.ownName = section;
            fresh.indexed = true;
            d.sections.push_back(std::move(fresh));
            s = d.sections.end() - 1;
        }
        s->added.push_back(std::move(line));
        return;
    }
    // The first place gets the new line; later repetitions go, the last one first so that
    // the places still to remove keep their indexes.
    for (auto p = places.rbegin(); p != places.rend(); ++p) {
        const bool first = p == places.rend() - 1;
        if (p->added) {
            auto& added = p->section->added;
            if (first) {
                added[p->at] = line;
            } else {
                added.erase(added.begin() + static_cast<std::ptrdiff_t>(p->at));
            }
        } else if (first) {
            d.edits[p->at] = line;
        } else {
            d.edits[p->at] = std::nullopt;
        }
    }
}

void IniFile::WriteText(std::string_view section, std::string_view key, std::string_view utf8) {
    CheckNames(section, key);
    if (impl_->encoding == IniEncoding::Cp1252) {
        if (FitsCp1252(utf8)) {
            WriteString(section, key, Utf8ToCp1252(utf8));
            return;
        }
        impl_->SwitchToUtf8();
    }
    WriteString(section, key, IsValidUtf8(utf8) ? std::string(utf8) : Cp1252ToUtf8(utf8));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Impl::Section& s : impl_->sections) {
        // The lines above the first header form a section without a header.
        const bool hasHeader = !s.fromFile || s.headerBegin < s.bodyBegin;
        if (!s.erased && hasHeader) {
            names.emplace_back(impl_->NameOf(s));
        }
    }
    return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
    Impl& d = *impl_;
    std::vector<std::string> names;
    for (Impl::Section* s : d.SectionsNamed(section)) {
        d.Index(*s);
        for (const Impl::KeyLine& k : s->keys) {
            const auto edit = d.edits.find(k.start);
            if (edit != d.edits.end() && !edit->second) {
                continue;  // removed
            }
            const std::string_view line =
                edit != d.edits.end() ? std::string_view(*edit->second) : d.LineAt(k.start);
            names.emplace_back(ParseLine(line).name);
        }
        for (const std::string& added : s->added) {
            names.emplace_back(ParseLine(added).name);
        }
    }
    return names;
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    Impl& d = *impl_;
    const std::vector<Impl::Place> places = d.Find(section, key);
    // The last first, so that the indexes of added lines still to go stay right.
    for (auto p = places.rbegin(); p != places.rend(); ++p) {
        if (p->added) {
            auto& added = p->section->added;
            added.erase(added.begin() + static_cast<std::ptrdiff_t>(p->at));
        } else {
            d.edits[p->at] = std::nullopt;
        }
    }
}

void IniFile::EraseSection(std::string_view section) {
    Impl& d = *impl_;
    for (Impl::Section* s : d.SectionsNamed(section)) {
        s->erased = true;
        s->added.clear();
        if (!s->fromFile) {
            continue;
        }
        d.edits[s->headerBegin] = std::nullopt;
        size_t pos = s->bodyBegin;
        while (pos < s->bodyEnd) {
            d.edits[pos] = std::nullopt;
            pos = NextLineAt(d.text, LineEndAt(d.text, pos));
        }
    }
}
