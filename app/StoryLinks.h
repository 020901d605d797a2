#pragma once

#include <QString>

// When two items are the same story.
namespace storylinks {

// The link as two feeds of the same story write it alike: scheme and host in
// lower case, without a fragment, without the utm_* parameters that mark
// where a reader came from, and without a trailing slash. Empty for an empty
// link; a link that is no address stays as it is.
QString comparableLink(const QString& link);

// Whether a guid names its item beyond its own feed: one written as an
// absolute URI (an address, tag:, urn:). A bare number or word is unique only
// in its feed, and two feeds may well give the same one to different stories.
bool isGlobalGuid(const QString& guid);

}  // namespace storylinks
