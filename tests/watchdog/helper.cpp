// A program for the watchdog to watch: writes its process id to a file, optionally shows a
// window on the X display, and ends by itself after a while so that nothing outlives a test.
//   lazarix_test_helper --pidfile FILE [--window TITLE] [--lifetime SECONDS]
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <unistd.h>

int main(int argc, char **argv)
{
    QString pidFile;
    QString title;
    int lifetime = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option = argv[i];
        if (option == "--pidfile")
            pidFile = QString::fromLocal8Bit(argv[i + 1]);
        else if (option == "--window")
            title = QString::fromLocal8Bit(argv[i + 1]);
        else if (option == "--lifetime")
            lifetime = QByteArray(argv[i + 1]).toInt();
    }
    if (!title.isEmpty())
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (!title.isEmpty()) {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(title);
        window->resize(200, 100);
        window->show();
    }
    QFile file(pidFile);
    if (!pidFile.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(QByteArray::number(::getpid()) + '\n');
        file.close();
    }
    QTimer::singleShot(lifetime * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
