// The update check, the update dialog's download and the start of a verified installer,
// against a scripted HTTP server on this machine.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/startup.h"
#include "app/update/update_dialog.h"
#include "app/update/update_manifest.h"
#include "app/update/update_service.h"
#include "platform/file_ops.h"
#include "support/http_test_server.h"
#include "support/permissions_bind.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>

#include <openssl/evp.h>

#include <algorithm>
#include <optional>

namespace morv::test {
namespace {

// The scripted server answers the version check at this path; the first request of a check must go
// here, and the settings built from the environment append it to the server's address.
const QString kVersionPath = QStringLiteral("/kweron/morvaldin/program/2014/morv_wersja.bin");
// The installer is downloaded from this path, and the update dialog's download link must read the
// server's address followed by it.
const QString kInstallerPath = QStringLiteral("/kweron/morvaldin/program/2014/morvsetup.exe");
// The signed manifest is fetched beside the installer under the same name plus ".sig"; answering
// it with 404 means no signature is served, so closing the dialog never starts anything.
const QString kSignaturePath = kInstallerPath + QStringLiteral(".sig");

// A throw-away Ed25519 key pair.
class TestKey {
public:
    // Each instance makes a fresh Ed25519 key pair, so two TestKeys never sign alike; the "other
    // key" case depends on this. The result of key generation is not checked.
    TestKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    // The instance owns the key and frees it here; copying is deleted so the same key is never
    // freed twice.
    ~TestKey() { EVP_PKEY_free(m_key); }
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    // Gives the raw public key, which for Ed25519 is always 32 bytes, the form the update settings
    // take as publicKey.
    QByteArray publicKey() const {
        QByteArray out(32, '\0');
        size_t size = out.size();
        // The size written back by OpenSSL is not read: the buffer already has the one length an
        // Ed25519 public key can have.
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char*>(out.data()), &size);
        return out;
    }
    // Signs data in one pass and gives the 64-byte Ed25519 signature that signedManifest appends
    // after the manifest's text.
    QByteArray sign(const QByteArray& data) const {
        QByteArray out(64, '\0');
        size_t size = out.size();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Ed25519 takes no separate digest, so the digest type is null and the one-shot
        // EVP_DigestSign below is used instead of update calls.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(out.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()), data.size());
        EVP_MD_CTX_free(ctx);
        return out;
    }

private:
    // Owned key pair, created in the constructor and freed in the destructor.
    EVP_PKEY* m_key;
};

// Builds a 12-byte version record as the server serves it: three signed 32-bit integers in
// little-endian order. For example, record(1, 7, 0) gives 01 00 00 00 07 00 00 00 00 00 00 00.
QByteArray record(qint32 major, qint32 minor, qint32 build) {
    QByteArray out(12, '\0');
    qToLittleEndian(major, out.data());
    qToLittleEndian(minor, out.data() + 4);
    // The third number sits at offset 8, so record(...).left(8) cuts off the build number
    // entirely, as the "cut off inside the record" and "1.6.1" cases use.
    qToLittleEndian(build, out.data() + 8);
    return out;
}

// A signed manifest as the publisher makes it: the text, then the signature of the text.
QByteArray manifestText(const QByteArray& installer, const char* version) {
    // Gives, for example, "version=1.7.0\nsha256=" followed by 64 lowercase hex digits and a final
    // line feed; changing one byte of the installer changes the hash line, which is what the
    // "other installer" case relies on.
    return "version=" + QByteArray(version) +
           "\nsha256=" + QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex() +
           "\n";
}
// The served manifest is the text followed directly by its 64-byte signature, with no separator
// between them.
QByteArray signedManifest(const TestKey& key, const QByteArray& text) {
    return text + key.sign(text);
}

// Fills size bytes with the repeating alphabet (30 gives "a" to "z" and then "abcd"), so a
// misplaced or missing chunk changes the contents and not only the length.
QByteArray installerBytes(int size) {
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out.append(char('a' + i % 26));
    return out;
}

// The file at path holds exactly the expected bytes. A failure tells sizes and where the
// contents first differ, never the contents: a wrong download may be gigabytes long.
::testing::AssertionResult holdsBytes(const QString& path, const QByteArray& expected) {
    // Opening failures are reported with the path and Qt's error string, so a missing download
    // shows as a failure with a reason rather than as a size mismatch.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << path.toStdString() << ": " << f.errorString().toStdString();
    // The size is compared first: this keeps std::mismatch below from reading past the end of
    // expected, and a file of the wrong length is reported by its size alone.
    if (f.size() != expected.size())
        return ::testing::AssertionFailure()
               << path.toStdString() << " holds " << f.size() << " bytes, not " << expected.size();
    const QByteArray actual = f.readAll();
    // With equal lengths, the first differing position gives the reported offset; if none differs,
    // diff.first is actual.end().
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (diff.first == actual.end())
        return ::testing::AssertionSuccess();
    // For example, a 250-byte file that differs at its tenth byte is reported as "differs from
    // byte 9 of 250".
    return ::testing::AssertionFailure()
           << path.toStdString() << " differs from byte " << (diff.first - actual.begin()) << " of "
           << expected.size();
}

// A short wait only where the server never answers, so a busy machine cannot cut off a real
// answer.
bool neverAnswers(const std::optional<HttpAnswer>& answer) {
    // A closed port is nullopt and not a never-send answer: a refused connection fails at once, so
    // it keeps the long timeout.
    return answer && answer->kind == HttpAnswer::Kind::NeverSend;
}

// Fixture pointing the main window's update service at a scripted local server; it records every
// installer start instead of running one, unless a test replaces startInstaller.
class UpdateTest : public MainWindowTest {
protected:
    // Set up before any test body runs, so every check and download in these tests goes to the
    // scripted server and is verified against the test key.
    UpdateTest() {
        UpdateService& u = window->updateService();
        u.settings.server = server.url();
        u.settings.publicKey = key.publicKey();
        // The recorder returns startResult, which lets a test make the start fail ("cannot start")
        // without running anything.
        u.startInstaller = [this](const QString& path) {
            started << path;
            // The rights are read at the moment of the start, because the test checks that the
            // started copy can be executed by its owner.
            startedPermissions = QFile::permissions(path);
            return startResult;
        };
        // Counts each handled version check; check() waits on this counter instead of sleeping for
        // a fixed time.
        QObject::connect(&u, &UpdateService::versionCheckHandled, [this] { ++handled; });
    }
    // The destructor body runs before the members and the base fixture are destroyed, so the
    // service's threads stop while the server and the window still exist.
    ~UpdateTest() override { window->updateService().threads().stopAll(); }

    UpdateService& update() { return window->updateService(); }
    TFAktualizacja& dialog() { return update().FAktualizacja(); }
    // The download's own path inside the per-user folder; earlier downloads are left or removed
    // here.
    QString installerFile() const {
        return env.userDir() + QStringLiteral("/aktualizacja/nowy.exe");
    }
    // The private copy that a verified installer is started from.
    QString installerCopy() const {
        return env.userDir() + QStringLiteral("/aktualizacja/instalator/nowy.exe");
    }

    // Runs one check and waits until the main thread has handled its result.
    void check(bool silent) {
        // The count is taken before the start, so a second check waits for its own result and not
        // for the first one's.
        const int before = handled;
        update().startVersionCheck(silent);
        ASSERT_TRUE(waitUntil([&] { return handled > before; }));
    }

    // The timer's tick: shows the update dialog; act runs once its download has ended.
    void tick(const std::function<void(TFAktualizacja&)>& act) {
        // The handler is queued to answer the next modal dialog; it captures act by reference, so
        // it must run inside the timer call below, before tick returns.
        dialogs.modalHandlers.push_back([&](QDialog& d) {
            auto& shown = static_cast<TFAktualizacja&>(d);
            shown.show();
            // The close button stays disabled while the download runs; its enabling is the sign
            // that the download has ended, well or badly.
            EXPECT_FALSE(shown.btnClose->isEnabled());
            EXPECT_TRUE(waitUntil([&] { return shown.btnClose->isEnabled(); }));
            act(shown);
            // The dialog's own result is returned as the modal result, so act decides how the
            // dialog ends.
            return shown.result();
        });
        // The timer's handler is called directly instead of waiting for the timer, so the dialog
        // opens at once and synchronously.
        window->AktualizacjaTimerTimer();
    }

    HttpTestServer server;
    // Gives an address where nothing listens, used for the "closed port" cases.
    ClosedPort closedPort;
    TestKey key;
    QStringList started;
    // Permissions of the last started file, read at the moment of the start.
    QFile::Permissions startedPermissions;
    // What the recorded start reports back to the service; true means the installer was started.
    bool startResult = true;
    // Number of version checks whose result the main thread has handled.
    int handled = 0;
};

// The running program is version 1.6.0, as the expected text shows; each case serves one record
// and checks which message, if any, follows.
TEST_F(UpdateTest, TheServersVersionIsComparedWithTheProgramsAndANewerOneIsOffered) {
    const QString noNew = QStringLiteral("Brak nowej wersji do pobrania.");
    const QString ask = QStringLiteral("Czy chcesz pobrać nową wersje programu ?");
    // The record may also wait behind a redirect of the update server.
    const QString moved = QStringLiteral("/moved/morv_wersja.bin");
    // The redirect target is served once, outside the loop, so both redirect cases below end at
    // version 1.7.0.
    server.answer(moved, {200, record(1, 7, 0)});
    // Location is an absolute address on the same server, made from its address and the moved
    // path.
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
        // The trace names the version, the mode and the status, because several cases share the
        // same version text.
        SCOPED_TRACE(std::string(c.text) + (c.silent ? " silent " : " interactive ") +
                     std::to_string(c.answer.status));
        server.answer(kVersionPath, c.answer);
        dialogs.messages.clear();
        if (c.shown == &ask)
            dialogs.answers.push_back(MsgResult::No);
        check(c.silent);
        // Silent checks show nothing when there is no newer version (for example 1.6.0 or 1.5.99),
        // yet they still offer a newer one (2.0.0).
        if (!c.shown) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        const ShownMessage& m = dialogs.messages[0];
        EXPECT_EQ(m.text, QStringLiteral("Aktualna wersja programu to: 1.6.0\nWersja dostępna na "
                                         "serwerze to: ") +
                              QString::fromLatin1(c.text) + QStringLiteral("\n\n") + *c.shown);
        // The offer is a Yes/No question titled "Nowa wersja"; the no-news message is a plain OK
        // box with no caption and no icon.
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
    // Only the first request is checked: every case goes to the same version path with the same
    // user agent.
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_EQ(server.requests[0].path, kVersionPath);
    EXPECT_EQ(server.requests[0].userAgent, QByteArray("UPDATE CHECK"));
}

TEST_F(UpdateTest, AnAnswerThatIsNoVersionRecordIsSilentAndNoAnswerWarnsOnlyWhenAsked) {
    // /loop redirects to the version path; the "redirect loop" case makes the version path
    // redirect back to /loop, so the two never end.
    const QByteArray loop = server.url().toEncoded() + "/loop";
    server.answer(
        QStringLiteral("/loop"),
        {302, {}, HttpAnswer::Kind::Normal, server.url().toEncoded() + kVersionPath.toLatin1()});
    // A case's answer is nullopt when the server's address is switched to the closed port.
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
        {"redirect loop", HttpAnswer{302, {}, HttpAnswer::Kind::Normal, loop}, false, true},
        {"no answer", HttpAnswer{200, {}, HttpAnswer::Kind::NeverSend}, false, true},
        {"no answer, silent", HttpAnswer{200, {}, HttpAnswer::Kind::NeverSend}, true, false},
        // Never silent for long, yet never done: the deadline ends it.
        {"trickles past the deadline", HttpAnswer{200, record(2, 0, 0), HttpAnswer::Kind::Trickle},
         false, true},
        {"closed port", std::nullopt, false, true},
        {"closed port, silent", std::nullopt, true, false},
    };
    // Each case sets the timeout, the deadline and the server afresh, so nothing carries over from
    // the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        // Only a server that never answers gets the short 300 ms timeout; every other case gets 10
        // s, so a slow machine cannot turn a real answer into a timeout.
        update().settings.timeoutMs = neverAnswers(c.answer) ? 300 : 10000;
        const bool trickles = c.answer && c.answer->kind == HttpAnswer::Kind::Trickle;
        // Trickle sends a byte at least every kTrickleMs, so the silence timeout never fires; the
        // deadline, four trickle steps long, is what ends the check.
        update().settings.deadlineMs = trickles ? 4 * kTrickleMs : 60000;
        // The server address is restored on every case that uses it, since a closed-port case
        // switches it away.
        if (c.answer) {
            update().settings.server = server.url();
            server.answer(kVersionPath, *c.answer);
        } else {
            update().settings.server = closedPort.url();
        }
        check(c.silent);
        // Answers that are not a version record (404, 500, 403, a redirect with no target) stay
        // silent even when the user asked; failures to get an answer warn only when the check was
        // not silent.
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

// Version 1.7.2 is served in every case, so the label shows exactly what the server offered.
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
        // The timer, the label and the messages are reset each time, so a case cannot pass on the
        // previous case's state.
        aktualizacjaTimer(*window)->stop();
        dialog().NWersjaLabel->clear();
        dialogs.messages.clear();
        // An unsaved document blocks the update: Yes still fills the labels, but a second message
        // asks the user to save first and the timer is not started.
        window->session().setModified(c.modified);
        dialogs.answers.push_back(c.answer);
        check(false);
        EXPECT_EQ(dialog().NWersjaLabel->text(), c.labelled ? QStringLiteral("1.7.2") : QString());
        // The running version's label is filled whatever the user answers.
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
    // Stopped so the timer cannot fire after the test and open the dialog during teardown.
    aktualizacjaTimer(*window)->stop();
}

// Three ways into the same check: the Help menu item asks the user, start-up checks silently, and
// the accepted offer's timer opens the dialog.
TEST_F(UpdateTest, TheMenuItemChecksAskingTheTimerTicksOnceAndStartUpChecksSilently) {
    server.answer(kVersionPath, {200, record(1, 6, 0)});
    // The menu item is found by its object name, so a renamed action fails here rather than in the
    // trigger.
    QAction* item = window->findChild<QAction*>(QStringLiteral("Sprawdczyjestnowawersja1"));
    ASSERT_TRUE(item);
    item->trigger();
    // handled counts across the whole test: 1 after the menu's check, 2 after start-up's.
    ASSERT_TRUE(waitUntil([&] { return handled == 1; }));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages[0].text.endsWith(QStringLiteral("Brak nowej wersji do pobrania.")));

    // Start-up's check is silent, yet a newer version is offered.
    server.answer(kVersionPath, {200, record(1, 6, 1)});
    dialogs.answers.push_back(MsgResult::Yes);
    // Start-up's check is silent, yet 1.6.1 is newer than 1.6.0, so the offer is shown and
    // answered Yes.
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
    // A zero interval makes the first tick come at the next turn of the event loop instead of
    // after the timer's own wait.
    aktualizacjaTimer(*window)->setInterval(0);
    aktualizacjaTimer(*window)->start();
    ASSERT_TRUE(waitUntil([&] { return shown == 1; }));
    // After one tick the timer is no longer active, so the dialog cannot open a second time.
    EXPECT_FALSE(aktualizacjaTimer(*window)->isActive());
}

// Each case checks what stays at the download's path: the whole installer, the file of an earlier
// download, or nothing.
TEST_F(UpdateTest, TheDownloadWritesTheWholeInstallerOrNothing) {
    const QString connection = QStringLiteral("Błąd połączenia...");
    const QString reading = QStringLiteral("Błąd podczas próby czytania pliku...");
    const QString writing = QStringLiteral("Błąd zapisu do pliku");
    const QString running = QStringLiteral("Pobieranie nowej wersji programu");
    const QString tooBig =
        QStringLiteral("Plik na serwerze jest za duży jak na plik instalacyjny (ponad 256 MB)...");
    const QString tooLong = QStringLiteral("Pobieranie trwało zbyt długo i zostało przerwane...");
    const QByteArray bytes = installerBytes(250);
    // A 1000-byte earlier file differs from the 250-byte installer in length, so holdsBytes tells
    // them apart by size alone.
    const QByteArray earlier(1000, 'o'); // left by an earlier download
    // The installer's path redirects to itself, which loops without end.
    const QByteArray loop = server.url().toEncoded() + kInstallerPath.toLatin1();
    enum class File { Installer, Earlier, None };
    struct Case {
        const char* name;
        HttpAnswer answer;
        bool folderMissing;
        const QString* status;
        // Refusals decided from the answer's head (no length, 404, no answer, too big, redirect
        // loop) leave the earlier file; a download broken off after writing began (cut off,
        // trickle) or a missing folder leaves none.
        File file; // what lies at the installer's path afterwards
    } cases[] = {
        {"complete", {200, bytes}, false, &running, File::Installer},
        {"no length", {200, bytes, HttpAnswer::Kind::NoLength}, false, &reading, File::Earlier},
        {"cut off", {200, bytes, HttpAnswer::Kind::CutOff}, false, &reading, File::None},
        {"404", {404, bytes}, false, &connection, File::Earlier},
        {"no answer", {200, {}, HttpAnswer::Kind::NeverSend}, false, &connection, File::Earlier},
        {"no folder", {200, bytes}, true, &writing, File::None},
        // 2 GiB announced and sent as fast as the client takes it: refused at its head.
        {"2 GiB",
         {200, {}, HttpAnswer::Kind::Stream, {}, qint64(2) << 30},
         false,
         &tooBig,
         File::Earlier},
        {"redirect loop",
         {302, {}, HttpAnswer::Kind::Normal, loop},
         false,
         &connection,
         File::Earlier},
        // A byte every moment is no silence, yet the download cannot last for ever.
        {"trickle", {200, bytes, HttpAnswer::Kind::Trickle}, false, &tooLong, File::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool trickles = c.answer.kind == HttpAnswer::Kind::Trickle;
        // For Trickle, the silence timeout is ten trickle steps and the deadline forty, so bytes
        // keep arriving and only the deadline ends the download.
        update().settings.timeoutMs = neverAnswers(c.answer) ? 300
                                      : trickles             ? 10 * kTrickleMs
                                                             : 10000;
        update().settings.deadlineMs = trickles ? 40 * kTrickleMs : 60000;
        const QString folder = env.userDir() + QStringLiteral("/aktualizacja");
        // Without the folder there is no earlier file and the write fails ("no folder"); otherwise
        // the earlier file is written first so the case can show whether it survives.
        if (c.folderMissing) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        } else {
            writeFile(installerFile(), earlier);
        }
        server.answer(kInstallerPath, c.answer);
        // No signature is served in any case, so the close button never starts an installer here.
        server.answer(kSignaturePath, {404, {}});
        // Only the complete download makes the installer ready, changing the close button's text
        // to "Zainstaluj".
        const bool ready = c.status == &running;
        tick([&](TFAktualizacja& d) {
            EXPECT_EQ(d.editStatus->text(), *c.status);
            EXPECT_EQ(d.bInstallerReady, ready);
            EXPECT_EQ(d.btnClose->text(),
                      ready ? QStringLiteral("Zainstaluj") : QStringLiteral("Zamknij"));
            EXPECT_FALSE(d.btnStop->isEnabled());
            EXPECT_EQ(d.editDownloadLink->text(), server.url().toString() + kInstallerPath);
            if (ready) {
                // The gauge's maximum comes from the announced length: 250 bytes, all received.
                EXPECT_EQ(d.Postep->maximum(), 250);
                EXPECT_EQ(d.Postep->value(), 250);
                EXPECT_EQ(d.strInstallerPath, installerFile());
            }
            EXPECT_EQ(QFile::exists(installerFile()), c.file != File::None);
            if (c.file != File::None) {
                EXPECT_TRUE(
                    holdsBytes(installerFile(), c.file == File::Installer ? bytes : earlier));
            }
            // The browser button opens the download link; openedUrls, checked after the loop,
            // records it.
            d.btnDownloadViaBrowser->click();
            // Only the 404 case also checks the fallback, with an opener that reports failure; the
            // recorder is put back right afterwards for the later cases.
            if (c.answer.status == 404) {
                // With nothing on the system to open it, the page is named to the user instead.
                window->openUrl = [](const QUrl&) { return false; };
                const qsizetype shown = dialogs.messages.size();
                d.btnDownloadViaBrowser->click();
                ASSERT_EQ(dialogs.messages.size(), shown + 1);
                EXPECT_TRUE(dialogs.messages.last().text.startsWith(
                    QStringLiteral("Nie można otworzyć strony:\n") + d.editDownloadLink->text()));
                window->openUrl = [this](const QUrl& url) {
                    openedUrls << url;
                    return true;
                };
            }
            // With no signature served, the click closes the dialog without starting anything and
            // without closing the program.
            d.btnClose->click(); // no signature is served: nothing is started
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(window->bCloseNoAsk);
        if (c.folderMissing) {
            // The folder is made again for the next case, which writes its earlier file into it.
            ASSERT_TRUE(QDir().mkdir(folder));
        }
    }
    ASSERT_FALSE(openedUrls.isEmpty());
    EXPECT_EQ(openedUrls.last(), QUrl(server.url().toString() + kInstallerPath));
}

// Resident memory in KiB as /proc/self/status names it ("VmRSS", "VmHWM": its peak).
qint64 memoryKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The installer goes to the file as it arrives: a large one never lies in memory whole.
TEST_F(UpdateTest, ALargeInstallerIsStreamedToTheFileNotHeldInMemory) {
    // 64 MiB is 67108864 bytes, which still fits the int that the progress gauge holds.
    const qint64 size = qint64(64) << 20;
    server.answer(kInstallerPath, {200, {}, HttpAnswer::Kind::Stream, {}, size});
    server.answer(kSignaturePath, {404, {}});
    // Start the peak anew at what is resident now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
    ASSERT_EQ(clear.write("5"), 1);
    clear.close();
    const qint64 before = memoryKiB("VmRSS");
    ASSERT_GT(before, 0);
    tick([&](TFAktualizacja& d) {
        EXPECT_TRUE(d.bInstallerReady);
        // The gauge ends at the full length, which shows that every byte passed through the
        // download.
        EXPECT_EQ(d.Postep->value(), int(size));
        d.btnClose->click();
    });
    // Held whole it would add the 64 MiB; streamed, a few buffers.
    EXPECT_LT(memoryKiB("VmHWM") - before, (size >> 10) / 4);
}

// A download that goes on too slowly for the user: the dialog's stop button ends it, the part
// written is deleted, and the dialog can be closed.
TEST_F(UpdateTest, TheUserStopsADownloadUnderWayAndNothingOfItStays) {
    // 2000 trickled bytes take long enough that the stop button is pressed while the download is
    // still under way.
    const QByteArray bytes = installerBytes(2000);
    server.answer(kInstallerPath, {200, bytes, HttpAnswer::Kind::Trickle});
    int shown = 0;
    // The handler is queued directly instead of through tick(), because it must act while the
    // download runs, not after it has ended.
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        ++shown;
        auto& dialog = static_cast<TFAktualizacja&>(d);
        dialog.show();
        EXPECT_FALSE(dialog.btnClose->isEnabled());
        // The gauge moves while the bytes come in, not only at the end.
        EXPECT_TRUE(waitUntil([&] { return dialog.Postep->value() > 0; }));
        EXPECT_EQ(dialog.Postep->maximum(), bytes.size());
        // The file already exists part-written while the download runs, so its absence after the
        // stop shows it was deleted.
        EXPECT_TRUE(QFile::exists(installerFile()));
        EXPECT_TRUE(dialog.btnStop->isEnabled());
        dialog.btnStop->click();
        // Up to 5 s is allowed for the download to notice the stop and enable closing.
        EXPECT_TRUE(waitUntil([&] { return dialog.btnClose->isEnabled(); }, 5000));
        EXPECT_EQ(dialog.editStatus->text(), QStringLiteral("Pobieranie przerwane"));
        EXPECT_FALSE(dialog.bInstallerReady);
        EXPECT_EQ(dialog.btnClose->text(), QStringLiteral("Zamknij"));
        EXPECT_FALSE(dialog.btnStop->isEnabled());
        EXPECT_FALSE(QFile::exists(installerFile()));
        dialog.btnClose->click();
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    // The timer's handler opens the dialog modally; the handler above runs inside this call.
    window->AktualizacjaTimerTimer();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(window->bCloseNoAsk);
}

// The installer is started only when its signed manifest verifies and names both its bytes and
// the newer version the user accepted; an older release signed in its day and served under a
// newer version record (a downgrade) is refused like any other.
TEST_F(UpdateTest, OnlyAnInstallerSignedForTheOfferedVersionIsStartedAndThenTheProgramCloses) {
    const QByteArray bytes = installerBytes(300);
    TestKey otherKey;
    // The user accepts the offer of 1.7.0.
    server.answer(kVersionPath, {200, record(1, 7, 0)});
    dialogs.answers.push_back(MsgResult::Yes);
    // Accepting 1.7.0 fills the new-version label that the manifest's version is compared with.
    check(false);
    // The timer is stopped so that only tick() opens the dialog, once per case.
    aktualizacjaTimer(*window)->stop();
    ASSERT_EQ(dialog().NWersjaLabel->text(), QStringLiteral("1.7.0"));

    const QByteArray good = signedManifest(key, manifestText(bytes, "1.7.0"));
    QByteArray tampered = good;
    // The byte ten from the end lies inside the 64-byte signature; flipping its lowest bit keeps
    // the length but breaks the signature.
    tampered[tampered.size() - 10] = char(tampered[tampered.size() - 10] ^ 1);
    const QString badSignature = QStringLiteral("Podpis cyfrowy pobranego pliku");
    struct Case {
        const char* name;
        std::optional<QByteArray> manifest; // none: the server has none (404)
        bool noKey;
        bool modified;
        bool startOk;
        QString message; // start of the message shown; empty: none
    } cases[] = {
        {"tampered", tampered, false, false, true, badSignature},
        {"missing", std::nullopt, false, false, true,
         QStringLiteral("Pobrany plik instalacyjny nie ma podpisu")},
        {"broken", good.left(40), false, false, true, badSignature},
        {"empty", QByteArray(), false, false, true, badSignature},
        {"other key", signedManifest(otherKey, manifestText(bytes, "1.7.0")), false, false, true,
         badSignature},
        {"other installer", signedManifest(key, manifestText(bytes + "x", "1.7.0")), false, false,
         true, badSignature},
        {"no manifest text", signedManifest(key, "1.7.0\n"), false, false, true, badSignature},
        {"no key", good, true, false, true, QStringLiteral("Program nie ma klucza")},
        // An old release with its own signed manifest, served under the record of 1.7.0.
        {"downgrade", signedManifest(key, manifestText(bytes, "1.5.0")), false, false, true,
         QStringLiteral("Pobrany plik instalacyjny jest podpisany dla wersji 1.5.0, która nie "
                        "jest nowsza od używanej wersji 1.6.0. Plik nie zostanie uruchomiony.")},
        {"the running version", signedManifest(key, manifestText(bytes, "1.6.0")), false, false,
         true, QStringLiteral("Pobrany plik instalacyjny jest podpisany dla wersji 1.6.0, która")},
        {"another newer version", signedManifest(key, manifestText(bytes, "1.8.0")), false, false,
         true,
         QStringLiteral("Pobrany plik instalacyjny jest podpisany dla wersji 1.8.0, a serwer "
                        "podaje wersję 1.7.0. Plik nie zostanie uruchomiony.")},
        {"changed since", good, false, true, true,
         QStringLiteral("Przed aktualizacją programu zapisz dane")},
        {"cannot start", good, false, false, false,
         QStringLiteral("Nie można uruchomić pliku instalacyjnego")},
        {"verified", good, false, false, true, {}},
    };
    // The window is shown so that isVisible can show whether a successful start closed it.
    window->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(kInstallerPath, {200, bytes});
        if (c.manifest)
            server.answer(kSignaturePath, {200, *c.manifest});
        else
            server.answer(kSignaturePath, {404, {}});
        // An empty public key stands for a build that has none ("no key").
        update().settings.publicKey = c.noKey ? QByteArray() : key.publicKey();
        window->session().setModified(c.modified);
        startResult = c.startOk;
        started.clear();
        dialogs.messages.clear();

        tick([](TFAktualizacja& d) {
            ASSERT_TRUE(d.bInstallerReady);
            d.btnClose->click();
        });
        // Only the intact manifest, with a key present and no unsaved changes, passes; every other
        // case is refused before the start.
        const bool verified = c.manifest == good && !c.noKey && !c.modified;
        // A verified start is of the private copy, never of the download itself.
        EXPECT_EQ(started, verified ? QStringList{installerCopy()} : QStringList());
        if (verified) {
            EXPECT_TRUE(startedPermissions.testFlag(QFileDevice::ExeOwner));
        }
        // A refused installer is deleted; the download of one that verified stays.
        EXPECT_EQ(QFile::exists(installerFile()), verified || c.modified);
        // The program closes without asking only when the start itself succeeded; a failed start
        // keeps the window open.
        const bool closed = verified && c.startOk;
        EXPECT_EQ(window->bCloseNoAsk, closed);
        EXPECT_EQ(window->isVisible(), !closed);
        if (!c.message.isEmpty()) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].text.startsWith(c.message))
                << dialogs.messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
        }
    }
}

// The manifest's text as the README tells the publisher to write it.
TEST(UpdateManifestTest, TheTextNamesOneVersionAndOneHash) {
    // 64 hex digits is the length of a SHA-256 hash written in hex; each case's HASH is replaced
    // by it.
    const QByteArray hash(64, 'a');
    const struct {
        const char* text;
        bool read;
    } cases[] = {
        {"version=1.7.0\nsha256=HASH\n", true},
        {"sha256=HASH\nversion=1.7.0\n", true},
        {"version=1.7.0\nsha256=HASH\nnote=first release of the year\n", true},
        {"version=1.7.0\nsha256=HASH", false},     // no final line feed
        {"version=1.7\nsha256=HASH\n", false},     // two numbers
        {"version=1.7.0.1\nsha256=HASH\n", false}, // four
        {"version=1.+7.0\nsha256=HASH\n", false},  // a sign
        {"version= 1.7.0\nsha256=HASH\n", false},  // a blank
        {"version=1.7.0\nversion=1.5.0\nsha256=HASH\n", false},
        {"version=1.7.0\nsha256=HASH\nsha256=HASH\n", false},
        {"version=1.7.0\n", false},
        {"version=1.7.0\r\nsha256=HASH\r\n", false}, // no blanks, no carriage returns
        {"version=1.7.0\nsha256=abc\n", false},
        {"version=99999999999.0.0\nsha256=HASH\n", false},
    };
    // Each case is one text; only the readable ones must give version 1.7.0 and the decoded hash.
    for (const auto& c : cases) {
        QByteArray text(c.text);
        text.replace("HASH", hash);
        const auto manifest = parseManifest(text);
        EXPECT_EQ(manifest.has_value(), c.read) << c.text;
        if (manifest) {
            // VersionNumber is compared as a whole, so all three parts must be read as written.
            EXPECT_EQ(manifest->version, (VersionNumber{1, 7, 0}));
            EXPECT_EQ(manifest->sha256, QByteArray::fromHex(hash));
        }
    }
}

// The public key may come as hex (64 characters) or base64 (44 characters) of the same 32 bytes;
// each bad input below gives an empty key.
TEST(UpdateSettingsTest, TheBuildsKeyDecodesFromHexOrBase64AndPlainHttpIsOnlyForThisMachine) {
    TestKey key;
    const QByteArray raw = key.publicKey();
    EXPECT_EQ(decodePublicKey(QString::fromLatin1(raw.toHex())), raw);
    EXPECT_EQ(decodePublicKey(QString::fromLatin1(raw.toBase64())), raw);
    for (const char* bad : {"", "abc", "zz", "AAAA"})
        EXPECT_TRUE(decodePublicKey(QString::fromLatin1(bad)).isEmpty()) << bad;

    // HTTPS is allowed to any host; plain HTTP only to this machine's loopback names and
    // addresses; any other scheme is refused.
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

    // The variable replaces the build's server; it is unset right after reading so later tests see
    // the build's own setting.
    qputenv("MORVALDIN_UPDATE_URL", "http://127.0.0.1:9");
    const UpdateSettings fromEnv = UpdateSettings::fromBuild();
    qunsetenv("MORVALDIN_UPDATE_URL");
    // The version address is the server given by the variable followed by the version path.
    EXPECT_EQ(fromEnv.versionUrl(), QUrl(QStringLiteral("http://127.0.0.1:9") + kVersionPath));
}

// lstat reads a link's own mode, not its target's; the mask keeps the permission and special bits,
// and a missing path gives 0, which never equals 0700.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The user has accepted the offer of 1.7.0.
class InstallerStartTest : public UpdateTest {
protected:
    // Every test here starts with the offer of 1.7.0 accepted and the timer stopped, so that
    // manifests signed for 1.7.0 verify.
    void SetUp() override {
        server.answer(kVersionPath, {200, record(1, 7, 0)});
        dialogs.answers.push_back(MsgResult::Yes);
        check(false);
        aktualizacjaTimer(*window)->stop();
    }
    // The server serves installer with a manifest signed for it.
    void serve(const QByteArray& installer) {
        // The manifest is signed with the fixture's key for exactly these bytes and version 1.7.0,
        // so a download of these bytes verifies.
        server.answer(kInstallerPath, {200, installer});
        server.answer(kSignaturePath, {200, signedManifest(key, manifestText(installer, "1.7.0"))});
    }
    // One download, then "Zainstaluj"; before runs just before the click.
    void install(const std::function<void()>& before = {}) {
        // Reset on each call, so the recorded starts, messages and closing belong to this install
        // alone.
        started.clear();
        dialogs.messages.clear();
        window->bCloseNoAsk = false;
        tick([&](TFAktualizacja& d) {
            // before runs after the download is ready and just before the click, which is the
            // moment between the download and the check.
            ASSERT_TRUE(d.bInstallerReady);
            if (before)
                before();
            d.btnClose->click();
        });
    }
};

// What is started is what was checked: a file put in place of the download after the check
// (here at the very moment of the start) is never started, however it got there; one put
// there before the check is refused by the check.
TEST_F(InstallerStartTest, AFilePutInPlaceOfTheDownloadIsNeverStarted) {
    // The replacement is a shell script, different from the downloaded bytes in both content and
    // length.
    const QByteArray bytes = installerBytes(300);
    const QByteArray other = "#!/bin/sh\necho inny\n";
    const QString otherFile = env.path(QStringLiteral("inny.sh"));
    enum class Swap { RenamedOver, Linked, WrittenInPlace };
    // Puts the script at the download's path in one of three ways: renamed over it, a symbolic
    // link to it, or its bytes written into the same file.
    auto swap = [&](Swap how) {
        writeFile(otherFile, other);
        switch (how) {
        case Swap::RenamedOver:
            ASSERT_EQ(::rename(QFile::encodeName(otherFile).constData(),
                               QFile::encodeName(installerFile()).constData()),
                      0);
            break;
        case Swap::Linked:
            ASSERT_TRUE(QFile::remove(installerFile()));
            ASSERT_TRUE(QFile::link(otherFile, installerFile()));
            break;
        case Swap::WrittenInPlace: {
            QFile file(installerFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(other), other.size());
            break;
        }
        }
    };
    const struct {
        const char* name;
        Swap swap;
    } cases[] = {
        {"renamed over it", Swap::RenamedOver},
        {"a link in its place", Swap::Linked},
        {"written into it", Swap::WrittenInPlace},
    };
    serve(bytes);
    // Each swap happens inside the start itself, after the check; the started path is read there
    // and then, to see what would have run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray startedBytes;
        update().startInstaller = [&](const QString& path) {
            swap(c.swap);
            started << path;
            startedBytes = readFile(path);
            return true;
        };
        install();
        EXPECT_EQ(started, QStringList{installerCopy()});
        // The bytes started are the checked download, not the script, because what is started is
        // the private copy.
        EXPECT_EQ(startedBytes, bytes);
        // The copy and its folder are readable, writable and executable by the owner alone.
        EXPECT_EQ(modeOf(installerCopy()), 0700u);
        EXPECT_EQ(modeOf(QFileInfo(installerCopy()).absolutePath()), 0700u);
        EXPECT_TRUE(window->bCloseNoAsk);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // The download is removed so the next case's install downloads afresh.
        QFile::remove(installerFile());
    }

    // Put in place between the download and the check: the check reads it, and refuses it.
    update().startInstaller = [this](const QString& path) {
        started << path;
        return true;
    };
    // Swapped before the click, the check reads the script, refuses its signature, and leaves
    // neither a copy nor its folder.
    install([&] { swap(Swap::RenamedOver); });
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(window->bCloseNoAsk);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Podpis cyfrowy pobranego")));
    EXPECT_FALSE(QFileInfo::exists(installerCopy()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(installerCopy()).absolutePath()));
}

// The copy's folder is the program's own: whatever stands there (an earlier copy, files an
// installer left, links out of it, folders inside, the folder's name taken by a file or a link
// to another folder) is cleared away before the copy, never followed, and the install goes on.
TEST_F(InstallerStartTest, TheCopyIsMadeAnewWhateverStandsInItsPlace) {
    // Each case leaves something at or inside the copy's folder before the install; the install
    // must clear it all and still start.
    const QByteArray bytes = installerBytes(400);
    const QString folder = QFileInfo(installerCopy()).absolutePath();
    // A folder outside the copy's folder; links point here, and it must end holding only its own
    // file, untouched.
    const QString elsewhere = env.path(QStringLiteral("inny"));
    auto link = [](const QString& target, const QString& name) {
        ASSERT_TRUE(QFile::link(target, name)) << name.toStdString();
    };
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"nothing", [] {}},
        {"an earlier copy", [&] { writeFile(installerCopy(), "earlier"); }},
        {"a file", [&] { writeFile(folder, "file"); }},
        {"a link to another folder", [&] { link(elsewhere, folder); }},
        {"a file left beside the copy",
         [&] { writeFile(folder + QStringLiteral("/notatki.txt"), "notes"); }},
        {"links out of it, at the copy's name and beside it",
         [&] {
             QDir().mkpath(folder);
             link(elsewhere + QStringLiteral("/nowy.exe"), installerCopy());
             link(elsewhere, folder + QStringLiteral("/inny"));
         }},
        {"folders inside, one read-only, holding a link out",
         [&] {
             writeFile(folder + QStringLiteral("/stary/log/wynik.txt"), "log");
             link(elsewhere, folder + QStringLiteral("/stary/log/inny"));
             link(elsewhere + QStringLiteral("/nowy.exe"),
                  folder + QStringLiteral("/stary/nowy.exe"));
             ::chmod(QFile::encodeName(folder + QStringLiteral("/stary")).constData(), 0500);
             ::chmod(QFile::encodeName(folder).constData(), 0500);
         }},
    };
    serve(bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is removed both as a folder and as a file or link, since earlier cases leave
        // it as either.
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        QDir(elsewhere).removeRecursively();
        // The file that links point at; the check after the install shows it was neither
        // overwritten nor joined by anything.
        writeFile(elsewhere + QStringLiteral("/nowy.exe"), "mine");
        c.leave();
        QByteArray startedBytes;
        update().startInstaller = [&](const QString& path) {
            started << path;
            startedBytes = readFile(path);
            return true;
        };
        // The click as the user's program makes it: the folders' rights bind, also for root.
        std::optional<PermissionsBind> bind;
        // The bind starts just before the click, so only the clearing and the copy run under the
        // folders' rights, not the download.
        install([&] { bind.emplace(); });
        ASSERT_TRUE(bind && bind->binding());
        // Released before the checks below, which need to read everything as the test process
        // normally can.
        bind.reset();
        EXPECT_EQ(readFile(elsewhere + QStringLiteral("/nowy.exe")), QByteArray("mine"));
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("nowy.exe")});
        EXPECT_EQ(started, QStringList{installerCopy()});
        EXPECT_EQ(startedBytes, bytes);
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_FALSE(QFileInfo(folder).isSymLink());
        EXPECT_EQ(modeOf(folder), 0700u);
        // Hidden and system entries are listed too, so nothing left behind can escape the check
        // that the copy stands alone.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                         QDir::System),
                  QStringList{QFileInfo(installerCopy()).fileName()});
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    }
}

// A copy that cannot be made refuses the start with the file or folder it failed on and the
// error's code, and leaves no copy.
TEST_F(InstallerStartTest, ACopyThatCannotBeMadeNamesWhereItFailed) {
    // Each case makes one step of the copy fail with EACCES: opening or reading the download, or
    // making the copy's folder.
    const QByteArray bytes = installerBytes(400);
    const QString folder = QFileInfo(installerCopy()).absolutePath();
    const struct {
        const char* step;
        QString path;
        QString named;
    } cases[] = {
        {"open", installerFile(), installerFile()},
        {"read", installerFile(), installerFile()},
        {"mkdir", folder, folder},
    };
    serve(bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        update().startInstaller = [&](const QString& path) {
            started << path;
            return true;
        };
        // From the click on: the download before it goes as any other.
        install([&] {
            // The hook is set inside before, after the download, so the download's own file steps
            // are never failed.
            fileops::setFaultHook([&](const char* step, const QString& path) {
                return QByteArray(step) == c.step && path == c.path ? EACCES : 0;
            });
        });
        // Cleared at once, so the fault never reaches the next case's download.
        fileops::setFaultHook(nullptr);
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(window->bCloseNoAsk);
        ASSERT_EQ(dialogs.messages.size(), 1);
        // The message names the path the step failed on and the error's number.
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Nie można odczytać pobranego pliku instalacyjnego ani zrobić "
                                 "jego kopii do uruchomienia.\n") +
                      c.named + QStringLiteral("\nKod błędu: ") + QString::number(EACCES));
        EXPECT_FALSE(QFileInfo::exists(installerCopy()));
    }
}

// For real: the verified copy runs as the installer it is (a script here), from its own name.
TEST_F(InstallerStartTest, TheVerifiedCopyRunsAsAProgramOfItsOwn) {
    // The script writes its own path ($0) to a .part file and then renames it, so the file appears
    // only once it is complete.
    const QString said = env.path(QStringLiteral("uruchomiony.txt"));
    const QByteArray script = "#!/bin/sh\nprintf '%s' \"$0\" > '" + QFile::encodeName(said) +
                              ".part' && mv '" + QFile::encodeName(said) + ".part' '" +
                              QFile::encodeName(said) + "'\n";
    serve(script);
    update().startInstaller = [this](const QString& path) {
        started << path;
        // The real detached start, not the recorder, so the copy actually runs.
        return UpdateService::startDetached(path);
    };
    install();
    EXPECT_EQ(started, QStringList{installerCopy()});
    EXPECT_TRUE(window->bCloseNoAsk);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(said); }));
    // $0 is the copy's full path, which shows the copy ran by its own name.
    EXPECT_EQ(readFile(said), QFile::encodeName(installerCopy()));
}

// However the body comes without a Content-Length (to the closing of the connection, or in
// chunks), the download is refused at its head: nothing is written, and the file of an
// earlier download stays as it was.
TEST_F(UpdateTest, AnInstallerWithoutItsLengthIsRefused) {
    // The signature served is valid for these bytes, so only the missing length can be why the
    // download is refused.
    const QByteArray bytes = installerBytes(250);
    const HttpAnswer::Kind kinds[] = {HttpAnswer::Kind::NoLength, HttpAnswer::Kind::Chunked};
    for (const HttpAnswer::Kind kind : kinds) {
        // The kind is traced as its number, since the enum has no text form.
        SCOPED_TRACE(int(kind));
        writeFile(installerFile(), "earlier");
        server.answer(kInstallerPath, {200, bytes, kind});
        server.answer(kSignaturePath, {200, signedManifest(key, manifestText(bytes, "1.7.0"))});
        tick([&](TFAktualizacja& d) {
            EXPECT_EQ(d.editStatus->text(), QStringLiteral("Błąd podczas próby czytania pliku..."));
            EXPECT_FALSE(d.bInstallerReady);
            EXPECT_EQ(d.btnClose->text(), QStringLiteral("Zamknij"));
            d.btnClose->click();
        });
        // The earlier file is unchanged, which shows the download stopped before writing anything.
        EXPECT_EQ(readFile(installerFile()), QByteArray("earlier"));
        EXPECT_TRUE(started.isEmpty());
    }
}

} // namespace
} // namespace morv::test
