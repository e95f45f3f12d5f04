// The main of tests that need widgets or the browser: GoogleTest inside a
// QApplication.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // The browser refuses its sandbox to the superuser, and on a machine
    // without network its background requests only slow it down.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-background-networking --disable-component-update");
    // Remembered choices go to a folder of the run's own, not the user's.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName("Project1");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
