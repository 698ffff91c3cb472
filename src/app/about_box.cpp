/*
 * Builds the "O programie" dialog. An information icon spans the first three rows of a grid, and
 * beside it are the program name in bold, a description and the version made of the three kVersion
 * numbers. A Zamknij button in the bottom row accepts the dialog.
 */
#include "app/about_box.h"

#include "app/version.h"
#include "forms/document_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace morv {

TFOProgramie::TFOProgramie()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FOProgramie"));
    setWindowTitle(QStringLiteral("O programie"));

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    auto label = [this](const QString& text, bool bold = false) {
        auto* l = new QLabel(text, this);
        // Plain text, so no label text is read as rich text.
        l->setTextFormat(Qt::PlainText);
        // Each label is already a child when it is named, and earlier labels count too, so every
        // label gets a different number.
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

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(label(QStringLiteral("Morvaldin"), true), 0, 1);
    grid->addWidget(label(QStringLiteral("Drukowanie świadectw i arkuszy ocen")), 1, 1);
    grid->addWidget(label(QStringLiteral("wersja: %1.%2.%3")
                              .arg(kVersionMajor)
                              .arg(kVersionMinor)
                              .arg(kVersionBuild)),
                    2, 1);
    grid->addWidget(close, 3, 1, Qt::AlignRight);
    // The dialog is fixed at its layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TFOProgramie::ZamknijButtonClick() {
    accept();
}

} // namespace morv
