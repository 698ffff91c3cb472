#pragma once
// The built program, started as the user starts it on a test's data root, until the test ends
// it. For tests that judge what a real start leaves on disk.
#include "support/temp_env.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace morv::test {

class ProgramProcess {
public:
    // How the test ends the program: killed, as by a crash, or asked to end first.
    enum class Ending { Kill, Terminate };

    explicit ProgramProcess(const TempEnv& env, Ending ending = Ending::Terminate)
        : m_ending(ending) {
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        pe.insert(QStringLiteral("MORVALDIN_DATA_ROOT"), env.root());
        pe.insert(QStringLiteral("MORVALDIN_PROGRAM_DIR"), QStringLiteral(MORV_TEST_SHARE_DIR));
        m_process.setProcessEnvironment(pe);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(MORV_TEST_BIN_DIR "/morvaldin"), {});
        EXPECT_TRUE(m_process.waitForStarted(10000)) << m_process.errorString().toStdString();
    }
    ~ProgramProcess() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        if (m_ending == Ending::Terminate) {
            m_process.terminate();
            if (m_process.waitForFinished(10000))
                return;
        }
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Polls until done() holds (bounded): false when the bound passed, or when the program
    // ended without it.
    bool waitUntil(const std::function<bool()>& done) {
        QDeadlineTimer deadline(60000); // a start on a loaded machine can take seconds
        while (!deadline.hasExpired()) {
            if (done())
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return done();
            QThread::msleep(20);
        }
        return done();
    }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    Ending m_ending;
    QProcess m_process;
};

} // namespace morv::test
