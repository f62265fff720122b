#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line, read before the application object exists, so that --help,
// --version and a mistyped option are answered without a display and without a window.
// Qt's own options (-platform, -style, -display, ...) are left for the application object.
namespace CommandLine {

struct Outcome {
    std::optional<int> exitCode; // set: print the texts and end with this status; unset: run
    QString out;                 // for stdout
    QString err;                 // for stderr
    QString tracePath;           // --trace FILE: where the conversation with rigctld is written
};

// arguments: as the program received them, its own name first.
Outcome parse(const QStringList& arguments);

// For main: parses argv, prints what parse() says to print, and returns the exit status
// when the program is to end without running; tracePath (may be null) gets --trace's file.
std::optional<int> handle(int argc, char* argv[], QString* tracePath = nullptr);

} // namespace CommandLine
