// What a command line asks for, and which ones are refused.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include "app/CommandLine.h"

namespace {

using Command = commandline::Request::Command;

// One command line and the request it must give. For a refused line, value holds only the part of
// the complaint that names the culprit.
struct Case {
    QStringList arguments;  // after the program's name
    Command command;
    QString value;  // the source, the choice, or a part of the complaint
};

class CommandLineParse : public ::testing::TestWithParam<Case> {};

// Accepted lines must match value exactly, while a complaint need only contain it, which leaves
// its wording free to change.
TEST_P(CommandLineParse, AsksForOneCommandOrIsRefused) {
    const Case& c = GetParam();
    // parse expects the program's name as the first argument, so it is put in front of each row's
    // own.
    const commandline::Request request =
        commandline::parse(QStringList{QStringLiteral("Feedlark")} + c.arguments);
    EXPECT_EQ(request.command, c.command) << c.arguments.join(' ').toStdString();
    if (c.command == Command::Wrong)
        EXPECT_TRUE(request.value.contains(c.value)) << request.value.toStdString();
    else
        EXPECT_EQ(request.value, c.value);
}

// The source may follow the option, be joined by "=" or even come before it. A bare "--headlines"
// is accepted with an empty value, but a bare "--autostart" is refused. "-platform" is complained
// of as one whole word, not letter by letter.
const Case kCases[] = {
    {{}, Command::Ticker, {}},
    {{"--headlines", "feed.xml"}, Command::Headlines, "feed.xml"},
    {{"--headlines=http://example.com/a.rss"}, Command::Headlines, "http://example.com/a.rss"},
    {{"http://example.com/a.rss", "--headlines"}, Command::Headlines, "http://example.com/a.rss"},
    {{"--headlines"}, Command::Headlines, {}},  // the program's own cached feed
    {{"--autostart", "on"}, Command::Autostart, "on"},
    {{"--autostart=off"}, Command::Autostart, "off"},
    {{"--autostart", "maybe"}, Command::Autostart, "maybe"},  // the command says what it takes
    {{"--help"}, Command::Help, {}},
    {{"-h"}, Command::Help, {}},
    {{"--help-all"}, Command::Help, {}},
    {{"--version"}, Command::Version, {}},
    {{"-v"}, Command::Version, {}},
    {{"--bogus"}, Command::Wrong, "bogus"},
    {{"-q"}, Command::Wrong, "'q'"},
    {{"-platform", "xcb"}, Command::Wrong, "'platform'"},
    {{"news"}, Command::Wrong, "'news'"},
    {{"--headlines", "a.xml", "b.xml"}, Command::Wrong, "'b.xml'"},
    {{"--autostart"}, Command::Wrong, "autostart"},
    {{"--headlines", "a.xml", "--bogus"}, Command::Wrong, "bogus"},
    {{"--version", "stray"}, Command::Wrong, "'stray'"},
};

// Every row runs as a test of its own, so one failing does not hide the others.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParse, ::testing::ValuesIn(kCases));

}  // namespace
