#include "platform/DesktopEntry.h"

namespace desktopentry {
namespace {

bool needsQuotes(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (const QChar c : argument)
        if (reserved.contains(c))
            return true;
    return argument.isEmpty();
}

// Inside double quotes the Exec key escapes these four with a backslash.
QString quoted(const QString& argument) {
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

// The escapes of every string value in the file.
QString escapedValue(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

}  // namespace

QString execValue(const QString& program) {
    QString argument = needsQuotes(program) ? quoted(program) : program;
    // A lone % would start a field code.
    argument.replace(u'%', QStringLiteral("%%"));
    return escapedValue(argument);
}

}  // namespace desktopentry
