#include "options/SourceUrl.h"

namespace sourceurl {

bool isNewsSourceUrl(const QString& url) {
    return url.endsWith(QLatin1String(".rss"), Qt::CaseSensitive) ||
           url.endsWith(QLatin1String(".xml"), Qt::CaseSensitive);
}

}  // namespace sourceurl
