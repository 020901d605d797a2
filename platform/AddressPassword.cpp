#include "platform/AddressPassword.h"

#include <optional>

namespace addresspassword {
namespace {

// Where the password of the address that starts its authority at `start`
// lies: after the first ":" of the user information, up to the last "@"
// before the path, query or fragment. Written by hand because a URL parser
// would also normalise (and so change) the rest of the address.
template <typename Text>
std::optional<std::pair<std::size_t, std::size_t>> passwordAt(const Text& text, std::size_t start) {
    std::size_t end = start;
    std::optional<std::size_t> at;
    while (end < std::size_t(text.size())) {
        const auto c = text[end];
        if (c == '/' || c == '?' || c == '#' || c == '\\' || c == ' ' || c == '\t' || c == '\r' ||
            c == '\n' || c == '"' || c == '<' || c == '>')
            break;
        if (c == '@')
            at = end;
        ++end;
    }
    if (!at)
        return std::nullopt;
    for (std::size_t colon = start; colon < *at; ++colon)
        if (text[colon] == ':')
            return std::make_pair(colon + 1, *at);
    return std::nullopt;
}

}  // namespace

QString masked(const QString& address) {
    QString shown = address;
    qsizetype from = 0;
    while ((from = shown.indexOf(QStringLiteral("://"), from)) >= 0) {
        from += 3;
        const auto password = passwordAt(shown, std::size_t(from));
        if (password && password->second > password->first) {
            shown.replace(qsizetype(password->first), qsizetype(password->second - password->first),
                          QStringLiteral("***"));
        }
    }
    return shown;
}

bool isHeldIn(std::string_view text) {
    for (std::size_t from = text.find("://"); from != std::string_view::npos;
         from = text.find("://", from)) {
        from += 3;
        if (const auto password = passwordAt(text, from);
            password && password->second > password->first)
            return true;
    }
    return false;
}

}  // namespace addresspassword
