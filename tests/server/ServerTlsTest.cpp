// TLS on the game port: the server with a certificate of a throw-away authority made here, and
// the game's own client checking it (the authority, the name) before it logs in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <spdlog/sinks/ostream_sink.h>

#include "ServerFixture.h"
#include "ServerProgram.h"
#include "TestCertificates.h"

using namespace lakeside;
using namespace lakeside::test;

namespace {

class ServerTls : public ServerFixture {
protected:
    TestCertificates authority{dir.path().string()};

    ServerTls() { UseCertificate(authority.Issue("server", "DNS:localhost,IP:127.0.0.1")); }
    void UseCertificate(const TestCertificates::Issued& issued) {
        options.tlsCertificate = issued.certificate;
        options.tlsKey = issued.key;
    }
    void Restart(const TestCertificates::Issued& issued) {
        StopServer();
        UseCertificate(issued);
        StartServer();
    }
    std::string secureUrl(const std::string& scheme = "https", const std::string& host = "localhost") const {
        return scheme + "://" + host + ":" + std::to_string(options.port);
    }
};

// A client that tries for a while with a log of its own, to see what it says about the refusal.
struct RefusedClient {
    std::ostringstream logText;
    std::unique_ptr<SocketIoClient> client;
    RefusedClient(const std::string& url, const std::string& caFile) {
        SocketIoClient::Options o;
        o.url = url;
        o.caFile = caFile;
        o.reconnectDelay = 0.05;
        o.reconnectDelayMax = 0.1;
        o.logger = std::make_shared<spdlog::logger>("refused", std::make_shared<spdlog::sinks::ostream_sink_mt>(logText));
        client = std::make_unique<SocketIoClient>(o);
        client->Connect();
    }
    // Whether it ever connected during the time, trying again and again.
    bool EverConnected(std::chrono::milliseconds time) {
        auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            if (client->connected()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return client->connectionCount() > 0;
    }
    size_t Warnings(const std::string& text) {
        client->Close();
        std::string all = logText.str();
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(ServerTls, TheGameLogsInOverWssWithTheAuthorityTrusted) {
    for (const auto& url : {secureUrl("https"), secureUrl("wss"), secureUrl("https", "127.0.0.1")}) {
        TestClient c(url, false, authority.caFile());
        ASSERT_TRUE(c.client->connected()) << url << ": " << c.client->lastError();
        c.Login("tls-player", "Tia");
        c.EmitRecord("SAVE_CLOUD_GAME", protocol::CloudGameSave{"PlayerData", "d", std::string(100000, 'x')});
        auto saved = json::FromText<protocol::CloudGameResult>(c.Wait("USER_SAVE_CLOUD_GAME").value_or("{}"));
        EXPECT_EQ(saved.result, 0) << url;
    }
    // The plain game path is not served on a TLS port, and the operator can see such tries.
    RefusedClient plain("http://127.0.0.1:" + std::to_string(options.port), {});
    EXPECT_FALSE(plain.EverConnected(std::chrono::milliseconds(300)));
    EXPECT_NE(srv->Answer(server::HttpEndpoints::Endpoint::Metrics).body.find("lakeside_refusals_total{reason=\"tls_handshake\"} "),
              std::string::npos);
    EXPECT_EQ(srv->Answer(server::HttpEndpoints::Endpoint::Metrics).body.find("lakeside_refusals_total{reason=\"tls_handshake\"} 0"),
              std::string::npos);
}

TEST_F(ServerTls, ACertificateTheGameCannotTrustIsRefusedAndSaidOnce) {
    struct Case {
        const char* what;
        bool otherName, selfSigned, trustAuthority;
        const char* reason;
    };
    const Case cases[] = {
        {"an authority only the operator trusts, without its file", false, false, false, "unable to get local issuer certificate"},
        {"a certificate for another name", true, false, true, "hostname mismatch"},
        {"a self-signed certificate", false, true, true, "self-signed certificate"},
    };
    int n = 0;
    for (const auto& c : cases) {
        Restart(authority.Issue("case" + std::to_string(n++), c.otherName ? "DNS:elsewhere.example" : "DNS:localhost,IP:127.0.0.1",
                                c.selfSigned));
        RefusedClient client(secureUrl(), c.trustAuthority ? authority.caFile() : std::string());
        EXPECT_FALSE(client.EverConnected(std::chrono::milliseconds(600))) << c.what;
        EXPECT_NE(client.client->lastError().find(c.reason), std::string::npos) << c.what << ": " << client.client->lastError();
        EXPECT_NE(client.client->lastError().find("certificate is refused"), std::string::npos) << c.what;
        // Every attempt fails the same way; the log says it once.
        EXPECT_EQ(client.Warnings("certificate is refused"), 1u) << c.what << "\n" << client.logText.str();
    }
    // An authority file that cannot be read stops the client at once, with the file named.
    SocketIoClient::Options o;
    o.url = secureUrl();
    o.caFile = dir.file("missing-ca.pem");
    SocketIoClient missing(o);
    EXPECT_FALSE(missing.Connect());
    EXPECT_NE(missing.lastError().find("missing-ca.pem"), std::string::npos) << missing.lastError();
}

// The program itself: both files or neither, and a clear start-up error for a bad one.
TEST(ServerTlsProgram, StartsWithItsCertificateAndRefusesBadFiles) {
    TempDir dir;
    TestCertificates authority(dir.path().string());
    auto good = authority.Issue("server", "DNS:localhost,IP:127.0.0.1");
    std::ofstream(dir.file("junk.pem")) << "not a certificate\n";
    const std::string db = dir.file("server.db");
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--tls-cert", good.certificate}, "--tls-cert requires --tls-key"},
        {{"--tls-key", good.key}, "--tls-key requires --tls-cert"},
        {{"--tls-cert", dir.file("none.pem"), "--tls-key", good.key}, "cannot read the TLS certificate"},
        {{"--tls-cert", dir.file("junk.pem"), "--tls-key", good.key}, "is not usable"},
        {{"--tls-cert", good.certificate, "--tls-key", authority.caFile()}, "is not usable"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--port", "0", "--database", db};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string log = dir.file("start.log");
        std::remove(log.c_str());
        auto [status, out] = RunCommand(args, log);
        std::ifstream in(log);
        std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(status, 0) << c.said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(out.find("listening"), std::string::npos) << c.said;
    }

    ServerProcess server(db, {"--tls-cert", good.certificate, "--tls-key", good.key});
    ASSERT_EQ(server.url().rfind("https://127.0.0.1:", 0), 0u) << server.url();
    TestClient c(server.url(), false, authority.caFile());
    c.Login("tls-program", "Tom");
    EXPECT_EQ(server.Stop(SIGTERM), 0);
}

// The game program, as a player starts it: an https server with its authority given on the
// command line logs in; without it, the game says why and stays out.
TEST(ServerTlsProgram, TheGameConnectsToAnHttpsServerWithServerCa) {
    TempDir dir;
    TestCertificates authority(dir.path().string());
    auto issued = authority.Issue("server", "DNS:localhost,IP:127.0.0.1");
    ServerProcess server(dir.file("server.db"), {"--tls-cert", issued.certificate, "--tls-key", issued.key});
    ASSERT_FALSE(server.url().empty());
    const std::string url = "https://localhost:" + std::to_string(server.port());
    auto play = [&](const std::string& name, const std::string& seconds, std::vector<std::string> extra) {
        const std::string log = dir.file(name + ".log");
        std::string game = std::string(LAKESIDE_TEST_BINARY_DIR) + "/lakeside";
        std::vector<std::string> args{game, "--headless", "--seconds", seconds, "--server", url, "--data-dir", dir.file(name), "--log-file", log};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string command;
        for (auto& a : args) command += "'" + a + "' ";
        EXPECT_EQ(std::system((command + ">/dev/null 2>&1").c_str()), 0) << command;
        std::ifstream in(log);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::string trusted = play("trusted", "6", {"--server-ca", authority.caFile()});
    EXPECT_NE(trusted.find("Loged success"), std::string::npos) << trusted;
    std::string untrusted = play("untrusted", "3", {});
    EXPECT_EQ(untrusted.find("Loged success"), std::string::npos) << untrusted;
    EXPECT_NE(untrusted.find("certificate is refused: unable to get local issuer certificate"), std::string::npos) << untrusted;
}
