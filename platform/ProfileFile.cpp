#include "platform/ProfileFile.h"

#include "platform/KestruneError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <vector>

namespace {

// The longest value a read gives back, as the profile functions read into a 2048-byte buffer.
constexpr qsizetype kMaxValueLength = 2047;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Names match regardless of letter case (ASCII letters only, as the bytes may be anything).
QByteArray nameKey(const QByteArray& name)
{
    return trimBlanks(name).toLower();
}

// "[name]" with optional blanks around it and anything after the last "]" ignored.
bool parseSectionHeader(const QByteArray& line, QByteArray& name)
{
    const QByteArray text = trimBlanks(line);
    if (!text.startsWith('['))
        return false;
    const qsizetype close = text.lastIndexOf(']');
    if (close <= 0)
        return false;
    name = trimBlanks(text.mid(1, close - 1));
    return true;
}

// "name=value"; comment lines (";") and lines without "=" or without a name are no keys.
bool parseKeyLine(const QByteArray& line, QByteArray& name, QByteArray& value)
{
    const QByteArray text = trimBlanks(line);
    if (text.isEmpty() || text.startsWith(';'))
        return false;
    const qsizetype equals = text.indexOf('=');
    if (equals <= 0)
        return false;
    name = trimBlanks(text.left(equals));
    if (name.isEmpty())
        return false;
    value = trimBlanks(text.mid(equals + 1));
    return true;
}

QByteArray unquoted(const QByteArray& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// A value must stay on its own line: a line break (or a zero byte, where the system's
// profile functions end a text) would otherwise end the value early and let the rest of it
// be read back as further keys or sections.
QByteArray singleLine(const QByteArray& value)
{
    qsizetype end = 0;
    while (end < value.size() && value[end] != '\n' && value[end] != '\r' && value[end] != '\0')
        ++end;
    return value.left(end);
}

} // namespace

struct ProfileFile::Data {
    struct Line {
        QByteArray text;
        QByteArray ending; // "\r\n", "\n", or empty for a last line without one
    };
    // The lines of one section, its "[name]" line first. The lines before the first
    // section form a section without a name that no lookup reaches.
    struct Section {
        std::vector<Line> lines;
        QHash<QByteArray, qsizetype> keyLines; // lower-case name -> first line holding it
        qsizetype lastKeyLine = 0;
    };

    QString path;
    QByteArray newline = "\n";
    std::vector<Section> sections;
    QHash<QByteArray, qsizetype> sectionIndex; // lower-case name -> first section of that name
    bool unreadable = false;
    bool dirty = false;

    void load(const QByteArray& bytes);
    void addLine(QByteArray text, QByteArray ending);
    const Line* findKey(const QByteArray& section, const QByteArray& key) const;
    QByteArray serialise() const;
};

void ProfileFile::Data::load(const QByteArray& bytes)
{
    sections.clear();
    sectionIndex.clear();
    sections.emplace_back();

    bool styleKnown = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            addLine(bytes.mid(start), {});
            break;
        }
        qsizetype end = lf;
        QByteArray ending = "\n";
        if (end > start && bytes[end - 1] == '\r') {
            --end;
            ending = "\r\n";
        }
        if (!styleKnown) {
            newline = ending;
            styleKnown = true;
        }
        addLine(bytes.mid(start, end - start), ending);
        start = lf + 1;
    }
}

void ProfileFile::Data::addLine(QByteArray text, QByteArray ending)
{
    QByteArray name;
    QByteArray value;
    if (parseSectionHeader(text, name)) {
        sections.emplace_back();
        // The first section of a name is the one lookups use.
        const QByteArray lower = name.toLower();
        if (!sectionIndex.contains(lower))
            sectionIndex.insert(lower, qsizetype(sections.size()) - 1);
        sections.back().lines.push_back({std::move(text), std::move(ending)});
        return;
    }
    Section& section = sections.back();
    section.lines.push_back({std::move(text), std::move(ending)});
    const qsizetype index = qsizetype(section.lines.size()) - 1;
    if (parseKeyLine(section.lines.back().text, name, value)) {
        const QByteArray lower = name.toLower();
        if (!section.keyLines.contains(lower))
            section.keyLines.insert(lower, index);
        section.lastKeyLine = index;
    }
}

const ProfileFile::Data::Line* ProfileFile::Data::findKey(const QByteArray& section,
                                                        const QByteArray& key) const
{
    const auto s = sectionIndex.constFind(nameKey(section));
    if (s == sectionIndex.constEnd())
        return nullptr;
    const Section& found = sections[std::size_t(*s)];
    const auto k = found.keyLines.constFind(nameKey(key));
    if (k == found.keyLines.constEnd())
        return nullptr;
    return &found.lines[std::size_t(*k)];
}

QByteArray ProfileFile::Data::serialise() const
{
    QByteArray out;
    const Line* last = nullptr;
    for (const Section& section : sections)
        if (!section.lines.empty())
            last = &section.lines.back();
    for (const Section& section : sections) {
        for (const Line& line : section.lines) {
            out += line.text;
            out += (line.ending.isEmpty() && &line != last) ? newline : line.ending;
        }
    }
    return out;
}

ProfileFile::ProfileFile(const QString& path) : d(std::make_unique<Data>())
{
    d->path = QFileInfo(path).absoluteFilePath();
    QFile file(d->path);
    QByteArray bytes;
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        else
            d->unreadable = true;
    }
    d->load(bytes);
}

ProfileFile::~ProfileFile() = default;

QString ProfileFile::path() const
{
    return d->path;
}

QByteArray ProfileFile::readString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue) const
{
    const Data::Line* line = d->findKey(section, key);
    if (!line)
        return defaultValue;
    QByteArray name;
    QByteArray value;
    parseKeyLine(line->text, name, value);
    return unquoted(value).left(kMaxValueLength);
}

void ProfileFile::writeString(const QByteArray& section, const QByteArray& key,
                              const QByteArray& value)
{
    d->dirty = true;
    const QByteArray sectionName = trimBlanks(section);
    const QByteArray keyName = trimBlanks(key);
    const QByteArray text = singleLine(value);

    auto s = d->sectionIndex.constFind(sectionName.toLower());
    if (s == d->sectionIndex.constEnd()) {
        // A new section goes to the end of the file, after a blank line.
        Data::Section& lastSection = d->sections.back();
        if (!lastSection.lines.empty() && !trimBlanks(lastSection.lines.back().text).isEmpty())
            lastSection.lines.push_back({QByteArray(), d->newline});
        d->sections.emplace_back();
        d->sections.back().lines.push_back({'[' + sectionName + ']', d->newline});
        s = d->sectionIndex.insert(sectionName.toLower(), qsizetype(d->sections.size()) - 1);
    }
    Data::Section& target = d->sections[std::size_t(*s)];

    const auto k = target.keyLines.constFind(keyName.toLower());
    if (k != target.keyLines.constEnd()) {
        Data::Line& line = target.lines[std::size_t(*k)];
        QByteArray fileName;
        QByteArray oldValue;
        parseKeyLine(line.text, fileName, oldValue);
        line.text = fileName + '=' + text;
        return;
    }

    const qsizetype at = target.lastKeyLine + 1;
    target.lines.insert(target.lines.begin() + at, {keyName + '=' + text, d->newline});
    target.keyLines.insert(keyName.toLower(), at);
    target.lastKeyLine = at;
}

void ProfileFile::flush()
{
    if (!d->dirty)
        return;
    const auto refused = [this] {
        return FileWriteError(
            QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(d->path)).toStdString());
    };
    // A file that exists but could not be read is never replaced: its contents would be lost.
    if (d->unreadable)
        throw refused();
    QSaveFile file(d->path);
    if (!file.open(QIODevice::WriteOnly))
        throw refused();
    const QByteArray bytes = d->serialise();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw refused();
    }
    if (!file.commit())
        throw refused();
    d->dirty = false;
}
