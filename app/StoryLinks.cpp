/*
 * Supplies the two tests for matching stories: links reduced to a form that compares as plain
 * text, and guids checked for the shape of an absolute URI.
 */
#include "app/StoryLinks.h"

#include <QUrl>
#include <QUrlQuery>

namespace storylinks {

// For example, "/a/?utm_source=x&id=2#top" ends as "/a?id=2".
QString comparableLink(const QString& link) {
    QUrl url(link);
    if (!url.isValid() || url.isRelative())
        return link;
    // QUrl already writes the scheme and the host in lower case.
    url.setFragment(QString());
    if (url.hasQuery()) {
        QUrlQuery query(url);
        const auto items = query.queryItems();
        for (const auto& [key, value] : items)
            if (key.startsWith(QLatin1String("utm_"), Qt::CaseInsensitive))
                query.removeAllQueryItems(key);
        // A null query also drops the "?".
        url.setQuery(query.isEmpty() ? QString() : query.query(QUrl::FullyEncoded));
    }
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path, QUrl::TolerantMode);
    return url.toString(QUrl::FullyEncoded);
}

bool isGlobalGuid(const QString& guid) {
    const qsizetype colon = guid.indexOf(u':');
    // Covers a missing colon (-1) and one-letter prefixes such as "C:"; "12:30" passes here but
    // fails on its first character.
    if (colon < 2)
        return false;
    for (qsizetype i = 0; i < colon; ++i)
        if (!guid[i].isLetterOrNumber() && guid[i] != u'+' && guid[i] != u'-' && guid[i] != u'.')
            return false;
    return guid[0].isLetter() && colon + 1 < guid.size();
}

}  // namespace storylinks
