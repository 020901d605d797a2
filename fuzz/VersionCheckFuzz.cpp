// The published version text and the update decision. The input is the
// installed version, a NUL, then the body of the version file (without a NUL,
// all of it is the body and the installed version is "1.0.1").
#include <QList>
#include <QString>

#include "fuzz/FuzzCheck.h"
#include "update/VersionCheck.h"

namespace {

using versioncheck::UpdateKind;

bool isAcceptedText(const QString& text) {
    const QList<QStringView> parts = QStringView(text).split(u'.');
    if (parts.size() < 2)
        return false;
    for (QStringView part : parts) {
        if (part.isEmpty())
            return false;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
    }
    return true;
}

// A part as a number written without leading zeros, so that numbers of any
// length compare as text.
QStringView withoutLeadingZeros(QStringView part) {
    while (part.size() > 1 && part.front() == u'0')
        part = part.mid(1);
    return part;
}

bool sameMajorAndMinor(const QString& a, const QString& b) {
    const QList<QStringView> left = QStringView(a).split(u'.');
    const QList<QStringView> right = QStringView(b).split(u'.');
    return withoutLeadingZeros(left[0]) == withoutLeadingZeros(right[0]) &&
           withoutLeadingZeros(left[1]) == withoutLeadingZeros(right[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzcheck::bytes(data, size);
    const std::size_t nul = input.find('\0');
    const QString installed = nul == std::string_view::npos
                                  ? QStringLiteral("1.0.1")
                                  : QString::fromLatin1(input.data(), qsizetype(nul));
    const std::string_view body = nul == std::string_view::npos ? input : input.substr(nul + 1);

    const std::optional<QString> published =
        versioncheck::publishedVersion(QByteArrayView(body.data(), qsizetype(body.size())));
    if (!published)
        return 0;
    fuzzcheck::require(isAcceptedText(*published), "an accepted version is numbers joined by dots");

    // The decision agrees with itself in both directions: of two different
    // versions exactly one is the newer, and the kind of update between them
    // depends only on whether their major and minor versions are the same.
    const UpdateKind forward = versioncheck::updateKind(installed, *published);
    const UpdateKind backward = versioncheck::updateKind(*published, installed);
    fuzzcheck::require(forward == UpdateKind::None || backward == UpdateKind::None,
                       "at most one of two versions is the newer");
    if (!isAcceptedText(installed)) {
        fuzzcheck::require(forward == UpdateKind::None,
                           "a damaged installed version asks for nothing");
        return 0;
    }
    fuzzcheck::require(
        (installed == *published) == (forward == UpdateKind::None && backward == UpdateKind::None),
        "of two different versions one is the newer");
    const UpdateKind kind = forward != UpdateKind::None ? forward : backward;
    if (kind != UpdateKind::None) {
        const UpdateKind expected = sameMajorAndMinor(installed, *published)
                                        ? UpdateKind::ProgramUpdate
                                        : UpdateKind::NewInstallation;
        fuzzcheck::require(
            kind == expected,
            "a program update keeps major and minor, a new installation changes one");
    }
    return 0;
}
