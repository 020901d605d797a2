/*
 * Downloads over TLS from local servers and checks that the target file is replaced when the
 * server's certificate can be verified and kept when it cannot. The suite makes its own authority
 * and two server certificates with the openssl program, then starts one scripted server for each
 * certificate; the tests share both. Each test starts with an old feed in a folder of its own, so
 * a refused download can be seen to leave it alone. The order is fixed: certificates, servers,
 * then a check before each test that both servers listen.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "net/Download.h"
#include "net/DownloadOptions.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TempFolder.h"

using namespace std::chrono_literals;

namespace {

// Differs from anything the servers send here, so a comparison tells a kept file from a replaced
// one.
const QByteArray kOldFeed = "<rss><channel><title>Old</title></channel></rss>\r\n";

// Runs openssl inside the folder, which lets the callers use bare file names for keys and
// certificates.
bool runOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    // The wait also fails if the program could not be started. The exit code means something only
    // after a normal exit, so that is checked first.
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

// A throw-away certificate authority and two server certificates it signed:
// one for 127.0.0.1, one for another name.
bool makeCertificates(const QString& folder) {
    // Shared by the authority and both servers. Without -nodes openssl would ask for a pass phrase
    // and the run would hang until the time limit.
    const QStringList ecKey{
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The authority comes first because ca.pem and ca.key sign both server certificates below.
    if (!runOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                                QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                            QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                            QStringLiteral("-days"), QStringLiteral("2"),
                                            QStringLiteral("-subj"),
                                            QStringLiteral("/CN=Feedlark Test Authority")}))
        return false;
    for (const auto& [name, altName] :
         {std::pair{QStringLiteral("right"), QStringLiteral("IP:127.0.0.1")},
          std::pair{QStringLiteral("wrong"), QStringLiteral("DNS:other.example")}}) {
        // The alternative name goes into a file of its own because "x509 -req" takes extensions
        // from -extfile and does not copy them from the request by default.
        QFile extensions(folder + QStringLiteral("/") + name + QStringLiteral(".ext"));
        if (!extensions.open(QIODevice::WriteOnly))
            return false;
        extensions.write("subjectAltName=" + altName.toLatin1() + "\n");
        // Closing flushes the buffered line to disk before openssl reads the file.
        extensions.close();
        // Two steps for each name: a key with a signing request, then the certificate signed by
        // the authority. The || stops after a failed request, as there would be nothing to sign.
        if (!runOpenssl(folder,
                        QStringList{QStringLiteral("req")} + ecKey +
                            QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                        QStringLiteral("-out"), name + QStringLiteral(".csr"),
                                        QStringLiteral("-subj"), QStringLiteral("/CN=") + name}) ||
            !runOpenssl(
                folder,
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                 name + QStringLiteral(".csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                 QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                 QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                 QStringLiteral("-out"), name + QStringLiteral(".pem"), QStringLiteral("-extfile"),
                 name + QStringLiteral(".ext")}))
            return false;
    }
    return true;
}

// A peer that takes connections (the system completes them) and never says a word.
class SilentPeer {
public:
    SilentPeer() : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port 0, left by the zeroed address, lets the system pick a free port; getsockname() then
        // reads it back. If a call fails, the port stays 0.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(m_socket, 4) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentPeer() { ::close(m_socket); }
    // A copy would close the same descriptor a second time.
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    int port() const { return m_port; }

private:
    int m_socket;
    int m_port = 0;
};

class DownloadSecure : public ::testing::Test {
protected:
    // Runs once for the suite, since making keys and starting servers is slow. An early return
    // leaves both server pointers null, which SetUp() turns into a failed test instead of a crash.
    static void SetUpTestSuite() {
        s_folder = std::make_unique<QTemporaryDir>();
        if (!makeCertificates(s_folder->path()))
            return;
        for (auto* server : {&s_right, &s_wrong}) {
            const QString name =
                server == &s_right ? QStringLiteral("right") : QStringLiteral("wrong");
            *server = std::make_unique<ScriptedHttpServer>(
                ServerIdentity{s_folder->filePath(name + QStringLiteral(".pem")),
                               s_folder->filePath(name + QStringLiteral(".key"))});
        }
    }
    // The servers go before the folder that holds their certificate and key files.
    static void TearDownTestSuite() {
        s_right.reset();
        s_wrong.reset();
        s_folder.reset();
    }
    void SetUp() override {
        // The pointer is tested before it is used, and ASSERT ends the test here, before its body
        // could use a missing server.
        ASSERT_TRUE(s_right && s_right->isListening()) << "no certificates or no server";
        ASSERT_TRUE(s_wrong && s_wrong->isListening());
        m_folder.write(QStringLiteral("feed.xml"), kOldFeed);
    }

    // Short timeouts, and this test's authority instead of the system's.
    static DownloadOptions options(const QString& authority) {
        DownloadOptions options;
        // The peer that stays silent would otherwise hold up the suite for as long as the normal
        // timeouts allow.
        options.connectTimeout = 500ms;
        options.stallTimeout = 1s;
        options.certificateAuthorityFile = authority;
        return options;
    }
    static DownloadOptions trusting() {
        return options(s_folder->filePath(QStringLiteral("ca.pem")));
    }

    TempFolder m_folder;
    // Must be declared after m_folder, because its initial value is asked from that member.
    QString m_target = m_folder.file(QStringLiteral("feed.xml"));

    static std::unique_ptr<QTemporaryDir> s_folder;
    static std::unique_ptr<ScriptedHttpServer> s_right;
    static std::unique_ptr<ScriptedHttpServer> s_wrong;
};

std::unique_ptr<QTemporaryDir> DownloadSecure::s_folder;
std::unique_ptr<ScriptedHttpServer> DownloadSecure::s_right;
std::unique_ptr<ScriptedHttpServer> DownloadSecure::s_wrong;

// The counterpart to the refusals below: without it, a client that refused every TLS server would
// pass. The size question uses an upper-case scheme to show that letter case does not matter on
// this path either.
TEST_F(DownloadSecure, ServerCertifiedByTheTrustedAuthority) {
    EXPECT_TRUE(DownloadAFile(m_target, s_right->url(QStringLiteral("/body/1024")), trusting()));
    EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), patternBytes(1024));
    EXPECT_EQ(GetRemoteFileSize(
                  QStringLiteral("HTTPS://127.0.0.1:%1/body/700").arg(s_right->port()), trusting()),
              700);
}

// Each case has one thing wrong: an authority file that is not given, a host name that does not
// match, or a handshake that never ends. The second still trusts the right authority, so the name
// alone must cause the refusal.
TEST_F(DownloadSecure, CertificateCheckStaysOn) {
    SilentPeer silent;
    const struct {
        const char* name;
        QString authority;
        QString url;
    } cases[] = {
        {"only the system's authorities trusted", QString(),
         s_right->url(QStringLiteral("/body/700"))},
        {"certificate for another name", s_folder->filePath(QStringLiteral("ca.pem")),
         s_wrong->url(QStringLiteral("/body/700"))},
        {"peer that never completes the handshake", s_folder->filePath(QStringLiteral("ca.pem")),
         QStringLiteral("https://127.0.0.1:%1/feed.xml").arg(silent.port())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DownloadAFile(m_target, c.url, options(c.authority)));
        // Returning false is not enough; the old feed must also survive byte for byte.
        EXPECT_EQ(m_folder.read(QStringLiteral("feed.xml")), kOldFeed);
    }
}

}  // namespace
