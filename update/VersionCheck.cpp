#include "update/VersionCheck.h"

#include <QList>

namespace versioncheck {
namespace {

bool isVersionText(QStringView text) {
    if (text.isEmpty())
        return false;
    int parts = 1;
    bool partHasDigit = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            partHasDigit = true;
        } else if (c == QLatin1Char('.') && partHasDigit) {
            ++parts;
            partHasDigit = false;
        } else {
            return false;
        }
    }
    return partHasDigit && parts >= 2;
}

}  // namespace

std::optional<QString> publishedVersion(QByteArrayView body) {
    const QString text = QString::fromLatin1(body.trimmed());
    if (!isVersionText(text))
        return std::nullopt;
    return text;
}

bool isLess(QStringView left, QStringView right) {
    return left.compare(right, Qt::CaseSensitive) < 0;
}

QString versionKey(QStringView version) {
    const QList<QStringView> parts = version.split(QLatin1Char('.'));
    QString key = parts.value(0).toString();
    if (parts.size() > 1)
        key += parts.at(1);
    return key;
}

UpdateKind updateKind(QStringView installed, QStringView published) {
    if (!isVersionText(installed) || !isVersionText(published))
        return UpdateKind::None;
    if (!isLess(installed, published))
        return UpdateKind::None;
    return isLess(versionKey(installed), versionKey(published)) ? UpdateKind::NewInstallation
                                                                : UpdateKind::ProgramUpdate;
}

}  // namespace versioncheck
