/*
 * Turns desktop settings into a wish for less motion, with nullopt for no usable answer, and keeps
 * askDesktop()'s answer for the whole run.
 */
#include "platform/ReducedMotion.h"

#include <QSettings>

namespace reducedmotion {

std::optional<bool> fromKdeGlobals(const QString& kdeglobals) {
    const QSettings globals(kdeglobals, QSettings::IniFormat);
    const QVariant factor = globals.value(QStringLiteral("KDE/AnimationDurationFactor"));
    if (!factor.isValid())
        return std::nullopt;
    bool isNumber = false;
    const double value = factor.toString().trimmed().toDouble(&isNumber);
    if (!isNumber)
        return std::nullopt;
    // "0" and "0.0" both give true, "0.5" gives false.
    return value == 0;
}

bool wanted() {
    static const bool wish = askDesktop();
    return wish;
}

std::optional<bool> fromGnomeAnimations(const QByteArray& answer) {
    const QByteArray value = answer.trimmed();
    // The sense flips here: animations off means that less motion is wanted.
    if (value == "false")
        return true;
    if (value == "true")
        return false;
    return std::nullopt;
}

}  // namespace reducedmotion
