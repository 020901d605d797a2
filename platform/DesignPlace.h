#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>
#include <cmath>

// Windows are designed in twips (1/1440 inch) at 15 twips per pixel; Qt
// scales pixels for high-DPI screens itself.
namespace designplace {

inline constexpr double kTwipsPerPixel = 15.0;

inline int toPixels(double twips) {
    return int(std::lround(twips / kTwipsPerPixel));
}

// A control's design place (left, top, width, height in twips) in pixels.
inline QRect rect(int left, int top, int width, int height) {
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

// Puts a control at its design place under its design name.
template <typename Widget>
Widget* placed(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(rect(left, top, width, height));
    return widget;
}

// The font the windows are designed with; fontconfig maps it to a metric twin.
inline QFont calibri(double points, bool bold = false) {
    QFont font(QStringLiteral("Calibri"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace designplace
