// The update check, the update dialog's download and the start of a verified installer,
// against a scripted HTTP server on this machine.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/startup.h"
#include "app/update/update_dialog.h"
#include "app/update/update_service.h"
#include "support/http_test_server.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>

#include <openssl/evp.h>

namespace morv::test {
namespace {

const QString kVersionPath = QStringLiteral("/kweron/morvaldin/program/2014/morv_wersja.bin");
const QString kInstallerPath = QStringLiteral("/kweron/morvaldin/program/2014/morvsetup.exe");
const QString kSignaturePath = kInstallerPath + QStringLiteral(".sig");

// A throw-away Ed25519 key pair.
class TestKey {
public:
    TestKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~TestKey() { EVP_PKEY_free(m_key); }
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    QByteArray publicKey() const {
        QByteArray out(32, '\0');
        size_t size = out.size();
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char*>(out.data()), &size);
        return out;
    }
    QByteArray sign(const QByteArray& data) const {
        QByteArray out(64, '\0');
        size_t size = out.size();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(out.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()), data.size());
        EVP_MD_CTX_free(ctx);
        return out;
    }

private:
    EVP_PKEY* m_key;
};

QByteArray record(qint32 major, qint32 minor, qint32 build) {
    QByteArray out(12, '\0');
    qToLittleEndian(major, out.data());
    qToLittleEndian(minor, out.data() + 4);
    qToLittleEndian(build, out.data() + 8);
    return out;
}

QByteArray installerBytes(int size) {
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out.append(char('a' + i % 26));
    return out;
}

// A short wait only where the server never answers, so a busy machine cannot cut off a real
// answer.
bool neverAnswers(const std::optional<HttpAnswer>& answer) {
    return answer && answer->kind == HttpAnswer::Kind::NeverSend;
}

class UpdateTest : public MainWindowTest {
protected:
    UpdateTest() {
        UpdateService& u = window->updateService();
        u.settings.server = server.url();
        u.settings.publicKey = key.publicKey();
        u.startInstaller = [this](const QString& path) {
            started << path;
            startedPermissions = QFile::permissions(path);
            return startResult;
        };
        QObject::connect(&u, &UpdateService::versionCheckHandled, [this] { ++handled; });
    }
    ~UpdateTest() override { window->updateService().threads().stopAll(); }

    UpdateService& update() { return window->updateService(); }
    TFAktualizacja& dialog() { return update().FAktualizacja(); }
    QString installerFile() const {
        return env.userDir() + QStringLiteral("/aktualizacja/nowy.exe");
    }

    // Runs one check and waits until the main thread has handled its result.
    void check(bool silent) {
        const int before = handled;
        update().startVersionCheck(silent);
        ASSERT_TRUE(waitUntil([&] { return handled > before; }));
    }

    // The timer's tick: shows the update dialog; act runs once its download has ended.
    void tick(const std::function<void(TFAktualizacja&)>& act) {
        dialogs.modalHandlers.push_back([&](QDialog& d) {
            auto& shown = static_cast<TFAktualizacja&>(d);
            shown.show();
            EXPECT_FALSE(shown.btnClose->isEnabled());
            EXPECT_TRUE(waitUntil([&] { return shown.btnClose->isEnabled(); }));
            act(shown);
            return shown.result();
        });
        window->AktualizacjaTimerTimer();
    }

    HttpTestServer server;
    TestKey key;
    QStringList started;
    QFile::Permissions startedPermissions;
    bool startResult = true;
    int handled = 0;
};

TEST_F(UpdateTest, TheServersVersionIsComparedWithTheProgramsAndANewerOneIsOffered) {
    const QString noNew = QStringLiteral("Brak nowej wersji do pobrania.");
    const QString ask = QStringLiteral("Czy chcesz pobrać nową wersje programu ?");
    // The record may also wait behind a redirect of the update server.
    const QString moved = QStringLiteral("/moved/morv_wersja.bin");
    server.answer(moved, {200, record(1, 7, 0)});
    const QByteArray movedUrl = server.url().toEncoded() + moved.toLatin1();
    struct Case {
        HttpAnswer answer;
        const char* text;
        bool silent;
        const QString* shown; // nullptr: nothing is shown
    } cases[] = {
        {{200, record(1, 6, 0)}, "1.6.0", false, &noNew},
        {{200, record(1, 6, 0)}, "1.6.0", true, nullptr},
        {{200, record(1, 6, 1)}, "1.6.1", false, &ask},
        {{200, record(1, 7, 0)}, "1.7.0", false, &ask},
        {{200, record(2, 0, 0)}, "2.0.0", true, &ask},
        {{200, record(1, 5, 9)}, "1.5.9", false, &noNew},
        {{200, record(0, 9, 9)}, "0.9.9", false, &noNew},
        {{200, record(-1, 9, 9)}, "-1.9.9", false, &noNew},
        {{200, record(1, 5, 99)}, "1.5.99", true, nullptr},
        // Missing bytes count as 0, bytes after the twelfth are ignored.
        {{200, QByteArray("\2\0\0\0", 4)}, "2.0.0", false, &ask},
        {{200, record(1, 6, 0).left(8) + '\1'}, "1.6.1", false, &ask},
        {{200, record(2, 0, 0) + "xyz"}, "2.0.0", false, &ask},
        {{200, {}}, "0.0.0", false, &noNew},
        {{301, {}, HttpAnswer::Kind::Normal, movedUrl}, "1.7.0", false, &ask},
        {{302, "moved", HttpAnswer::Kind::Normal, movedUrl}, "1.7.0", true, &ask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.silent ? " silent " : " interactive ") +
                     std::to_string(c.answer.status));
        server.answer(kVersionPath, c.answer);
        dialogs.messages.clear();
        if (c.shown == &ask)
            dialogs.answers.push_back(MsgResult::No);
        check(c.silent);
        if (!c.shown) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        const ShownMessage& m = dialogs.messages[0];
        EXPECT_EQ(m.text, QStringLiteral("Aktualna wersja programu to: 1.6.0\nWersja dostępna na "
                                         "serwerze to: ") +
                              QString::fromLatin1(c.text) + QStringLiteral("\n\n") + *c.shown);
        if (c.shown == &ask) {
            EXPECT_EQ(m.caption, QStringLiteral("Nowa wersja"));
            EXPECT_EQ(m.icon, MsgIcon::Question);
            EXPECT_EQ(m.buttons, MsgButtons::YesNo);
        } else {
            EXPECT_EQ(m.caption, QString());
            EXPECT_EQ(m.icon, MsgIcon::None);
            EXPECT_EQ(m.buttons, MsgButtons::Ok);
        }
        EXPECT_FALSE(aktualizacjaTimer(*window)->isActive());
    }
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_EQ(server.requests[0].path, kVersionPath);
    EXPECT_EQ(server.requests[0].userAgent, QByteArray("UPDATE CHECK"));
}

TEST_F(UpdateTest, AnAnswerThatIsNoVersionRecordIsSilentAndNoAnswerWarnsOnlyWhenAsked) {
    struct Case {
        const char* name;
        std::optional<HttpAnswer> answer; // none: nothing listens
        bool silent;
        bool warned;
    } cases[] = {
        {"404", HttpAnswer{404, record(2, 0, 0)}, false, false},
        {"500", HttpAnswer{500, record(2, 0, 0)}, false, false},
        {"403", HttpAnswer{403, record(2, 0, 0)}, false, false},
        {"cut off inside the record",
         HttpAnswer{200, record(2, 0, 0).left(8), HttpAnswer::Kind::CutOff}, false, true},
        {"redirect without a target", HttpAnswer{302, {}}, false, false},
        {"redirect to another scheme",
         HttpAnswer{301, {}, HttpAnswer::Kind::Normal, "ftp://127.0.0.1/morv_wersja.bin"}, false,
         true},
        {"no answer", HttpAnswer{200, {}, HttpAnswer::Kind::NeverSend}, false, true},
        {"no answer, silent", HttpAnswer{200, {}, HttpAnswer::Kind::NeverSend}, true, false},
        {"closed port", std::nullopt, false, true},
        {"closed port, silent", std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        update().settings.timeoutMs = neverAnswers(c.answer) ? 300 : 10000;
        if (c.answer) {
            update().settings.server = server.url();
            server.answer(kVersionPath, *c.answer);
        } else {
            update().settings.server = closedPortUrl();
        }
        check(c.silent);
        if (!c.warned) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Błąd podczas próby połączenia z internetem"));
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Aktualizacja"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    }
}

TEST_F(UpdateTest, YesFillsTheLabelsAndStartsTheTimerUnlessTheDocumentHasUnsavedChanges) {
    server.answer(kVersionPath, {200, record(1, 7, 2)});
    struct Case {
        bool modified;
        MsgResult answer;
        bool labelled;
        bool timer;
        bool saveFirst;
    } cases[] = {
        {false, MsgResult::Yes, true, true, false},
        {true, MsgResult::Yes, true, false, true},
        {false, MsgResult::No, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modified ? "modified" : "not modified");
        aktualizacjaTimer(*window)->stop();
        dialog().NWersjaLabel->clear();
        dialogs.messages.clear();
        window->session().setModified(c.modified);
        dialogs.answers.push_back(c.answer);
        check(false);
        EXPECT_EQ(dialog().NWersjaLabel->text(), c.labelled ? QStringLiteral("1.7.2") : QString());
        EXPECT_EQ(dialog().AWersjaLabel->text(), QStringLiteral("1.6.0"));
        EXPECT_EQ(aktualizacjaTimer(*window)->isActive(), c.timer);
        ASSERT_EQ(dialogs.messages.size(), c.saveFirst ? 2 : 1);
        if (c.saveFirst) {
            const ShownMessage& m = dialogs.messages[1];
            EXPECT_EQ(m.text, QStringLiteral("Przed aktualizacją programu zapisz dane, a następnie "
                                             "uruchom aktualizację.\nPomoc->Sprawdź czy jest "
                                             "nowa wersja"));
            EXPECT_EQ(m.caption, QStringLiteral("Zapisz dane"));
            EXPECT_EQ(m.icon, MsgIcon::None);
            EXPECT_EQ(m.buttons, MsgButtons::Ok);
        }
    }
    aktualizacjaTimer(*window)->stop();
}

TEST_F(UpdateTest, TheMenuItemChecksAskingTheTimerTicksOnceAndStartUpChecksSilently) {
    server.answer(kVersionPath, {200, record(1, 6, 0)});
    QAction* item = window->findChild<QAction*>(QStringLiteral("Sprawdczyjestnowawersja1"));
    ASSERT_TRUE(item);
    item->trigger();
    ASSERT_TRUE(waitUntil([&] { return handled == 1; }));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages[0].text.endsWith(QStringLiteral("Brak nowej wersji do pobrania.")));

    // Start-up's check is silent, yet a newer version is offered.
    server.answer(kVersionPath, {200, record(1, 6, 1)});
    dialogs.answers.push_back(MsgResult::Yes);
    vFunStartupInit(*window);
    ASSERT_TRUE(waitUntil([&] { return handled == 2; }));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].caption, QStringLiteral("Nowa wersja"));

    // The accepted offer opens the dialog at the timer's first tick, and only once.
    ASSERT_TRUE(aktualizacjaTimer(*window)->isActive());
    int shown = 0;
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        ++shown;
        EXPECT_EQ(&d, &dialog());
        return int(QDialog::Rejected);
    });
    aktualizacjaTimer(*window)->setInterval(0);
    aktualizacjaTimer(*window)->start();
    ASSERT_TRUE(waitUntil([&] { return shown == 1; }));
    EXPECT_FALSE(aktualizacjaTimer(*window)->isActive());
}

TEST_F(UpdateTest, TheDownloadWritesTheWholeInstallerOrNothing) {
    const QString connection = QStringLiteral("Błąd połączenia...");
    const QString reading = QStringLiteral("Błąd podczas próby czytania pliku...");
    const QString writing = QStringLiteral("Błąd zapisu do pliku");
    const QString running = QStringLiteral("Pobieranie nowej wersji programu");
    const QByteArray bytes = installerBytes(250);
    const QByteArray earlier(1000, 'o'); // left by an earlier download
    enum class File { Installer, Earlier, None };
    struct Case {
        const char* name;
        HttpAnswer answer;
        bool folderMissing;
        const QString* status;
        File file; // what lies at the installer's path afterwards
    } cases[] = {
        {"complete", {200, bytes}, false, &running, File::Installer},
        {"no length", {200, bytes, HttpAnswer::Kind::NoLength}, false, &reading, File::Earlier},
        {"cut off", {200, bytes, HttpAnswer::Kind::CutOff}, false, &reading, File::None},
        {"404", {404, bytes}, false, &connection, File::Earlier},
        {"no answer", {200, {}, HttpAnswer::Kind::NeverSend}, false, &connection, File::Earlier},
        {"no folder", {200, bytes}, true, &writing, File::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        update().settings.timeoutMs = neverAnswers(c.answer) ? 300 : 10000;
        const QString folder = env.userDir() + QStringLiteral("/aktualizacja");
        if (c.folderMissing) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        } else {
            writeFile(installerFile(), earlier);
        }
        server.answer(kInstallerPath, c.answer);
        const bool ready = c.status == &running;
        tick([&](TFAktualizacja& d) {
            EXPECT_EQ(d.editStatus->text(), *c.status);
            EXPECT_EQ(d.bInstallerReady, ready);
            EXPECT_EQ(d.btnClose->text(),
                      ready ? QStringLiteral("Zainstaluj") : QStringLiteral("Zamknij"));
            EXPECT_EQ(d.editDownloadLink->text(), server.url().toString() + kInstallerPath);
            if (ready) {
                EXPECT_EQ(d.Postep->maximum(), 250);
                EXPECT_EQ(d.Postep->value(), 250);
                EXPECT_EQ(d.strInstallerPath, installerFile());
            }
            EXPECT_EQ(QFile::exists(installerFile()), c.file != File::None);
            if (c.file != File::None) {
                EXPECT_EQ(readFile(installerFile()), c.file == File::Installer ? bytes : earlier);
            }
            d.btnDownloadViaBrowser->click();
            d.btnClose->click(); // no signature is served: nothing is started
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(window->bCloseNoAsk);
        if (c.folderMissing) {
            ASSERT_TRUE(QDir().mkdir(folder));
        }
    }
    ASSERT_FALSE(openedUrls.isEmpty());
    EXPECT_EQ(openedUrls.last(), QUrl(server.url().toString() + kInstallerPath));
}

TEST_F(UpdateTest, OnlyAnInstallerWhoseSignatureVerifiesIsStartedAndThenTheProgramCloses) {
    const QByteArray bytes = installerBytes(300);
    TestKey otherKey;
    enum class Sig { Good, Tampered, Missing, OtherKey, NoKey };
    struct Case {
        const char* name;
        Sig sig;
        bool modified;
        bool startOk;
        const char* message; // start of the message shown; nullptr: none
    } cases[] = {
        {"tampered", Sig::Tampered, false, true, "Podpis cyfrowy pobranego pliku"},
        {"missing", Sig::Missing, false, true, "Pobrany plik instalacyjny nie ma podpisu"},
        {"other key", Sig::OtherKey, false, true, "Podpis cyfrowy pobranego pliku"},
        {"no key", Sig::NoKey, false, true, "Program nie ma klucza"},
        {"changed since", Sig::Good, true, true, "Przed aktualizacją programu zapisz dane"},
        {"cannot start", Sig::Good, false, false, "Nie można uruchomić pliku instalacyjnego"},
        {"verified", Sig::Good, false, true, nullptr},
    };
    window->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(kInstallerPath, {200, bytes});
        QByteArray signature = key.sign(bytes);
        if (c.sig == Sig::Tampered)
            signature[10] = char(signature[10] ^ 1);
        if (c.sig == Sig::OtherKey)
            signature = otherKey.sign(bytes);
        if (c.sig == Sig::Missing)
            server.answer(kSignaturePath, {404, {}});
        else
            server.answer(kSignaturePath, {200, signature});
        update().settings.publicKey = c.sig == Sig::NoKey ? QByteArray() : key.publicKey();
        window->session().setModified(c.modified);
        startResult = c.startOk;
        started.clear();
        dialogs.messages.clear();

        tick([](TFAktualizacja& d) {
            ASSERT_TRUE(d.bInstallerReady);
            d.btnClose->click();
        });
        const bool verified = c.sig == Sig::Good && !c.modified;
        EXPECT_EQ(started, verified ? QStringList{installerFile()} : QStringList());
        if (verified) {
            EXPECT_TRUE(startedPermissions.testFlag(QFileDevice::ExeOwner));
        }
        // A refused installer is deleted; one that verified stays where it was started from.
        EXPECT_EQ(QFile::exists(installerFile()), verified || c.modified);
        const bool closed = verified && c.startOk;
        EXPECT_EQ(window->bCloseNoAsk, closed);
        EXPECT_EQ(window->isVisible(), !closed);
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromUtf8(c.message)))
                << dialogs.messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
        }
    }
}

TEST(UpdateSettingsTest, TheBuildsKeyDecodesFromHexOrBase64AndPlainHttpIsOnlyForThisMachine) {
    TestKey key;
    const QByteArray raw = key.publicKey();
    EXPECT_EQ(decodePublicKey(QString::fromLatin1(raw.toHex())), raw);
    EXPECT_EQ(decodePublicKey(QString::fromLatin1(raw.toBase64())), raw);
    for (const char* bad : {"", "abc", "zz", "AAAA"})
        EXPECT_TRUE(decodePublicKey(QString::fromLatin1(bad)).isEmpty()) << bad;

    const struct {
        const char* url;
        bool allowed;
    } urls[] = {
        {"https://updates.example.org", true},
        {"http://updates.example.org", false},
        {"http://127.0.0.1:8080", true},
        {"http://localhost", true},
        {"http://[::1]:80", true},
        {"ftp://127.0.0.1", false},
    };
    for (const auto& u : urls)
        EXPECT_EQ(isAllowedUpdateUrl(QUrl(QString::fromLatin1(u.url))), u.allowed) << u.url;

    qputenv("MORVALDIN_UPDATE_URL", "http://127.0.0.1:9");
    const UpdateSettings fromEnv = UpdateSettings::fromBuild();
    qunsetenv("MORVALDIN_UPDATE_URL");
    EXPECT_EQ(fromEnv.versionUrl(), QUrl(QStringLiteral("http://127.0.0.1:9") + kVersionPath));
}

} // namespace
} // namespace morv::test
