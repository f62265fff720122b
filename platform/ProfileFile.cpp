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

QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Names match regardless of letter case (ASCII letters only, as the bytes may be anything).
QByteArray nameKey(QByteArrayView name)
{
    return trimBlanks(name).toByteArray().toLower();
}

// "[name]" with optional blanks around it and anything after the last "]" ignored.
bool parseSectionHeader(QByteArrayView line, QByteArrayView& name)
{
    const QByteArrayView text = trimBlanks(line);
    if (!text.startsWith('['))
        return false;
    const qsizetype close = text.lastIndexOf(']');
    if (close <= 0)
        return false;
    name = trimBlanks(text.sliced(1, close - 1));
    return true;
}

// "name=value"; comment lines (";") and lines without "=" or without a name are no keys.
bool parseKeyLine(QByteArrayView line, QByteArrayView& name, QByteArrayView& value)
{
    const QByteArrayView text = trimBlanks(line);
    if (text.isEmpty() || text.startsWith(';'))
        return false;
    const qsizetype equals = text.indexOf('=');
    if (equals <= 0)
        return false;
    name = trimBlanks(text.first(equals));
    if (name.isEmpty())
        return false;
    value = trimBlanks(text.sliced(equals + 1));
    return true;
}

QByteArrayView unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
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

// The folder the file is written in: a symlink's target's folder, as QSaveFile follows it.
QString targetFolder(const QString& path)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    return QFileInfo(target).absolutePath();
}

enum class WriteResult { Written, NotOpened, Failed };

// Writes bytes as the whole file: into a new file that then replaces the old one, so a crash
// or a failed write leaves the old file as it was. When the folder takes no new file but the
// file itself is writable, the file is written over in place (QSaveFile's fallback).
// QSaveFile buffers small writes: a full disk or a size limit shows only when the buffer is
// flushed, and commit() would replace the file even after a failed flush. So every write
// and the flush are checked before the commit.
WriteResult writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return WriteResult::NotOpened;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return WriteResult::Failed;
    }
    return file.commit() ? WriteResult::Written : WriteResult::Failed;
}

// After a failed write in place the file is cut: put back the bytes it held.
void putBack(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        file.flush();
}

} // namespace

struct ProfileFile::Data {
    enum class Ending : quint8 { None, Lf, CrLf };
    struct Line {
        QByteArray text; // shares the bytes of the file as read until it is rewritten
        Ending ending;
    };
    // The lines of one section, its "[name]" line first. The lines before the first
    // section form a section without a name that no lookup reaches. A section's keys are
    // indexed once, when it is first used.
    struct Section {
        std::vector<Line> lines;
        bool indexed = false;
        QHash<QByteArray, qsizetype> keyLines; // lower-case name -> first line holding it
        qsizetype lastKeyLine = 0;

        void index();
    };

    QString path;
    bool existed = false;
    QByteArray byteOrderMark; // an editor's UTF-8 mark before the first line, kept when written
    QByteArray bytes;         // the file as read, after the mark; the lines point into it
    Ending newline = Ending::Lf;
    std::vector<Section> sections;
    QHash<QByteArray, qsizetype> sectionIndex; // lower-case name -> first section of that name
    bool unreadable = false;
    bool dirty = false;

    void load();
    Section* findSection(QByteArrayView name);
    QByteArray serialise() const;
    static Ending endingAfterCut(const QByteArray& text, Ending fileStyle);
};

// The file's last line had no line end and is no longer last (a key was appended after it).
// A bare CR at its end would merge with a following LF into one CRLF line end and drop out
// of the line; a CRLF after it keeps every byte of the line, so it reads back the same.
ProfileFile::Data::Ending ProfileFile::Data::endingAfterCut(const QByteArray& text, Ending fileStyle)
{
    return text.endsWith('\r') ? Ending::CrLf : fileStyle;
}

void ProfileFile::Data::Section::index()
{
    if (indexed)
        return;
    indexed = true;
    QByteArrayView name;
    QByteArrayView value;
    for (qsizetype i = 1; i < qsizetype(lines.size()); ++i) {
        if (!parseKeyLine(lines[std::size_t(i)].text, name, value))
            continue;
        const QByteArray lower = name.toByteArray().toLower();
        if (!keyLines.contains(lower))
            keyLines.insert(lower, i);
        lastKeyLine = i;
    }
}

void ProfileFile::Data::load()
{
    sections.clear();
    sectionIndex.clear();
    sections.emplace_back();

    bool styleKnown = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', start);
        qsizetype end = lf < 0 ? bytes.size() : lf;
        Ending ending = lf < 0 ? Ending::None : Ending::Lf;
        if (lf >= 0 && end > start && bytes[end - 1] == '\r') {
            --end;
            ending = Ending::CrLf;
        }
        if (!styleKnown && ending != Ending::None) {
            newline = ending;
            styleKnown = true;
        }
        Line line{QByteArray::fromRawData(bytes.constData() + start, end - start), ending};
        QByteArrayView name;
        if (parseSectionHeader(line.text, name)) {
            sections.emplace_back();
            // The first section of a name is the one lookups use.
            const QByteArray lower = name.toByteArray().toLower();
            if (!sectionIndex.contains(lower))
                sectionIndex.insert(lower, qsizetype(sections.size()) - 1);
        }
        sections.back().lines.push_back(std::move(line));
        if (lf < 0)
            break;
        start = lf + 1;
    }
}

ProfileFile::Data::Section* ProfileFile::Data::findSection(QByteArrayView name)
{
    const auto found = sectionIndex.constFind(nameKey(name));
    if (found == sectionIndex.constEnd())
        return nullptr;
    Section* section = &sections[std::size_t(*found)];
    section->index();
    return section;
}

QByteArray ProfileFile::Data::serialise() const
{
    const auto endingText = [](Ending ending) -> QByteArrayView {
        switch (ending) {
        case Ending::CrLf:
            return "\r\n";
        case Ending::Lf:
            return "\n";
        case Ending::None:
            break;
        }
        return {};
    };
    const Line* last = nullptr;
    qsizetype size = 0;
    for (const Section& section : sections) {
        for (const Line& line : section.lines)
            size += line.text.size() + 2;
        if (!section.lines.empty())
            last = &section.lines.back();
    }
    QByteArray out;
    out.reserve(byteOrderMark.size() + size);
    out += byteOrderMark;
    for (const Section& section : sections) {
        for (const Line& line : section.lines) {
            out += line.text;
            out += endingText(line.ending != Ending::None || &line == last ? line.ending
                                                                           : endingAfterCut(line.text, newline));
        }
    }
    return out;
}

ProfileFile::ProfileFile(const QString& path) : d(std::make_unique<Data>())
{
    d->path = QFileInfo(path).absoluteFilePath();
    QFile file(d->path);
    d->existed = file.exists();
    if (d->existed) {
        if (file.open(QIODevice::ReadOnly))
            d->bytes = file.readAll();
        else
            d->unreadable = true;
    }
    // A mark would otherwise be read as part of the first line and hide its section.
    static constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
    if (d->bytes.startsWith(kUtf8ByteOrderMark)) {
        d->byteOrderMark = d->bytes.first(3);
        d->bytes.remove(0, 3);
    }
    d->load();
}

ProfileFile::~ProfileFile() = default;

QString ProfileFile::path() const
{
    return d->path;
}

QByteArray ProfileFile::readString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue) const
{
    const Data::Section* found = d->findSection(section);
    if (!found)
        return defaultValue;
    const auto k = found->keyLines.constFind(nameKey(key));
    if (k == found->keyLines.constEnd())
        return defaultValue;
    QByteArrayView name;
    QByteArrayView value;
    parseKeyLine(found->lines[std::size_t(*k)].text, name, value);
    const QByteArrayView text = unquoted(value);
    return text.first(qMin(text.size(), kMaxValueLength)).toByteArray();
}

void ProfileFile::writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    d->dirty = true;
    const QByteArray sectionName = trimBlanks(section).toByteArray();
    const QByteArray keyName = trimBlanks(key).toByteArray();
    const QByteArray text = singleLine(value);

    Data::Section* target = d->findSection(sectionName);
    if (!target) {
        // A new section goes to the end of the file, after a blank line.
        Data::Section& lastSection = d->sections.back();
        if (!lastSection.lines.empty() && !trimBlanks(lastSection.lines.back().text).isEmpty())
            lastSection.lines.push_back({QByteArray(), d->newline});
        d->sections.emplace_back();
        target = &d->sections.back();
        target->lines.push_back({'[' + sectionName + ']', d->newline});
        target->indexed = true;
        d->sectionIndex.insert(sectionName.toLower(), qsizetype(d->sections.size()) - 1);
    }

    const auto k = target->keyLines.constFind(keyName.toLower());
    if (k != target->keyLines.constEnd()) {
        Data::Line& line = target->lines[std::size_t(*k)];
        QByteArrayView fileName;
        QByteArrayView oldValue;
        parseKeyLine(line.text, fileName, oldValue);
        line.text = fileName.toByteArray() + '=' + text;
        return;
    }

    const qsizetype at = target->lastKeyLine + 1;
    target->lines.insert(target->lines.begin() + at, {keyName + '=' + text, d->newline});
    target->keyLines.insert(keyName.toLower(), at);
    target->lastKeyLine = at;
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
    const bool inPlace = d->existed && !QFileInfo(targetFolder(d->path)).isWritable();
    const WriteResult result = writeWholeFile(d->path, d->serialise());
    if (result != WriteResult::Written) {
        if (inPlace && result == WriteResult::Failed)
            putBack(d->path, d->byteOrderMark + d->bytes);
        throw refused();
    }
    d->dirty = false;
}
