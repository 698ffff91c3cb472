#pragma once
// TFKalibracja: the calibration editor. The user picks a layout (a table of the per-user
// calibration file) and one of its objects, moves or resizes its box, changes its font, and
// writes the row back; the main window's preview shows the layout with sample texts and the
// chosen object outlined in red meanwhile. It can also put the installed calibration back.
#include "store/records.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace morv::render {

class CalibrationPreview;
struct RenderContext;

class TFKalibracja : public QDialog {
    Q_OBJECT
public:
    // Reads and writes the calibration file through ctx (its cache and error stream) and shows
    // the chosen layout through preview; reloadStudentList rebuilds the main window's student
    // tree when the editor closes.
    TFKalibracja(RenderContext& ctx, CalibrationPreview& preview,
                 std::function<void()> reloadStudentList, QWidget* parent = nullptr);

    // Every row of the layout is listed when set; otherwise only the variables ("ZMIENNA").
    bool bAllObjects = false;

    // The rows of the chosen layout into the editor's row list; false (the reason in the error
    // stream, the list unchanged) when they cannot be read.
    bool bFunCalibLoadCurrentType();
    // The installed font families, in the platform's order.
    void vFunCalibFillFontList();

    // Handlers, also called as plain steps.
    void FormShow();
    void TypRovedovuraComboBoxChange();
    void VariableComboBoxChange();
    void LeftSpeedButtonClick();
    void RightSpeedButtonClick();
    void UpSpeedButtonClick();
    void DownSpeedButtonClick();
    void UpFontSizeSpeedButtonClick();
    void DownFontSizeSpeedButtnClick();
    void SaveButtonClick();
    // An arrow key in X1Edit: moves the box, writes it and redraws. The key is not consumed.
    void X1EditKeyDown(int key);
    void PrzywrocUstawieniaButtonClick();
    // Asks first when the controls hold changes not yet applied (see mayLeaveShownObject).
    void CloseButtonClick();
    // Blanks the preview of pages 1 and 2; page 3 keeps what it shows.
    void FormClose();

    QComboBox* TypRovedovuraComboBox = nullptr;
    QComboBox* VariableComboBox = nullptr;
    QLineEdit* X1Edit = nullptr;
    QLineEdit* Y1Edit = nullptr;
    QLineEdit* X2Edit = nullptr;
    QLineEdit* Y2Edit = nullptr;
    QToolButton* LeftSpeedButton = nullptr;
    QToolButton* RightSpeedButton = nullptr;
    QToolButton* UpSpeedButton = nullptr;
    QToolButton* DownSpeedButton = nullptr;
    QToolButton* UpFontSizeSpeedButton = nullptr;
    QLineEdit* FontSizeEdit = nullptr;
    QToolButton* DownFontSizeSpeedButton = nullptr;
    QComboBox* FontsNameComboBox = nullptr;
    QComboBox* AdjustmentComboBox = nullptr;
    QCheckBox* PogrubienieCheckBox = nullptr;
    QCheckBox* KursywaCheckBox = nullptr;
    QCheckBox* PodkreslenieCheckBox = nullptr;
    QCheckBox* PrzekreslenieCheckBox = nullptr;
    QPushButton* PrzywrocUstawieniaButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // Escape and the window's close: ask as "Zamknij" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    // Reads an edit as a whole number; shows why not and gives none otherwise.
    std::optional<int> readWhole(QLineEdit* edit, const QString& field);
    // Adds delta to an edit's number; false (after the message) when it holds none.
    bool stepEdit(QLineEdit* edit, const QString& field, int delta);
    // Moves the whole box by delta pixels across or down (both corners alike).
    bool moveX(int delta);
    bool moveY(int delta);
    // The font name as it can be stored; none (after the message) when it cannot.
    std::optional<QString> storableFontName();
    void showRow(const CalibEntry& row);
    // "Zastosuj": writes the controls into the chosen row and shows the row as stored; false
    // when a value was refused or the write failed (each said).
    bool applyRow();
    // The controls show other values than the chosen row holds: box, size, font name,
    // alignment or any style flag.
    bool hasUnappliedChanges() const;
    // Every way of leaving the shown object (closing, choosing another object or layout) asks
    // here when its changes are not applied: Yes applies them, No drops them, Cancel stays.
    // True when the user may go on; the lists then show the object the controls hold.
    bool mayLeaveShownObject();

    RenderContext& m_ctx;
    CalibList m_listCalib;
    // The indexes of the layout and object whose row the controls were last filled from.
    int m_shownLayout = -1;
    int m_shownObject = -1;
    CalibrationPreview& m_preview;
    std::function<void()> m_reloadStudentList;
};

} // namespace morv::render
