// The control for what a wake-up of the scroll costs: a Qt Widgets program
// that wakes from a 30 ms precise timer in its event loop, as the ticker does
// at the default speed, and sends the X server one request each time, but
// moves and draws nothing. bench/measure-running.py --control measures it as
// it measures the ticker.

#include <xcb/xcb.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/X11.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Feedlark"));
    window.resize(400, 16);
    window.show();
    xcb_connection_t* connection = x11::connection();
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, [&] {
        if (connection) {
            xcb_clear_area(connection, 0, xcb_window_t(window.winId()), 0, 0, 1, 1);
            xcb_flush(connection);
        }
    });
    wake.start(30);
    return QApplication::exec();
}
