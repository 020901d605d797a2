// The comparison point of bench/measure-running.py: the least a Qt 6 strip
// takes, a frameless window along the bottom of the screen that draws one line
// of text in the strip's font and does nothing else. It is named "Feedlark",
// so that the bench finds it as it finds the ticker.

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class OneLine : public QWidget {
public:
    OneLine() {
        // Placed by itself: a tiling window manager (sway) would otherwise
        // make it as large as the screen, and its pixels with it.
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::X11BypassWindowManagerHint);
        setWindowTitle(QStringLiteral("Feedlark"));
        QFont font(QStringLiteral("Calibri"));
        font.setPointSizeF(9.75);
        setFont(font);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(36, 138, 200));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Headline 1: a story of ordinary length about the news"));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    OneLine strip;
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    strip.setGeometry(screen.left(), screen.bottom() + 1 - 16, screen.width(), 16);
    strip.show();
    return QApplication::exec();
}
