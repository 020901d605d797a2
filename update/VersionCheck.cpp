/*
 * Recognises version texts and decides what kind of update a published one asks for. updateKind()
 * first requires both texts to pass isVersionText(), then compares them in text order, and only
 * when the installed one is less does it look at the first two parts as numbers to choose the
 * kind.
 */
#include "update/VersionCheck.h"

#include <QList>

namespace versioncheck {
namespace {

// A dot is taken only after a digit of its own part, which refuses ".1" and "1..2"; the final test
// refuses "1." for its empty last part and "12" for having only one.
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

// Two parts of digits as numbers. Compared as text once leading zeros are
// gone, so no part is too long for a number type.
bool sameNumber(QStringView left, QStringView right) {
    auto significant = [](QStringView part) {
        // The last digit stays, so "02" becomes "2" while "0" and "000" both become "0".
        while (part.size() > 1 && part.front() == QLatin1Char('0'))
            part = part.mid(1);
        return part;
    };
    return significant(left) == significant(right);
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

bool sameMajorAndMinor(QStringView left, QStringView right) {
    const QList<QStringView> leftParts = left.split(QLatin1Char('.'));
    const QList<QStringView> rightParts = right.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < 2; ++i) {
        // value() gives an empty view for a part that is not there, so a text without a dot causes
        // no read past the list.
        if (!sameNumber(leftParts.value(i), rightParts.value(i)))
            return false;
    }
    return true;
}

UpdateKind updateKind(QStringView installed, QStringView published) {
    if (!isVersionText(installed) || !isVersionText(published))
        return UpdateKind::None;
    if (!isLess(installed, published))
        return UpdateKind::None;
    return sameMajorAndMinor(installed, published) ? UpdateKind::ProgramUpdate
                                                   : UpdateKind::NewInstallation;
}

}  // namespace versioncheck
