#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

#include "platform/Twips.h"

// Controls are placed where the windows' design puts them, in twips.
namespace designplace {

// A control's design place (left, top, width, height in twips) in pixels.
inline QRect rect(int left, int top, int width, int height) {
    return QRect(twips::toPixelsRounded(left), twips::toPixelsRounded(top),
                 twips::toPixelsRounded(width), twips::toPixelsRounded(height));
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
