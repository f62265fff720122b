#include "platform/KestruneError.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool runningAsRoot()
{
    return geteuid() == 0;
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
    void readOnlyFolderRefusesWrite();
    void pathThatIsADirectoryRefusesWrite();
    void parentThatIsAFileRefusesWrite();

private:
    QString filePath() const { return m_dir->filePath(QStringLiteral("test.ini")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProfileFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestProfileFile::readsValue_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray def = "<default>";
    QTest::newRow("plain") << QByteArray("[A]\nk=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
    QTest::newRow("crlf") << QByteArray("[A]\r\nk=v\r\nj=w\r\n") << QByteArray("A") << QByteArray("k")
                          << QByteArray("v");
    QTest::newRow("crlf second key") << QByteArray("[A]\r\nk=v\r\nj=w\r\n") << QByteArray("A") << QByteArray("j")
                                     << QByteArray("w");
    QTest::newRow("no final newline") << QByteArray("[A]\nk=v") << QByteArray("A") << QByteArray("k")
                                      << QByteArray("v");
    QTest::newRow("no final newline crlf")
        << QByteArray("[A]\r\nk=v") << QByteArray("A") << QByteArray("k") << QByteArray("v");
    QTest::newRow("section other case") << QByteArray("[powercmd]\nk=v\n") << QByteArray("PowerCMD") << QByteArray("k")
                                        << QByteArray("v");
    QTest::newRow("key other case") << QByteArray("[A]\nSTRLEN=9\n") << QByteArray("a") << QByteArray("StrLen")
                                    << QByteArray("9");
    QTest::newRow("blanks around value") << QByteArray("[A]\nk= \t v w \t \n") << QByteArray("A") << QByteArray("k")
                                         << QByteArray("v w");
    QTest::newRow("blanks around key") << QByteArray("[A]\n  k \t= v\n") << QByteArray("A") << QByteArray("k")
                                       << QByteArray("v");
    QTest::newRow("blanks inside brackets")
        << QByteArray("[ A ]\nk=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
    QTest::newRow("indented header") << QByteArray("  [A]  \nk=v\n") << QByteArray("A") << QByteArray("k")
                                     << QByteArray("v");
    QTest::newRow("double quotes") << QByteArray("[A]\nk=\" v \"\n") << QByteArray("A") << QByteArray("k")
                                   << QByteArray(" v ");
    QTest::newRow("single quotes") << QByteArray("[A]\nk='EX048'\n") << QByteArray("A") << QByteArray("k")
                                   << QByteArray("EX048");
    QTest::newRow("quotes then blanks") << QByteArray("[A]\nk=  'x'  \n") << QByteArray("A") << QByteArray("k")
                                        << QByteArray("x");
    QTest::newRow("only one pair removed")
        << QByteArray("[A]\nk=\"\"x\"\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"x\"");
    QTest::newRow("mismatched quotes kept")
        << QByteArray("[A]\nk='x\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("'x\"");
    QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << QByteArray("A") << QByteArray("k")
                                     << QByteArray("\"");
    QTest::newRow("empty quotes") << QByteArray("[A]\nk=''\n") << QByteArray("A") << QByteArray("k") << QByteArray("");
    QTest::newRow("present but empty") << QByteArray("[A]\nk=\n") << QByteArray("A") << QByteArray("k")
                                       << QByteArray("");
    QTest::newRow("present but blank") << QByteArray("[A]\nk=   \n") << QByteArray("A") << QByteArray("k")
                                       << QByteArray("");
    QTest::newRow("equals in value") << QByteArray("[A]\nk=a=b\n") << QByteArray("A") << QByteArray("k")
                                     << QByteArray("a=b");
    QTest::newRow("first duplicate key wins")
        << QByteArray("[A]\nk=1\nK=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("1");
    QTest::newRow("first duplicate section wins")
        << QByteArray("[A]\nk=1\n[a]\nk=2\nj=3\n") << QByteArray("A") << QByteArray("k") << QByteArray("1");
    QTest::newRow("missing key") << QByteArray("[A]\nk=v\n") << QByteArray("A") << QByteArray("j") << def;
    QTest::newRow("missing section") << QByteArray("[A]\nk=v\n") << QByteArray("B") << QByteArray("k") << def;
    QTest::newRow("key of other section")
        << QByteArray("[A]\nk=v\n[B]\nj=w\n") << QByteArray("A") << QByteArray("j") << def;
    QTest::newRow("key before any section") << QByteArray("k=v\n[A]\n") << QByteArray("A") << QByteArray("k") << def;
    QTest::newRow("comment is no key") << QByteArray("[A]\n;k=v\n") << QByteArray("A") << QByteArray(";k") << def;
    QTest::newRow("line without equals") << QByteArray("[A]\nk\n") << QByteArray("A") << QByteArray("k") << def;
    QTest::newRow("empty file") << QByteArray() << QByteArray("A") << QByteArray("k") << def;
    QTest::newRow("blank lines between") << QByteArray("\n\n[A]\n\n\nk=v\n\n") << QByteArray("A") << QByteArray("k")
                                         << QByteArray("v");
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

    profile.writeString("\xc4Section", "\xe9key", "\x01\xfe");
    profile.flush();
    QCOMPARE(readAll(filePath()), QByteArray("[\xc4Section]\n\xe9key=\x01\xfe\n"));
}

void TestProfileFile::missingFileGivesDefaults()
{
    const ProfileFile profile(filePath());
    QCOMPARE(profile.readString("A", "k", "d"), QByteArray("d"));
    QCOMPARE(profile.path(), QDir(m_dir->path()).absoluteFilePath(QStringLiteral("test.ini")));
}

void TestProfileFile::writesValue_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << QByteArray() << QByteArray("A") << QByteArray("k") << QByteArray("v")
                              << QByteArray("[A]\nk=v\n");
    QTest::newRow("replace keeps key spelling")
        << QByteArray("[a]\n  KEY = old \n") << QByteArray("A") << QByteArray("key") << QByteArray("new")
        << QByteArray("[a]\nKEY=new\n");
    QTest::newRow("replace first duplicate only") << QByteArray("[A]\nk=1\nk=2\n") << QByteArray("A") << QByteArray("k")
                                                  << QByteArray("3") << QByteArray("[A]\nk=3\nk=2\n");
    QTest::newRow("replace in first of duplicate sections")
        << QByteArray("[A]\nk=1\n[A]\nk=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("3")
        << QByteArray("[A]\nk=3\n[A]\nk=2\n");
    QTest::newRow("new key after last key of section")
        << QByteArray("[A]\nk=1\n\n; note\n[B]\nj=2\n") << QByteArray("A") << QByteArray("m") << QByteArray("v")
        << QByteArray("[A]\nk=1\nm=v\n\n; note\n[B]\nj=2\n");
    QTest::newRow("new key in empty section") << QByteArray("[A]\n\n[B]\n") << QByteArray("a") << QByteArray("k")
                                              << QByteArray("v") << QByteArray("[A]\nk=v\n\n[B]\n");
    QTest::newRow("new key in last section") << QByteArray("[A]\nk=1\n") << QByteArray("A") << QByteArray("j")
                                             << QByteArray("2") << QByteArray("[A]\nk=1\nj=2\n");
    QTest::newRow("new section at end") << QByteArray("[A]\nk=1\n") << QByteArray("B") << QByteArray("j")
                                        << QByteArray("2") << QByteArray("[A]\nk=1\n\n[B]\nj=2\n");
    QTest::newRow("new section after blank line") << QByteArray("[A]\nk=1\n\n") << QByteArray("B") << QByteArray("j")
                                                  << QByteArray("2") << QByteArray("[A]\nk=1\n\n[B]\nj=2\n");
    QTest::newRow("crlf kept") << QByteArray("[A]\r\nk=1\r\n") << QByteArray("A") << QByteArray("j") << QByteArray("2")
                               << QByteArray("[A]\r\nk=1\r\nj=2\r\n");
    QTest::newRow("crlf new section") << QByteArray("[A]\r\nk=1\r\n") << QByteArray("B") << QByteArray("j")
                                      << QByteArray("2") << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n");
    QTest::newRow("no final newline, replace")
        << QByteArray("[A]\nk=1") << QByteArray("A") << QByteArray("k") << QByteArray("2") << QByteArray("[A]\nk=2");
    QTest::newRow("no final newline, append") << QByteArray("[A]\r\nk=1") << QByteArray("A") << QByteArray("j")
                                              << QByteArray("2") << QByteArray("[A]\r\nk=1\r\nj=2\r\n");
    QTest::newRow("empty value") << QByteArray("[A]\nk=1\n") << QByteArray("A") << QByteArray("k") << QByteArray()
                                 << QByteArray("[A]\nk=\n");
    QTest::newRow("blank header spelling kept") << QByteArray("[ A ]\nk=1\n") << QByteArray("A") << QByteArray("j")
                                                << QByteArray("2") << QByteArray("[ A ]\nk=1\nj=2\n");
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
    if (!before.isNull())
        writeAll(filePath(), before);
    ProfileFile profile(filePath());
    profile.writeString(section, key, value);
    QCOMPARE(profile.readString(section, key, "d"), value);
    profile.flush();
    QCOMPARE(readAll(filePath()), after);
}

void TestProfileFile::writeKeepsUnknownLinesExactly()
{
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
        ProfileFile profile(filePath());
        profile.writeString("PowerCMD", "Terminator", ";");
        profile.writeString("PowerCMD", "SetHeader", "\xa0\x80;");
        profile.flush();
    }
    const ProfileFile profile(filePath());
    QCOMPARE(profile.readString("powercmd", "terminator", "d"), QByteArray(";"));
    QCOMPARE(profile.readString("POWERCMD", "SETHEADER", "d"), QByteArray("\xa0\x80;"));
}

void TestProfileFile::nothingWrittenLeavesFileAlone()
{
    const QByteArray before = "[A]\r\nk =  1 \n";
    writeAll(filePath(), before);
    QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner);
    const QDateTime modified = QFileInfo(filePath()).lastModified();
    ProfileFile profile(filePath());
    profile.flush();
    QCOMPARE(readAll(filePath()), before);
    QCOMPARE(QFileInfo(filePath()).lastModified(), modified);
}

void TestProfileFile::tenMegabyteFileLoads()
{
    QByteArray bytes;
    bytes.reserve(11 * 1024 * 1024);
    char line[64];
    for (int n = 0; bytes.size() < 10 * 1024 * 1024; ++n) {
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
    QCOMPARE(after.size(), bytes.size() - 1);
    QVERIFY(after.endsWith("[PowerCMD]\r\nStrLen=9\r\n"));
}

void TestProfileFile::unreadableFileReadsAsEmptyAndIsNotReplaced()
{
    if (runningAsRoot())
        QSKIP("file permissions do not stop root from reading");
    const QByteArray before = "[A]\nk=1\nkeep=this\n";
    writeAll(filePath(), before);
    QVERIFY(QFile::setPermissions(filePath(), QFileDevice::Permissions()));

    ProfileFile profile(filePath());
    QCOMPARE(profile.readString("A", "k", "d"), QByteArray("d"));
    profile.writeString("A", "k", "2");
    QVERIFY_THROWS_EXCEPTION(FileWriteError, profile.flush());

    QVERIFY(QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(readAll(filePath()), before);
}

void TestProfileFile::readOnlyFolderRefusesWrite()
{
    if (runningAsRoot())
        QSKIP("folder permissions do not stop root from writing");
    const QByteArray before = "[A]\r\nk=1\r\n";
    writeAll(filePath(), before);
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
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("test.ini")});
}

void TestProfileFile::pathThatIsADirectoryRefusesWrite()
{
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("test.ini/inside")));
    ProfileFile profile(filePath());
    QCOMPARE(profile.readString("A", "k", "d"), QByteArray("d"));
    profile.writeString("A", "k", "2");
    try {
        profile.flush();
        QFAIL("flush did not raise");
    } catch (const FileWriteError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(filePath()));
    }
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
    QCOMPARE(readAll(parent), QByteArray("not a folder"));
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
