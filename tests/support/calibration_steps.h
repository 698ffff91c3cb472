#pragma once
// Calibration rows and the calibration editor as a test drives it: rows compared and printed
// field by field, a row built from its box, and the editor's lists chosen as the user picks
// them.
#include "datagen.h"
#include "render/calibration_editor.h"
#include "store/calib_store.h"
#include "store/sqlite_db.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <ostream>

namespace morv {
// Rows compare field by field, so a whole table is compared before and after a write.
inline bool operator==(const CalibEntry& a, const CalibEntry& b) {
    return a.name == b.name && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.font_name == b.font_name && a.font_size == b.font_size &&
           a.font_align == b.font_align && a.font_style_bold == b.font_style_bold &&
           a.font_style_italic == b.font_style_italic &&
           a.font_style_underline == b.font_style_underline &&
           a.font_style_strike == b.font_style_strike;
}
// A row as a failed comparison names it.
inline void PrintTo(const CalibEntry& e, std::ostream* os) {
    *os << e.name.toStdString() << " box " << e.x1 << ',' << e.y1 << ',' << e.x2 << ',' << e.y2
        << " font \"" << e.font_name.toStdString() << "\" " << e.font_size << " align "
        << e.font_align << " bold/italic/underline/strike " << e.font_style_bold
        << e.font_style_italic << e.font_style_underline << e.font_style_strike;
}
} // namespace morv

namespace morv::test {

inline CalibEntry calibRow(const char* name, int x1, int y1, int x2, int y2, int size = 12,
                           int align = 0, const char* font = "Liberation Serif") {
    CalibEntry e;
    e.name = QString::fromUtf8(name);
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.font_name = QString::fromUtf8(font);
    e.font_size = size;
    e.font_align = align;
    return e;
}

// Writes a calibration table into the calibration file at path, as the generator does.
inline void addCalibTable(const QString& path, const QString& name, const CalibList& rows) {
    sql::Db db(path);
    datagen::writeCalibrationTable(db, name, rows);
}
inline CalibList calibTable(const QString& path, const QString& name) {
    ErrorStream es;
    CalibList rows;
    EXPECT_TRUE(bFunCalibLoadData(es, path, name, rows)) << es.text().toStdString();
    return rows;
}

// The editor's lists picked as the user picks them: the item chosen, then its change handler.
inline void chooseItem(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}
inline void chooseLayout(render::TFKalibracja& e, const QString& table) {
    chooseItem(e.TypRovedovuraComboBox, table);
    e.TypRovedovuraComboBoxChange();
}
inline void chooseObject(render::TFKalibracja& e, const QString& name) {
    chooseItem(e.VariableComboBox, name);
    e.VariableComboBoxChange();
}
inline QStringList comboItems(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}
// The chosen object's box as the four edits show it.
inline QStringList shownBox(const render::TFKalibracja& e) {
    return {e.X1Edit->text(), e.Y1Edit->text(), e.X2Edit->text(), e.Y2Edit->text()};
}

} // namespace morv::test
