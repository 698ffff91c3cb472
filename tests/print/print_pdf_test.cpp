// Printing for real through Qt into PDF files: the number of pages and jobs, the paper, and
// where a known object of a page lands on the sheet (checked with poppler's pdftotext).
#include "render/print_job.h"
#include "render/print_page_source.h"
#include "render/print_qt_backend.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kToleranceMm = 0.5;

struct PdfWord {
    int page = 0;
    QString text;
    QRectF boxMm;
};

struct PdfInfo {
    int pages = 0;
    QString title;
    QSizeF pageSizePt;
    QList<PdfWord> words;
};

// Pages that each show one word with its baseline starting at a known page-pixel point.
class WordPages final : public PrintPageSource {
public:
    WordPages(QSize size, QStringList words, QPointF origin)
        : m_size(size), m_words(std::move(words)), m_origin(origin) {}

    void drawPage(int index, QPainter& painter, const QRectF& target) override {
        painter.translate(target.topLeft());
        painter.scale(target.width() / m_size.width(), target.height() / m_size.height());
        painter.setTransform(m_turns[index], true);
        painter.setFont(font());
        painter.drawText(m_origin, m_words[index]);
    }
    void rotatePage180(int index) override {
        m_turns[index] = m_turns[index] * printTurnTransform(m_size);
    }

    // Where pdftotext must find the word of page index printed into rect: the baseline
    // origin's side exactly, and the font's ascent and descent around the baseline (an
    // upright word starts at the origin, a turned one ends there, its ascent below).
    void expectAt(const PdfInfo& pdf, int index, const MmRect& rect, int dpi, int sheetPage) const;

private:
    static QFont font() {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(30);
        return f;
    }

    QSize m_size;
    QStringList m_words;
    QPointF m_origin;
    std::array<QTransform, 3> m_turns;
};

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

PdfInfo readPdf(const QString& path) {
    PdfInfo info;
    const QString meta = run(QStringLiteral("pdfinfo"), {path});
    info.pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(meta).captured(1).toInt();
    info.title =
        QRegularExpression(QStringLiteral("Title:\\s+([^\\n]*)")).match(meta).captured(1).trimmed();
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression pageRe(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" "
                       "yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    int page = 0;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        if (const auto m = pageRe.match(line); m.hasMatch()) {
            ++page;
            info.pageSizePt = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else if (const auto w = wordRe.match(line); w.hasMatch()) {
            const QRectF pt(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                            QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
            info.words.append(
                {page, w.captured(5),
                 QRectF(pt.topLeft() / kPointsPerMm, pt.bottomRight() / kPointsPerMm)});
        }
    }
    return info;
}

const PdfWord* find(const PdfInfo& info, const QString& text) {
    for (const PdfWord& w : info.words)
        if (w.text == text)
            return &w;
    return nullptr;
}

void WordPages::expectAt(const PdfInfo& pdf, int index, const MmRect& rect, int dpi,
                         int sheetPage) const {
    const PdfWord* word = find(pdf, m_words[index]);
    ASSERT_NE(word, nullptr) << m_words[index].toStdString();
    EXPECT_EQ(word->page, sheetPage);
    const DeviceRect d = printDeviceRect(rect, {Dpi{dpi}, Dpi{dpi}, 0, 0});
    const double mmPerPxX = double(d.width) / m_size.width() * 25.4 / dpi;
    const double mmPerPxY = double(d.height) / m_size.height() * 25.4 / dpi;
    const QPointF p = m_turns[index].map(m_origin);
    const QPointF origin(d.x * 25.4 / dpi + p.x() * mmPerPxX, d.y * 25.4 / dpi + p.y() * mmPerPxY);
    const QFontMetricsF fm(font());
    const bool turned = !m_turns[index].isIdentity();
    const double above = (turned ? fm.descent() : fm.ascent()) * mmPerPxY;
    const double below = (turned ? fm.ascent() : fm.descent()) * mmPerPxY;
    EXPECT_NEAR(turned ? word->boxMm.right() : word->boxMm.left(), origin.x(), kToleranceMm)
        << m_words[index].toStdString();
    EXPECT_NEAR(word->boxMm.top(), origin.y() - above, kToleranceMm)
        << m_words[index].toStdString();
    EXPECT_NEAR(word->boxMm.bottom(), origin.y() + below, kToleranceMm)
        << m_words[index].toStdString();
}

class PrintPdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP()
                << "pdftotext/pdfinfo (poppler-utils) not installed: PDF output not checked";
    }
    QString outDir() {
        const QString dir = env.path(QStringLiteral("out"));
        QDir().mkpath(dir);
        return dir;
    }
    TempEnv env;
    ScriptedDialogs dialogs;
};

const MmRect kRect1{{10}, {20}, {200}, {287}};
const MmRect kRect2{{12}, {15}, {198}, {140}};
const MmRect kRect3{{12}, {150}, {198}, {280}};

} // namespace

TEST_F(PrintPdf, DuplexSheetWithTurnedSecondSide) {
    const PrinterSettings a4{QPageLayout::Portrait, QPageSize::A4, DuplexMode::LongEdge};
    WordPages pages(QSize(885, 1314), {"JEDEN", "DWA", "TRZY"}, QPointF(100, 300));
    ErrorStream es;
    {
        auto session = QtPrintBackend::openPdfSession(outDir(), a4, 600);
        ASSERT_TRUE(
            bFunPrintDocument(es, *session, pages, {3, {kRect1, kRect2, kRect3}, true, true}))
            << es.text().toStdString();
    }
    const PdfInfo pdf = readPdf(outDir() + "/KWERON.pdf");
    EXPECT_EQ(pdf.pages, 2);
    EXPECT_EQ(pdf.title, QStringLiteral("KWERON"));
    EXPECT_NEAR(pdf.pageSizePt.width(), 595.28, 0.5);
    EXPECT_NEAR(pdf.pageSizePt.height(), 841.89, 0.5);
    pages.expectAt(pdf, 0, kRect1, 600, 1);
    pages.expectAt(pdf, 1, kRect2, 600, 2);
    pages.expectAt(pdf, 2, kRect3, 600, 2);
}

TEST_F(PrintPdf, ManualTurnPrintsTwoJobs) {
    const PrinterSettings a4{QPageLayout::Portrait, QPageSize::A4, DuplexMode::None};
    WordPages pages(QSize(885, 1314), {"JEDEN", "DWA", "TRZY"}, QPointF(40, 1200));
    ErrorStream es;
    {
        auto session = QtPrintBackend::openPdfSession(outDir(), a4, 300);
        ASSERT_TRUE(
            bFunPrintDocument(es, *session, pages, {3, {kRect1, kRect2, kRect3}, false, true}))
            << es.text().toStdString();
    }
    EXPECT_EQ(dialogs.messages.size(), 1);
    const PdfInfo first = readPdf(outDir() + "/KWERON 1.pdf");
    const PdfInfo second = readPdf(outDir() + "/KWERON 2.pdf");
    EXPECT_EQ(first.pages, 1);
    EXPECT_EQ(first.title, QStringLiteral("KWERON 1"));
    EXPECT_EQ(second.pages, 1);
    EXPECT_EQ(second.title, QStringLiteral("KWERON 2"));
    pages.expectAt(first, 0, kRect1, 300, 1);
    pages.expectAt(second, 1, kRect2, 300, 1);
    pages.expectAt(second, 2, kRect3, 300, 1);
}

TEST_F(PrintPdf, OneLandscapePageOnA3) {
    const PrinterSettings a3{QPageLayout::Landscape, QPageSize::A3, DuplexMode::None};
    const MmRect rect{{15}, {10}, {405}, {287}};
    WordPages pages(QSize(1450, 930), {"ARKUSZ"}, QPointF(700, 450));
    ErrorStream es;
    {
        auto session = QtPrintBackend::openPdfSession(outDir(), a3, 600);
        ASSERT_TRUE(bFunPrintDocument(es, *session, pages, {1, {rect, rect, rect}, false, false}));
    }
    const PdfInfo pdf = readPdf(outDir() + "/KWERON.pdf");
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.pageSizePt.width(), 1190.55, 0.5);
    EXPECT_NEAR(pdf.pageSizePt.height(), 841.89, 0.5);
    pages.expectAt(pdf, 0, rect, 600, 1);
}
