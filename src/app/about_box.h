#pragma once
// The about box "O programie".
#include <QDialog>

namespace morv {

class TFOProgramie final : public QDialog {
    Q_OBJECT
public:
    TFOProgramie();
    void ZamknijButtonClick();
};

} // namespace morv
