#pragma once
// Import of the old text export: the students of a "*.morv" file become a new working copy,
// one student table each, in the document store's format.
#include "store/error_stream.h"
#include "store/old_export_parser.h"

namespace morv {

// What the import shows while it writes (the progress window; nothing in tests).
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    virtual void setInfo(const QString& text) = 0;
    virtual void setRange(int count) = 0; // position and minimum 0, maximum count
    virtual void step() = 0;
};

// The whole import. The export is read twice, a piece at a time, and never held whole: the
// first reading checks it, and a missing, unreadable, too large or malformed file, or one that
// holds no student, is reported while the working copy stays as it was. Then the working copy
// is deleted and the second reading writes the students, each in one transaction with its
// table, so that an interruption leaves every student either whole or not at all. The import
// stops at the first failure, keeping the students written before it. replaced (when given)
// tells whether the old working copy was deleted, i.e. whether the import got past its checks.
bool bFunImportDataFromFile(ErrorStream& es, const QString& workingCopyPath,
                            const QString& exportPath, ImportProgress* progress = nullptr,
                            bool* replaced = nullptr);

} // namespace morv
