#pragma once
// The calibration file and the calibration editor as a test drives them: tables written and
// read back, and the editor's lists chosen as the user picks them.
#include "datagen.h"
#include "render/calibration_editor.h"
#include "store/calib_store.h"
#include "store/sqlite_db.h"
#include "support/calib_rows.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace morv::test {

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
