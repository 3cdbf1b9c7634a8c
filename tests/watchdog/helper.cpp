// A program for the watchdog to watch: appends its process id to the file beside it named after
// it with ".pids", optionally shows a window on the X display, and ends by itself after a while
// so that nothing outlives a test.
//   lazarix_test_helper [--window TITLE] [--lifetime SECONDS]
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <unistd.h>

int main(int argc, char **argv)
{
    QString title;
    int lifetime = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option = argv[i];
        if (option == "--window")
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
    QFile file(QCoreApplication::applicationFilePath() + QStringLiteral(".pids"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(QByteArray::number(::getpid()) + '\n');
        file.close();
    }
    QTimer::singleShot(lifetime * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
