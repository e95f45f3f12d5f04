// Project1: collects the Taiwan Stock Exchange's daily closing quotes.
#include "app/collect_command.h"
#include "app/list_command.h"
#include "app/command_line.h"
#include "app/locale_settings.h"
#include "app/series_command.h"
#include "app/termination_signals.h"
#include "app/unit1.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <iostream>
#include <optional>
#include <unistd.h>

// The command line is read before any window system is needed, so that
// --help, a mistyped option and --collect work on a terminal without a
// display; the user's data folder is made then, should it be the first start.
std::optional<CommandLine> readCommandLine(int argc, char* argv[])
{
    const QCoreApplication commandLine(argc, argv);
    try {
        CommandLine read = readCommandLine(QCoreApplication::arguments(), regionalSettings(QLocale::system()));
        prepareDataFolder(read.options.dataDir);
        return read;
    } catch (const CommandLineError& error) {
        std::cerr << QCoreApplication::applicationName().toStdString() << ": " << error.what() << "\n";
        return std::nullopt;
    }
}

// What the command line asks for, with or without a window.
int run(int argc, char* argv[])
{
    const std::optional<CommandLine> commandLine = readCommandLine(argc, argv);
    if (!commandLine)
        return 2;
    if (commandLine->collect) {
        const QCoreApplication application(argc, argv);
        return collectWithoutWindow(commandLine->options, *commandLine->collect, regionalSettings(QLocale::system()));
    }
    if (commandLine->series) {
        const QCoreApplication application(argc, argv);
        return writeSeries(commandLine->options, *commandLine->series, regionalSettings(QLocale::system()));
    }
    if (commandLine->list) {
        const QCoreApplication application(argc, argv);
        return editWatchList(commandLine->options, *commandLine->list, regionalSettings(QLocale::system()));
    }
    // Qt WebEngine refuses to start its sandbox as the superuser: run as root, it goes without.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The browser reports its start-up settings and the lifted sandbox as
    // information; the terminal stays for what goes wrong.
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false\ndefault.info=false");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // The title names the error boxes: the executable's name, capitalised.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QCoreApplication::setApplicationName(name.left(1).toUpper() + name.mid(1).toLower());
    QCoreApplication::setOrganizationName("Project1");  // where the remembered choices live
    installQtTranslations(QLocale::system());

    TForm1 Form1(regionalSettings(QLocale::system()), commandLine->options);
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &Form1, &TForm1::closeForSignal);
    Form1.show();
    return application.exec();
}

// A signal is caught from before the first library starts, not from main
// on: loading Qt takes tens of milliseconds, in which a TERM would otherwise
// end the process by default (status 143) instead of 1.
[[gnu::used, gnu::section(".preinit_array")]] constexpr void (*catchSignalsFirst)() = &TerminationSignals::catchFromNow;

int main(int argc, char* argv[])
{
    const int status = run(argc, argv);
    return TerminationSignals::anyReceived() ? 1 : status;
}
