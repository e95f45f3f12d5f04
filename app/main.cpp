// Project1: collects the Taiwan Stock Exchange's daily closing quotes.
#include "app/locale_settings.h"
#include "app/unit1.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // Qt WebEngine refuses its sandbox to the superuser; these machines run as root.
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

    TForm1 Form1(regionalSettings(QLocale::system()));
    Form1.show();
    return application.exec();
}
