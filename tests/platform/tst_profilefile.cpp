/*
 * Tests ProfileFile, a byte-based reader and writer of INI-style settings files. init() gives each
 * test a fresh temporary folder. A test writes or leaves test.ini there, builds a ProfileFile
 * (which loads the file), then calls readString, writeString and flush. When flush cannot save, it
 * throws FileWriteError naming the native absolute path. The read tables pin case folding, blank
 * and quote trimming and the 2047-byte cut. The write tables pin that untouched lines keep their
 * bytes and line endings. The failure tests use permissions, a file-size limit in a forked child,
 * symlinks and folders in the way to show that the old file survives a failed save.
 */
#include "platform/KestruneError.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// On a failed open this returns marker text that matches no expected content, so a missing file
// fails a comparison instead of equalling an empty expectation.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// QVERIFY and QCOMPARE return from this helper, not from the calling test. A failure here is
// recorded, but the caller carries on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool runningAsRoot()
{
    // Effective uid 0 passes permission checks, so the tests that rely on permissions skip under
    // it.
    return geteuid() == 0;
}

// Runs body in a child process in which no file may grow past limitBytes: a write past the
// limit fails with EFBIG, as one on a full disk fails with ENOSPC. Returns the child's exit
// code, or -1 when it did not exit normally.
int runWithFileSizeLimit(rlim_t limitBytes, const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        const rlimit limit{limitBytes, limitBytes};
        // Exit code 90 reports that the limit could not be set. Callers compare the outcome with
        // 0, so this shows up as a failure.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(90);
        // _exit ends the child without running the static destructors or atexit handlers it
        // inherited from the parent through fork.
        _exit(body());
    }
    int status = 0;
    // A failed fork, a waitpid mismatch and death by a signal all map to -1, which no caller
    // expects.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    // Only the low 8 bits of the exit code survive, which is enough for the codes 0, 1, 2 and 90
    // used here.
    return WEXITSTATUS(status);
}

// 0 when flushing the file raises "Unable to write to <path>", 1 when it succeeds, 2 on any
// other outcome. For a child process, where no QVERIFY can report.
int flushRaisesUnableToWrite(const QString& path, const QByteArray& value)
{
    try {
        // Construction loads whatever file the parent left at path before the fork.
        ProfileFile profile(path);
        profile.writeString("A", "k", value);
        profile.flush();
        return 1;
    } catch (const FileWriteError& error) {
        // The whole message must match, with the path in native separators; any other wording
        // gives 2.
        return QString::fromUtf8(error.what()) == QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path)
                   ? 0
                   : 2;
    } catch (...) {
        return 2;
    }
}

QStringList filesIn(const QString& folder)
{
    // Hidden and System entries are listed too, so a leftover dot-file still shows up. Sorting by
    // name makes the list comparable with a fixed QStringList.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    // Returns 0 when stat fails. Comparing inode numbers before and after a save tells an in-place
    // write from a replaced file.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

class TestProfileFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readsValue_data();
    void readsValue();
    void longValueIsCut_data();
    void longValueIsCut();
    void veryLongLineLoads();
    void bytesAbove127Kept();
    void missingFileGivesDefaults();

    void writesValue_data();
    void writesValue();
    void writeKeepsUnknownLinesExactly();
    void writeKeepsValueOnItsOwnLine();
    void newFileUsesLf();
    void writtenValueReadsBack();

    void nothingWrittenLeavesFileAlone();
    void tenMegabyteFileLoads();
    void unreadableFileReadsAsEmptyAndIsNotReplaced();
    void readOnlyFileInReadOnlyFolderRefusesWrite();
    void writableFileInReadOnlyFolderIsSavedInPlace();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();
    void failedWriteInPlacePutsOldBytesBack();
    void symlinkedFileIsWrittenThroughAndStaysALink();
    void cutCrLineKeepsItsBytes_data();
    void cutCrLineKeepsItsBytes();
    void pathThatIsADirectoryRefusesWrite();
    void parentThatIsAFileRefusesWrite();

private:
    QString filePath() const { return m_dir->filePath(QStringLiteral("test.ini")); }
    // Recreated for each test in init(). Assigning a new object destroys the old QTemporaryDir,
    // which removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProfileFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestProfileFile::readsValue_data()
{
    // readsValue passes "<default>" as the fallback, so a row expecting def asserts that the
    // lookup misses.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray def = "<default>";
    QTest::newRow("plain") << QByteArray("[A]\nk=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
    QTest::newRow("crlf") << QByteArray("[A]\r\nk=v\r\nj=w\r\n") << QByteArray("A") << QByteArray("k")
                          << QByteArray("v");
    // An editor's UTF-8 byte-order mark before the first section.
    QTest::newRow("byte-order mark, first section")
        << QByteArray("\xEF\xBB\xBF[PowerCMD]\r\nSetHeader=PC\r\n") << QByteArray("PowerCMD") << QByteArray("SetHeader")
        << QByteArray("PC");
    // A key on the first line, before any section, is still ignored when a byte-order mark
    // precedes it, so A's k wins.
    QTest::newRow("byte-order mark, key before any section is no key")
        << QByteArray("\xEF\xBB\xBFk=v\n[A]\nk=w\n") << QByteArray("A") << QByteArray("k") << QByteArray("w");
    // The mark is dropped only at the very start of the file; inside a value its three bytes are
    // kept.
    QTest::newRow("mark bytes later in the file are text")
        << QByteArray("[A]\nk=\xEF\xBB\xBFv\n") << QByteArray("A") << QByteArray("k") << QByteArray("\xEF\xBB\xBFv");
    QTest::newRow("crlf second key") << QByteArray("[A]\r\nk=v\r\nj=w\r\n") << QByteArray("A") << QByteArray("j")
                                     << QByteArray("w");
    QTest::newRow("no final newline") << QByteArray("[A]\nk=v") << QByteArray("A") << QByteArray("k")
                                      << QByteArray("v");
    QTest::newRow("no final newline crlf")
        << QByteArray("[A]\r\nk=v") << QByteArray("A") << QByteArray("k") << QByteArray("v");
    QTest::newRow("section other case") << QByteArray("[powercmd]\nk=v\n") << QByteArray("PowerCMD") << QByteArray("k")
                                        << QByteArray("v");
    // Section and key names match whatever their ASCII case, in either direction.
    QTest::newRow("key other case") << QByteArray("[A]\nSTRLEN=9\n") << QByteArray("a") << QByteArray("StrLen")
                                    << QByteArray("9");
    // Spaces and tabs are trimmed from both ends of the value; inner blanks stay.
    QTest::newRow("blanks around value") << QByteArray("[A]\nk= \t v w \t \n") << QByteArray("A") << QByteArray("k")
                                         << QByteArray("v w");
    QTest::newRow("blanks around key") << QByteArray("[A]\n  k \t= v\n") << QByteArray("A") << QByteArray("k")
                                       << QByteArray("v");
    QTest::newRow("blanks inside brackets")
        << QByteArray("[ A ]\nk=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
    QTest::newRow("indented header") << QByteArray("  [A]  \nk=v\n") << QByteArray("A") << QByteArray("k")
                                     << QByteArray("v");
    // After trimming, one pair of matching quotes, double or single, is removed, and blanks inside
    // the quotes are kept.
    QTest::newRow("double quotes") << QByteArray("[A]\nk=\" v \"\n") << QByteArray("A") << QByteArray("k")
                                   << QByteArray(" v ");
    QTest::newRow("single quotes") << QByteArray("[A]\nk='EX048'\n") << QByteArray("A") << QByteArray("k")
                                   << QByteArray("EX048");
    QTest::newRow("quotes then blanks") << QByteArray("[A]\nk=  'x'  \n") << QByteArray("A") << QByteArray("k")
                                        << QByteArray("x");
    // Only the outer pair goes: ""x"" reads as "x".
    QTest::newRow("only one pair removed")
        << QByteArray("[A]\nk=\"\"x\"\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"x\"");
    QTest::newRow("mismatched quotes kept")
        << QByteArray("[A]\nk='x\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("'x\"");
    // A single quote character is no pair, so it stays.
    QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << QByteArray("A") << QByteArray("k")
                                     << QByteArray("\"");
    QTest::newRow("empty quotes") << QByteArray("[A]\nk=''\n") << QByteArray("A") << QByteArray("k") << QByteArray("");
    QTest::newRow("present but empty") << QByteArray("[A]\nk=\n") << QByteArray("A") << QByteArray("k")
                                       << QByteArray("");
    QTest::newRow("present but blank") << QByteArray("[A]\nk=   \n") << QByteArray("A") << QByteArray("k")
                                       << QByteArray("");
    // The line splits at its first equals sign.
    QTest::newRow("equals in value") << QByteArray("[A]\nk=a=b\n") << QByteArray("A") << QByteArray("k")
                                     << QByteArray("a=b");
    // The first match wins, both for a key and for a section repeated under another case.
    QTest::newRow("first duplicate key wins")
        << QByteArray("[A]\nk=1\nK=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("1");
    QTest::newRow("first duplicate section wins")
        << QByteArray("[A]\nk=1\n[a]\nk=2\nj=3\n") << QByteArray("A") << QByteArray("k") << QByteArray("1");
    QTest::newRow("missing key") << QByteArray("[A]\nk=v\n") << QByteArray("A") << QByteArray("j") << def;
    QTest::newRow("missing section") << QByteArray("[A]\nk=v\n") << QByteArray("B") << QByteArray("k") << def;
    QTest::newRow("key of other section")
        << QByteArray("[A]\nk=v\n[B]\nj=w\n") << QByteArray("A") << QByteArray("j") << def;
    QTest::newRow("key before any section") << QByteArray("k=v\n[A]\n") << QByteArray("A") << QByteArray("k") << def;
    // A line starting with a semicolon is a comment, so even asking for the key ;k misses.
    QTest::newRow("comment is no key") << QByteArray("[A]\n;k=v\n") << QByteArray("A") << QByteArray(";k") << def;
    QTest::newRow("line without equals") << QByteArray("[A]\nk\n") << QByteArray("A") << QByteArray("k") << def;
    QTest::newRow("empty file") << QByteArray() << QByteArray("A") << QByteArray("k") << def;
    QTest::newRow("blank lines between") << QByteArray("\n\n[A]\n\n\nk=v\n\n") << QByteArray("A") << QByteArray("k")
                                         << QByteArray("v");
    // Only LF ends a line here. A lone CR inside the line stays part of the value.
    QTest::newRow("cr inside a lf line") << QByteArray("[A]\nk=a\rb\n") << QByteArray("A") << QByteArray("k")
                                         << QByteArray("a\rb");
}

void TestProfileFile::readsValue()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    writeAll(filePath(), file);
    const ProfileFile profile(filePath());
    QCOMPARE(profile.readString(section, key, "<default>"), expected);
}

void TestProfileFile::longValueIsCut_data()
{
    // Values are cut to 2047 bytes. The cut is measured after quotes and outer blanks are removed:
    // 2047 a's followed by b read back as the 2047 a's.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("2046") << QByteArray(2046, 'a') << QByteArray(2046, 'a');
    QTest::newRow("2047") << QByteArray(2047, 'a') << QByteArray(2047, 'a');
    QTest::newRow("2048") << QByteArray(2047, 'a') + 'b' << QByteArray(2047, 'a');
    QTest::newRow("quoted 2047") << '"' + QByteArray(2047, 'a') + '"' << QByteArray(2047, 'a');
    QTest::newRow("blanks do not count") << "   " + QByteArray(2047, 'a') + "   " << QByteArray(2047, 'a');
}

void TestProfileFile::longValueIsCut()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, expected);
    writeAll(filePath(), "[A]\nk=" + stored + "\n");
    const ProfileFile profile(filePath());
    QCOMPARE(profile.readString("A", "k", "d"), expected);
}

void TestProfileFile::veryLongLineLoads()
{
    // A 100000-byte line still loads. Its value is cut to 2047 bytes, and the following line is
    // still read as its own key, not lost in the excess.
    const QByteArray longValue(100000, 'x');
    writeAll(filePath(), "[A]\nlong=" + longValue + "\nafter=1\n");
    const ProfileFile profile(filePath());
    QCOMPARE(profile.readString("A", "long", "d"), QByteArray(2047, 'x'));
    QCOMPARE(profile.readString("A", "after", "d"), QByteArray("1"));
}

void TestProfileFile::bytesAbove127Kept()
{
    const QByteArray value = "\xe4\xf6\xfc\xff\x80 \xc3\xa9";
    writeAll(filePath(), "[\xc4Section]\n\xe9key=" + value + "\n");
    ProfileFile profile(filePath());
    QCOMPARE(profile.readString("\xc4Section", "\xe9key", "d"), value);
    // Only ASCII letters fold: a different byte above 127 is a different name.
    QCOMPARE(profile.readString("\xe4Section", "\xe9key", "d"), QByteArray("d"));

    // Header and key bytes above 127 match exactly, and the saved line keeps the control byte and
    // the high byte unchanged.
    profile.writeString("\xc4Section", "\xe9key", "\x01\xfe");
    profile.flush();
    QCOMPARE(readAll(filePath()), QByteArray("[\xc4Section]\n\xe9key=\x01\xfe\n"));
}

void TestProfileFile::missingFileGivesDefaults()
{
    const ProfileFile profile(filePath());
    QCOMPARE(profile.readString("A", "k", "d"), QByteArray("d"));
    // A missing file is no error on load, and path() reports the absolute file name.
    QCOMPARE(profile.path(), QDir(m_dir->path()).absoluteFilePath(QStringLiteral("test.ini")));
}

void TestProfileFile::writesValue_data()
{
    // A null before means no file is created first. QByteArray() is null, while "" would write an
    // empty file.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << QByteArray() << QByteArray("A") << QByteArray("k") << QByteArray("v")
                              << QByteArray("[A]\nk=v\n");
    // A replaced line keeps the key's spelling from the file but loses the blanks around it, and
    // the header keeps its own spelling.
    QTest::newRow("replace keeps key spelling")
        << QByteArray("[a]\n  KEY = old \n") << QByteArray("A") << QByteArray("key") << QByteArray("new")
        << QByteArray("[a]\nKEY=new\n");
    QTest::newRow("replace first duplicate only") << QByteArray("[A]\nk=1\nk=2\n") << QByteArray("A") << QByteArray("k")
                                                  << QByteArray("3") << QByteArray("[A]\nk=3\nk=2\n");
    QTest::newRow("replace in first of duplicate sections")
        << QByteArray("[A]\nk=1\n[A]\nk=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("3")
        << QByteArray("[A]\nk=3\n[A]\nk=2\n");
    // A new key goes right after the section's last key line, ahead of the blank lines and
    // comments that close the section.
    QTest::newRow("new key after last key of section")
        << QByteArray("[A]\nk=1\n\n; note\n[B]\nj=2\n") << QByteArray("A") << QByteArray("m") << QByteArray("v")
        << QByteArray("[A]\nk=1\nm=v\n\n; note\n[B]\nj=2\n");
    QTest::newRow("new key in empty section") << QByteArray("[A]\n\n[B]\n") << QByteArray("a") << QByteArray("k")
                                              << QByteArray("v") << QByteArray("[A]\nk=v\n\n[B]\n");
    QTest::newRow("new key in last section") << QByteArray("[A]\nk=1\n") << QByteArray("A") << QByteArray("j")
                                             << QByteArray("2") << QByteArray("[A]\nk=1\nj=2\n");
    // A new section is appended after one blank line. When the file already ends in a blank line,
    // as in the next row, none is added.
    QTest::newRow("new section at end") << QByteArray("[A]\nk=1\n") << QByteArray("B") << QByteArray("j")
                                        << QByteArray("2") << QByteArray("[A]\nk=1\n\n[B]\nj=2\n");
    QTest::newRow("new section after blank line") << QByteArray("[A]\nk=1\n\n") << QByteArray("B") << QByteArray("j")
                                                  << QByteArray("2") << QByteArray("[A]\nk=1\n\n[B]\nj=2\n");
    // The byte-order mark is kept and does not stop the first header from matching.
    QTest::newRow("byte-order mark kept, key replaced")
        << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << QByteArray("a") << QByteArray("k") << QByteArray("2")
        << QByteArray("\xEF\xBB\xBF[A]\r\nk=2\r\n");
    QTest::newRow("byte-order mark kept, no second section")
        << QByteArray("\xEF\xBB\xBF[A]\nk=1\n") << QByteArray("A") << QByteArray("j") << QByteArray("2")
        << QByteArray("\xEF\xBB\xBF[A]\nk=1\nj=2\n");
    // New lines take the file's own line ending, CRLF here.
    QTest::newRow("crlf kept") << QByteArray("[A]\r\nk=1\r\n") << QByteArray("A") << QByteArray("j") << QByteArray("2")
                               << QByteArray("[A]\r\nk=1\r\nj=2\r\n");
    QTest::newRow("crlf new section") << QByteArray("[A]\r\nk=1\r\n") << QByteArray("B") << QByteArray("j")
                                      << QByteArray("2") << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n");
    // Replacing the value on a last line without a newline leaves it without one. Appending after
    // such a line ends it first, then adds the new line with an ending.
    QTest::newRow("no final newline, replace")
        << QByteArray("[A]\nk=1") << QByteArray("A") << QByteArray("k") << QByteArray("2") << QByteArray("[A]\nk=2");
    QTest::newRow("no final newline, append") << QByteArray("[A]\r\nk=1") << QByteArray("A") << QByteArray("j")
                                              << QByteArray("2") << QByteArray("[A]\r\nk=1\r\nj=2\r\n");
    QTest::newRow("empty value") << QByteArray("[A]\nk=1\n") << QByteArray("A") << QByteArray("k") << QByteArray()
                                 << QByteArray("[A]\nk=\n");
    QTest::newRow("blank header spelling kept") << QByteArray("[ A ]\nk=1\n") << QByteArray("A") << QByteArray("j")
                                                << QByteArray("2") << QByteArray("[ A ]\nk=1\nj=2\n");
    // A key before any section is not section A's, so A is created at the end and the old line is
    // left alone.
    QTest::newRow("keys before any section untouched") << QByteArray("k=1\n") << QByteArray("A") << QByteArray("k")
                                                       << QByteArray("2") << QByteArray("k=1\n\n[A]\nk=2\n");
}

void TestProfileFile::writesValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    // isNull tells the "new file" row from the others.
    if (!before.isNull())
        writeAll(filePath(), before);
    ProfileFile profile(filePath());
    profile.writeString(section, key, value);
    // readString sees the written value before flush, so writeString updates the loaded content at
    // once.
    QCOMPARE(profile.readString(section, key, "d"), value);
    profile.flush();
    QCOMPARE(readAll(filePath()), after);
}

void TestProfileFile::writeKeepsUnknownLinesExactly()
{
    // Comments, a line without equals, blanks around SetHeader, tabs in a value and bytes above
    // 127 all go through the save. Only SetHeader is rewritten, and StrLen lands after Unknown,
    // the last key of PowerCMD.
    const QByteArray before = "# a comment\r\n"
                              "garbage without equals\r\n"
                              "[PowerCMD]\r\n"
                              "  ; commented = out  \r\n"
                              "SetHeader = 'EX048'\r\n"
                              "Unknown=\tkeep me as I am \t\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "x=\xff\xfe\r\n";
    writeAll(filePath(), before);
    ProfileFile profile(filePath());
    profile.writeString("PowerCMD", "SetHeader", "EX049");
    profile.writeString("PowerCMD", "StrLen", "9");
    profile.flush();
    QCOMPARE(readAll(filePath()), QByteArray("# a comment\r\n"
                                             "garbage without equals\r\n"
                                             "[PowerCMD]\r\n"
                                             "  ; commented = out  \r\n"
                                             "SetHeader=EX049\r\n"
                                             "Unknown=\tkeep me as I am \t\r\n"
                                             "StrLen=9\r\n"
                                             "\r\n"
                                             "[Other]\r\n"
                                             "x=\xff\xfe\r\n"));
}

void TestProfileFile::writeKeepsValueOnItsOwnLine()
{
    ProfileFile profile(filePath());
    // A value is cut at its first LF, CR or zero byte, so it cannot add lines. The injected header
    // and j never reach the file, and reading j back misses.
    profile.writeString("A", "k", "one\n[A]\nj=injected");
    profile.writeString("A", "m", "two\r\nthree");
    profile.writeString("A", "z", QByteArray("ze\0ro", 5));
    profile.flush();
    QCOMPARE(readAll(filePath()), QByteArray("[A]\nk=one\nm=two\nz=ze\n"));
    const ProfileFile again(filePath());
    QCOMPARE(again.readString("A", "j", "d"), QByteArray("d"));
}

void TestProfileFile::newFileUsesLf()
{
    // With no file to copy line endings from, LF is used. j joins A after k, ahead of B, which was
    // made in between.
    ProfileFile profile(filePath());
    profile.writeString("A", "k", "1");
    profile.writeString("B", "k", "2");
    profile.writeString("A", "j", "3");
    profile.flush();
    QCOMPARE(readAll(filePath()), QByteArray("[A]\nk=1\nj=3\n\n[B]\nk=2\n"));
}

void TestProfileFile::writtenValueReadsBack()
{
    {
        // The inner scope ends the first object before the file is loaded again.
        ProfileFile profile(filePath());
        profile.writeString("PowerCMD", "Terminator", ";");
        profile.writeString("PowerCMD", "SetHeader", "\xa0\x80;");
        profile.flush();
    }
    const ProfileFile profile(filePath());
    // Names written in one case are found in another. A value of ";" is stored as text, not taken
    // for a comment when read back.
    QCOMPARE(profile.readString("powercmd", "terminator", "d"), QByteArray(";"));
    QCOMPARE(profile.readString("POWERCMD", "SETHEADER", "d"), QByteArray("\xa0\x80;"));
}

void TestProfileFile::nothingWrittenLeavesFileAlone()
{
    const QByteArray before = "[A]\r\nk =  1 \n";
    writeAll(filePath(), before);
    // flush with nothing written must leave the mixed CRLF and LF endings and the blanks around k
    // exactly as they are.
    QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner);
    const QDateTime modified = QFileInfo(filePath()).lastModified();
    ProfileFile profile(filePath());
    profile.flush();
    QCOMPARE(readAll(filePath()), before);
    // An unchanged modification time shows that nothing was written, not just that the same bytes
    // were written back.
    QCOMPARE(QFileInfo(filePath()).lastModified(), modified);
}

void TestProfileFile::tenMegabyteFileLoads()
{
    QByteArray bytes;
    bytes.reserve(11 * 1024 * 1024);
    char line[64];
    // Builds about 10 MiB of sections with 20 keys each, then PowerCMD at the end. Section n's Key
    // k holds "value n*20+k", so Section7 Key3 is value 143.
    for (int n = 0; bytes.size() < 10 * 1024 * 1024; ++n) {
        // snprintf returns the length of the text it wrote into line, and that length is used for
        // the append.
        bytes.append(line, std::snprintf(line, sizeof line, "[Section%d]\r\n", n));
        for (int k = 0; k < 20; ++k)
            bytes.append(line, std::snprintf(line, sizeof line, "Key%d=value %d\r\n", k, n * 20 + k));
    }
    bytes += "[PowerCMD]\r\nStrLen=12\r\n";
    writeAll(filePath(), bytes);

    ProfileFile profile(filePath());
    QCOMPARE(profile.readString("PowerCMD", "StrLen", "d"), QByteArray("12"));
    QCOMPARE(profile.readString("Section7", "key3", "d"), QByteArray("value 143"));
    for (int k = 0; k < 1000; ++k)
        QCOMPARE(profile.readString("Section" + QByteArray::number(k), "Key19", "d"),
                 "value " + QByteArray::number(k * 20 + 19));
    profile.writeString("PowerCMD", "StrLen", "9");
    profile.flush();
    const QByteArray after = readAll(filePath());
    // StrLen=12 becomes StrLen=9, one byte shorter, and the rest of the file is unchanged.
    QCOMPARE(after.size(), bytes.size() - 1);
    QVERIFY(after.endsWith("[PowerCMD]\r\nStrLen=9\r\n"));
}

void TestProfileFile::unreadableFileReadsAsEmptyAndIsNotReplaced()
{
    if (runningAsRoot())
        QSKIP("file permissions do not stop root from reading");
    const QByteArray before = "[A]\nk=1\nkeep=this\n";
    writeAll(filePath(), before);
    // With no permissions at all, the load cannot read the file.
    QVERIFY(QFile::setPermissions(filePath(), QFileDevice::Permissions()));

    ProfileFile profile(filePath());
    // An unreadable file reads like an empty one, so lookups return the default.
    QCOMPARE(profile.readString("A", "k", "d"), QByteArray("d"));
    profile.writeString("A", "k", "2");
    // The save refuses instead of replacing the file with content built from nothing, which would
    // drop keep=this.
    QVERIFY_THROWS_EXCEPTION(FileWriteError, profile.flush());

    // Permissions are restored only so the bytes can be checked.
    QVERIFY(QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(readAll(filePath()), before);
}

void TestProfileFile::readOnlyFileInReadOnlyFolderRefusesWrite()
{
    if (runningAsRoot())
        QSKIP("file and folder permissions do not stop root from writing");
    const QByteArray before = "[A]\r\nk=1\r\n";
    writeAll(filePath(), before);
    QVERIFY(QFile::setPermissions(filePath(), QFile::ReadOwner));
    // Neither the file nor the folder is writable, so no way of saving is left.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));

    ProfileFile profile(filePath());
    profile.writeString("A", "k", "2");
    try {
        profile.flush();
        QFAIL("flush did not raise");
    } catch (const FileWriteError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(filePath()));
    }
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(readAll(filePath()), before);
    // No other file is left in the folder after the refusal.
    QCOMPARE(filesIn(m_dir->path()), QStringList{QStringLiteral("test.ini")});
}

// A settings file the operator may write, in a folder where no new file can be made (a
// program folder owned by someone else): it is written over in place.
void TestProfileFile::writableFileInReadOnlyFolderIsSavedInPlace()
{
    if (runningAsRoot())
        QSKIP("folder permissions do not stop root from making a file; the in-place fallback is never needed");
    writeAll(filePath(), "; note\n[A]\nk=1\n");
    // The same inode after the save shows the file was written over, not replaced by a new file.
    const ino_t inode = inodeOf(filePath());
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));

    ProfileFile profile(filePath());
    profile.writeString("A", "k", "2");
    profile.writeString("A", "j", "3");
    profile.flush();

    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(readAll(filePath()), QByteArray("; note\n[A]\nk=2\nj=3\n"));
    QCOMPARE(inodeOf(filePath()), inode);
    QCOMPARE(filesIn(m_dir->path()), QStringList{QStringLiteral("test.ini")});
}

void TestProfileFile::failedWriteLeavesOldFile_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file before
    // limitBytes is the child's file-size limit; valueBytes is the length of the value written to
    // A/k.
    QTest::addColumn<int>("limitBytes");
    QTest::addColumn<int>("valueBytes");

    const QByteArray small = "; the operator's note\r\n[A]\r\nk=1\r\n[B]\r\nkeep=me\r\n";
    // Small enough to sit in the write buffer: the failure shows only at the flush.
    QTest::newRow("buffered write past the limit") << small << 200 << 300;
    // The old file sits exactly at the limit, so the rewrite with its 100-byte value cannot fit.
    QTest::newRow("limit at the old size") << small << int(small.size()) << 100;
    // Larger than the write buffer: the write itself fails part way.
    QTest::newRow("large write past the limit") << small << 40000 << 100000;
    // Here the old file is already past the limit, and it must still come through the failed save
    // intact.
    QTest::newRow("old file larger than the new") << small + QByteArray(5000, ';') + "\r\n" << 1000 << 2000;
    // With no file before, a failed save must leave no file at all.
    QTest::newRow("no file before") << QByteArray() << 10 << 100;
}

void TestProfileFile::failedWriteLeavesOldFile()
{
    QFETCH(QByteArray, before);
    QFETCH(int, limitBytes);
    QFETCH(int, valueBytes);
    if (!before.isNull())
        writeAll(filePath(), before);

    // The save runs in a forked child, so the size limit and the ignored SIGXFSZ never apply to
    // the test process.
    const int outcome = runWithFileSizeLimit(
        rlim_t(limitBytes), [&] { return flushRaisesUnableToWrite(filePath(), QByteArray(valueBytes, 'v')); });
    // 0 means the save raised FileWriteError with the expected message.
    QCOMPARE(outcome, 0);
    if (before.isNull()) {
        QCOMPARE(filesIn(m_dir->path()), QStringList());
    } else {
        QCOMPARE(readAll(filePath()), before);
        QCOMPARE(filesIn(m_dir->path()), QStringList{QStringLiteral("test.ini")}); // no temporary file left
    }

    // The same write with no limit succeeds: the failure above was the limit's.
    QCOMPARE(flushRaisesUnableToWrite(filePath(), QByteArray(valueBytes, 'v')), 1);
    // qMin follows the 2047-byte cut on reading: the 100000-byte value reads back as 2047 bytes,
    // while a 300-byte value reads back whole.
    QCOMPARE(ProfileFile(filePath()).readString("A", "k", "d"), QByteArray(qMin(valueBytes, 2047), 'v'));
}

void TestProfileFile::failedWriteInPlacePutsOldBytesBack()
{
    if (runningAsRoot())
        QSKIP("folder permissions do not stop root from making a file; the in-place fallback is never needed");
    const QByteArray before = "[A]\nk=1\n[B]\nkeep=me\n";
    writeAll(filePath(), before);
    // With the folder read-only, the save must write over the file itself, and the 100-byte limit
    // stops it part way.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));

    const int outcome =
        runWithFileSizeLimit(100, [&] { return flushRaisesUnableToWrite(filePath(), QByteArray(500, 'v')); });

    // Folder permissions are restored before the checks, so a failing check still leaves a folder
    // the temporary directory can remove.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(outcome, 0);
    QCOMPARE(readAll(filePath()), before);
}

// A settings file kept elsewhere and linked into place (as dotfile managers do).
void TestProfileFile::symlinkedFileIsWrittenThroughAndStaysALink()
{
    const QString target = m_dir->filePath(QStringLiteral("kept/real.ini"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("kept")));
    writeAll(target, "[A]\nk=1\n");
    // test.ini becomes a link to kept/real.ini.
    QVERIFY(QFile::link(target, filePath()));

    ProfileFile profile(filePath());
    QCOMPARE(profile.readString("A", "k", "d"), QByteArray("1"));
    profile.writeString("A", "k", "2");
    profile.flush();

    // The save writes through to the link's target and keeps the link, instead of replacing it
    // with a plain file.
    QVERIFY(QFileInfo(filePath()).isSymLink());
    QCOMPARE(readAll(target), QByteArray("[A]\nk=2\n"));
}

void TestProfileFile::cutCrLineKeepsItsBytes_data()
{
    // before ends in a bare CR, except in the last row; after is the expected file once j=2 is
    // saved in section.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("after");

    // Ending the cut line with a bare LF would merge its CR into a CRLF ending. Instead, CRLF is
    // appended, so "k=v\r" becomes "k=v\r\r\n", and the new key then takes the file's LF.
    QTest::newRow("lf file") << QByteArray("[A]\nk=v\r") << QByteArray("A") << QByteArray("[A]\nk=v\r\r\nj=2\n");
    QTest::newRow("crlf file") << QByteArray("[A]\r\nk=v\r") << QByteArray("A")
                               << QByteArray("[A]\r\nk=v\r\r\nj=2\r\n");
    // The file's only line has no LF to copy, so the new section uses LF after the cut line is
    // ended with CRLF.
    QTest::newRow("only line") << QByteArray("k=v\r") << QByteArray("A") << QByteArray("k=v\r\r\n\n[A]\nj=2\n");
    QTest::newRow("new section after it")
        << QByteArray("[A]\nk=v\r") << QByteArray("B") << QByteArray("[A]\nk=v\r\r\n\n[B]\nj=2\n");
    QTest::newRow("cut section header") << QByteArray("[A]\nk=v\n[B]\r") << QByteArray("B")
                                        << QByteArray("[A]\nk=v\n[B]\r\r\nj=2\n");
    // Without a trailing CR, the cut line simply gets the file's LF.
    QTest::newRow("cut without cr") << QByteArray("[A]\nk=v") << QByteArray("A") << QByteArray("[A]\nk=v\nj=2\n");
}

// The file's last line ends in a bare CR with no LF, and a key is appended after it: the
// line keeps every byte, so its value reads back the same.
void TestProfileFile::cutCrLineKeepsItsBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, after);
    writeAll(filePath(), before);
    // valueBefore comes from a separate load, so the check holds for whatever the reader makes of
    // the trailing CR.
    const QByteArray valueBefore = ProfileFile(filePath()).readString("A", "k", "d");

    ProfileFile profile(filePath());
    profile.writeString(section, "j", "2");
    profile.flush();

    QCOMPARE(readAll(filePath()), after);
    QCOMPARE(ProfileFile(filePath()).readString("A", "k", "d"), valueBefore);
    // A second save changes nothing more.
    ProfileFile again(filePath());
    again.writeString(section, "j", "2");
    again.flush();
    QCOMPARE(readAll(filePath()), after);
}

void TestProfileFile::pathThatIsADirectoryRefusesWrite()
{
    // test.ini is made a folder with a subfolder inside it.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("test.ini/inside")));
    ProfileFile profile(filePath());
    // A folder at the path loads as an empty file.
    QCOMPARE(profile.readString("A", "k", "d"), QByteArray("d"));
    profile.writeString("A", "k", "2");
    try {
        profile.flush();
        QFAIL("flush did not raise");
    } catch (const FileWriteError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(filePath()));
    }
    // The folder and its content are still there after the refused save.
    QVERIFY(QFileInfo(filePath()).isDir());
    QVERIFY(QFileInfo(filePath() + QStringLiteral("/inside")).isDir());
}

void TestProfileFile::parentThatIsAFileRefusesWrite()
{
    const QString parent = m_dir->filePath(QStringLiteral("plain-file"));
    writeAll(parent, "not a folder");
    // A relative path, to check that the message names the full path.
    const QString previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // The relative path is resolved at construction. The current folder is switched back before
    // flush, yet the message names the file under plain-file.
    ProfileFile profile(QStringLiteral("plain-file/test.ini"));
    QDir::setCurrent(previousDir);
    profile.writeString("A", "k", "2");
    try {
        profile.flush();
        QFAIL("flush did not raise");
    } catch (const FileWriteError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Unable to write to ")
                                                      + QDir::toNativeSeparators(parent + QStringLiteral("/test.ini")));
    }
    // The plain file in the way is left untouched.
    QCOMPARE(readAll(parent), QByteArray("not a folder"));
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
