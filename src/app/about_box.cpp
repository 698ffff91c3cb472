#include "app/about_box.h"

#include "app/manual.h"
#include "app/version.h"
#include "forms/document_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace morv {
namespace {

// The maker's details as the box shows them.
const QString kMakerName = QStringLiteral("Kweron");
const QString kMakerStreet = QStringLiteral("ul. Przykładowa 1");
const QString kMakerTown = QStringLiteral("00-001 Warszawa");
const QString kMakerPhone = QStringLiteral("tel. 22 000 00 00");
const QString kMakerFax = QStringLiteral("fax 22 000 00 01");
const QString kAuthorName = QStringLiteral("zespół programu Morvaldin");

} // namespace

TFOProgramie::TFOProgramie()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FOProgramie"));
    setWindowTitle(QStringLiteral("O programie"));

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    auto label = [this](const QString& text, bool bold = false) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("Label%1").arg(children().size()));
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    auto* close = forms::DocumentForm::makeButton(QStringLiteral("Zamknij"), this,
                                                  QStringLiteral("ZamknijButton"));
    connect(close, &QPushButton::clicked, this, &TFOProgramie::ZamknijButtonClick);

    const QString web = homeUrl().toString();
    const QString mail = QStringLiteral("biuro@") + homeUrl().host();
    const std::pair<QString, bool> lines[] = {
        {QStringLiteral("Morvaldin"), true},
        {QStringLiteral("Drukowanie świadectw i arkuszy ocen"), false},
        {QStringLiteral("wersja: %1.%2.%3")
             .arg(kVersionMajor)
             .arg(kVersionMinor)
             .arg(kVersionBuild),
         false},
        {QString(), false},
        {kMakerName, true},
        {kMakerStreet, false},
        {kMakerTown, false},
        {kMakerPhone + QStringLiteral(", ") + kMakerFax, false},
        {QString(), false},
        {QStringLiteral("Autor programu:"), false},
        {kAuthorName, false},
        {QString(), false},
        {QStringLiteral("e-mail: ") + mail, false},
        {QStringLiteral("www: ") + web, false},
    };
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const auto& [text, bold] : lines)
        grid->addWidget(label(text, bold), row++, 1);
    grid->addWidget(icon, 0, 0, row, 1, Qt::AlignTop);
    grid->addWidget(close, row, 1, Qt::AlignRight);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TFOProgramie::ZamknijButtonClick() {
    accept();
}

} // namespace morv
