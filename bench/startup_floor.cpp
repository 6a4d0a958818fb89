// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of startup_bench: a minimal Qt Widgets program, a main window
// with a menu bar and a line of text, shown at once.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Quit"), &application,
                                                                  &QApplication::quit);
    window.setCentralWidget(new QLabel(QStringLiteral("A minimal Qt Widgets window.")));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
